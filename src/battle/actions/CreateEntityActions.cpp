/*
 * Agents come from the world's agent manager; other entities and waves come from the level's
 * creation ability. A run resolves placement, builds or fetches a config, creates the entity, and
 * only then adjusts it, since state, effects, timers and behaviors need a live object. Created
 * agents become the context's current derivative, which later selectors can refer to. Creation can
 * fail at several points, and each failure ends the run without touching what follows.
 */
#include "battle/actions/CreateEntityActions.h"

#include "battle/actions/CreateEntitySceneAbility.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectConfig.h"
#include "config/GameLogicClass.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/ViewProjection.h"

namespace GameLogic {

namespace creation_detail {

fw::rotation2 RotationOrQuarterTurn(const DirectionSelector& direction, const InvokeContext& context) {
  fw::rotation2 rotation;
  // Set again on failure, so a partly written result is never used. Agents do not use this
  // fallback; they take theirs from the selector itself.
  if (!direction.GetRotation(context, rotation)) rotation = fw::rotation2(1.0f, 0.0f);
  return rotation;
}

// Runs the configs in list order on an entity that already exists, skipping empty references; the
// caller makes sure the entity is not null.
void AttachConfigs(const std::vector<fw::AssetRef<ICreateEntityConfig>>& configs, GameEntity* entity,
                   InvokeContext& context) {
  for (const auto& config : configs) {
    if (config) config->OnInit(entity, context);
  }
}

}  // namespace creation_detail

namespace {

AgentManager* AgentsOf(const InvokeContext& context) {
  GameWorld* world = context.world();
  return world ? world->agentManager() : nullptr;
}

// The entity-creation ability of the context's level, or null.
CreateEntitySceneAbility* CreatorOf(const InvokeContext& context) {
  return LevelEntityCreator(context.world());
}

// Camp 0 stands in when the context has no host entity or the host has no state.
std::int32_t HostCamp(const InvokeContext& context) {
  GameEntity* host = context.hostEntity();
  const GameEntityState* state = host ? host->entityState() : nullptr;
  return state ? state->camp : 0;
}

// Where and facing how a created agent stands: (0, 0) when the position fails,
// the derivative's facing (or the zero angle) when the direction does.
CreateAgentArg PlacedArg(const PositionSelector& position, const DirectionSelector& direction,
                         const InvokeContext& context) {
  CreateAgentArg arg;
  arg.position = position.GetPosition(context, float2{});
  arg.rotation = direction.GetRotation(context);
  arg.camp = HostCamp(context);
  return arg;
}

// The host's property shares: every stored property times `propertyRate`,
// then MaxHp times `hpRate` on top.
void Inherit(AgentConfig& config, const AgentEntity& host, float propertyRate, float hpRate) {
  // Rates of 0 or below add nothing. MaxHp can be counted twice: with a host MaxHp of 1000, a
  // property rate of 0.5 and an hp rate of 0.2, it receives 500 and then 200, 700 in all.
  if (propertyRate > 0.0f) {
    for (const auto& [type, property] : host.fightProperty().property()) {
      config.AddProperty(type, property.Value() * propertyRate);
    }
  }
  if (hpRate > 0.0f) {
    config.AddProperty(AgentPropertyType::MaxHp, host.fightProperty().GetProperty(AgentPropertyType::MaxHp) * hpRate);
  }
}

}  // namespace

void CreateAgentAction::Run(InvokeContext& context) {
  if (!agentConfig) {
    GameDebug::ErrorLog("CreateAgentAction agentConfig is nil");
    return;
  }
  AgentManager* agents = AgentsOf(context);
  if (agents == nullptr) return;
  // Must come before the new agent is made the current derivative, because the facing may fall
  // back to the previous derivative's.
  CreateAgentArg arg = PlacedArg(position, direction, context);
  arg.parent = context.hostEntity();
  AgentEntity* agent = agents->CreateAgent(arg, agentConfig);
  if (agent == nullptr) return;
  if (AgentStateBehavior* state = agent->agentState()) state->isSummoned = true;
  context.SetCurrentDerivative(agent);
}

void CreateNpcAction::Run(InvokeContext& context) {
  if (!characterConfig) return;
  AgentManager* agents = AgentsOf(context);
  if (agents == nullptr) return;
  // A new config for each run: the properties set and inherited below belong to this one NPC and
  // do not pile up over runs. The character config inside it is shared, not copied.
  auto config = std::make_shared<AgentConfig>();
  config->characterConfig = characterConfig.shared();
  // An id of 0 or below skips the lookup and builds the NPC from the character config and the
  // listed properties alone. With a positive id, a missing or failing delegate cancels the
  // creation.
  if (npcId > 0) {
    if (!agents->FillAgentConfigWithNpcIdDelegate) {
      GameDebug::ErrorLog("CreateNpcAction FillAgentConfigWithNpcIdDelegate is nil {0}", npcId);
      return;
    }
    if (!agents->FillAgentConfigWithNpcIdDelegate(*config, npcId)) {
      GameDebug::ErrorLog("CreateNpcAction FillAgentConfigWithNpcIdDelegate failed {0}", npcId);
      return;
    }
  }
  // Order matters: listed values are set after the id lookup, so they override it, and the host's
  // share is added last. A listed 80 with an inherited 50 ends at 130; the other way round the 80
  // would wipe out the share.
  for (const auto& item : properties) config->SetProperty(item.propertyType, item.value);
  if (const AgentEntity* host = context.hostAgent()) Inherit(*config, *host, inheritPropertyRate, inheritHpRate);

  CreateAgentArg arg = PlacedArg(position, direction, context);
  arg.disableHpBar = disableHpBar;
  AgentEntity* agent = agents->CreateAgent(arg, config);
  if (agent == nullptr) return;
  if (AgentStateBehavior* state = agent->agentState()) state->isSummoned = isSummoned;
  // Set before the effects start, so they already see the new agent as the current derivative.
  context.SetCurrentDerivative(agent);
  if (EffectManager* manager = agent->buffEffectManager()) {
    for (const auto& asset : effects) {
      if (asset && asset->effect) manager->ActiveEffect(asset->effect.shared(), context);
    }
  }
  if (duration > 0.0f && agent->timer()) {
    // The timer callback holds a reference that is resolved when it fires, not a raw pointer; if
    // the entity is gone by then, nothing happens. Otherwise the agent dies with no killer.
    platform::engine::ObjectRef<GameEntity> ref = agent;
    agent->timer()->AddDelayAction(duration, 0.0f, [ref] {
      GameEntity* e = ref.Get();
      if (AgentEntity* a = e ? e->AsAgent() : nullptr) a->Die(nullptr);
    });
  }
}

void CreateEntityObjectCmdAction::Run(InvokeContext& context) {
  float2 at;
  // Without a position nothing is created, whereas the agent actions fall back to (0, 0).
  if (!position.GetPosition(context, at)) return;
  const fw::rotation2 rotation = creation_detail::RotationOrQuarterTurn(direction, context);
  const float time = duration.GetFloat(context);
  std::shared_ptr<const EntityObjectConfig> config = entityConfig.GetObjectConfig(context);
  CreateEntitySceneAbility* creator = CreatorOf(context);
  if (!config || creator == nullptr) return;
  GameEntity* entity = creator->CreateEntityInScene(at, rotation, *config, time, context);
  // Attached only after creation succeeded, as each config initialises itself on the live entity.
  if (entity != nullptr) creation_detail::AttachConfigs(attachEntityConfigs, entity, context);
}

void DestroyEntityCmdAction::Run(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  if (entity == nullptr) return;
  GameWorld* world = entity->world();
  RepresentWorld* view = world ? world->view() : nullptr;
  // A non-null view implies a world, so the world is dereferenced only when there is one. A
  // missing or disabled view skips the visual, never the destruction.
  if (vfx.IsValid() && view != nullptr && !world->noRepresent()) {
    VfxPlayArg arg;
    arg.position = fw::ViewProjection::PlaneToView(entity->position(), fw::ViewProjection::sceneYZratio(), 0.0f);
    arg.duration = 2.0f;
    view->PlayEffectAsset(vfx, arg);
  }
  // Comes last because the effect above still reads the entity's position.
  entity->Destroy();
}

void MakeWaveAction::Run(InvokeContext& context) {
  GameEntity* start = startEntity.GetEntity(context);
  CreateEntitySceneAbility* creator = CreatorOf(context);
  if (start == nullptr || creator == nullptr) return;
  // The start's facing turned back by its own rotation: +x for every facing,
  // so the offset never follows where the start entity looks.
  const float2 along = fw::CoordinateSystem2D::rotate(start->rotation(), start->forward());
  // A bare recipe: only the tag is set, and the wave's conduct comes from the behavior added
  // below.
  EntityObjectConfig recipe;
  recipe.tag = GameEntityTag::Virtual;
  GameEntity* wave =
      creator->CreateEntityInScene(start->position() + along * offset, fw::rotation2::Identity, recipe, 0.0f, context);
  if (wave == nullptr) return;
  EjectionWaveBehavior* behavior = wave->AddBehavior<EjectionWaveBehavior>(waveBehavior);
  if (behavior == nullptr) return;
  // Assigned before the behavior begins, so its start already sees this height.
  behavior->hightPos = hight;
  behavior->BeginBehavior(start, context);
  // Taken now: the first hit comes on a later timer pass and must already see it.
  const AgentEntity* host = includeAttackProperty ? context.hostAgent() : nullptr;
  // Without the flag or a host agent, the wave's attack property is left as creation made it.
  if (host != nullptr) {
    wave->attackProperty = std::make_unique<AttackPropertyBehavior>(AttackProperty::GetAttackProperty(host, 1.0f));
  }
}

void RegisterCreateEntityActions() {
  RegisterGameLogicClass<CreateAgentAction, IRunableAction>("CreateAgentAction");
  RegisterGameLogicClass<CreateNpcAction, IRunableAction>("CreateNpcAction");
  RegisterGameLogicClass<CreateEntityObjectCmdAction, IRunableAction>("CreateEntityObjectCmdAction");
  RegisterGameLogicClass<DestroyEntityCmdAction, IRunableAction>("DestroyEntityCmdAction");
  RegisterGameLogicClass<MakeWaveAction, IRunableAction>("MakeWaveAction");
}

}  // namespace GameLogic
