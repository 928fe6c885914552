// A model turned by drags over the component's own object and by itself.
#include "ui/ModelDrag.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"

namespace Vantor::UI {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector3;
using platform::gui::PointerInput;

// The model's turn about y in degrees, from its forward direction.
float Yaw(GameObject* model) {
  const Vector3 f = model->transform().forward();
  return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
}

TEST(ModelDrag, DragsTurnHalfADegreePerPixelAndItTurnsByItselfOtherwise) {
  platform::gui::RegisterComponents();
  platform::engine::Engine engine;
  PointerInput::Reset();
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<platform::gui::RectTransform>();
  canvas->AddComponent<platform::gui::Canvas>();
  canvas->AddComponent<platform::gui::GraphicRaycaster>();
  GameObject::Create("EventSystem")->AddComponent<platform::gui::EventSystem>();
  GameObject* pad = GameObject::Create("Pad");
  pad->SetParent(canvas);
  pad->AddComponent<platform::gui::RectTransform>()->SetSizeDelta({400, 400});
  pad->AddComponent<platform::gui::Image>();
  auto* drag = pad->AddComponent<ModelDrag>();
  GameObject* model = GameObject::Create("Model");
  drag->avatar = model;

  engine.RunFrame(0.5f);  // 8 degrees a second, negative
  EXPECT_NEAR(Yaw(model), -4.0f, 1e-3f);

  PointerInput::PointerDown({960, 540});
  PointerInput::PointerMove({980, 540});  // the drag begins
  PointerInput::PointerMove({1000, 540});
  EXPECT_TRUE(drag->isDrag);
  EXPECT_NEAR(Yaw(model), -4.0f - 10.0f - 10.0f, 1e-3f);
  engine.RunFrame(0.5f);  // no turning by itself while dragging
  EXPECT_NEAR(Yaw(model), -24.0f, 1e-3f);
  PointerInput::PointerUp({1000, 540});
  EXPECT_FALSE(drag->isDrag);
  PointerInput::Reset();
}

}  // namespace
}  // namespace Vantor::UI
