#include "platform/engine/Tween.h"

#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace platform::engine {

namespace {
struct Running {
  ObjectRef<Object> owner;
  bool bound = false;
  float from = 0, to = 0, duration = 0, elapsed = 0;
  std::function<void(float)> set;
  std::function<void()> onComplete;
  int hook = 0;
};

// The end handed over, then the completion; the record may go with the hook,
// so the caller holds it.
void Finish(Running& tween) {
  tween.set(tween.to);
  if (tween.onComplete) tween.onComplete();
}

// In start order; ended tweens fall out as their records go.
std::vector<std::weak_ptr<Running>>& Live() {
  static std::vector<std::weak_ptr<Running>> live;
  return live;
}

ObjectRef<GameObject>& Holder() {
  static ObjectRef<GameObject> holder;
  return holder;
}

int g_clearCached = 0;

void MakeHolder() {
  if (Holder().Get()) return;
  GameObject* object = GameObject::Create("[Tween]");
  object->AddComponent<TweenHolder>();
  Object::KeepOnLoad(object);
  Holder() = object;
}
}  // namespace

int Tween::To(Object* owner, float from, float to, float duration, std::function<void(float)> set) {
  return To(owner, from, to, duration, std::move(set), nullptr);
}

int Tween::To(Object* owner, float from, float to, float duration, std::function<void(float)> set,
              std::function<void()> onComplete) {
  Engine* engine = Engine::Current();
  if (!engine || !set) return 0;
  if (!(duration > 0.0f)) {
    set(to);
    if (onComplete) onComplete();
    return 0;
  }
  auto tween = std::make_shared<Running>();
  tween->owner = ObjectRef<Object>(owner);
  tween->bound = owner != nullptr;
  tween->from = from;
  tween->to = to;
  tween->duration = duration;
  tween->set = std::move(set);
  tween->onComplete = std::move(onComplete);
  MakeHolder();
  auto& live = Live();
  std::erase_if(live, [](const std::weak_ptr<Running>& w) { return w.expired(); });
  live.push_back(tween);
  tween->hook = engine->AddFrameHook(FramePhase::AfterUpdate, [tween] {
    // Removing the hook drops this closure: the tween is held by a local first.
    const std::shared_ptr<Running> self = tween;
    Engine* current = Engine::Current();
    if (self->bound && !self->owner.Get()) {
      current->RemoveFrameHook(self->hook);
      return;
    }
    self->elapsed += Time::deltaTime();
    if (self->elapsed >= self->duration) {
      current->RemoveFrameHook(self->hook);
      Finish(*self);
      return;
    }
    const float t = self->elapsed / self->duration;
    self->set(self->from + (self->to - self->from) * t);
  });
  return tween->hook;
}

int Tween::Complete(const Object* owner) {
  if (!owner) return 0;
  // Completions may start new tweens of the same owner: only those running
  // now are ended.
  std::vector<std::shared_ptr<Running>> ending;
  for (const auto& weak : Live()) {
    std::shared_ptr<Running> tween = weak.lock();
    if (tween && tween->bound && tween->owner.Get() == owner && tween->hook != 0) ending.push_back(std::move(tween));
  }
  Engine* engine = Engine::Current();
  for (const auto& tween : ending) {
    if (engine) engine->RemoveFrameHook(tween->hook);
    tween->hook = 0;
    Finish(*tween);
  }
  return static_cast<int>(ending.size());
}

void Tween::Kill(int id) {
  if (Engine* engine = Engine::Current(); engine && id != 0) engine->RemoveFrameHook(id);
}

int Tween::KillAll(bool complete) {
  auto live = std::move(Live());
  Live().clear();
  int killed = 0;
  Engine* engine = Engine::Current();
  for (auto& weak : live) {
    const std::shared_ptr<Running> tween = weak.lock();
    if (!tween) continue;
    ++killed;
    if (engine) engine->RemoveFrameHook(tween->hook);
    if (complete && tween->set && (!tween->bound || tween->owner.Get())) tween->set(tween->to);
  }
  return killed;
}

void Tween::ClearCachedTweens() { ++g_clearCached; }

int Tween::clearCachedTweensCount() { return g_clearCached; }

void Tween::Clear(bool destroy) {
  KillAll(false);
  if (destroy) ClearCachedTweens();
}

int Tween::RunningCount() {
  int count = 0;
  for (const auto& weak : Live()) count += weak.expired() ? 0 : 1;
  return count;
}

GameObject* Tween::holder() { return Holder().Get(); }

}  // namespace platform::engine
