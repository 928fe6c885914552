// An engine to build UI trees in, with the UI's types registered.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Registration.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

class GuiTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterComponents(); }
  GuiTest() : engine(std::make_unique<engine::VirtualClock>()) { engine::Screen::SetResolution(1920, 1080); }
  ~GuiTest() override { engine::Screen::SetResolution(1920, 1080); }

  // An object with a rect under `parent` (a root when null).
  static RectTransform* MakeRect(const std::string& name, engine::GameObject* parent, Vector2 size = {100, 100}) {
    engine::GameObject* object = engine::GameObject::Create(name);
    if (parent) object->SetParent(parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }

  engine::Engine engine;
};

}  // namespace platform::gui
