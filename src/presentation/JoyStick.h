// The battle's on-screen stick: a foundation ring, a knob and an optional
// arrow placed in screen pixels, driven by a touch (or the mouse as one) or
// by the input axes. Every frame it hands its value (length at most 1) to the
// bound input callbacks and on release calls the release callbacks; a
// callback may unbind itself or destroy the stick's object. A component on
// the stick's object; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Input.h"
#include "platform/engine/Object.h"
#include "platform/gui/RectTransform.h"

namespace view {

class JoyStick : public platform::engine::Component {
 public:
  enum class ControlModeType : int { Keyboard = 0, Touch = 1 };
  using InputCallback = std::function<void(platform::engine::Vector2)>;
  using LooseCallback = std::function<void()>;

  platform::engine::ObjectRef<platform::gui::RectTransform> Foundation;
  platform::engine::ObjectRef<platform::gui::RectTransform> Stick;
  platform::engine::ObjectRef<platform::gui::RectTransform> Arrow;
  platform::engine::ObjectRef<platform::engine::GameObject> Indicator;
  platform::engine::Vector2 InitPosition{4.0f, 4.0f};
  float FoundationSize = 0.5f;
  float StickSize = 0.2f;
  float BoundarySize = 0.0f;
  float DeadZoneThreshold = 0.0f;
  float MaxDistance = 1.0f;
  bool IsFreeMove = false;
  bool IsStaticFundation = false;
  bool IsBackToOrigin = false;
  float DisplayTime = 0.0f;
  ControlModeType controlMode = ControlModeType::Keyboard;
  float StickMoveSpeed = 0.0f;
  float valueAddition = 0.0f;

  platform::engine::Camera* TargetCamera() const;
  void SetTargetCamera(platform::engine::Camera* camera) { m_targetCamera = camera; }

  // Ids for unbinding; a callback unbound while the callbacks run is not called again.
  std::uint32_t BindInputDelegate(InputCallback action);
  std::uint32_t BindLooseDelegate(LooseCallback action);
  void UnbindDelegate(std::uint32_t id);

  platform::engine::Vector2 SetFoundationPosition(platform::engine::Vector2 position);
  platform::engine::Vector2 SetStickTargetPosition(platform::engine::Vector2 position);
  float EvaluateInputValue(float value) const;

  int GetTouchCount() const;
  std::optional<platform::engine::Touch> GetTouch(int index) const;
  std::optional<platform::engine::Touch> GetTouchByFinger(int fingerId) const;
  void ConverMouseToTouch();

  platform::engine::Vector2 joystickValue;
  bool isFollow = false;
  bool isTouching() const { return m_isTouching; }
  float maxDistance() const { return m_maxDistance; }
  platform::engine::Vector2 foundationTarget() const { return m_foundationScreenPosition; }
  platform::engine::Vector2 stickTarget() const { return m_stickScreenPosition; }
  platform::engine::Vector2 initPosition() const { return m_initPosition; }
  float delayUnActiveTime() const { return m_delayUnActiveTime; }

  std::string TypeName() const override { return "JoyStick"; }

 protected:
  void Start() override;
  void Update() override;
  void LateUpdate() override;

 private:
  template <class F>
  struct Bound {
    std::uint32_t id = 0;
    F action;
  };
  void KeyboardFrame();
  void TouchFrame();
  void BeginControl(const platform::engine::Touch& touch);
  void Move(platform::engine::Vector2 position);
  void Release();
  void SetShown(bool shown);
  void Place(platform::gui::RectTransform* rect, platform::engine::Vector2 position);
  bool OverUI(const platform::engine::Touch& touch) const;
  // Calls every callback still bound; stops when the stick goes meanwhile.
  template <class List, class... A>
  void Raise(List& list, const A&... args);
  void Compact();

  platform::engine::ObjectRef<platform::engine::Camera> m_targetCamera;
  std::vector<Bound<InputCallback>> m_callback;
  std::vector<Bound<LooseCallback>> m_looseCallback;
  std::uint32_t m_lastBindId = 0;
  int m_raising = 0;
  bool m_started = false;
  float m_maxDistance = 0.0f;
  bool m_isTouching = false;
  int m_touchingFingerId = 0;
  platform::engine::Vector2 m_beginContrlScreenPositoin;
  platform::engine::Vector2 m_stickScreenPosition;
  platform::engine::Vector2 m_lastStickScreenPosition;
  platform::engine::Vector2 m_foundationScreenPosition;
  platform::engine::Vector2 m_initPosition;
  platform::engine::Vector2 m_stickBeginPosition;
  platform::engine::Vector2 m_axisinput;
  float m_delayUnActiveTime = 0.0f;
  platform::engine::Vector3 m_lastMousePosition;
  platform::engine::Touch m_simulatedTouchs;
  bool m_hasSimulatedTouch = false;
};

}  // namespace view
