/*
 * Places objects relative to a weakly held camera in LateUpdate; OnEnable can set that camera to
 * the main one. The follower copies the chosen coordinates plus an offset. The parallax sprite
 * turns its settings into world lengths in Awake, then adds a share of the camera's x to a base,
 * m_CheckPos, which jumps by RelayOffset.
 */
#include "presentation/CameraFollowers.h"

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"

namespace view {

using platform::engine::Vector3;

void FollowCamera::OnEnable() {
  if (AutoObserveCamera) m_Target = platform::engine::Camera::main();
}

void FollowCamera::LateUpdate() {
  platform::engine::Camera* camera = m_Target.Get();
  if (camera == nullptr) return;
  // Axes it does not follow, and z, keep the object's own coordinate.
  const Vector3 at = camera->transform().position();
  Vector3 own = transform().position();
  if (Horizontal) own.x = at.x + Offset.x;
  if (Vertical) own.y = at.y + Offset.y;
  transform().SetPosition(own);
}

void ParallaxSprite::Awake() {
  m_StartPos = m_CheckPos = transform().position().x;
  auto* renderer = gameObject()->GetComponent<platform::engine::SpriteRenderer>();
  const float width = renderer ? renderer->bounds().size().x : 0.0f;
  const float scale = transform().lossyScale().x;
  // Length is resolved first because a negative RelayOffset multiplies the result: with the
  // defaults, a sprite 20 wide gets 20 for both.
  Length = Length < 0.0f ? -Length * width : Length * scale;
  Margin = Margin < 0.0f ? -Margin * width : Margin * scale;
  RelayOffset = RelayOffset < 0.0f ? -RelayOffset * Length : RelayOffset * scale;
}

void ParallaxSprite::OnEnable() {
  if (AutoObserveCamera) Reset(platform::engine::Camera::main());
}

void ParallaxSprite::Reset(platform::engine::Camera* camera) {
  m_Target = camera;
  m_LastTargetX = camera ? camera->transform().position().x : 0.0f;
  Vector3 own = transform().position();
  own.x = m_StartPos;
  transform().SetPosition(own);
  m_CheckPos = m_StartPos;
}

void ParallaxSprite::LateUpdate() {
  platform::engine::Camera* camera = m_Target.Get();
  if (camera == nullptr) return;
  const float x = camera->transform().position().x;
  const float previous = m_LastTargetX;
  m_LastTargetX = x;
  // Less m_CheckPos, this is how far the camera is from the sprite. With speed 0.5, Length and
  // RelayOffset 20, no margin and a base of 0, a camera moving right to x = 42 gives 21 > 20: the
  // base becomes 20 and the sprite goes to 21 + 20 = 41.
  const float relative = x * (1.0f - ParallaxSpeed);
  const float check = m_CheckPos;
  if (x >= previous) {
    if (relative > m_CheckPos + Length + Margin) m_CheckPos += RelayOffset;
  } else if (relative < m_CheckPos - Length - Margin) {
    m_CheckPos -= RelayOffset;
  }
  const float scrolled = x * ParallaxSpeed;
  if (scrolled == 0.0f && check == m_CheckPos) return;
  Vector3 own = transform().position();
  own.x = scrolled + m_CheckPos;
  transform().SetPosition(own);
}

}  // namespace view
