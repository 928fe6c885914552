// The engine's named delayed calls (Component::Invoke): one list per engine,
// walked after each frame's Update by a hook installed on first use.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace platform::engine {
namespace {

struct PendingInvoke {
  ObjectRef<Component> owner;
  int ownerId;
  std::string name;
  double due;
  std::function<void()> call;
};

struct InvokeList {
  std::vector<PendingInvoke> pending;
  bool walking = false;
};

InvokeList& ListOf(Engine& engine);

void RunDue(Engine& engine) {
  InvokeList& list = ListOf(engine);
  const double now = Time::time();
  list.walking = true;
  // Calls added while walking are appended and wait for their own time;
  // cancelled ones are emptied in place and dropped after the walk.
  for (std::size_t i = 0; i < list.pending.size(); ++i) {
    PendingInvoke& entry = list.pending[i];
    if (!entry.call) continue;
    if (!entry.owner.Get()) {
      entry.call = nullptr;
      continue;
    }
    if (now < entry.due) continue;
    std::function<void()> call = std::move(entry.call);
    entry.call = nullptr;
    try {
      call();
    } catch (const std::exception& e) {
      Debug::LogError(std::string("Invoke ") + e.what());
    }
  }
  list.walking = false;
  std::erase_if(list.pending, [](const PendingInvoke& entry) { return !entry.call; });
}

InvokeList& ListOf(Engine& engine) {
  static std::map<std::uint64_t, InvokeList> lists;
  auto [it, made] = lists.try_emplace(engine.serial());
  if (made) {
    // An engine's list goes with it: serials are never reused, and an entry
    // whose engine is gone holds only dead references.
    for (auto old = lists.begin(); old != lists.end();) {
      old = (old->first != engine.serial() && old->first < engine.serial()) ? lists.erase(old) : std::next(old);
    }
    engine.AddFrameHook(FramePhase::AfterUpdate, [&engine] { RunDue(engine); });
  }
  return lists.find(engine.serial())->second;
}

void Cancel(const Component& owner, const std::string* name) {
  Engine* engine = Engine::Current();
  if (!engine) return;
  for (PendingInvoke& entry : ListOf(*engine).pending) {
    if (entry.ownerId == owner.GetInstanceID() && (!name || entry.name == *name)) entry.call = nullptr;
  }
}

}  // namespace

void Component::Invoke(std::string name, float delay, std::function<void()> call) {
  Engine* engine = Engine::Current();
  if (!engine || !call || IsDestroyed()) return;
  ListOf(*engine).pending.push_back(
      {ObjectRef<Component>(this), GetInstanceID(), std::move(name), Time::time() + static_cast<double>(delay), std::move(call)});
}

void Component::CancelInvoke(const std::string& name) { Cancel(*this, &name); }
void Component::CancelInvoke() { Cancel(*this, nullptr); }

bool Component::IsInvoking(const std::string& name) const {
  Engine* engine = Engine::Current();
  if (!engine) return false;
  const auto& pending = ListOf(*engine).pending;
  return std::any_of(pending.begin(), pending.end(), [&](const PendingInvoke& entry) {
    return entry.call && entry.ownerId == GetInstanceID() && entry.name == name && entry.owner.Get();
  });
}

}  // namespace platform::engine
