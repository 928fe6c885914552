// Turns a 3D model about its vertical axis while the user drags over this
// component's object (-0.5 degree per pixel sideways), and by itself at
// rotateSpeed degrees per second of game time otherwise. A component on its
// object; main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineMath.h"
#include "platform/gui/EventSystem.h"

namespace Vantor::UI {

class ModelDrag : public platform::engine::Component, public platform::gui::IBeginDragHandler,
                  public platform::gui::IDragHandler, public platform::gui::IEndDragHandler {
 public:
  platform::engine::ObjectRef<platform::engine::GameObject> avatar;
  bool bSpaceSelf = false;
  bool bRoundByPoint = false;
  platform::engine::Vector3 roundPoint;
  bool autoRotate = true;
  float rotateSpeed = 8.0f;
  bool isDrag = false;

  void OnBeginDrag(platform::gui::PointerEventData& eventData) override { (void)eventData; }
  void OnDrag(platform::gui::PointerEventData& eventData) override;
  void OnEndDrag(platform::gui::PointerEventData& eventData) override;
  // Turns the model by `degrees`; nothing without a model.
  void Turn(float degrees);

 protected:
  void Update() override;
};

}  // namespace Vantor::UI
