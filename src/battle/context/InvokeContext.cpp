#include "battle/context/InvokeContext.h"

#include "battle/world/EntityObjectConfig.h"
#include "battle/world/GameWorld.h"
#include "framework/containers/BlockPool.h"

namespace GameLogic {

InvokeContext::InvokeContext(GameEntity* host)
    : hostEntityId(host ? host->entityId() : GameEntity::Empty),
      displayName(std::to_string(hostEntityId)),
      m_hostEntity(host),
      m_world(host ? host->world() : nullptr),
      m_currentDerivative(host) {}

InvokeContext::InvokeContext(GameEntity* host, std::string name) : InvokeContext(host) {
  displayName = std::move(name);
}

InvokeContext InvokeContext::FromParent(const InvokeContext& parent) { return InvokeContext(parent, ChildTag{}); }

// Field by field, so that the stores are left out rather than copied and
// dropped, and the snapshot is made in its block rather than moved there: a
// release and each of its timelines make a child. Every field is made as a
// copy at once rather than made empty and then assigned. It lists every field.
InvokeContext::InvokeContext(const InvokeContext& parent, ChildTag)
    : hostEntityId(parent.hostEntityId),
      displayName(parent.displayName),
      contextState(parent.contextState),
      lockHostileCamp(parent.lockHostileCamp),
      m_parent(fw::MakePooled<const InvokeContextParent>(parent)),
      m_hostEntity(parent.m_hostEntity),
      m_world(parent.m_world),
      m_currentTarget(parent.m_currentTarget),
      m_currentEffect(parent.m_currentEffect),
      m_currentDerivative(parent.m_currentDerivative) {}

GameEntity* InvokeContext::hostEntity() const {
  GameEntity* host = m_hostEntity.Get();
  return host && !host->isDestried() ? host : nullptr;
}

GameWorld* InvokeContext::world() const { return m_world.Get(); }

AgentEntity* InvokeContext::hostAgent() const {
  GameEntity* host = hostEntity();
  return host ? host->AsAgent() : nullptr;
}

GameEntity* InvokeContext::currentDerivative() const {
  GameEntity* derivative = m_currentDerivative.Get();
  return derivative && !derivative->isDestried() ? derivative : hostEntity();
}

InvokeContext::Acting InvokeContext::acting() const {
  GameEntity* host = hostEntity();
  // The same id resolves to the same entity, which is the host either way.
  GameEntity* entity = m_currentDerivative.instanceId() == m_hostEntity.instanceId() ? host : currentDerivative();
  return {entity, host ? host->AsAgent() : nullptr};
}

GameDataValue InvokeContext::GetValue(const std::string& key) const {
  for (const InvokeContext* c = this;;) {
    if (c->m_blackboard && c->m_blackboard->HasValue(key)) return c->m_blackboard->GetValue(key);
    if (!c->m_parent) break;
    c = &c->m_parent->context;
  }
  return GameDataValue::None;
}

void InvokeContext::SetValue(const std::string& key, const GameDataValue& value) {
  if (!m_blackboard) m_blackboard = fw::MakePooled<Blackboard<std::string>>();
  m_blackboard->SetValue(key, value);
}

void InvokeContext::SetValueWhereFound(const std::string& key, const GameDataValue& value) {
  // Copies of a context share its blackboard, so the one a parent snapshot
  // holds is the creating context's own.
  for (const InvokeContext* c = this;;) {
    if (c->m_blackboard && c->m_blackboard->HasValue(key)) {
      c->m_blackboard->SetValue(key, value);
      return;
    }
    if (!c->m_parent) break;
    c = &c->m_parent->context;
  }
  SetValue(key, value);
}

// Defined beside the context it reads: the reference's own floor only names it.
std::shared_ptr<const EntityObjectConfig> EntityObjectConfigReference::GetObjectConfig(
    const InvokeContext& context) const {
  std::shared_ptr<EntityObjectConfigAsset> asset;
  if (variableIndex <= 0) {
    asset = configAsset.shared();
  } else {
    VariableConfigContext variables;
    if (!context.GetData(variables)) return nullptr;
    asset = variables.GetConfig<EntityObjectConfigAsset>(variableIndex);
  }
  if (!asset) return nullptr;
  return std::shared_ptr<const EntityObjectConfig>(asset, &asset->entityObject);
}

}  // namespace GameLogic
