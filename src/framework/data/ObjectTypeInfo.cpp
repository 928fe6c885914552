/*
 * Finds the concrete registered classes that derive from a base by scanning ClassRegistry, and
 * keeps the result. Two process-wide maps, both keyed by the base's full name, hold the class
 * lists and the display names. The list request fills both; the name request only reads.
 */
#include "framework/data/ObjectTypeInfo.h"

#include <map>

namespace fw {

namespace {

// Keyed by full name so that nothing depends on where the registry keeps its entries.
std::map<std::string, std::vector<const ClassRegistry::ClassInfo*>, std::less<>>& objInfoTemps() {
  static std::map<std::string, std::vector<const ClassRegistry::ClassInfo*>, std::less<>> cache;
  return cache;
}

std::map<std::string, std::vector<std::string>, std::less<>>& objInfoNames() {
  static std::map<std::string, std::vector<std::string>, std::less<>> cache;
  return cache;
}

}  // namespace

std::vector<const ObjectTypeInfo::ClassInfo*> ObjectTypeInfo::GetObjectTypeInfosWithBaseType(const ClassInfo& baseType) {
  // An empty result is a hit too, so for a cached base, classes registered later show up only
  // after ClearObjInfoTemps.
  if (const auto it = objInfoTemps().find(baseType.fullName); it != objInfoTemps().end()) return it->second;
  std::vector<const ClassInfo*> list;
  std::vector<std::string> names;
  for (const ClassInfo* c : ClassRegistry::All()) {
    if (c->isAbstract || !c->IsAssignableTo(baseType)) continue;
    list.push_back(c);
    names.push_back(c->title.empty() ? c->name : c->title);
  }
  // Both come from the same loop, so names[i] belongs to list[i].
  objInfoTemps()[baseType.fullName] = list;
  objInfoNames()[baseType.fullName] = std::move(names);
  return list;
}

std::optional<std::vector<std::string>> ObjectTypeInfo::GetObjectTypeNamesWithBaseType(const ClassInfo& baseType) {
  const auto it = objInfoNames().find(baseType.fullName);
  if (it == objInfoNames().end()) return std::nullopt;
  return it->second;
}

void ObjectTypeInfo::ClearObjInfoTemps() { objInfoTemps().clear(); }

}  // namespace fw
