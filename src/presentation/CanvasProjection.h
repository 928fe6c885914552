// World points onto a canvas rectangle through a camera, with the same answers,
// bit for bit, as VT::UIHelper::WorldToUICanvasPosition. What depends only on
// the camera and the canvas (the camera's view, the canvas plane and, for an
// orthographic camera, the rays' direction) is worked out once and kept while
// what it came from reads the same: health bars and damage texts are placed by
// the hundred a frame under one camera that mostly stands still. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/math/FloatLanes.h"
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
    if (m_square) [[likely]] {
      Vector3 canvas;
      if (SquareToCanvas(world, canvas)) [[likely]] return canvas;
    }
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
  // An unturned orthographic camera over a canvas whose axes lie along the
  // world's: the turns then add only zeros to each coordinate, and the
  // terms the other axes bring in are zeros too. Each canvas coordinate
  // then comes from its own world coordinate through the same steps as the
  // full mapping, without the turns and the plane meeting, which for such a
  // ray is the same distance for every point. Adding a zero leaves a value
  // as it is only when the value is not itself a zero, and a zero stays a
  // zero only from finite terms: a point for which any such step is not so
  // takes the full mapping. False then.
  // x and y go side by side, each lane through its own coordinate's steps.
  [[gnu::always_inline]] bool SquareToCanvas(platform::engine::Vector3 world, platform::engine::Vector3& canvas) const {
    using fw::FloatLanes;
    using fw::LaneMask;
    const SquareLanes& k = m_lanes;
    // The last lane subtracts zero from zero: finite, so it passes the test below.
    const FloatLanes d = FloatLanes{world.x, world.y, world.z, 0.0f} - k.eye;
    const FloatLanes view = ((d / k.half + 1.0f) * 0.5f * k.size / k.size * 2.0f - 1.0f) * k.half;
    const FloatLanes hit = k.eye + view;
    const FloatLanes local = k.scale * hit;
    const FloatLanes toPlane = k.planeOrigin - hit;
    // x and y are tested throughout, z only for being finite.
    const LaneMask xy = (d != 0.0f) & (view - view == 0.0f) & (view != 0.0f) & (hit != 0.0f) &
                        (toPlane - toPlane == 0.0f) & (local != 0.0f);
    const LaneMask plain = (d - d == 0.0f) & (xy | LaneMask{0, 0, -1, -1});
    const FloatLanes placed = local + k.offset;
    canvas = {placed[0], placed[1], 0.0f};
    return fw::LaneBits(plain) == 0xF;
  }
  // Neither infinite nor NaN.
  [[gnu::always_inline]] static bool Finite(float value) { return value - value == 0.0f; }
  bool SquareSetup(const platform::engine::Camera& camera, const platform::engine::Transform& eye);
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
  // What SquareToCanvas needs, worked out as the camera's view does, by lane
  // (x, y, z, none); the lanes it does not use hold ones.
  struct SquareLanes {
    fw::FloatLanes eye;
    fw::FloatLanes half;
    fw::FloatLanes size;
    fw::FloatLanes scale;
    fw::FloatLanes offset;
    fw::FloatLanes planeOrigin;
  };
  bool m_square = false;
  SquareLanes m_lanes{};
};

}  // namespace view
