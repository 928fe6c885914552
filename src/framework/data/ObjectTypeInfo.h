// The concrete registered classes derived from a base class (the base itself
// included when it is concrete), in registration order, and their display
// names, cached per base class for the authoring tools and pickers. Main thread only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/data/ClassRegistry.h"

namespace fw {

class ObjectTypeInfo {
 public:
  using ClassInfo = ClassRegistry::ClassInfo;

  // The cached list for baseType, computed on first request; computing it
  // also replaces the cached names.
  static std::vector<const ClassInfo*> GetObjectTypeInfosWithBaseType(const ClassInfo& baseType);
  // The names of the cached list: the title when the class has one, else its
  // name without namespace. None when the list was never computed; never computes.
  static std::optional<std::vector<std::string>> GetObjectTypeNamesWithBaseType(const ClassInfo& baseType);
  // Empties the lists only; the names stay until the next computation replaces them.
  static void ClearObjInfoTemps();
};

}  // namespace fw
