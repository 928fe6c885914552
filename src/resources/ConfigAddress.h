// The authored form of the table address map: which asset below "Config/"
// holds the records of which record type (`LogicId`, the type's full name).
// Plain records, read by ConfigManager::InitWithAsset.
#pragma once

#include <string>
#include <vector>

namespace res {

struct ConfigAddress {
  std::string LogicId;
  std::string Address;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("LogicId", self.LogicId);
    v("Address", self.Address);
  }
};

struct ConfigAddresses {
  std::vector<ConfigAddress> configs;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("configs", self.configs);
  }
};

}  // namespace res
