/*
 * Keeps what an agent's attacks add to their properties and brackets each attack with a depth
 * counter. Additions for the next attack wait in one effect until the outermost attack moves them
 * into the running effect; BeforeAttack then runs the first actions and applies the properties,
 * and AfterAttack runs the remaining actions. Lasting additions stay listed and are worked out
 * again in BeforeAttack, for nested attacks too. Each BeforeAttack or StartAttack needs one
 * matching AfterAttack, or the depth never returns to zero and next-attack additions stay refused.
 */
#include "battle/agents/AttackBehavior.h"

#include <algorithm>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/ScratchSnapshot.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

void AttackEffect::AddNextAttackAdditionalAction(const RunableActionList& list, const InvokeContext& context) {
  nextAttackActions.emplace_back(list, context);
}

void AttackEffect::AddNextBeforeAttackAdditionalAction(const RunableActionList& list, const InvokeContext& context) {
  nextBeforeAttackActions.emplace_back(list, context);
}

void AttackEffect::AddNextAttackAdditionalProperty(const AddPropertyArg& arg) { nextAttackPropertys.push_back(arg); }

void AttackEffect::DoBeforeAttackActions() {
  for (ActionClosure& closure : nextBeforeAttackActions) closure.Run();
}

void AttackEffect::DoAttackActions() {
  for (ActionClosure& closure : nextAttackActions) closure.Run();
}

void AttackEffect::Clear() {
  nextAttackPropertys.clear();
  nextBeforeAttackActions.clear();
  nextAttackActions.clear();
}

// The attack under way has already taken its lists, so an entry added now would miss it; the call
// is logged and dropped.
void AttackBehavior::AddNextAttackAdditionalAction(const RunableActionList& list, const InvokeContext& context) {
  if (isAttacking()) {
    GameDebug::ErrorLog("AttackBehavior.AddNextAttackAdditionalAction isAttacking");
    return;
  }
  m_nextAttackEffect.AddNextAttackAdditionalAction(list, context);
}

void AttackBehavior::AddNextAttackAdditionalProperty(const AddPropertyArg& arg) {
  if (isAttacking()) {
    GameDebug::ErrorLog("AttackBehavior.AddNextAttackAdditionalProperty isAttacking");
    return;
  }
  m_nextAttackEffect.AddNextAttackAdditionalProperty(arg);
}

// The context given here is kept with the closure and later used to work out the added values,
// while the target filter gets the context of the attack itself. Null data adds nothing and
// returns null.
std::shared_ptr<AttackBehavior::AddDamageClosure> AttackBehavior::AddAttackDamage(
    std::shared_ptr<const AddDamageData> data, const InvokeContext& context) {
  if (!data) return nullptr;
  auto closure = std::make_shared<AddDamageClosure>();
  closure->addDamage = std::move(data);
  closure->context = context;
  m_addDamageDatas.push_back(closure);
  return closure;
}

void AttackBehavior::RemoveAttackDamage(const std::shared_ptr<AddDamageClosure>& closure) {
  auto it = std::find(m_addDamageDatas.begin(), m_addDamageDatas.end(), closure);
  if (it == m_addDamageDatas.end()) return;
  (*it)->listed = false;
  m_addDamageDatas.erase(it);
}

namespace {

// Most attacks carry nothing for the next one: taking and ending empty lists
// is skipped, which leaves the same empty lists.
bool Empty(const AttackEffect& effect) {
  return effect.nextAttackPropertys.empty() && effect.nextBeforeAttackActions.empty() &&
         effect.nextAttackActions.empty();
}

}  // namespace

void AttackBehavior::StartAttack() {
  // Only the outermost attack owns the lists; one started from within it
  // finds them taken. Outside an attack the running lists are empty.
  if (m_attackDepth++ == 0 && !Empty(m_nextAttackEffect)) {
    m_runningEffect = std::move(m_nextAttackEffect);
    m_nextAttackEffect.Clear();
  }
}

void AttackBehavior::BeforeAttack(AttackProperty& p, const AttackInput& input, AgentEntity* target,
                                  const InvokeContext& context) {
  // Read before StartAttack, which raises the depth and would make this test false for every
  // attack.
  const bool outermost = m_attackDepth == 0;
  StartAttack();
  if (outermost) {
    m_runningEffect.DoBeforeAttackActions();
    AgentEntity* host = hostAgent();
    for (const AddPropertyArg& arg : m_runningEffect.nextAttackPropertys) {
      float amount = arg.value;
      // A percentage becomes a flat amount taken from the host's base value: 0.2 with a base
      // attack of 50 adds 10. Without a host the value is added as it is.
      if (arg.calcType == PropertyCalcType::Percentage && host != nullptr) {
        amount = arg.value * host->fightProperty().GetBaseProperty(arg.propertyType, 0.0f);
      }
      p.AddFightProprety({arg.propertyType, amount});
    }
  }
  AddAdditions(p, input, target, context);
}

void AttackBehavior::AddAdditions(AttackProperty& p, const AttackInput& input, AgentEntity* target,
                                  const InvokeContext& context) {
  AgentEntity* host = hostAgent();
  if (host == nullptr || m_addDamageDatas.empty()) return;
  // A selector or filter may add or remove additions; this attack reads those it began with.
  const ScratchSnapshot<std::shared_ptr<AddDamageClosure>> closures(m_addDamageDatas);
  for (const auto& closure : closures) {
    if (!closure->listed) continue;
    const AddDamageData& data = *closure->addDamage;
    if (!data.targetFilter.FilterAgent(target, context) || !data.inputFilter.Check(input)) continue;
    for (const AddPropertyConfig& config : data.addProperties) {
      const FightPropertyItem item = host->fightProperty().GetFightProperty(config, closure->context);
      if (item.value != 0.0f) p.AddFightProprety(item);
    }
  }
}

void AttackBehavior::AfterAttack() {
  // An attack that ends without having been started is started here, so the waiting lists are
  // still taken and the after-attack actions run; the depth goes from 0 to 1 and back to 0 below.
  if (m_attackDepth == 0) StartAttack();
  if (m_attackDepth == 1) {
    if (!Empty(m_runningEffect)) {
      // Taken out first: an action that attacks again finds nothing to rerun.
      AttackEffect ending = std::move(m_runningEffect);
      m_runningEffect.Clear();
      // The depth is still 1 here, so an attack made by one of these actions goes to 2 and back
      // without entering this branch.
      ending.DoAttackActions();
    }
    if (!Empty(m_nextAttackEffect)) m_nextAttackEffect.Clear();
  }
  --m_attackDepth;
}

void AttackBehavior::LockAttackTarget(const AgentEntity* agent) {
  lockedAttackTarget = agent ? agent->entityId() : GameEntity::Empty;
}

// The lock is an entity id looked up on each call, so no pointer to the agent is kept between
// calls.
AgentEntity* AttackBehavior::GetLockedAttackTarget() const {
  if (lockedAttackTarget == GameEntity::Empty) return nullptr;
  GameWorld* world = hostWorld();
  AgentManager* agents = world ? world->agentManager() : nullptr;
  return agents ? agents->GetAgent(lockedAttackTarget) : nullptr;
}

}  // namespace GameLogic
