// Key -> value tables per "mode" (a language, a record type), one of them
// current. A mode's table is loaded whole on a miss through
// OnLoadNewModeCallback, which may also answer none and deliver the table
// later through SetCache. A mode is marked loaded once a table or an entry is
// stored for it; a cleared mode other than the current one stays marked, so
// lookups do not load it again until SetCache refills it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace res {

// Transparent hashing, so that text indexes are looked up by view.
struct IndexHash {
  using is_transparent = void;
  template <class K>
  std::size_t operator()(const K& key) const {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) {
      return std::hash<std::string_view>{}(std::string_view(key));
    } else {
      return std::hash<K>{}(key);
    }
  }
};

template <class Mode, class Index, class Value>
class IndexableCache {
 public:
  using Table = std::unordered_map<Index, Value, IndexHash, std::equal_to<>>;
  // Loads a whole mode on demand; none: nothing to hand out now.
  using LoadNewMode = std::function<std::shared_ptr<Table>(const Mode& mode)>;

  LoadNewMode OnLoadNewModeCallback;

  const std::optional<Mode>& CurrentMode() const { return m_CurrentMode; }

  // None drops the current table; the mode already current keeps it; another
  // mode makes its held table current, or asks for it.
  void SetCurrentMode(std::optional<Mode> value) {
    std::optional<Mode> old = std::move(m_CurrentMode);
    m_CurrentMode = std::move(value);
    if (!m_CurrentMode) {
      m_CurrentCache = nullptr;
      return;
    }
    if (old && *old == *m_CurrentMode) return;
    m_CurrentCache = nullptr;
    if (auto held = m_AllCachedObjects.find(*m_CurrentMode); held != m_AllCachedObjects.end()) {
      m_CurrentCache = held->second.get();
      return;
    }
    if (auto loaded = TryLoadNewMode(*m_CurrentMode)) m_CurrentCache = loaded.get();
  }

  void SetCache(const Mode& mode, std::shared_ptr<Table> table) {
    if (!table) return;
    m_HasLoadedMod.insert(mode);
    Table* stored = table.get();
    auto& slot = m_AllCachedObjects[mode];
    // A replaced current table must not stay current.
    if (slot && slot.get() == m_CurrentCache) m_CurrentCache = stored;
    slot = std::move(table);
    BecomeCurrentIfDue(mode, stored);
  }

  void SetCache(const Mode& mode, Index index, Value value) {
    m_HasLoadedMod.insert(mode);
    auto& slot = m_AllCachedObjects[mode];
    if (!slot) slot = std::make_shared<Table>();
    slot->insert_or_assign(std::move(index), std::move(value));
    BecomeCurrentIfDue(mode, slot.get());
  }

  // A mode not marked loaded is loaded first.
  template <class K>
  bool Get(const Mode& mode, const K& index, Value& value) {
    if (!m_HasLoadedMod.contains(mode)) TryLoadNewMode(mode);
    auto table = m_AllCachedObjects.find(mode);
    return Lookup(table == m_AllCachedObjects.end() ? nullptr : table->second.get(), index, value);
  }

  // Get without the copy: the mode's entry, or none; valid until the mode's
  // table changes.
  template <class K>
  const Value* Find(const Mode& mode, const K& index) {
    if (!m_HasLoadedMod.contains(mode)) TryLoadNewMode(mode);
    auto table = m_AllCachedObjects.find(mode);
    if (table == m_AllCachedObjects.end() || !table->second) return nullptr;
    auto found = table->second->find(index);
    return found == table->second->end() ? nullptr : &found->second;
  }

  template <class K>
  bool Get(const K& index, Value& value) const {
    return Lookup(m_CurrentCache, index, value);
  }

  // The current table's entry; none while no table is current.
  template <class K>
  const Value* Find(const K& index) const {
    if (!m_CurrentCache) return nullptr;
    auto found = m_CurrentCache->find(index);
    return found == m_CurrentCache->end() ? nullptr : &found->second;
  }

  const Table* CurrentCache() const { return m_CurrentCache; }
  bool HasLoadedMode(const Mode& mode) const { return m_HasLoadedMod.contains(mode); }

  void Clear(const std::optional<Mode>& mode) {
    if (!mode) return;
    if (m_CurrentMode && *m_CurrentMode == *mode) {
      m_HasLoadedMod.erase(*mode);
      m_CurrentCache = nullptr;
    }
    m_AllCachedObjects.erase(*mode);
  }

  // Every table and mark goes; the current mode stays.
  void ClearAll() {
    m_AllCachedObjects.clear();
    m_HasLoadedMod.clear();
    m_CurrentCache = nullptr;
  }

  // None when the mode is marked loaded, without a load function, or when
  // the function answers none.
  std::shared_ptr<Table> TryLoadNewMode(const Mode& mode) {
    if (m_HasLoadedMod.contains(mode) || !OnLoadNewModeCallback) return nullptr;
    std::shared_ptr<Table> table = OnLoadNewModeCallback(mode);
    if (table) SetCache(mode, table);
    return table;
  }

 private:
  void BecomeCurrentIfDue(const Mode& mode, Table* table) {
    if (!m_CurrentCache && m_CurrentMode && *m_CurrentMode == mode) m_CurrentCache = table;
  }

  template <class K>
  static bool Lookup(const Table* table, const K& index, Value& value) {
    if (table) {
      if (auto found = table->find(index); found != table->end()) {
        value = found->second;
        return true;
      }
    }
    value = Value{};
    return false;
  }

  std::optional<Mode> m_CurrentMode;
  std::unordered_map<Mode, std::shared_ptr<Table>, IndexHash, std::equal_to<>> m_AllCachedObjects;
  Table* m_CurrentCache = nullptr;
  std::set<Mode, std::less<>> m_HasLoadedMod;
};

}  // namespace res
