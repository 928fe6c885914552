// The born, loop and destroy animations of a skeletal effect object: on
// activation the entry animation plays once and the loop follows; before
// release the destroy animation plays once and its length tells the caller
// how long to wait. SkeletonAnimationObject drives a world skeleton,
// SkeletonGraphicObject a UI one. Main thread only.
#pragma once

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace view {

template <class Renderer>
class AnimationObject : public platform::engine::Component {
 public:
  using RendererType = Renderer;
  bool autoPlay = false;  // authored as "auto"
  std::string bronAnimation;
  std::string activeAnimation;
  std::string destroyAnimation;
  // Taken from this object when it wakes, unless authored.
  platform::engine::ObjectRef<Renderer> m_animationRenderer;

  void ActiveAnimation() {
    platform::skeleton::AnimationState* state = StateOf();
    if (state == nullptr) return;
    if (!bronAnimation.empty() && HasAnimation(bronAnimation)) {
      platform::skeleton::TrackEntry* born = state->SetAnimation(0, bronAnimation, false);
      platform::engine::ObjectRef<AnimationObject> self(this);
      born->Complete.push_back([self](platform::skeleton::TrackEntry&) {
        if (AnimationObject* live = self.Get()) live->PlayLoop();
      });
      return;
    }
    PlayLoop();
  }

  // Seconds the destroy animation needs; 0 when there is nothing to play, or
  // when the renderer is on this object itself.
  float DisactiveAnimation() {
    Renderer* renderer = m_animationRenderer.Get();
    if (renderer == nullptr || renderer->gameObject() == gameObject()) return 0.0f;
    if (destroyAnimation.empty() || renderer->state() == nullptr || !HasAnimation(destroyAnimation)) return 0.0f;
    platform::skeleton::TrackEntry* entry = renderer->state()->SetAnimation(0, destroyAnimation, false);
    return entry ? entry->animationEnd() : 0.0f;
  }

  std::string ReportState() const override {
    return "born=" + bronAnimation + " loop=" + activeAnimation + " destroy=" + destroyAnimation;
  }

 protected:
  void Awake() override {
    if (!m_animationRenderer.Get()) m_animationRenderer = GetComponent<Renderer>();
  }
  void OnEnable() override {
    if (autoPlay) ActiveAnimation();
  }

 private:
  platform::skeleton::AnimationState* StateOf() const {
    Renderer* renderer = m_animationRenderer.Get();
    return renderer ? renderer->state() : nullptr;
  }
  bool HasAnimation(const std::string& name) const {
    platform::skeleton::AnimationState* state = StateOf();
    return state && state->data() && state->data()->FindAnimation(name);
  }
  void PlayLoop() {
    platform::skeleton::AnimationState* state = StateOf();
    if (state && !activeAnimation.empty() && HasAnimation(activeAnimation)) state->SetAnimation(0, activeAnimation, true);
  }
};

class SkeletonAnimationObject : public AnimationObject<platform::skeleton::SkeletonAnimation> {
 public:
  std::string TypeName() const override { return "SkeletonAnimationObject"; }
};

class SkeletonGraphicObject : public AnimationObject<platform::skeleton::SkeletonGraphic> {
 public:
  std::string TypeName() const override { return "SkeletonGraphicObject"; }
};

}  // namespace view
