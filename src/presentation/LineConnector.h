// A plain line through a list of objects' positions, laid again each frame.
// An object that goes leaves the list; with `autoDestroy`, a list of fewer
// than two (or a line renderer gone) destroys the connector's object. Holds
// the objects and the renderer by reference. On the line's object, which owns
// it; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class GameObject;
class LineRenderer;
struct Transform;
}

namespace view {

class LineConnector : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::engine::LineRenderer> line;
  bool autoDestroy = false;

  // Appends it and gives the line one point per listed transform.
  void AddTransform(platform::engine::Transform* transform);
  int transformCount() const { return static_cast<int>(transforms.size()); }

  std::string TypeName() const override { return "LineConnector"; }
  std::string ReportState() const override;

 protected:
  // After the frame's moves, so that the line is where its ends are drawn.
  void LateUpdate() override;

 private:
  std::vector<platform::engine::ObjectRef<platform::engine::GameObject>> transforms;
};

}  // namespace view
