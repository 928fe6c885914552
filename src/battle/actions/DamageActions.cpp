/*
 * Turns authored damage and heal records into calls on the battle's damage classes. The two attack
 * actions work out a coefficient, take an attack property, pack both into an AttackInput and pass
 * it to DamageProcessor::Attack for each victim. The direct damage, HP loss and heal actions go to
 * the target's DamageBahavior instead, and the queued rules are left with its DamageBahavior or
 * AttackBehavior. Where several agents are affected, they are first collected into a ScratchRefs
 * list and acted on afterwards, because hits and heals can run further actions.
 */
#include "battle/actions/DamageActions.h"

#include <memory>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageProcessor.h"
#include "battle/agents/ReleasableAbility.h"
#include "config/GameLogicClass.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

using AgentRefs = std::vector<platform::engine::ObjectRef<AgentEntity>>;

// One list per nesting level (a hit action may run another area attack),
// kept from run to run, so that a warm attack allocates nothing.
class ScratchRefs {
 public:
  // Takes the list of the current depth: an outer attack uses level 0, and one started by its hit
  // action uses level 1. The lists sit behind unique_ptr, so when s_levels grows, the m_list
  // pointers of the outer levels stay valid.
  ScratchRefs() {
    if (s_depth == s_levels.size()) s_levels.push_back(std::make_unique<AgentRefs>());
    m_list = s_levels[s_depth++].get();
    m_list->clear();
  }
  // Clearing drops the references but keeps the capacity for the next run. Levels are given back
  // in reverse order of taking, so a ScratchRefs must be a scoped local.
  ~ScratchRefs() {
    m_list->clear();
    --s_depth;
  }
  // A copy would lower s_depth a second time and hand a list still in use to the next attack.
  ScratchRefs(const ScratchRefs&) = delete;
  ScratchRefs& operator=(const ScratchRefs&) = delete;
  AgentRefs& list() { return *m_list; }

 private:
  AgentRefs* m_list;
  static inline std::vector<std::unique_ptr<AgentRefs>> s_levels;
  static inline std::size_t s_depth = 0;
};

// The agent must not be null; a property without a value reads as 0.
float Property(const AgentEntity* agent, AgentPropertyType type) {
  return agent->fightProperty().GetProperty(type, 0.0f);
}

// The authored coefficient, else the owning ability's, else 1.
float BaseCoefficient(const AttackActionArg& arg, const InvokeContext& context) {
  // The authored value replaces the ability's coefficient and is not multiplied with it, so an
  // authored 0 stays 0.
  if (arg.userDamageCoefficient) return arg.damageCoefficient.GetFloat(context);
  const auto* coefficient = context.FindData<DamageCoefficientContext>();
  return coefficient ? coefficient->value : 1.0f;
}

// The factor of the host's rate for the kind of ability being released: its
// normal attacks' or its little skills' rate; 1 for the other kinds, outside
// a release and without a host agent.
float AbilityScale(const InvokeContext& context, const AgentEntity* host) {
  // The rates are additions to 1: a rate of 0.25 gives a factor of 1.25.
  const auto* releasing = host ? context.FindData<platform::engine::ObjectRef<ReleasableAbility>>() : nullptr;
  const ReleasableAbility* ability = releasing ? releasing->Get() : nullptr;
  if (ability == nullptr) return 1.0f;
  switch (ability->abilityType()) {
    case ReleasableAbilityType::Normal:
      return 1.0f + Property(host, AgentPropertyType::NormalAttackDamageRate);
    case ReleasableAbilityType::Little:
      return 1.0f + Property(host, AgentPropertyType::DamageCoefficientRate);
    default:
      return 1.0f;
  }
}

// Packs what both attack actions share. Weapon and damage type come from the property, so a
// snapshot brings its own, while the attacker is the context's host agent even when a created
// object delivers the attack.
AttackInput MakeInput(const AttackActionArg& arg, const AttackProperty& property, float coefficient,
                      DamageFlag defaultFlag, const InvokeContext& context) {
  AttackInput input;
  input.attackProperty = property;
  input.damageCoefficient = coefficient;
  input.fixedDamage = arg.fiexedDamage.GetFloat(context);
  input.weaponType = property.weaponType;
  input.damageType = property.damageType;
  input.damageFlag = arg.damageFlag == DamageFlag::None ? defaultFlag : arg.damageFlag;
  input.attackCalcType = arg.attackCalcType;
  input.isAoe = false;
  input.attacker = context.hostAgent();
  return input;
}

// The snapshot a created object carries, else the agent's own properties now.
bool SnapshotOrOwn(const GameEntity* entity, const AgentEntity* host, AttackProperty& property) {
  // A carried snapshot wins over the host's present values and works without a host. False means
  // there was neither, and the property is left as it was.
  if (entity && entity->attackProperty) {
    property = entity->attackProperty->attackProperty;
    return true;
  }
  if (host == nullptr) return false;
  property = AttackProperty::GetAttackProperty(host, 1.0f);
  return true;
}

// Null for a missing agent too, so callers can pass a selector's result straight in and test once.
DamageBahavior* DamageOf(AgentEntity* agent) { return agent ? agent->damageBahavior() : nullptr; }

}  // namespace

void MakeAttackDamageAction::Run(InvokeContext& context) {
  GameEntity* attacker = context.currentDerivative();
  if (attacker == nullptr) return;
  AgentEntity* victim = target.GetAgent(context);
  if (victim == nullptr) return;
  // The distance is measured from the current derivative, so for a projectile it counts from the
  // projectile and not from the host.
  if (maxDistance > 0.0f && victim->OutlineDistance(attacker) > maxDistance) return;
  AgentEntity* host = context.hostAgent();
  // The two factors multiply: a coefficient of 1.5 with a normal attack rate of 0.2 gives 1.5 *
  // 1.2 = 1.8.
  const float coefficient = BaseCoefficient(attackActionArg, context) * AbilityScale(context, host);
  AttackProperty property;
  if (!SnapshotOrOwn(attacker, host, property)) return;
  // Additions go into this attack's local property and must be in place before MakeInput takes it
  // over. Each filter is asked about the victim, and values of 0 are not added.
  for (const AdditoinDamageConfig& addition : attackActionArg.additionProperties) {
    if (addition.targetFilter && !addition.targetFilter->FilterAgent(victim, context)) continue;
    for (const AddPropertyConfig& add : addition.addProperties) {
      const float value = add.value.GetFloat(context);
      if (value != 0.0f) property.AddFightProprety(FightPropertyItem{add.propertyType, value});
    }
  }
  const AttackInput input =
      MakeInput(attackActionArg, property, coefficient, static_cast<DamageFlag>(9), context);
  // The argument points into this action record, so the record has to live until Attack returns.
  AttackArg arg;
  arg.hitAction = &hitAction;
  arg.critAction = &critAction;
  arg.killAction = &killAction;
  arg.hitVfx = &hitVfx;
  DamageProcessor::Attack(input, arg, victim, context);
}

// Returns true to go on and false once enough agents are held. With maxCount 2 the first hostile
// returns true and the second false. Entities that are no agents, are destroyed or are not hostile
// do not use up the count.
bool MakeAoeAttackDamageFrontAgentAction::OverlapCallbackData::Callback(GameEntity* entity) {
  AgentEntity* agent = entity ? entity->AsAgent() : nullptr;
  const GameEntityState* hostState = host ? host->entityState() : nullptr;
  if (agent == nullptr || agent->isDestried() || hostState == nullptr ||
      hostState->GetCampRalation(agent) != CampRalation::Hostile) {
    return true;
  }
  results->emplace_back(agent);
  if (maxCount <= 0) return true;
  ++count;
  return count < maxCount;
}

Region MakeAoeAttackDamageFrontAgentAction::GetRegion(const AgentEntity& host) const {
  Region region;
  region.position = host.position();
  region.rotation = host.rotation();
  region.shape.type = shape.type;
  region.shape.degree = shape.degree;
  if (shape.type == Shape::ShapeType::Box) {
    // The box centre is moved ahead by the body radius and half the length, so the box starts at
    // the host's outline. With radius 0.5, length 4, scale 1 and no range bonus, the centre lies
    // 2.5 ahead and the box spans 0.5 to 4.5.
    region.position = region.position + host.forward() * (host.radius + 0.5f * shape.size.x);
    region.shape.size = shape.size;
    const float scale = host.bodySizeScale;
    if (scale != 1.0f && scale != 0.0f) region.shape.size = {shape.size.x * scale, shape.size.y * scale};
  } else {
    // Other shapes stay centred on the host, so the radius is added to their reach: 3 with a
    // radius of 0.5 becomes 3.5.
    region.shape.size = {shape.size.x + host.radius, 0.0f};
  }
  // The range property is added as a length and not multiplied: 1 turns a box of 4 by 2 into 5 by
  // 3.
  const float range = Property(&host, AgentPropertyType::NormalAttackRangeRate);
  if (range > 0.0f) region.shape.size = {region.shape.size.x + range, region.shape.size.y + range};
  return region;
}

void MakeAoeAttackDamageFrontAgentAction::Run(InvokeContext& context) {
  AgentEntity* host = context.hostAgent();
  GameWorld* world = context.world();
  PhysicalWorld* physics = world ? world->physicalWorld() : nullptr;
  if (host == nullptr || physics == nullptr) return;
  // The normal attack rate applies here whatever ability is being released, unlike in
  // MakeAttackDamageAction, which goes through AbilityScale.
  const float coefficient =
      BaseCoefficient(attackActionArg, context) * (1.0f + Property(host, AgentPropertyType::NormalAttackDamageRate));
  AttackProperty property;
  // The result can be ignored, since the host was checked above and SnapshotOrOwn fails only
  // without one.
  SnapshotOrOwn(host, host, property);
  const AttackInput input =
      MakeInput(attackActionArg, property, coefficient, static_cast<DamageFlag>(3), context);
  AttackArg arg;
  arg.hitAction = &hitAction;
  arg.hitVfx = &hitVfx;
  const Region region = GetRegion(*host);
  // The query only collects, and the hits follow after it has returned, so hit actions never run
  // inside the overlap walk. One input, built before the first hit, serves all victims.
  ScratchRefs found;
  OverlapCallbackData query;
  query.host = host;
  query.results = &found.list();
  query.maxCount = count;
  physics->Overlap(region, &query);
  for (const auto& ref : found.list()) {
    if (AgentEntity* victim = ref.Get()) DamageProcessor::Attack(input, arg, victim, context);
  }
  if (!fetchDownProjectile) return;
  // A second pass over the same region, after the hits. It returns true for each entity, so
  // `count` does not limit what is destroyed.
  physics->Overlap(region, [](GameEntity* entity) {
    if (entity && entity->collisionBehavior && entity->collisionBehavior->CheckUserFlag(FetchDown)) entity->Destroy();
    return true;
  });
}

void MakeDamageAction::Run(InvokeContext& context) {
  AgentEntity* victim = target.GetAgent(context);
  DamageBahavior* damage = DamageOf(victim);
  if (damage == nullptr) return;
  float v = damageValue.GetFloat(context);
  AgentEntity* host = context.hostAgent();
  // Both factors apply only on request; without the flag the authored value goes in unscaled.
  if (useDamageCoefficient) {
    if (const auto* coefficient = context.FindData<DamageCoefficientContext>()) v *= coefficient->value;
    v *= AbilityScale(context, host);
  }
  // Written as a negation so that NaN is turned away together with 0 and negative values.
  if (!(v > 0.0f)) return;
  DamageInput input;
  input.damageType = damageType;
  input.damageFlag = damageFlag;
  input.weaponType = weaponType;
  input.damageValue = v;
  // The host's final rate travels beside the value and is not multiplied in here. Without a host
  // the damage still happens, with rate 0 and no source.
  input.addDamageRate = host ? Property(host, AgentPropertyType::FinalDamageRate) : 0.0f;
  input.source = host;
  input.tag = tag;
  DamageResult result;
  damage->GetDamage(input, context, result);
}

void LoseHpAction::Run(InvokeContext& context) {
  DamageBahavior* damage = DamageOf(target.GetAgent(context));
  if (damage == nullptr) return;
  const float v = value.GetFloat(context);
  // The check comes before truncation: 12.9 takes 12 HP, and 0.7 passes the check but arrives as
  // 0.
  if (v > 0.0f) damage->LoseHp(fw::FloatUtil::TruncateToInt(v));
}

void ImmuneFatalDamageOnce::Run(InvokeContext& context) {
  if (DamageBahavior* damage = DamageOf(target.GetAgent(context))) damage->AddFatalDamageImmuneCount();
}

void AddNextAttackAdditionalAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (AttackBehavior* attack = agent ? agent->attackBehavior() : nullptr) {
    attack->AddNextAttackAdditionalAction(action, context);
  }
}

void AddNextGetDamageAddDamageData::Run(InvokeContext& context) {
  DamageBahavior* damage = DamageOf(target.GetAgent(context));
  if (damage == nullptr) return;
  DamageBahavior::AddDamageData rule;
  rule.sourceFilter = sourceFilter.shared();
  rule.damageFilter = damageFilter;
  rule.immune = immune;
  // The selector is resolved to a plain number here, so later changes to what it reads do not
  // alter the queued rule.
  rule.addDamageRate = addDamameRate.GetFloat(context);
  damage->AddNextAddDamageData(rule, context);
}

void AddNextAttackProperty::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  AttackBehavior* attack = agent ? agent->attackBehavior() : nullptr;
  if (attack == nullptr) return;
  // The entries are handed over as authored, one by one and without the context; no value is
  // worked out here.
  for (const AddPropertyArg& arg : properties) attack->AddNextAttackAdditionalProperty(arg);
}

void TreatmentSingleAction::Run(InvokeContext& context) {
  DamageBahavior* damage = DamageOf(target.GetAgent(context));
  if (damage == nullptr) return;
  const float v = value.GetFloat(context);
  if (v > 0.0f) damage->Treatment(v, context);
}

void TreatmentAverageCmdAction::Run(InvokeContext& context) {
  GameWorld* world = context.world();
  AgentManager* manager = world ? world->agentManager() : nullptr;
  if (manager == nullptr || !filter) return;
  ScratchRefs accepted;
  {
    const std::vector<AgentEntity*>& agents = manager->GetAllAgentsList();
    // The walk guard covers only the filtering and ends with this block, before the first heal.
    const AgentManager::TempAgentsWalk walk;
    for (AgentEntity* agent : agents) {
      if (filter->FilterAgent(agent, context)) accepted.list().emplace_back(agent);
    }
  }
  // Leaving here on an empty list also keeps the division below from dividing by 0.
  if (accepted.list().empty()) return;
  // The share is fixed before the first heal: 100 among 3 agents gives 33.33 each. If an agent is
  // gone by its turn, its part is not spread over the others.
  const float share =
      fw::FloatUtil::Divide(value.GetFloat(context), static_cast<float>(accepted.list().size()), 2);
  // Heals run events that may refill the manager's shared list: the picks are our own.
  for (const auto& ref : accepted.list()) {
    if (DamageBahavior* damage = DamageOf(ref.Get())) damage->Treatment(share, context);
  }
}

void RegisterDamageActions() {
  // The two plain records are registered without a base, while the actions name IRunableAction as
  // theirs. A new action in this file needs its own line here.
  RegisterGameLogicClass<AdditoinDamageConfig>("AdditoinDamageConfig");
  RegisterGameLogicClass<AttackActionArg>("AttackActionArg");
  RegisterGameLogicClass<MakeAttackDamageAction, IRunableAction>("MakeAttackDamageAction");
  RegisterGameLogicClass<MakeAoeAttackDamageFrontAgentAction, IRunableAction>("MakeAoeAttackDamageFrontAgentAction");
  RegisterGameLogicClass<MakeDamageAction, IRunableAction>("MakeDamageAction");
  RegisterGameLogicClass<LoseHpAction, IRunableAction>("LoseHpAction");
  RegisterGameLogicClass<ImmuneFatalDamageOnce, IRunableAction>("ImmuneFatalDamageOnce");
  RegisterGameLogicClass<AddNextAttackAdditionalAction, IRunableAction>("AddNextAttackAdditionalAction");
  RegisterGameLogicClass<AddNextGetDamageAddDamageData, IRunableAction>("AddNextGetDamageAddDamageData");
  RegisterGameLogicClass<AddNextAttackProperty, IRunableAction>("AddNextAttackProperty");
  RegisterGameLogicClass<TreatmentSingleAction, IRunableAction>("TreatmentSingleAction");
  RegisterGameLogicClass<TreatmentAverageCmdAction, IRunableAction>("TreatmentAverageCmdAction");
}

}  // namespace GameLogic
