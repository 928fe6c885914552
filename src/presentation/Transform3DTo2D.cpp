#include "presentation/Transform3DTo2D.h"

namespace view {

float Transform3DTo2D::sceneYZratio() { return fw::ViewProjection::sceneYZratio(); }

}  // namespace view
