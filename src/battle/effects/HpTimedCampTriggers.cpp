#include "battle/effects/HpTimedCampTriggers.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {
namespace {

// The entity's camp; false for an absent entity or one without a state.
bool CampOf(const GameEntity* entity, std::int32_t& camp) {
  const GameEntityState* state = entity ? entity->entityState() : nullptr;
  if (state == nullptr) return false;
  camp = state->camp;
  return true;
}

bool SameCamp(const GameEntity* host, const GameEntity& other) {
  std::int32_t hostCamp = 0;
  std::int32_t otherCamp = 0;
  return CampOf(host, hostCamp) && CampOf(&other, otherCamp) && hostCamp == otherCamp;
}

bool Passes(const fw::AssetRef<AgentTargetFilter>& filter, AgentEntity* agent, const InvokeContext& context) {
  return !filter || filter->FilterAgent(agent, context);
}

}  // namespace

void HpValueTtigger::EffectIns::OnActive() {
  config = static_cast<const HpValueTtigger*>(effectConfig);
  m_band = {};
  m_constantThreshold = std::none_of(config->threshold.expressions.begin(), config->threshold.expressions.end(),
                                     [](const ExpressionData& step) { return static_cast<bool>(step.value); });
  AgentEntity* host = hostAgent();
  if (host == nullptr) return;
  const DamageBahavior* damage = host->damageBahavior();
  if (CheckHp(*host, damage ? damage->GetHp() : 0)) ActiveBuffs();
  // The effect's start may have ended this trigger already.
  if (!Live()) return;
  KeepQuietBand(*host);
  m_subscription.OnHostBusWithHost<&EffectIns::OnHpChagne, &EffectIns::IsQuiet>(*host, this);
}

void HpValueTtigger::EffectIns::OnDisable() {
  if (hasActiveBuff) DisactiveBuffs();
  m_subscription.Unsubscribe();
}

bool HpValueTtigger::EffectIns::CheckHp(const AgentEntity& host, std::int32_t hp) const {
  float value = static_cast<float>(hp);
  if (!config->absoluteValue) {
    const AgentStateBehavior* state = host.agentState();
    value = state ? state->GetHpPercent() : 0.0f;
  }
  if (!ValueComparator::ComparatorMatch(value, config->threshold.GetFloat(Context()), config->compareType)) return false;
  return !config->condition || config->condition->Check(Context());
}

void HpValueTtigger::EffectIns::ActiveBuffs() {
  hasActiveBuff = true;
  m_band.kept = false;
  count = SaturatingAdd(count, 1);
  AgentEntity* host = hostAgent();
  EffectManager* effects = host ? host->buffEffectManager() : nullptr;
  if (effects == nullptr) return;
  auto handle = effects->ActiveEffect(config->effect, Context());
  // The effect's start may have disabled this trigger, which then has no
  // place left to keep it: it would stay on the host for good.
  if (!Live()) {
    if (handle) handle->Remove();
    return;
  }
  m_buffHandle = std::move(handle);
}

void HpValueTtigger::EffectIns::DisactiveBuffs() {
  hasActiveBuff = false;
  m_band.kept = false;
  if (auto handle = std::exchange(m_buffHandle, nullptr)) handle->Remove();
}

void HpValueTtigger::EffectIns::OnHpChagne(const HpChangeEvent& e, const AgentEntity& host) {
  // A broadcast calls this even so when another handler of the bus must be
  // called; the band is then still right.
  if (IsQuiet(e, host)) return;
  if (!hasActiveBuff) {
    if (config->countLimite > 0 && count >= config->countLimite) return;
    if (!CheckHp(host, e.newValue)) {
      KeepQuietBand(host);
      return;
    }
    // Held only where effects change: most changes switch nothing.
    const auto pin = Pin();
    ActiveBuffs();
    if (hasActiveBuff && Live() && !CheckHp(host, e.newValue)) DisactiveBuffs();
    if (Live()) KeepQuietBand(host);
    return;
  }
  if (CheckHp(host, e.newValue)) {
    KeepQuietBand(host);
    return;
  }
  const auto pin = Pin();
  DisactiveBuffs();
  if (Live()) KeepQuietBand(host);
}

bool HpValueTtigger::EffectIns::IsQuiet(const HpChangeEvent& e, const AgentEntity& host) const {
  if (!Live()) return true;
  if (!hasActiveBuff && config->countLimite > 0 && count >= config->countLimite) return true;
  if (!m_band.kept) return false;
  std::int32_t hp = e.newValue;
  if (!config->absoluteValue) {
    // The fraction is read from the host's current HP, as CheckHp does.
    const DamageBahavior* damage = host.damageBahavior();
    if (damage == nullptr || host.agentState() == nullptr || host.GetMaxHp(true) != m_band.maxHp) return false;
    hp = damage->hp;
  }
  return m_band.low <= hp && hp <= m_band.high;
}

float HpValueTtigger::EffectIns::ComparedValue(std::int32_t hp, std::int32_t maxHp) const {
  if (config->absoluteValue) return static_cast<float>(hp);
  // AgentStateBehavior::GetHpPercent's reading, for any hit points.
  return fw::FloatUtil::Divide(static_cast<float>(hp > 0 ? hp : 0), static_cast<float>(maxHp), 6);
}

// The compared value only grows with the hit points, so it lies below, at or
// above the threshold over three runs of hit points, and every comparison
// keeps its answer within each run: the band is the run around the current
// hit points, found by halving from both ends.
void HpValueTtigger::EffectIns::KeepQuietBand(const AgentEntity& host) {
  m_band.kept = false;
  // With a condition, a holding comparison asks it again at every change.
  if (!m_constantThreshold || (hasActiveBuff && config->condition)) return;
  const DamageBahavior* damage = host.damageBahavior();
  if (damage == nullptr || (!config->absoluteValue && host.agentState() == nullptr)) return;
  const std::int32_t hp = damage->hp;
  const std::int32_t maxHp = host.GetMaxHp(true);
  const float threshold = config->threshold.GetFloat(Context());
  const auto side = [&](std::int64_t h) {
    const float value = ComparedValue(static_cast<std::int32_t>(h), maxHp);
    return (value < threshold ? 1 : 0) + (value <= threshold ? 2 : 0);
  };
  const float value = ComparedValue(hp, maxHp);
  // Switches nothing: a comparison that holds while the effect is on, or fails while it is off.
  if (ValueComparator::ComparatorMatch(value, threshold, config->compareType) != hasActiveBuff) return;
  const int here = side(hp);
  std::int64_t low = std::numeric_limits<std::int32_t>::min();
  for (std::int64_t top = hp; low < top;) {
    const std::int64_t mid = low + (top - low) / 2;
    if (side(mid) == here) {
      top = mid;
    } else {
      low = mid + 1;
    }
  }
  std::int64_t high = std::numeric_limits<std::int32_t>::max();
  for (std::int64_t bottom = hp; bottom < high;) {
    const std::int64_t mid = high - (high - bottom) / 2;
    if (side(mid) == here) {
      bottom = mid;
    } else {
      high = mid - 1;
    }
  }
  m_band = {true, static_cast<std::int32_t>(low), static_cast<std::int32_t>(high), maxHp};
}

void CircleTimeTrigger::EffectIns::OnActive() {
  GameEntity* host = hostEntity();
  GameWorld* world = hostWorld();
  Timer* timer = host && host->timer() ? host->timer() : world ? &world->timer() : nullptr;
  if (timer == nullptr) return;
  const auto& item = static_cast<const CircleTimeTrigger&>(*effectConfig);
  const float period = item.circleTime.GetFloat(Context());
  const std::int32_t limit = EffectInt(item.countLimit.GetFloat(Context()));
  m_tast.OnTimer<&EffectIns::OnInvoke>(*timer, item.delay ? period : 0.0f, period, this, limit);
}

void CircleTimeTrigger::EffectIns::OnInvoke() {
  if (!Live()) return;
  const auto pin = Pin();
  static_cast<const CircleTimeTrigger&>(*effectConfig).action.RunActions(Context());
}

void CmapKillTrigger::EffectIns::OnEvent(const KillAgentEvent& e, const AgentEntity& killer) {
  if (!Live() || !SameCamp(hostEntity(), killer)) return;
  if (!Passes(config->killerFilter, const_cast<AgentEntity*>(&killer), Context()) ||
      !Passes(config->targetFilter, e.taret.Get(), Context())) {
    return;
  }
  m_killCount = SaturatingAdd(m_killCount, 1);
  if (config->killCount != 0.0f && config->killCount > static_cast<float>(m_killCount)) return;
  m_killCount = 0;
  const auto pin = Pin();
  config->action.RunActions(Context());
  if (Live()) CountRun(m_triggerCount, config->countLimit);
}

void CmapGetGoldTrigger::EffectIns::OnEvent(const GetGoldEvent& e) {
  std::int32_t camp = 0;
  if (!Live() || !CampOf(hostEntity(), camp) || e.campId != camp) return;
  const auto pin = Pin();
  const std::int32_t threshold = EffectInt(config->threshold.GetFloat(Context()));
  if (threshold <= 0) {
    config->action.RunActions(Context());
    m_count = SaturatingAdd(m_count, 1);
  } else {
    // One run per gain at most: a remainder above the threshold waits for the next.
    m_goldCount = SaturatingAdd(m_goldCount, e.addGold);
    if (m_goldCount >= threshold) {
      m_goldCount -= threshold;
      config->action.RunActions(Context());
      m_count = SaturatingAdd(m_count, 1);
    }
  }
  if (!Live()) return;
  const std::int32_t limit = EffectInt(config->countLimit.GetFloat(Context()));
  if (limit > 0 && m_count >= limit) Disable();
}

bool CumulativeCampDamageTrigger::EffectIns::Prepare() { return hostWorld() != nullptr && CampOf(hostEntity(), camp); }

void CumulativeCampDamageTrigger::EffectIns::OnDisable() {
  m_subscription.Unsubscribe();
  config = nullptr;
}

void CumulativeCampDamageTrigger::EffectIns::OnEvent(const AfterGetDamageEvent& e, const AgentEntity& agent) {
  std::int32_t agentCamp = 0;
  if (!Live() || !CampOf(&agent, agentCamp) || agentCamp != camp) return;
  damamge = SaturatingAdd(damamge, e.damage.damageValue);
  if (damamge < config->damage) return;
  const auto pin = Pin();
  config->action.RunActions(Context(), const_cast<AgentEntity*>(&agent));
  if (Live()) Disable();
}

}  // namespace GameLogic
