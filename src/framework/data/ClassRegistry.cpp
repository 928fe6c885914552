#include "framework/data/ClassRegistry.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "framework/text/Format.h"

namespace fw {

namespace json_detail {

void WrongKind(const JsonPath& path, std::string_view kind) {
  throw JsonFieldError(Format("{0}: expected {1}", path.str(), kind));
}

}  // namespace json_detail

namespace {

struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Registration order is the list's; the indexes only find an entry, each
// registration being refused when its name or type is taken already, so that
// a look-up by either meets at most one class. Start-up registers hundreds of
// classes and each registration asks both, which a walk made quadratic.
struct Store {
  std::shared_mutex lock;
  std::vector<std::unique_ptr<ClassRegistry::ClassInfo>> classes;
  std::unordered_map<std::string, const ClassRegistry::ClassInfo*, NameHash, std::equal_to<>> byName;
  std::unordered_map<std::type_index, const ClassRegistry::ClassInfo*> byType;
};

Store& Classes() {
  static Store store;
  return store;
}

// Counts removals: a thread's recent answers hold only while no class has gone
// since they were kept (tests register classes for their own time only).
std::atomic<std::uint32_t> s_removals{0};

std::string ShortName(std::string_view fullName) {
  const size_t dot = fullName.rfind('.');
  return std::string(dot == std::string_view::npos ? fullName : fullName.substr(dot + 1));
}

}  // namespace

bool ClassRegistry::ClassInfo::IsAssignableTo(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c != nullptr; c = c->baseClass) {
    if (c == &other) return true;
  }
  return false;
}

const ClassRegistry::ClassInfo* ClassRegistry::Find(std::string_view fullName) {
  // As by type below, recent answers by the text's address: a script names
  // the same class from the same string again and again. A hit is checked
  // against the class's own name, so a reused address can never mislead.
  struct Recent {
    const char* text = nullptr;
    const ClassInfo* info = nullptr;
    std::uint32_t removals = 0;
  };
  thread_local std::array<Recent, 64> recent;
  const std::uint32_t removals = s_removals.load(std::memory_order_acquire);
  Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(fullName.data()) >> 3) % recent.size()];
  if (slot.info != nullptr && slot.removals == removals && slot.text == fullName.data() &&
      slot.info->fullName == fullName)
    return slot.info;
  Store& store = Classes();
  std::shared_lock lock(store.lock);
  const auto found = store.byName.find(fullName);
  if (found == store.byName.end()) return nullptr;
  slot = {fullName.data(), found->second, removals};
  return found->second;
}

const ClassRegistry::ClassInfo* ClassRegistry::Find(std::type_index type) {
  // A class once found stays the answer until some class is removed. Each
  // thread keeps its recent answers by the address of the type's name (one
  // name per type): records made by scripts ask for their classes several
  // times each, and the lock and the name's hash cost more than the rest of a
  // small record.
  struct Recent {
    const char* name = nullptr;
    const ClassInfo* info = nullptr;
    std::uint32_t removals = 0;
  };
  thread_local std::array<Recent, 64> recent;
  const std::uint32_t removals = s_removals.load(std::memory_order_acquire);
  const char* name = type.name();
  Recent& slot = recent[(reinterpret_cast<std::uintptr_t>(name) >> 3) % recent.size()];
  if (slot.name == name && slot.removals == removals) return slot.info;
  Store& store = Classes();
  std::shared_lock lock(store.lock);
  const auto found = store.byType.find(type);
  if (found == store.byType.end()) return nullptr;
  slot = {name, found->second, removals};
  return found->second;
}

std::vector<const ClassRegistry::ClassInfo*> ClassRegistry::All() {
  Store& store = Classes();
  std::shared_lock lock(store.lock);
  std::vector<const ClassInfo*> all;
  all.reserve(store.classes.size());
  for (const auto& c : store.classes) all.push_back(c.get());
  return all;
}

nlohmann::json ClassRegistry::ToJson(const JsonSerializable& obj) {
  const ClassInfo* info = Find(typeid(obj));
  if (info == nullptr || !info->write) {
    throw std::logic_error(Format("ClassRegistry: {0} is not a registered class with fields", typeid(obj).name()));
  }
  return info->write(obj);
}

const ClassRegistry::ClassInfo& ClassRegistry::Require(std::type_index type) {
  const ClassInfo* info = Find(type);
  if (info == nullptr) {
    throw std::logic_error(Format("ClassRegistry: register the base class {0} first", type.name()));
  }
  return *info;
}

const ClassRegistry::ClassInfo& ClassRegistry::Add(ClassInfo info) {
  if (Find(info.fullName) != nullptr || Find(info.type) != nullptr) {
    throw std::logic_error(Format("ClassRegistry: {0} is registered twice", info.fullName));
  }
  info.name = ShortName(info.fullName);
  Store& store = Classes();
  std::unique_lock lock(store.lock);
  const ClassInfo& added = *store.classes.emplace_back(std::make_unique<ClassInfo>(std::move(info)));
  store.byName.emplace(added.fullName, &added);
  store.byType.emplace(added.type, &added);
  return added;
}

void ClassRegistry::Unregister(std::string_view fullName) {
  Store& store = Classes();
  std::unique_lock lock(store.lock);
  const auto found = store.byName.find(fullName);
  if (found == store.byName.end()) return;
  const ClassInfo* info = found->second;
  store.byName.erase(found);
  store.byType.erase(info->type);
  s_removals.fetch_add(1, std::memory_order_acq_rel);
  std::erase_if(store.classes, [info](const std::unique_ptr<ClassInfo>& c) { return c.get() == info; });
}

}  // namespace fw
