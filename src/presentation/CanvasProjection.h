// World points onto a canvas rectangle through a camera, with the same answers,
// bit for bit, as VT::UIHelper::WorldToUICanvasPosition. What depends only on
// the camera and the canvas (the camera's view, the canvas plane and, for an
// orthographic camera, the rays' direction) is worked out once and kept while
// what it came from reads the same: health bars and damage texts are placed by
// the hundred a frame under one camera that mostly stands still. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/engine/Camera.h"
#include "platform/engine/CameraView.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Transform.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/ScreenToRect.h"

namespace view {

class CanvasProjection {
 public:
  // Compares the camera and the canvas with what the kept parts came from
  // and works those out again if anything differs; false, with every point
  // mapping to zero, without one of them.
  [[gnu::always_inline]] bool Take(const platform::gui::RectTransform* canvas, const platform::engine::Camera* camera) {
    if (m_view && canvas && camera && !canvas->IsDestroyed() && !camera->IsDestroyed() && Same(*canvas, *camera))
        [[likely]] {
      return true;
    }
    return TakeAnew(canvas, camera);
  }

  // The canvas point over the world point, as of the last Take.
  [[gnu::always_inline]] platform::engine::Vector3 ToCanvas(platform::engine::Vector3 world) const {
    using platform::engine::Vector3;
    if (!m_view) return {};
    const platform::engine::CameraView& view = *m_view;
    const Vector3 screen = view.WorldToScreenPoint(world);
    // An orthographic camera's rays all run along its forward axis, which the
    // view would otherwise turn out of its rotation for each point.
    const platform::engine::Ray ray =
        m_orthographic
            ? platform::engine::Ray{view.ScreenToWorldPoint({screen.x, screen.y, m_nearClipPlane}), m_forward}
            : view.ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
    const float facing = m_orthographic ? m_facing : m_plane.Facing(ray.direction);
    Vector3 hit;
    if (!m_plane.Meet(ray, facing, true, hit)) return {};
    const Vector3 local = m_toLocal.MultiplyPoint(hit);
    return {local.x, local.y, 0.0f};
  }

 private:
  // The mapping depends on the camera's settings and screen size and on the
  // placements of the camera and the canvas, which are the local poses up
  // their chains of parents composed in order: equal poses compose to the
  // same bits whichever objects they are on. They are compared bit for bit
  // in place, so that an unchanged reading costs no placement check.
  bool Same(const platform::gui::RectTransform& canvas, const platform::engine::Camera& camera) const;
  bool TakeAnew(const platform::gui::RectTransform* canvas, const platform::engine::Camera* camera);

  static constexpr int kChain = 4;
  // Position, rotation and scale, as their bits.
  struct Pose {
    std::uint32_t bits[10];
  };
  struct Chain {
    // -1: deeper than kept, read anew each time.
    int depth = 0;
    Pose poses[kChain];
    bool Same(const platform::engine::Transform& t) const;
    void Keep(const platform::engine::Transform& t);
  };
  struct Settings {
    int pixelWidth = 0;
    int pixelHeight = 0;
    bool orthographic = true;
    std::uint32_t orthographicSize = 0;
    std::uint32_t fieldOfView = 0;
    std::uint32_t nearClipPlane = 0;
  };

  Settings m_settings;
  Chain m_eye;
  Chain m_board;
  std::optional<platform::engine::CameraView> m_view;
  platform::engine::Affine m_toLocal;
  platform::gui::RectPlane m_plane{platform::engine::Affine()};
  platform::engine::Vector3 m_forward;
  float m_nearClipPlane = 0.0f;
  float m_facing = 0.0f;
  bool m_orthographic = true;
};

}  // namespace view
