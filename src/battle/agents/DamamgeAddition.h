// Damage additions: a triple of coefficients that effects add to an agent's
// attack component and take back by adding the negation, summed per key.
// Maps keep their keys in the order of first addition, so any walk over them
// is the same every run; entries are never removed. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEntity;
class IAgentFilter;
class InvokeContext;

struct DamamgeAddition : platform::lua::ScriptObject {
  float attackCoefficien = 0.0f;
  float fixedValue = 0.0f;
  float finalCoefficien = 0.0f;

  DamamgeAddition() = default;
  DamamgeAddition(float attack, float fixed, float final)
      : attackCoefficien(attack), fixedValue(fixed), finalCoefficien(final) {}

  // A magnitude above 0.00001 in any of the three.
  bool IsValid() const;
  friend DamamgeAddition operator+(const DamamgeAddition& a, const DamamgeAddition& b) {
    return {a.attackCoefficien + b.attackCoefficien, a.fixedValue + b.fixedValue, a.finalCoefficien + b.finalCoefficien};
  }
  friend DamamgeAddition operator-(const DamamgeAddition& a) {
    return {-a.attackCoefficien, -a.fixedValue, -a.finalCoefficien};
  }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("attackCoefficien", self.attackCoefficien);
    v("fixedValue", self.fixedValue);
    v("finalCoefficien", self.finalCoefficien);
  }
};

template <class T>
class DamamgeAdditionMap {
 public:
  void AddDamamgeAddition(const T& key, const DamamgeAddition& addition) {
    for (auto& [k, sum] : damamgeAdditions) {
      if (k == key) {
        sum = sum + addition;
        return;
      }
    }
    damamgeAdditions.emplace_back(key, addition);
  }
  // All zero for a key never added.
  DamamgeAddition GetDamamgeAddition(const T& key) const {
    for (const auto& [k, sum] : damamgeAdditions) {
      if (k == key) return sum;
    }
    return {};
  }

  std::vector<std::pair<T, DamamgeAddition>> damamgeAdditions;
};

// Additions per agent filter, the filter being the key by identity.
class AgentDamamgeAdditionMap {
 public:
  // False, with an error entry, for a filter that is already a key or none.
  bool AddDamamgeAddition(std::shared_ptr<IAgentFilter> filter, const DamamgeAddition& addition);
  // The sum of the entries whose filter accepts the agent, in key order.
  DamamgeAddition GetDamamgeAddition(AgentEntity* agent, const InvokeContext& context) const;

  std::vector<std::pair<std::shared_ptr<IAgentFilter>, DamamgeAddition>> damamgeAdditions;
};

}  // namespace GameLogic
