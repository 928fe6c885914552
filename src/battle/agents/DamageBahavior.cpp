/*
 * Takes a damage through immunities, rates, rules, the cap, armor and the fatal-hit checks down to
 * a change of HP, and applies heals. GetDamage drives the first path: WalkRules adds up the rates
 * of the lasting and then the one-shot rules, ApplyLoss decides whether the HP falls, and SetHp
 * stores the value, wakes the death check and sends the event. The order of steps matters, since
 * an early return leaves the later ones, such as one-shot rules and armor, untouched.
 */
#include "battle/agents/DamageBahavior.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/effects/ScratchSnapshot.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// ceil as an int, held at the int range; NaN gives the smallest int, which
// every caller treats as nothing.
std::int32_t SaturatingCeil(float x) {
  // The test is negated so that NaN, which fails ordered comparisons, lands here too. Both bounds
  // are exact as floats, so the cast below stays in range: 12.25 gives 13, and 3e9 gives kIntMax.
  if (!(x > -2147483648.0f)) return kIntMin;
  if (x >= 2147483648.0f) return kIntMax;
  return static_cast<std::int32_t>(std::ceil(x));
}

std::int32_t Clamped(std::int64_t x) { return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, kIntMin, kIntMax)); }

GameWorldEventManager* Events(GameWorld* world) {
  return world ? &world->worldEventManager() : nullptr;
}

float Property(const AgentEntity* agent, AgentPropertyType type) {
  return agent ? agent->fightProperty().GetProperty(type, 0.0f) : 0.0f;
}

}  // namespace

// hp is stored before the death check and the event, so whatever they call reads the new value.
// The event carries the raw n, which may be below 0.
void DamageBahavior::SetHp(std::int32_t n) {
  if (n == hp) return;
  const std::int32_t old = hp;
  hp = n;
  if (n <= 0 && hostAgent()) hostAgent()->WakeDeathCheck();
  if (GameWorldEventManager* events = Events(hostWorld())) events->DispatchAgentEvent(hostAgent(), AgentEvent::HpChagne, HpChangeEvent{old, n});
}

std::int32_t DamageBahavior::LoseHp(std::int32_t amount) {
  const std::int32_t before = hp;
  if (amount > 0) SetHp(Clamped(static_cast<std::int64_t>(hp) - amount));
  return before;
}

float DamageBahavior::GetHpPercent() const {
  const AgentEntity* agent = hostAgent();
  const std::int32_t max = agent ? agent->GetMaxHp(true) : 1;
  return fw::FloatUtil::Divide(static_cast<float>(GetHp()), static_cast<float>(max), 6);
}

ArmorType DamageBahavior::GetArmorType() const {
  const AgentEntity* agent = hostAgent();
  return GetArmorTypeFromWeapon(agent ? agent->GetArmCategory().weaponType : WeaponType::None);
}

std::shared_ptr<DamageBahavior::AddDamageClosure> DamageBahavior::AddAddDamageData(const AddDamageData& rule,
                                                                                   const InvokeContext& context) {
  // The returned pointer is the handle RemoveAddDamageData looks for. Rules are matched by
  // identity, so the same rule added twice makes two entries that are removed one by one.
  auto closure = std::make_shared<AddDamageClosure>(AddDamageClosure{rule, context});
  m_addDamageClosures.push_back(closure);
  return closure;
}

void DamageBahavior::RemoveAddDamageData(const std::shared_ptr<AddDamageClosure>& closure) {
  auto it = std::find(m_addDamageClosures.begin(), m_addDamageClosures.end(), closure);
  if (it == m_addDamageClosures.end()) return;
  (*it)->listed = false;
  m_addDamageClosures.erase(it);
}

void DamageBahavior::AddNextAddDamageData(const AddDamageData& rule, const InvokeContext& context) {
  if (m_spentClosures.empty()) {
    m_nextAddDamageClosures.push_back(std::make_shared<AddDamageClosure>(AddDamageClosure{rule, context}));
    return;
  }
  // KeepSpent has emptied this closure and set listed back to true, so just the rule and the
  // context need filling.
  std::shared_ptr<AddDamageClosure> closure = std::move(m_spentClosures.back());
  m_spentClosures.pop_back();
  closure->addDamage = rule;
  closure->context = context;
  m_nextAddDamageClosures.push_back(std::move(closure));
}

void DamageBahavior::KeepSpent(const std::vector<std::shared_ptr<AddDamageClosure>>& spent) {
  for (const auto& closure : spent) {
    // Held elsewhere still: it is not this agent's to reuse.
    if (closure.use_count() != 1) continue;
    // Let go of what the rule held now, as freeing it would have.
    closure->addDamage = AddDamageData{};
    closure->context = InvokeContext{};
    closure->listed = true;
    m_spentClosures.push_back(closure);
  }
}

DamageBahavior::RuleWalk DamageBahavior::WalkRules(const std::vector<std::shared_ptr<AddDamageClosure>>& rules,
                                                   const DamageInput& input, float v, float& rate,
                                                   DamageResult& result) {
  AgentEntity* source = input.source.Get();
  for (const auto& closure : rules) {
    if (!closure->listed) continue;
    const AddDamageData& rule = closure->addDamage;
    // A rule with a source filter needs a source to test, so a damage without one skips the rule.
    if (rule.sourceFilter && !(source && rule.sourceFilter->FilterAgent(source, closure->context))) continue;
    if (!rule.damageFilter.Check(input)) continue;
    // An immune rule ends the walk at once: the rules after it neither run nor add their rate,
    // though callbacks of earlier rules have already fired.
    if (rule.immune) {
      result.isImmuned = true;
      if (rule.callback) rule.callback(v * rule.addDamageRate, closure->context);
      return RuleWalk::Immune;
    }
    if (rule.addDamageRate == 0.0f) continue;
    rate += rule.addDamageRate;
    if (rule.callback) rule.callback(v * rate, closure->context);
  }
  return RuleWalk::Go;
}

void DamageBahavior::GetDamage(const DamageInput& input, InvokeContext& context, DamageResult& result) {
  // A fresh result, field by field: a whole new record would build and drop
  // its two texts on every hit. It lists every field.
  result.damageInput = input;
  result.damageValue = 0;
  result.isDodge = false;
  result.isImmuned = false;
  result.isFatal = false;
  result.isCrit = false;
  result.damagefrom.clear();
  AgentEntity* host = hostAgent();
  const float v = fw::FloatUtil::Round(input.damageValue, 4);
  // NaN is not a positive number either.
  if (!(v > 0.0f) || host == nullptr || host->IsDead()) return;
  GameWorldEventManager* events = Events(hostWorld());
  if (events) events->DispatchAgentEventIfHeard<BeforeGetDamageEvent>(host, [&] { return BeforeGetDamageEvent{input}; });
  // The flag is tested first and short-circuits, so a one-time immunity is not used up while the
  // flag holds. Otherwise the exchange reads and clears it in one step.
  if (host->CheackFlagState(AgentFlagState::DamageImmune) || std::exchange(immuneDamageOnce, false)) {
    result.isImmuned = true;
    return;
  }
  AgentEntity* source = input.source.Get();
  float rate = input.addDamageRate - Property(host, AgentPropertyType::FinalReduceDamageRate);
  if (HasDamageFlag(input.damageFlag, DamageFlag::Range) && source) {
    rate += Property(source, AgentPropertyType::RangeDamageRate);
  }
  if (!m_addDamageClosures.empty()) {
    const ScratchSnapshot<std::shared_ptr<AddDamageClosure>> lasting(m_addDamageClosures);
    if (WalkRules(lasting.list(), input, v, rate, result) == RuleWalk::Immune) return;
  }
  if (!m_nextAddDamageClosures.empty()) {
    // Taken out whole: the one-shot rules are spent by this damage, matched or
    // not, and those their callbacks add wait for the next one.
    const ScratchSnapshot<std::shared_ptr<AddDamageClosure>> oneShot(m_nextAddDamageClosures);
    m_nextAddDamageClosures.clear();
    const RuleWalk walk = WalkRules(oneShot.list(), input, v, rate, result);
    // This comes before the immunity return, so the closures are kept for reuse on either outcome.
    // The member list has already let go of them, as the use count test in KeepSpent needs.
    KeepSpent(oneShot.list());
    if (walk == RuleWalk::Immune) return;
  }
  // NaN caps at 0.7 too; std::min would answer by argument order.
  if (!(rate <= 0.7f)) rate = 0.7f;
  // The rate is held between -0.7 and 0.7, so the factor runs from 0.3 to 1.7. For v 50 and a rate
  // of 0.25 the product is 62.5 and the damage 63; a rate of -0.9 gives the factor 0.3.
  const float factor = rate < -0.7f ? 0.3f : 1.0f + rate;
  result.damageValue = SaturatingCeil(v * factor);
  if (result.damageValue <= 0) return;
  ArmorBehavior* armor = host->armorBehavior();
  // Armor takes its part after rounding. result.damageValue keeps the amount before armor, which
  // the record and the events report, while the HP loses just the rest, with NaN or a negative
  // rest counted as 0.
  const float rest = armor ? armor->DeductionArmor(static_cast<float>(result.damageValue), source)
                           : static_cast<float>(result.damageValue);
  // When a fatal-hit immunity held, neither the context record nor the two events below see this
  // damage.
  if (!ApplyLoss(std::max(SaturatingCeil(rest), 0), input, result)) return;
  MakeDamageContext record;
  context.GetData(record);
  record.totalDamage += static_cast<float>(result.damageValue);
  record.damage = static_cast<float>(result.damageValue);
  context.SetData(record);
  if (events) {
    events->DispatchAgentEventIfHeard<AfterMakeDamageEvent>(source, AgentEvent::AfterMakeDamage,
                                                            [&] { return AfterMakeDamageEvent{host, result}; });
    events->DispatchAgentEventIfHeard<AfterGetDamageEvent>(host, [&] { return AfterGetDamageEvent{result}; });
  }
}

bool DamageBahavior::ApplyLoss(std::int32_t loss, const DamageInput& input, DamageResult& result) {
  // Widened because hp can already be negative: -10 minus the largest int does not fit in 32 bits.
  const std::int64_t left = static_cast<std::int64_t>(hp) - loss;
  // With 30 HP a loss of 29 leaves 1 and is not fatal, while a loss of 30 leaves 0 and goes on to
  // the fatal checks. An hp already at 0 or below does not count as fatal again.
  if (hp <= 0 || left > 0) {
    if (loss > 0) SetHp(Clamped(left));
    return true;
  }
  result.isFatal = true;
  AgentEntity* host = hostAgent();
  // Tested before the counter, so an immunity held as a flag uses up no count.
  if (host->CheackFlagState(AgentFlagState::FatalDamageImmune)) {
    result.isImmuned = true;
    return false;
  }
  if (fatalDamageImmuneCount <= 0) {
    // A listener may grant an immunity now.
    if (GameWorldEventManager* events = Events(hostWorld())) events->DispatchAgentEvent(host, GetFatalDamageEvent{input});
  }
  if (fatalDamageImmuneCount > 0) {
    --fatalDamageImmuneCount;
    result.isImmuned = true;
    return false;
  }
  if (loss > 0) SetHp(Clamped(left));
  killer = input.source;
  return true;
}

std::int32_t DamageBahavior::Treatment(float amount, InvokeContext& context) {
  AgentEntity* host = hostAgent();
  if (!(amount > 0.0f) || host == nullptr || host->IsDead()) return 0;
  AgentEntity* healer = context.hostAgent();
  const float f = healer ? 1.0f + Property(healer, AgentPropertyType::TreatmentAdditionRate) : 1.0f;
  const float g = Property(host, AgentPropertyType::GetTreatmentAdditionRate);
  // The two rates add to one base rather than multiply: 0.25 from the healer and 0.25 on the host
  // turn 100 into 150.
  const std::int32_t value = SaturatingCeil((f + g) * amount);
  // A heal made negative by the rates would take HP.
  if (value <= 0) return 0;
  const std::int32_t max = host->GetMaxHp(true);
  std::int32_t next = Clamped(static_cast<std::int64_t>(hp) + value);
  std::int32_t real = value;
  if (next > max) {
    next = max;
    // value is the heal as computed and real the part that fits: 900 HP with a maximum of 1000 and
    // a heal of 150 gives a real of 100.
    real = Clamped(static_cast<std::int64_t>(max) - hp);
  }
  TreatmentContext record;
  context.GetData(record);
  record.value = value;
  record.realValue = real;
  record.totalValue = Clamped(static_cast<std::int64_t>(record.totalValue) + real);
  context.SetData(record);
  SetHp(next);
  if (GameWorldEventManager* events = Events(hostWorld())) {
    if (healer) events->DispatchAgentEvent(healer, AgentEvent::Treatment, MakeTreatmentEvent{value, real, healer, host});
    events->DispatchAgentEvent(host, AgentEvent::GetTreatment, GetTreatmentEvent{value, real, healer, host});
  }
  return next;
}

}  // namespace GameLogic
