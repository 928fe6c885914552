/*
 * Keeps one process-wide table of type records, reached by C++ type or by name hash, and hands out
 * keys that point into it. Register fills both maps under the exclusive lock, while ForType and
 * FromName search under the shared one. No record is changed or removed once added, so a key is
 * read without the lock.
 */
#include "framework/data/TypeKey.h"

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <unordered_map>

namespace fw {
namespace {

struct Registry {
  std::shared_mutex mutex;
  // Owns the records through pointers, so a rehash moves no record and the addresses held by keys
  // and byHash stay valid.
  std::unordered_map<std::type_index, std::unique_ptr<detail::TypeRecord>> byType;  // lookups only
  std::unordered_map<std::uint32_t, const detail::TypeRecord*> byHash;  // lookups only
};

Registry& TheRegistry() {
  // Built on the first call, so keys registered during static initialisation find it ready
  // whatever order the source files initialise in.
  static Registry registry;
  return registry;
}

}  // namespace

std::string_view TypeKey::ShortName() const {
  std::string_view name = Name();
  size_t cut = name.find_last_of(".+");
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

TypeKey TypeKey::Register(std::string_view name, const std::type_info& type) {
  Registry& r = TheRegistry();
  std::unique_lock lock(r.mutex);
  if (auto it = r.byType.find(type); it != r.byType.end()) {
    if (it->second->name != name)
      throw std::logic_error("type registered as '" + it->second->name + "' and again as '" + std::string(name) + "'");
    return TypeKey(it->second.get());
  }
  std::uint32_t hash = HashName(name);
  if (auto it = r.byHash.find(hash); it != r.byHash.end())
    throw std::logic_error("type names '" + it->second->name + "' and '" + std::string(name) + "' share a hash");
  auto record = std::make_unique<detail::TypeRecord>(detail::TypeRecord{std::string(name), hash});
  const detail::TypeRecord* raw = record.get();
  r.byType.emplace(type, std::move(record));
  r.byHash.emplace(hash, raw);
  return TypeKey(raw);
}

TypeKey TypeKey::ForType(const std::type_info& type) {
  Registry& r = TheRegistry();
  std::shared_lock lock(r.mutex);
  auto it = r.byType.find(type);
  return it == r.byType.end() ? TypeKey() : TypeKey(it->second.get());
}

TypeKey TypeKey::FromName(std::string_view name) {
  Registry& r = TheRegistry();
  std::shared_lock lock(r.mutex);
  auto it = r.byHash.find(HashName(name));
  // An unregistered name may share a registered one's hash, so the names are compared too.
  if (it == r.byHash.end() || it->second->name != name) return TypeKey();
  return TypeKey(it->second);
}

}  // namespace fw
