// Flies a UI element between two world points: each frame the element's
// anchored position is the canvas point, under its parent rectangle, of the
// blend of the two points seen through the camera. One flight per Redo (the
// component's start runs one); the battle's floating texts restart it each
// time they show. A component on its object; main thread only.
#pragma once

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/gui/RectTransform.h"

namespace ui {

class MoveByWorldPosition : public platform::engine::Component {
 public:
  enum class EMoveType : int { Lerp = 0, Slerp = 1 };

  platform::engine::Vector3 StartPos;
  platform::engine::Vector3 EndPos;
  float MoveTime = 0.0f;
  // Progress per second squared.
  float Acceleration = 0.0f;
  EMoveType MoveType = EMoveType::Lerp;

  platform::engine::Camera* Camera() const { return m_Camera.Get(); }
  void SetCamera(platform::engine::Camera* camera) { m_Camera = camera; }

  void Redo();
  float interp() const { return m_Interp; }
  float speed() const { return m_Speed; }

  // The world point at progress t (clamped to 0..1).
  platform::engine::Vector3 PositionAt(float t) const;

  std::string TypeName() const override { return "MoveByWorldPosition"; }

 protected:
  void Start() override;
  void Update() override;

 private:
  platform::engine::ObjectRef<platform::engine::Camera> m_Camera;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_RectTrans;
  platform::engine::ObjectRef<platform::gui::RectTransform> m_ParentTrans;
  float m_Interp = 0.0f;
  float m_Speed = 0.0f;
};

}  // namespace ui
