// The context in which authored battle behaviour runs: on whose behalf (host),
// aimed at what (current target), for which active effect, what it last produced
// (current derivative), which camp it treats as hostile, plus a blackboard of
// named values and a store of typed records. A value record: copies share the
// blackboard, the typed store and the parent link until a copy makes its own
// store on its first write. A child made from a parent holds a snapshot of the
// parent (its scalar fields and store references as they were then); reads fall
// back along that chain, writes stay in the context written to.
// Entities are held weakly and read as null once destroyed. Snapshots and
// stores come from the block pool: a release or a timeline makes fresh ones.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/world/Blackboard.h"
#include "battle/world/ConfigAssetVariable.h"
#include "battle/world/FloatVariable.h"
#include "battle/world/GameDataValue.h"
#include "battle/world/GameEntity.h"
#include "framework/data/ClassRegistry.h"
#include "framework/data/TypeIndexer.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

class AgentEntity;
class EffectHandle;
class GameWorld;
struct InvokeContextParent;

enum class ContextState : std::int32_t { None = 0, IsAoe = 1 };

class InvokeContext {
 public:
  InvokeContext() = default;
  // A root context: host and derivative are the host, the display name is the
  // host's id in decimal unless given, no stores, no parent, hostile camp -1.
  explicit InvokeContext(GameEntity* host);
  InvokeContext(GameEntity* host, std::string name);
  // A child: every field of the parent, a snapshot of the parent as its parent
  // link, and no blackboard or typed store of its own.
  static InvokeContext FromParent(const InvokeContext& parent);

  // The host while it exists and is not disposed; null otherwise.
  GameEntity* hostEntity() const;
  // The host when it is a live agent; null otherwise.
  AgentEntity* hostAgent() const;
  // The host's world, kept after the host is gone: what the context runs goes
  // on in that battle. Null once that world is destroyed, and for a context
  // without a host.
  GameWorld* world() const { return m_world.Get(); }
  std::uint32_t hostEntityId = GameEntity::Empty;
  std::string displayName;
  std::int32_t contextState = 0;
  std::int32_t lockHostileCamp = -1;

  GameEntity* currentTarget() const { return m_currentTarget.Get(); }
  const std::shared_ptr<EffectHandle>& currentEffect() const { return m_currentEffect; }
  // The derivative while it exists, else the host.
  GameEntity* currentDerivative() const;
  // currentDerivative() and hostAgent() together, with one look-up instead of
  // two while the derivative is the host: for walks that need both often.
  struct Acting {
    GameEntity* entity = nullptr;
    AgentEntity* hostAgent = nullptr;
  };
  Acting acting() const;

  void SetCurrentTarget(GameEntity* entity) { m_currentTarget = entity; }
  void SetCurrentEffect(std::shared_ptr<EffectHandle> handle) { m_currentEffect = std::move(handle); }
  void SetCurrentDerivative(GameEntity* entity) { m_currentDerivative = entity; }
  void SetLockHostileCamp(std::int32_t camp) { lockHostileCamp = camp; }
  bool HasState(std::int32_t bits) const { return (contextState & bits) != 0; }
  void AddState(std::int32_t bits) { contextState |= bits; }
  void RemoveState(std::int32_t bits) { contextState &= ~bits; }

  // The nearest value under key along the chain; GameDataValue::None when none.
  GameDataValue GetValue(const std::string& key) const;
  // Into this context's own blackboard, made on first use.
  void SetValue(const std::string& key, const GameDataValue& value);
  // Into the blackboard of the nearest context along the chain that holds the
  // key (a shared counter), else into this context's own.
  void SetValueWhereFound(const std::string& key, const GameDataValue& value);
  const std::shared_ptr<Blackboard<std::string>>& blackboard() const { return m_blackboard; }

  // The nearest record of type T along the chain, copied out; false and T's
  // default when none holds one. T needs a registered type key.
  template <class T>
  bool GetData(T& record) const;
  // The same record read in place, for readers that need a part of it; null
  // when none holds one. Valid until a context on the chain is next written.
  template <class T>
  const T* FindData() const;
  template <class T>
  void SetData(const T& record) {
    if (!m_data) m_data = fw::MakePooled<fw::TypeIndexer>();
    m_data->SetObject(record);
  }
  // Whether this context's own store holds a T; parents are not consulted.
  template <class T>
  bool HasData() const {
    return m_data && m_data->HasObject<T>();
  }

  // Whether this context has a typed store yet; its copies write into that one.
  bool HasOwnStore() const { return m_data != nullptr; }

  const std::shared_ptr<const InvokeContextParent>& parent() const { return m_parent; }

 private:
  struct ChildTag {};
  InvokeContext(const InvokeContext& parent, ChildTag);

  std::shared_ptr<const InvokeContextParent> m_parent;
  std::shared_ptr<fw::TypeIndexer> m_data;
  platform::engine::ObjectRef<GameEntity> m_hostEntity;
  std::shared_ptr<Blackboard<std::string>> m_blackboard;
  platform::engine::ObjectRef<GameEntity> m_currentTarget;
  std::shared_ptr<EffectHandle> m_currentEffect;
  platform::engine::ObjectRef<GameEntity> m_currentDerivative;
  platform::engine::ObjectRef<GameWorld> m_world;
};

// A child's parent link: a copy of the parent taken when the child was made.
struct InvokeContextParent {
  InvokeContext context;
};

template <class T>
const T* InvokeContext::FindData() const {
  for (const InvokeContext* c = this;;) {
    if (c->m_data) {
      if (const T* found = c->m_data->FindObject<T>()) return found;
    }
    if (!c->m_parent) return nullptr;
    c = &c->m_parent->context;
  }
}

template <class T>
bool InvokeContext::GetData(T& record) const {
  const T* found = FindData<T>();
  record = found ? *found : T{};
  return found != nullptr;
}

// The configuration assets that authored references with a positive index take
// their asset from at run time.
struct VariableConfigContext {
  std::vector<ConfigAssetVariable> variables;

  // The first asset that is a T, in list order; null when none is.
  template <class T>
  std::shared_ptr<T> GetConfig() const {
    for (const ConfigAssetVariable& v : variables) {
      if (auto config = std::dynamic_pointer_cast<T>(v.config.shared())) return config;
    }
    return nullptr;
  }
  // The entry at 1-based `index` as a T; null outside 1..count or when it is no T.
  template <class T>
  std::shared_ptr<T> GetConfig(std::int32_t index) const {
    if (index <= 0 || static_cast<std::size_t>(index) > variables.size()) return nullptr;
    return std::dynamic_pointer_cast<T>(variables[static_cast<std::size_t>(index) - 1].config.shared());
  }
};

// The coefficients an ability or buff hands to the number getters.
struct CoefficientContext {
  std::vector<FloatVariable> variables;
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::VariableConfigContext, "GameLogic.VariableConfigContext");
FW_TYPE_KEY(GameLogic::CoefficientContext, "GameLogic.CoefficientContext");
