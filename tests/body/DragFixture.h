// An engine for the drag components: a virtual clock with frames of 1/16 s
// (exact in binary, so that holds of n frames meet the limits exactly), a
// main camera looking at the board, a finger scripted at world points, and
// a UI panel over the middle of the screen (world |x|, |y| below 1.85).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "body/TeamFormationDrag.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ColliderPointer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"

namespace body::test {

using platform::engine::GameObject;
using platform::engine::Input;

class DragTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 16.0f;

  DragTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::engine::Screen::SetResolution(1920, 1080);
    Input::Reset();
    platform::engine::ColliderPointer::Reset();
    GameObject* eye = GameObject::Create("Main Camera");
    eye->SetTag(platform::engine::Camera::kMainCameraTag);
    eye->transform().SetPosition({0.0f, 0.0f, -10.0f});
    camera = eye->AddComponent<platform::engine::Camera>();
    RegisterDragComponents();
  }
  ~DragTest() override { Input::Reset(); }

  void MakeUIPanel() {
    GameObject::Create("EventSystem")->AddComponent<platform::gui::EventSystem>();
    GameObject* root = GameObject::Create("Canvas");
    root->AddComponent<platform::gui::RectTransform>();
    root->AddComponent<platform::gui::Canvas>();
    root->AddComponent<platform::gui::GraphicRaycaster>();
    GameObject* panel = GameObject::Create("Panel");
    panel->SetParent(root);
    panel->AddComponent<platform::gui::RectTransform>()->SetSizeDelta({400, 400});
    panel->AddComponent<platform::gui::Image>();
  }

  platform::engine::Vector2 Screen(platform::engine::Vector2 world) const {
    const auto at = camera->WorldToScreenPoint({world.x, world.y, 0.0f});
    return {at.x, at.y};
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(kFrame);
  }
  void Down(platform::engine::Vector2 world) {
    Input::TouchDown(0, Screen(world));
    Frames(1);
  }
  void MoveTo(platform::engine::Vector2 world) {
    Input::TouchMove(0, Screen(world));
    Frames(1);
  }
  void Up(platform::engine::Vector2 world) {
    Input::TouchUp(0, Screen(world));
    Frames(1);
  }
  // A figure with its drag component, started.
  template <class Drag>
  Drag* Figure(const std::string& name, platform::engine::Vector3 at) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(at);
    auto* drag = object->AddComponent<Drag>();
    Frames(1);
    return drag;
  }
  GameObject* Box(const std::string& name, platform::engine::Vector3 at, platform::engine::Vector2 size) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(at);
    object->AddComponent<platform::engine::BoxCollider2D>()->size = size;
    return object;
  }

  platform::engine::Engine engine;
  platform::engine::Camera* camera = nullptr;
};

// Counts an event's calls.
struct Count {
  int calls = 0;
  int last = 0;
};

}  // namespace body::test
