// Aiming of a thrown skill: from a start point an arched line runs to a
// ground circle that follows the stick (or the mouse), kept inside an
// optional radius and inside the scene, with a cancel area that follows the
// camera; EndAiming answers the aimed point and whether it is valid. Circle
// and line are shared scene objects found by name, which outlive the
// component unless DestroyRelatedObj is set. A component driven by the
// scripts; main thread only.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/Object.h"

namespace view {

class JoyStick;

class ThrowAiming : public platform::engine::Component {
 public:
  static constexpr int POINT_NUM = 17;
  static constexpr platform::engine::Vector3 REMOVE_POS{-100.0f, -100.0f, 0.0f};
  static constexpr const char* m_InactiveFuncName = "InactiveAiming";
  static const std::array<float, POINT_NUM> kLineHeights;

  platform::engine::ObjectRef<platform::engine::GameObject> CircleTemplate;
  platform::engine::ObjectRef<platform::engine::GameObject> LineTemplate;
  platform::engine::ObjectRef<platform::engine::GameObject> JoystickTemplate;
  float CircleMoveLerp = 0.62f;
  float AimingHoldTime = 0.0f;
  float AimingHeight = 0.0f;
  float AimingZ = 0.0f;
  bool DestroyRelatedObj = false;

  void StartAiming(platform::engine::Vector3 position, platform::engine::Bounds entry, float range);
  // (x, y, z) of the aimed point; w = 1 when the aim is valid.
  platform::engine::Vector4 EndAiming();
  void AddCancelArea(platform::engine::Bounds area, std::function<void(bool)> action);
  void SetLimitArea(platform::engine::Vector3 center, float radius);

  bool actived() const { return m_Actived; }
  int inCancel() const { return m_InCancel; }
  platform::engine::Vector3 lastPos() const { return m_LastPos; }
  platform::engine::Bounds cancelArea() const { return m_CancelArea; }
  platform::engine::Transform* circle() const;
  platform::engine::LineRenderer* line() const { return m_Line.Get(); }
  JoyStick* joystick() const;

  // Step 4 of the stick's frame: the stick's value moves the target.
  void OnJoystickInput(platform::engine::Vector2 value);
  void OnRelease();

  std::string TypeName() const override { return "ThrowAiming"; }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void CheckEntry();
  void Flush(platform::engine::Vector3 start, platform::engine::Vector3 end);
  void Draw(platform::engine::Vector3 start, platform::engine::Vector3 end);
  void ShowAim(bool shown);
  void InactiveAiming() { ShowAim(false); }
  static platform::engine::GameObject* Shared(platform::engine::GameObject* objectTemplate);
  platform::engine::Camera* MainCamera();

  platform::engine::ObjectRef<platform::engine::GameObject> m_Circle;
  platform::engine::ObjectRef<platform::engine::LineRenderer> m_Line;
  platform::engine::ObjectRef<platform::engine::GameObject> m_Joystick;
  platform::engine::ObjectRef<platform::engine::Camera> m_mainCamera;
  std::array<platform::engine::Vector3, POINT_NUM> m_LinePoints{};
  std::array<float, POINT_NUM> m_LineHeights{};
  bool m_Actived = false;
  int m_InCancel = -1;
  platform::engine::Vector3 m_StartPos;
  platform::engine::Vector3 m_LastPos;
  platform::engine::Bounds m_EntryArea;
  platform::engine::Bounds m_CancelArea;
  std::function<void(bool)> m_CancelProxy;
  platform::engine::Vector3 m_CancelOrg;
  platform::engine::Vector4 m_LimitArea;
};

}  // namespace view
