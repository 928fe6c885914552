// Forwards numbered events to the Lua scripts, for the ids the scripts
// registered. The scripts hand over their shared argument table and its
// emptying function (`Init`) and attach their dispatcher to
// `pDispatcherEvents`; a dispatch empties the table, writes the arguments at
// keys 1..n and raises the event with the id.
// The script references belong to the interpreter whose scripts called
// `Init`; once that interpreter is gone they are dropped, and its handlers
// with them, so a dispatch never reaches a closed interpreter. Registration
// counts outlive a script restart. One process-wide instance; main thread,
// except that handlers may be added and removed from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "framework/events/Delegate.h"
#include "framework/Singleton.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/ScriptObject.h"

namespace fw {

// An event of one int argument. Adds and removes replace the whole handler
// list with a compare-and-swap, so concurrent changes lose nothing; a raise
// walks the list it started with. Raises run on the main thread, which keeps
// its own reference to the list and takes the published one again only
// after a change.
class DispatcherEvents : public platform::lua::ScriptObject {
 public:
  using Handler = Delegate<void(int)>;

  void Add(const Handler& handler) { Add(handler, {}, false); }
  // Skipped, and dropped at the next change, once `guard` has expired.
  void Add(const Handler& handler, std::weak_ptr<const void> guard) { Add(handler, std::move(guard), true); }
  // Removes the last handler equal to `handler`.
  void Remove(const Handler& handler);
  bool HasHandlers() const;
  // A handler's failure ends the raise and reaches the caller.
  void Invoke(int eventId) const;

 private:
  struct Entry {
    Handler handler;
    std::weak_ptr<const void> guard;
    bool guarded;
    bool Gone() const { return guarded && guard.expired(); }
  };
  using List = std::vector<Entry>;

  void Add(const Handler& handler, std::weak_ptr<const void> guard, bool guarded);
  // Applies `change` to a copy of the current list (dead entries left out) and
  // publishes it, retrying when another thread published first.
  template <class F>
  void Update(F&& change);

  std::atomic<std::shared_ptr<const List>> handlers_;
  // Moved on after every publication.
  std::atomic<std::uint64_t> version_{0};
  // The main thread's: the list as of `seenVersion_`, the raises running, and
  // the lists replaced while one ran (it may still walk them).
  mutable std::shared_ptr<const List> seen_;
  mutable std::uint64_t seenVersion_ = 0;
  mutable int raising_ = 0;
  mutable std::vector<std::shared_ptr<const List>> retired_;
};

// `Init` refuses a table without the two members it needs.
class ScriptTableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CsToLuaEventManager : public Singleton<CsToLuaEventManager>, public platform::lua::ScriptObject {
 public:
  static constexpr std::string_view kValuesMember = "__table_dispatcher_values";
  static constexpr std::string_view kEmptyMember = "__func_empty_dispatcher_values";

  // Takes the shared argument table and its emptying function from `luaTable`.
  // `scripts` stands for the interpreter: while it lives the references are
  // used, once it has expired they are dropped. A table without the two
  // members is refused (ScriptTableError) and the references held stay.
  void Init(const platform::lua::LuaTable& luaTable, std::weak_ptr<const void> scripts);
  void AddListener(int eventId);
  void RemoveListener(int eventId);

  // Raises a script failure as platform::lua::LuaException.
  template <class... A>
  void Dispatcher(int eventId, const A&... args);

  DispatcherEvents pDispatcherEvents;

 private:
  friend class Singleton<CsToLuaEventManager>;
  CsToLuaEventManager() = default;

  // False, with the references dropped, once their interpreter is gone.
  bool ScriptsAlive() { return !m_scripts.expired() || DropScripts(); }
  bool DropScripts();

  std::map<int, int> m_EventListenerRef;
  platform::lua::LuaTable dispatcherValues;
  platform::lua::LuaFunction pEmptyEventValues;
  std::weak_ptr<const void> m_scripts;
};

template <class... A>
void CsToLuaEventManager::Dispatcher(int eventId, const A&... args) {
  if (!m_EventListenerRef.contains(eventId)) return;
  if (ScriptsAlive()) {
    if (pEmptyEventValues) pEmptyEventValues.Call().Check();
    // An unset table (no Init yet) has nowhere to put the arguments.
    if constexpr (sizeof...(A) > 0) {
      if (dispatcherValues) dispatcherValues.SetSequence(1, args...).Check();
    }
  }
  pDispatcherEvents.Invoke(eventId);
}

}  // namespace fw
