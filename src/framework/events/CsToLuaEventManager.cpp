#include "framework/events/CsToLuaEventManager.h"

#include <string>

namespace fw {

template <class F>
void DispatcherEvents::Update(F&& change) {
  std::shared_ptr<const List> current = handlers_.load();
  while (true) {
    auto next = std::make_shared<List>();
    if (current) {
      for (const Entry& entry : *current) {
        if (!entry.Gone()) next->push_back(entry);
      }
    }
    change(*next);
    std::shared_ptr<const List> published = next->empty() ? nullptr : std::move(next);
    if (handlers_.compare_exchange_weak(current, published)) {
      version_.fetch_add(1, std::memory_order_release);
      return;
    }
  }
}

void DispatcherEvents::Add(const Handler& handler, std::weak_ptr<const void> guard, bool guarded) {
  if (!handler) return;
  Update([&](List& list) { list.push_back(Entry{handler, guard, guarded}); });
}

void DispatcherEvents::Remove(const Handler& handler) {
  Update([&](List& list) {
    for (size_t i = list.size(); i-- > 0;) {
      if (list[i].handler == handler) {
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        return;
      }
    }
  });
}

bool DispatcherEvents::HasHandlers() const { return handlers_.load() != nullptr; }

void DispatcherEvents::Invoke(int eventId) const {
  // The version is read first: the list loaded after it is at least as new.
  const std::uint64_t version = version_.load(std::memory_order_acquire);
  if (version != seenVersion_) {
    std::shared_ptr<const List> current = handlers_.load();
    if (raising_ > 0 && seen_) retired_.push_back(std::move(seen_));
    seen_ = std::move(current);
    seenVersion_ = version;
  }
  const List* list = seen_.get();
  if (list == nullptr) return;
  struct Raise {
    int& raising;
    std::vector<std::shared_ptr<const List>>& retired;
    ~Raise() {
      if (--raising == 0) retired.clear();
    }
  } raise{++raising_, retired_};
  for (const Entry& entry : *list) {
    if (!entry.Gone()) entry.handler(eventId);
  }
}

void CsToLuaEventManager::Init(const platform::lua::LuaTable& luaTable, std::weak_ptr<const void> scripts) {
  if (!luaTable) throw ScriptTableError("CsToLuaEventManager.Init needs a table");
  // Both members are checked before either is kept, so a refused table leaves
  // the references as they were.
  auto values = luaTable.Get<platform::lua::LuaTable>(kValuesMember);
  if (!values.ok() || !values.value()) {
    throw ScriptTableError("CsToLuaEventManager.Init: the table has no table '" + std::string(kValuesMember) + "'");
  }
  auto empty = luaTable.Get<platform::lua::LuaFunction>(kEmptyMember);
  if (!empty.ok() || !empty.value()) {
    throw ScriptTableError("CsToLuaEventManager.Init: the table has no function '" + std::string(kEmptyMember) + "'");
  }
  dispatcherValues = std::move(values.value());
  pEmptyEventValues = std::move(empty.value());
  m_scripts = std::move(scripts);
}

void CsToLuaEventManager::AddListener(int eventId) { ++m_EventListenerRef[eventId]; }

void CsToLuaEventManager::RemoveListener(int eventId) {
  auto found = m_EventListenerRef.find(eventId);
  if (found == m_EventListenerRef.end()) return;
  if (--found->second <= 0) m_EventListenerRef.erase(found);
}

bool CsToLuaEventManager::DropScripts() {
  dispatcherValues = {};
  pEmptyEventValues = {};
  return false;
}

}  // namespace fw
