// Scene objects that move with the battle camera: FollowCamera keeps its
// object level with the camera on the axes it follows; ParallaxSprite scrolls
// a background sprite slower than the camera and leapfrogs it ahead to repeat.
// Components on their objects; they refer to their camera weakly and are idle
// without one. Main thread only.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace view {

class FollowCamera : public platform::engine::Component {
 public:
  bool Horizontal = true;
  bool Vertical = false;
  bool AutoObserveCamera = true;
  platform::engine::Vector3 Offset;

  platform::engine::Camera* Target() const { return m_Target.Get(); }
  void SetTarget(platform::engine::Camera* camera) { m_Target = camera; }

  std::string TypeName() const override { return "FollowCamera"; }

 protected:
  void OnEnable() override;
  void LateUpdate() override;

 private:
  platform::engine::ObjectRef<platform::engine::Camera> m_Target;
};

class ParallaxSprite : public platform::engine::Component {
 public:
  float ParallaxSpeed = 0.0f;
  // Negative: that many sprite widths; else world units at the object's scale.
  float Length = -1.0f;
  float Margin = 0.0f;
  // Negative: that many lengths; else world units at the object's scale.
  float RelayOffset = -1.0f;
  bool AutoObserveCamera = false;

  platform::engine::Camera* Target() const { return m_Target.Get(); }
  void Reset(platform::engine::Camera* camera);
  float checkPosition() const { return m_CheckPos; }

  std::string TypeName() const override { return "ParallaxSprite"; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

 private:
  platform::engine::ObjectRef<platform::engine::Camera> m_Target;
  float m_StartPos = 0.0f;
  float m_CheckPos = 0.0f;
  float m_LastTargetX = 0.0f;
};

}  // namespace view
