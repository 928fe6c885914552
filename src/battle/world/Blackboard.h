// A keyed store of GameDataValue (string keys for entities and contexts, int keys
// where authored data numbers its values), and BlackboardContext, a chain of such
// stores where reads fall back to the parent and writes stay local. A blackboard
// makes its map only on the first write, so the many that never store anything
// carry none. Map order is key order. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "battle/world/GameDataValue.h"

namespace GameLogic {

template <class K>
class Blackboard {
 public:
  using Map = std::map<K, GameDataValue, std::less<>>;

  Blackboard() = default;
  // Entries copied, objects shared.
  Blackboard(const Blackboard& other) : values(other.values ? std::make_unique<Map>(*other.values) : nullptr) {}
  Blackboard& operator=(const Blackboard& other) {
    values = other.values ? std::make_unique<Map>(*other.values) : nullptr;
    return *this;
  }

  // The map itself; null before the first write.
  const Map* GetValues() const { return values.get(); }
  bool HasValue(const K& key) const { return Find(key) != nullptr; }
  bool ContainsKey(const K& key) const { return HasValue(key); }
  void Clear() {
    if (values) values->clear();
  }

  void SetValue(const K& key, const GameDataValue& v) {
    if (!values) values = std::make_unique<Map>();
    (*values)[key] = v;
  }
  template <class V>
  void SetValue(const K& key, V v) {
    SetValue(key, GameDataValue(v));
  }

  GameDataValue GetValue(const K& key) const {
    const GameDataValue* v = Find(key);
    return v ? *v : GameDataValue::None;
  }
  bool TryGet(const K& key, GameDataValue& result) const {
    const GameDataValue* v = Find(key);
    result = v ? *v : GameDataValue::None;
    return v != nullptr;
  }
  bool TryGetInt(const K& key, std::int32_t& result) const {
    const GameDataValue* v = Find(key);
    result = v && v->type == GameDataValue::Type::Int ? v->intValue() : 0;
    return v && v->type == GameDataValue::Type::Int;
  }
  template <class T>
  T* GetObject(const K& key) const {
    const GameDataValue* v = Find(key);
    T* result = nullptr;
    if (v) v->TryGetObject(result);
    return result;
  }

  // Typed reads: the default only when the key is absent; a present value of
  // another type is read through the asked view.
  bool GetBool(const K& key, bool defultValue) const {
    const GameDataValue* v = Find(key);
    return v ? v->GetBool() : defultValue;
  }
  std::int32_t GetInt(const K& key, std::int32_t defultValue) const {
    const GameDataValue* v = Find(key);
    return v ? v->intValue() : defultValue;
  }
  float GetFloat(const K& key, float defultValue) const {
    const GameDataValue* v = Find(key);
    return v ? v->value.floatValue : defultValue;
  }
  float2 GetFloat2(const K& key, float2 defultValue) const {
    const GameDataValue* v = Find(key);
    return v ? v->value.floa2Value : defultValue;
  }
  std::uint32_t GetEntityId(const K& key) const {
    const GameDataValue* v = Find(key);
    return v ? v->GetEntityId() : 0;
  }

 private:
  const GameDataValue* Find(const K& key) const {
    if (!values) return nullptr;
    auto it = values->find(key);
    return it == values->end() ? nullptr : &it->second;
  }

  std::unique_ptr<Map> values;
};

// A context of blackboards with a parent chain: the nearest context that holds a
// key wins; writes never reach the parent. The parent must outlive the child.
class BlackboardContext {
 public:
  explicit BlackboardContext(const BlackboardContext* parent_ = nullptr) : parent(parent_) {}

  GameDataValue GetValue(std::int32_t key) const {
    for (const BlackboardContext* c = this; c; c = c->parent) {
      if (c->intBlackboard && c->intBlackboard->HasValue(key)) return c->intBlackboard->GetValue(key);
    }
    return GameDataValue::None;
  }
  GameDataValue GetValue(const std::string& key) const {
    for (const BlackboardContext* c = this; c; c = c->parent) {
      if (c->strBlackboard && c->strBlackboard->HasValue(key)) return c->strBlackboard->GetValue(key);
    }
    return GameDataValue::None;
  }
  void SetValue(const std::string& key, const GameDataValue& value) {
    if (!strBlackboard) strBlackboard = std::make_unique<Blackboard<std::string>>();
    strBlackboard->SetValue(key, value);
  }

  const BlackboardContext* parent = nullptr;
  std::unique_ptr<Blackboard<std::string>> strBlackboard;
  // Never made here; reads of int keys consult it where a subclass provides one.
  std::unique_ptr<Blackboard<std::int32_t>> intBlackboard;
};

}  // namespace GameLogic
