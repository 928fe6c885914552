// The screen a battle's HUD is tested on: an engine on a virtual clock, the
// real UI stand-in, an orthographic camera ten units in front of the plane
// and a text root at 100 canvas units per world unit, with texts made from
// templates built the way the content builds them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Animator.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Registration.h"
#include "platform/gui/RectTransform.h"
#include "presentation/DamageNumber.h"
#include "presentation/Presentation.h"
#include "ui/MoveByWorldPosition.h"
#include "ui/UIRegistration.h"

namespace view::test {

using platform::engine::GameObject;

class HudFixture : public ::testing::Test {
 protected:
  HudFixture() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    platform::gui::RegisterComponents();
    ui::RegisterUiComponents();
    RegisterPresentation();
    GameObject* cameraObject = GameObject::Create("Camera");
    cameraObject->transform().localPosition = {0, 0, -10};
    camera = cameraObject->AddComponent<platform::engine::Camera>();
    GameObject* rootObject = GameObject::Create("TextRoot");
    root = rootObject->AddComponent<platform::gui::RectTransform>();
    root->SetSizeDelta({1920, 1080});
    rootObject->transform().localScale = {0.01f, 0.01f, 1.0f};
  }

  struct TextLook {
    bool animator = true;
    bool mover = false;
    Vector2 box;
    float duration = 1.0f;
    Vector2 textOrigin;
  };

  // A text template as the content authors one: a rectangle with the text
  // component on a child "Text", an animator whose controller gives the
  // timing parameters, or a flying mover.
  GameObject* Template(const TextLook& look) {
    GameObject* object = GameObject::CreateTemplate("DamageText");
    object->AddComponent<platform::gui::RectTransform>();
    GameObject* label = GameObject::CreateTemplate("Text");
    label->AddComponent<platform::gui::RectTransform>();
    auto* text = label->AddComponent<platform::gui::Text>();
    label->transform().SetParent(&object->transform(), false);
    platform::gui::Animator* animator = nullptr;
    if (look.animator) {
      animator = object->AddComponent<platform::gui::Animator>();
      auto controller = std::make_shared<platform::gui::AnimatorController>();
      using P = platform::gui::AnimatorController::Parameter;
      using T = platform::gui::AnimatorController::ParameterType;
      controller->parameters = {P{"Duration", T::Float, look.duration}, P{"TextOriginX", T::Float, look.textOrigin.x},
                                P{"TextOriginY", T::Float, look.textOrigin.y}};
      animator->runtimeAnimatorController = controller;
    }
    ui::MoveByWorldPosition* mover = look.mover ? object->AddComponent<ui::MoveByWorldPosition>() : nullptr;
    auto* number = object->AddComponent<DamageNumber>();
    number->Label = text;
    number->Animator = animator;
    number->MoveProxy = mover;
    number->BoxSize = look.box;
    number->OwnRect = object->GetComponent<platform::gui::RectTransform>();
    return object;
  }

  // A manager over `types` templates of the given looks, in type order.
  void Manage(std::initializer_list<TextLook> looks, int maxCount = 20, int checkCount = 6) {
    manager.Init(root, 8, maxCount, checkCount);
    int type = 0;
    for (const TextLook& look : looks) manager.SetTemplate(type++, Template(look));
    manager.SetCamera(camera);
  }

  GameObject* Create(int type = 0, Vector3 at = {}, float delay = 0.0f, int kind = 0, Vector3 dev = {}) {
    const std::string text = "12";
    return manager.CreateDamageNum(&text, at, dev, type, kind, delay);
  }
  static DamageNumber* Number(GameObject* text) { return text ? text->GetComponent<DamageNumber>() : nullptr; }

  // Frames of the engine and of the manager's timers, as the canvas runs them.
  void Frames(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i) {
      engine.RunFrame(dt);
      manager.Update(dt);
    }
  }

  platform::engine::Engine engine;
  platform::engine::Camera* camera = nullptr;
  platform::gui::RectTransform* root = nullptr;
  DamageNumManager manager;
};

}  // namespace view::test
