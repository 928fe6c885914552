#include "platform/engine/Tween.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace platform::engine {

namespace {
struct Running {
  ObjectRef<Object> owner;
  bool bound = false;
  float from = 0, to = 0, duration = 0, elapsed = 0;
  std::function<void(float)> set;
  int hook = 0;
};
}  // namespace

int Tween::To(Object* owner, float from, float to, float duration, std::function<void(float)> set) {
  Engine* engine = Engine::Current();
  if (!engine || !set) return 0;
  if (!(duration > 0.0f)) {
    set(to);
    return 0;
  }
  auto tween = std::make_shared<Running>();
  tween->owner = ObjectRef<Object>(owner);
  tween->bound = owner != nullptr;
  tween->from = from;
  tween->to = to;
  tween->duration = duration;
  tween->set = std::move(set);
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
      self->set(self->to);
      return;
    }
    const float t = self->elapsed / self->duration;
    self->set(self->from + (self->to - self->from) * t);
  });
  return tween->hook;
}

void Tween::Kill(int id) {
  if (Engine* engine = Engine::Current(); engine && id != 0) engine->RemoveFrameHook(id);
}

}  // namespace platform::engine
