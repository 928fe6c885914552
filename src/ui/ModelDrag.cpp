/*
 * Feeds drag movement and, between drags, elapsed time into one turning routine; the isDrag flag
 * keeps the two from adding up.
 */
#include "ui/ModelDrag.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace Vantor::UI {

using platform::engine::Space;
using platform::engine::Vector3;

void ModelDrag::OnDrag(platform::gui::PointerEventData& eventData) {
  isDrag = true;
  Turn(-0.5f * eventData.delta.x);
}

void ModelDrag::OnEndDrag(platform::gui::PointerEventData& eventData) {
  (void)eventData;
  isDrag = false;
}

void ModelDrag::Update() {
  if (!isDrag && autoRotate) Turn(-(rotateSpeed * platform::engine::Time::deltaTime()));
}

void ModelDrag::Turn(float degrees) {
  platform::engine::GameObject* model = avatar.Get();
  if (!model) return;
  platform::engine::Transform& t = model->transform();
  if (bRoundByPoint) {
    // roundPoint is in the model's local space, so it is converted on each turn; the axis is this
    // component's up, not the model's, and bSpaceSelf plays no part.
    t.RotateAround(t.TransformPoint(roundPoint), transform().up(), degrees);
    return;
  }
  t.Rotate(Vector3(0, 1, 0), degrees, bSpaceSelf ? Space::Self : Space::World);
}

}  // namespace Vantor::UI
