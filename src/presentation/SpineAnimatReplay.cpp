/*
 * Replays a skeleton animation whenever its object is shown, and spreads the parts of a split
 * skeleton in depth. The replay reaches its skeleton through State, which searches once, remembers
 * the component and wakes it if needed. Showing plays at once or through a named delayed call,
 * which hiding cancels before it empties the track. The depth layout is separate: it uses
 * references taken in Awake and runs when SetPartsPositoin is called.
 */
#include "presentation/SpineAnimatReplay.h"

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace view {

using platform::skeleton::AnimationState;
using platform::skeleton::SkeletonAnimation;
using platform::skeleton::SkeletonGraphic;
using platform::skeleton::SkeletonHolder;

namespace {

constexpr int kReplayTrack = 0;

// A null component passes through both casts and comes out null, so callers test only the result.
SkeletonHolder* HolderOf(platform::engine::Component* component) {
  if (auto* world = dynamic_cast<SkeletonAnimation*>(component)) return world;
  return dynamic_cast<SkeletonGraphic*>(component);
}

}  // namespace

AnimationState* SpineAnimatReplay::State() {
  // The search runs once even if it finds nothing; a skeleton component added afterwards is not
  // picked up.
  if (!m_searched) {
    m_searched = true;
    if (auto* world = gameObject()->GetComponent<SkeletonAnimation>()) {
      m_StateComponent = world;
      // An empty name takes over both name and loop flag, so an authored `Loop` counts only
      // together with an authored `Animation`.
      if (Animation.empty()) {
        const AnimationState* state = world->AnimationState();
        const platform::skeleton::TrackEntry* current = state ? state->GetCurrent(kReplayTrack) : nullptr;
        Animation = current ? current->animation().name : world->startingAnimation;
        Loop = current ? current->loop : world->startingLoop;
      }
    } else if (auto* ui = gameObject()->GetComponent<SkeletonGraphic>()) {
      m_StateComponent = ui;
      if (Animation.empty()) {
        Animation = ui->startingAnimation;
        Loop = ui->startingLoop;
      }
    }
  }
  SkeletonHolder* holder = HolderOf(m_StateComponent.Get());
  if (holder == nullptr) return nullptr;
  // This object may be shown before its skeleton woke.
  if (holder->state() == nullptr) holder->Initialize(false);
  return holder->state();
}

void SpineAnimatReplay::DoAnimation() {
  if (AnimationState* state = State()) state->SetAnimation(kReplayTrack, Animation, Loop);
}

void SpineAnimatReplay::OnEnable() {
  if (Delay > 0.0f) {
    Invoke(kReplayCall, Delay, [this] { DoAnimation(); });
    return;
  }
  DoAnimation();
}

void SpineAnimatReplay::OnDisable() {
  // Cancelled first, or a pending replay could start on the hidden object.
  CancelInvoke(kReplayCall);
  AnimationState* state = State();
  if (state == nullptr) return;
  state->SetEmptyAnimation(kReplayTrack, 0.0f);
  // Advances the state by hand, so the emptied track is processed now instead of at a later
  // update.
  state->Update(platform::engine::Time::fixedDeltaTime());
}

void SpineAnimatorUtil::Awake() {
  skeletonAnimation = gameObject()->GetComponent<SkeletonAnimation>();
  skeletonRenderSeparator = gameObject()->GetComponent<platform::skeleton::SkeletonRenderSeparator>();
}

void SpineAnimatorUtil::SetPartsPositoin() {
  platform::skeleton::SkeletonRenderSeparator* separator = skeletonRenderSeparator.Get();
  if (separator == nullptr) {
    platform::engine::Debug::Log("没有拆分的动画");
    return;
  }
  SkeletonAnimation* skeleton = skeletonAnimation.Get();
  const std::size_t slots = skeleton ? skeleton->separatorSlotNames.size() : 0;
  // Separators cut the skeleton into one more part than there are slots: 2 names need 3 renderers.
  // Part 0 has no separator before it and is not moved.
  if (skeleton == nullptr || separator->partsRenderers.size() != slots + 1) {
    platform::engine::Debug::Log("请先拆分动画");
    return;
  }
  const platform::skeleton::Skeleton* posed = skeleton->skeleton();
  if (posed == nullptr) return;
  const platform::skeleton::SkeletonData& data = *posed->data();
  for (std::size_t i = 0; i < slots; ++i) {
    const int slot = data.FindSlotIndex(skeleton->separatorSlotNames[i]);
    platform::engine::Renderer* part = separator->partsRenderers[i + 1].Get();
    // A name the skeleton lacks, or a missing renderer, skips that part alone.
    if (slot < 0 || part == nullptr) continue;
    // Read from the skeleton data, not the animated pose, so the depth does not depend on the
    // frame being played. A y of 2 with xyR 0.4 gives depth 5.
    const float y = data.bones[static_cast<std::size_t>(data.slots[static_cast<std::size_t>(slot)].boneIndex)].y;
    part->transform().localPosition = platform::engine::Vector3(0.0f, 0.0f, y / xyR);
    part->sortingOrder = 0;
  }
}

}  // namespace view
