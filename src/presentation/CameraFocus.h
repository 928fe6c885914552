// The battle camera's framing: an orthographic camera kept centred on the
// box around its targets (moving transforms and fixed points), zoomed to fit
// it when asked, with scripted tweened moves and one-shot arrival callbacks.
// A component on the camera's object; it refers to its moving targets weakly
// and skips those that are gone. Main thread only.
#pragma once

#include <functional>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace view {

class CameraFocus : public platform::engine::Component {
 public:
  using Callback = std::function<void()>;
  static constexpr float REF_DT = 0.0333f;
  static constexpr const char* kTemplateChildName = "temprateTransformForCameraFocus";

  float CameraZoomSpeed = 2.0f;
  float CameraMovingSpeed = 5.0f;
  platform::engine::Vector2 CenterOffset;
  platform::engine::Vector2 BoundaryOffset;
  float BoundaryScaleOffset = 1.0f;
  platform::engine::Vector2 MinSize{0.0f, 24.0f};
  bool autoSize = false;
  bool isZAxis = false;

  void AddTarget(platform::engine::Transform* target);
  // A fixed target; equal points share one id, distinct points never do.
  int AddTarget(platform::engine::Vector3 point);
  void RemoveTarget(platform::engine::Transform* target);
  void RemoveTarget(int id);
  void ClearAllTargets();
  void InitLocation(platform::engine::Transform* target);
  void InitLocation(platform::engine::Vector3 point);
  void DoMove(platform::engine::Vector3 point, float time, Callback callback);
  void ListenMoveEnd(Callback callback);
  void ClearMoveEndListen() { m_onMoveEnd.clear(); }

  // The framed centre and camera size; false without targets.
  bool TryGetTarget(platform::engine::Vector2& center, float& size);
  int pendingArrivals() const { return static_cast<int>(m_onMoveEnd.size()); }
  platform::engine::Camera* camera() const { return m_camera.Get(); }

  std::string TypeName() const override { return "CameraFocus"; }

 protected:
  void Awake() override;
  void LateUpdate() override;
  // The current target points, rebuilt on each call.
  virtual const std::vector<platform::engine::Vector2>& targets();

 private:
  platform::engine::Vector2 Plane(platform::engine::Vector3 point) const {
    return {point.x, isZAxis ? point.z : point.y};
  }
  platform::engine::Vector3 OnPoint(platform::engine::Vector2 target) const;

  platform::engine::ObjectRef<platform::engine::Camera> m_camera;
  std::vector<platform::engine::ObjectRef<platform::engine::GameObject>> m_targets;
  std::map<int, platform::engine::Vector2> m_staticPositions;
  // Ids of fixed points by their exact coordinates (bit patterns with -0
  // read as 0), taken from a counter: no two distinct points share one.
  std::map<std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>, int> m_staticIds;
  int m_nextStaticId = 0;
  std::vector<Callback> m_onMoveEnd;
  std::vector<platform::engine::Vector2> m_positions;
  int m_moveTween = 0;
};

}  // namespace view
