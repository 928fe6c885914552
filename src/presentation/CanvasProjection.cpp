#include "presentation/CanvasProjection.h"

#include <cstring>

namespace view {

using platform::engine::Transform;
using platform::engine::Vector3;

namespace {

// Bits, so that a signed zero or a NaN counts as what it is. Each value is
// loaded where it lies and compared there: gathered into a buffer first and
// read back in wider words, the reads would wait on the stores.
[[gnu::always_inline]] inline std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Word by word: two floats of one value in a row are read as one word, on
// both sides, so the pose takes six comparisons instead of ten.
template <class W>
[[gnu::always_inline]] inline W Word(const void* at) {
  W word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

[[gnu::always_inline]] inline std::uint64_t PoseDiffers(const std::uint32_t* k, const Transform& t) {
  using W2 = std::uint64_t;
  using W1 = std::uint32_t;
  const auto* rotation = reinterpret_cast<const unsigned char*>(&t.localRotation);
  return (Word<W2>(k) ^ Word<W2>(&t.localPosition)) | (Word<W1>(k + 2) ^ Bits(t.localPosition.z)) |
         (Word<W2>(k + 3) ^ Word<W2>(rotation)) | (Word<W2>(k + 5) ^ Word<W2>(rotation + 8)) |
         (Word<W2>(k + 7) ^ Word<W2>(&t.localScale)) | (Word<W1>(k + 9) ^ Bits(t.localScale.z));
}

}  // namespace

[[gnu::always_inline]] inline bool CanvasProjection::Chain::Same(const Transform& t) const {
  if (depth < 0) return false;
  const Transform* at = &t;
  for (int i = 0; i < depth; ++i, at = at->parent()) {
    if (at == nullptr || PoseDiffers(poses[i].bits, *at) != 0) return false;
  }
  return at == nullptr;
}

void CanvasProjection::Chain::Keep(const Transform& t) {
  depth = 0;
  for (const Transform* at = &t; at != nullptr; at = at->parent()) {
    if (depth == kChain) {
      depth = -1;
      return;
    }
    std::uint32_t* k = poses[depth++].bits;
    const float values[10] = {at->localPosition.x, at->localPosition.y, at->localPosition.z,
                              at->localRotation.x, at->localRotation.y, at->localRotation.z,
                              at->localRotation.w, at->localScale.x,    at->localScale.y,
                              at->localScale.z};
    for (int i = 0; i < 10; ++i) k[i] = Bits(values[i]);
  }
}

bool CanvasProjection::Same(const platform::gui::RectTransform& canvas, const platform::engine::Camera& camera) const {
  const Settings& kept = m_settings;
  return camera.pixelWidth() == kept.pixelWidth && camera.pixelHeight() == kept.pixelHeight &&
         camera.orthographic == kept.orthographic && Bits(camera.orthographicSize) == kept.orthographicSize &&
         Bits(camera.fieldOfView) == kept.fieldOfView && Bits(camera.nearClipPlane) == kept.nearClipPlane &&
         m_eye.Same(camera.transform()) && m_board.Same(canvas.transform());
}

bool CanvasProjection::TakeAnew(const platform::gui::RectTransform* canvas, const platform::engine::Camera* camera) {
  if (canvas == nullptr || camera == nullptr || canvas->IsDestroyed() || camera->IsDestroyed()) {
    m_view.reset();
    m_square = false;
    return false;
  }
  const Transform& eye = camera->transform();
  const Transform& board = canvas->transform();
  m_settings = {camera->pixelWidth(),        camera->pixelHeight(),     camera->orthographic,
                Bits(camera->orthographicSize), Bits(camera->fieldOfView), Bits(camera->nearClipPlane)};
  m_eye.Keep(eye);
  m_board.Keep(board);
  m_view.emplace(*camera);
  // Both maps from one check of the canvas placement.
  const Transform::WorldMaps maps = board.worldMaps();
  m_toLocal = maps.toLocal;
  m_plane = platform::gui::RectPlane(maps.toWorld);
  m_orthographic = camera->orthographic;
  m_nearClipPlane = camera->nearClipPlane;
  // What the view's ray takes as the forward axis, from the same rotation.
  m_forward = eye.rotation() * Vector3(0, 0, 1);
  m_facing = m_plane.Facing(m_forward);
  m_square = SquareSetup(*camera, eye);
  return true;
}

bool CanvasProjection::SquareSetup(const platform::engine::Camera& camera, const Transform& eye) {
  if (!m_orthographic) return false;
  const platform::engine::Quaternion turn = eye.rotation();
  // Both the turn and its inverse add u x v terms only, with u the vector part.
  if (turn.x != 0.0f || turn.y != 0.0f || turn.z != 0.0f || !Finite(turn.w)) return false;
  const float (&m)[3][4] = m_toLocal.m;
  if (m[0][1] != 0.0f || m[0][2] != 0.0f || m[1][0] != 0.0f || m[1][2] != 0.0f) return false;
  if (!Finite(m[0][0]) || !Finite(m[0][3]) || !Finite(m[1][1]) || !Finite(m[1][3])) return false;
  const Vector3 normal = m_plane.normal;
  if (normal.x != 0.0f || normal.y != 0.0f || !Finite(normal.z)) return false;
  if (m_forward.x != 0.0f || m_forward.y != 0.0f || !Finite(m_forward.z)) return false;
  if (!Finite(m_plane.origin.x) || !Finite(m_plane.origin.y) || !Finite(m_plane.origin.z)) return false;
  // As the camera's view works them out.
  const int pixelWidth = camera.pixelWidth();
  const int pixelHeight = camera.pixelHeight();
  const float width = static_cast<float>(pixelWidth);
  const float height = static_cast<float>(pixelHeight);
  const float aspect = pixelHeight > 0 ? width / height : 1.0f;
  const float halfHeight = camera.orthographicSize;
  const float halfWidth = halfHeight * aspect;
  const Vector3 eyePosition = eye.position();
  if (pixelWidth <= 0 || pixelHeight <= 0 || halfHeight == 0.0f || halfWidth == 0.0f) return false;
  if (!Finite(halfHeight) || !Finite(halfWidth) || !Finite(eyePosition.x) || !Finite(eyePosition.y) ||
      !Finite(eyePosition.z)) {
    return false;
  }
  // Every ray starts at the near plane's depth and runs along the forward
  // axis, so all meet the plane at one distance: it must be a finite one
  // ahead of the camera, with a finite depth where they meet.
  if (m_nearClipPlane == 0.0f || !Finite(m_nearClipPlane) || m_facing == 0.0f) return false;
  const float startZ = eyePosition.z + m_nearClipPlane;
  const float toPlane = (m_plane.origin.z - startZ) * normal.z;
  const float distance = toPlane / m_facing;
  if (!Finite(toPlane) || !Finite(distance) || distance < 0.0f) return false;
  using fw::FloatLanes;
  m_lanes.eye = FloatLanes{eyePosition.x, eyePosition.y, eyePosition.z, 0.0f};
  m_lanes.half = FloatLanes{halfWidth, halfHeight, 1.0f, 1.0f};
  m_lanes.size = FloatLanes{width, height, 1.0f, 1.0f};
  m_lanes.scale = FloatLanes{m[0][0], m[1][1], 1.0f, 1.0f};
  m_lanes.offset = FloatLanes{m[0][3], m[1][3], 1.0f, 1.0f};
  m_lanes.planeOrigin = FloatLanes{m_plane.origin.x, m_plane.origin.y, 1.0f, 1.0f};
  return Finite(startZ + m_forward.z * distance);
}

}  // namespace view
