/*
 * Turns two end positions into the line's place, angle and skeleton scale, then decides whether
 * the sprite mask must cut it. The end objects, once set, feed the same point-based SetEndpoints
 * each frame from LateUpdate. The cut state carries over between frames, so that the skeleton can
 * return to its resting place.
 */
#include "presentation/SkeletonLine.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::SpriteMaskInteraction;
using platform::engine::Vector3;

void SkeletonLine::OnEnable() {
  platform::engine::SpriteMask* mask = CutMask.Get();
  // Half the mask's width at a factor of 0.01: a sprite 200 wide gives 1. It is measured only on
  // enabling, and while it is 0 the line is never cut.
  if (mask != nullptr && mask->sprite) m_MaskExtent = mask->sprite->rect().width * 0.5f * 0.01f;
}

void SkeletonLine::SetEndpoints(platform::engine::ObjectRef<GameObject> begin,
                                platform::engine::ObjectRef<GameObject> end) {
  m_begin = std::move(begin);
  m_end = std::move(end);
}

void SkeletonLine::LateUpdate() {
  GameObject* begin = m_begin.Get();
  GameObject* end = m_end.Get();
  if (begin == nullptr || end == nullptr) return;
  SetEndpoints(begin->transform().position() + offset, end->transform().position() + offset);
}

void SkeletonLine::SetEndpoints(Vector3 begin, Vector3 end) {
  platform::engine::Transform& self = transform();
  self.localPosition = begin;
  const Vector3 along = end - begin;
  // Depth is ignored for both length and angle. The floor keeps the length above zero when both
  // ends coincide.
  const float length = std::max(std::sqrt(along.x * along.x + along.y * along.y), 0.01f);
  const float degrees = std::atan2(along.y, along.x) * (180.0f / 3.14159265358979f);
  self.localRotation = platform::engine::Quaternion::Euler(0.0f, 0.0f, degrees);
  // A line of no natural length has no scale to reach: it stays as drawn.
  float scale = 1.0f;
  if (Length > 0.0f) {
    // With a Length of 2, a distance of 3 scales by 1.5. A distance of 1 with a MinScaleLength of
    // 1.2 scales by 0.6, and within 0.01 of 2 the scale stays 1.
    if (length > Length + 0.01f) {
      scale = length / Length;
    } else if (length < Length - 0.01f) {
      scale = std::max(length, MinScaleLength) / Length;
    }
  }
  if (platform::skeleton::SkeletonAnimation* skeleton = Skeleton.Get()) {
    skeleton->transform().localScale = Vector3(scale, 1.0f, 1.0f);
  }
  MaskStep(length);
}

void SkeletonLine::MaskStep(float length) {
  platform::skeleton::SkeletonAnimation* skeleton = Skeleton.Get();
  platform::engine::SpriteMask* mask = CutMask.Get();
  if (length < MinScaleLength && mask != nullptr && m_MaskExtent > 0.0f) {
    mask->SetEnabled(true);
    // With an extent of 1 and a length of 0.3 the shift is 0.7: the mask moves to -0.7, and -0.7 +
    // 1 is the length again.
    const float shift = m_MaskExtent - length;
    if (skeleton != nullptr) {
      // Saved only on entering the cut; on later cut frames the position is already the shifted
      // one.
      if (!m_cut) m_skeletonRest = skeleton->transform().localPosition;
      skeleton->maskInteraction = SpriteMaskInteraction::VisibleInsideMask;
      skeleton->transform().localPosition = Vector3(shift, 0.0f, 0.0f);
      m_cut = true;
    }
    mask->transform().localPosition = Vector3(-shift, 0.0f, 0.0f);
    return;
  }
  if (skeleton == nullptr) return;
  if (mask != nullptr) mask->SetEnabled(false);
  skeleton->maskInteraction = SpriteMaskInteraction::None;
  // A line grown back out of a cut is drawn from where it was, not from where
  // the cut pushed it.
  if (m_cut) skeleton->transform().localPosition = m_skeletonRest;
  m_cut = false;
}

std::string SkeletonLine::ReportState() const {
  const platform::skeleton::SkeletonAnimation* skeleton = Skeleton.Get();
  const float scale = skeleton ? skeleton->transform().localScale.x : 1.0f;
  return "scale=" + platform::engine::ShortestNumber(scale) + (m_cut ? " cut" : "") +
         (m_begin.Get() && m_end.Get() ? " follows" : "");
}

}  // namespace view
