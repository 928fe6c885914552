/*
 * Ties one effect to an on/off switch. SetConfig prepares the config and context but starts
 * nothing; Active starts the effect with them and keeps its handle, and DisActive removes it
 * through that handle. SetConfig therefore has to come before Active.
 */
#include "battle/agents/PassiveAbility.h"

#include "battle/agents/AgentEntity.h"
#include "battle/effects/EffectHandle.h"
#include "battle/effects/EffectManager.h"

namespace GameLogic {

void PassiveAbility::SetConfig(const IBehaviorConfig& config) {
  SetConfig(ConfigOf<PassiveAbilityConfigAsset>(config, "PassiveAbility.SetConfig"));
}

void PassiveAbility::SetConfig(std::shared_ptr<const PassiveAbilityConfigAsset> config) {
  AgentEntity* agent = hostAgent();
  if (agent == nullptr || !config) return;
  m_config = std::move(config);
  m_abilityContext =
      MakeAbilityContext(agent, m_config->damageCoefficient, m_config->variables, m_config->variableConfigs);
  // Lets code that receives the context get back to this ability.
  m_abilityContext.SetData(platform::engine::ObjectRef<PassiveAbility>(this));
}

void PassiveAbility::Active() {
  // A repeated call must not start a second effect, as m_effect holds only one handle.
  if (actived) return;
  actived = true;
  AgentEntity* agent = hostAgent();
  EffectManager* effects = agent && m_config ? agent->buffEffectManager() : nullptr;
  if (effects) m_effect = effects->ActiveEffect(m_config->effect, m_abilityContext);
}

void PassiveAbility::DisActive() {
  if (!actived) return;
  actived = false;
  if (!m_effect) return;
  // The flag and the member are cleared before Remove, so a call back into DisActive during
  // removal does nothing.
  const std::shared_ptr<EffectHandle> taken = std::move(m_effect);
  m_effect.reset();
  taken->Remove();
}

void PassiveAbility::DisposeBahevior() {
  DisActive();
  AgentAbility::DisposeBahevior();
}

bool PassiveAbilityFilter::Check(const PassiveAbility& passive) const {
  const auto& config = passive.config();
  // An unset criterion is skipped, so an empty filter matches every passive; when both are set,
  // both must match.
  if (abilityAsset && abilityAsset.get() != config.get()) return false;
  if (!abilityName.empty() && (!config || config->abilityId != abilityName)) return false;
  return true;
}

}  // namespace GameLogic
