#include "battle/effects/CounterAccumulationTrigger.h"

#include <utility>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/EffectManager.h"

namespace GameLogic {

namespace {

void RemoveHandle(std::shared_ptr<EffectHandle>& slot) {
  if (auto handle = std::exchange(slot, nullptr)) handle->Remove();
}

}  // namespace

bool CounterAccumulationTrigger::EffectInsBase::Switch(std::shared_ptr<EffectHandle>& slot,
                                                       const EntityEffect* effect) {
  RemoveHandle(slot);
  if (!Live()) return false;
  AgentEntity* host = hostAgent();
  if (effect == nullptr || host == nullptr) return true;
  // Asked before the test below, as the activation always asked it: it makes
  // the host's manager when there is none yet.
  EffectManager* effects = host->buffEffectManager();
  // One with nothing to activate would come back null and change nothing: the
  // unauthored maximum-layer and common effects of most counters.
  if (!effect->IsValid()) return true;
  auto handle = effects->ActiveEffect(*effect, Context());
  // The new effect's start may have reset this counter, which then has no
  // place to keep it.
  if (!Live()) {
    if (handle) handle->Remove();
    return false;
  }
  slot = std::move(handle);
  return true;
}

void CounterAccumulationTrigger::EffectInsBase::AddCount() {
  std::shared_ptr<EffectHandle> pin;
  Count(pin);
}

void CounterAccumulationTrigger::EffectInsBase::Count(std::shared_ptr<EffectHandle>& pin) {
  if (!Live()) return;
  const CounterAccumulationTrigger& config = Config();
  const std::int32_t perLayer = EffectInt(config.addCounterCount.GetFloat(Context()));
  ++m_counter;
  if (perLayer >= 1 && m_counter < perLayer) return;
  // From here effects change, and may remove the one holding this counter.
  pin = Pin();
  m_counter = 0;
  ++m_layerCount;
  const std::int32_t max = EffectInt(config.maxLayerCount.GetFloat(Context()));
  if (max >= 1 && m_layerCount > max) {
    if (config.isResetLayer) {
      m_layerCount = 1;
    } else {
      m_layerCount = max;
      if (config.noReTiggerMaxLayer) return;
    }
  }
  Context().SetData(CounterContext{m_layerCount});
  const bool hasLayerEffect =
      m_layerCount >= 1 && config.selfEffects.size() >= static_cast<std::size_t>(m_layerCount);
  if (!Switch(m_currentLayerEffect, hasLayerEffect ? &config.selfEffects[m_layerCount - 1] : nullptr)) return;
  if (!Switch(m_maxCommonEffect, m_layerCount == max ? &config.maxLayerEffect : nullptr)) return;
  if (!Switch(m_currentCommonEffect, config.commonEffect.IsValid() ? &config.commonEffect : nullptr)) return;
  OnAddLayer();
}

void CounterAccumulationTrigger::EffectInsBase::AddCountFor(GameEntity* target) {
  // Declared first: it keeps the context alive until the target is put back.
  std::shared_ptr<EffectHandle> pin;
  InvokeContext& context = Context();
  GameEntity* previous = context.currentTarget();
  context.SetCurrentTarget(target);
  Count(pin);
  context.SetCurrentTarget(previous);
}

void CounterAccumulationTrigger::EffectInsBase::AddCountFor(const AgentRef& target) {
  if (!Live()) return;
  // A count without expressions reads nothing of the context, so it may be
  // taken before the target is set.
  const FloatValueSelector& perLayer = Config().addCounterCount;
  if (perLayer.expressions.empty()) {
    const std::int32_t n = EffectInt(perLayer.GetFloat(Context()));
    if (n >= 1 && m_counter + 1 < n) {
      ++m_counter;
      return;
    }
  }
  AddCountFor(target.Get());
}

void CounterAccumulationTrigger::EffectInsBase::Reset() {
  m_counter = 0;
  m_layerCount = 0;
  RemoveHandle(m_currentLayerEffect);
  RemoveHandle(m_currentCommonEffect);
  RemoveHandle(m_maxCommonEffect);
  if (effectHandle != nullptr) Context().SetData(CounterContext{0});
}

void MakeDamageCounterTrigger::EffectIns::OnEvent(const AfterMakeDamageEvent& damage) {
  if (!Live() || !config->damageFilter.Check(damage.damage)) return;
  AddCountFor(damage.target);
}

void AttackCounterTrigger::EffectIns::OnEvent(const AttackEvent& attack) {
  if (!Live()) return;
  AgentEntity* target = attack.target.Get();
  if (!config->attackFilter.Check(attack.attackResult)) return;
  if (config->targetFilter && !config->targetFilter->FilterAgent(target, Context())) return;
  if (config->changeTargetToReset) {
    const std::uint32_t id = target ? target->entityId() : GameEntity::Empty;
    if (id != lastTarget) {
      Reset();
      lastTarget = id;
    }
  }
  AddCountFor(target);
}

void ReleaseAbilityCounterTrigger::EffectIns::OnEvent(const FinishReleseAbilityEvent& release) {
  const ReleasableAbility* ability = release.ability.Get();
  if (!Live() || !release.finish || ability == nullptr) return;
  if (!config->releasableAbilityFilter.Check(*ability)) return;
  AddCount();
}

float AccumulatedLayerCountFloatGetter::GetFloat(const InvokeContext& context) {
  CounterAccumulationTrigger::CounterContext counter;
  if (context.GetData(counter)) return static_cast<float>(counter.layerCount);
  return static_cast<float>(defultValue);
}

}  // namespace GameLogic
