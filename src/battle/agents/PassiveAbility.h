// A passive ability: a component that keeps one authored effect switched on
// for as long as it is learned and active. The agent's DisablePassiveSkill
// flag switches every passive of the agent off and on again through the
// AbilityManager. The config is shared content held by shared reference; the
// component owns its context and the handle of the effect. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/agents/ReleasableAbility.h"

namespace GameLogic {

// Authored: one passive skill.
class PassiveAbilityConfigAsset : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  // The identity the level rule compares; with `level` it decides whether a
  // new passive of the same id is learned.
  std::string abilityId;
  std::int32_t level = 0;
  EntityEffect effect;
  float damageCoefficient = 1.0f;
  std::vector<FloatVariable> variables;
  std::vector<ConfigAssetVariable> variableConfigs;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("abilityId", self.abilityId);
    v("level", self.level);
    v("effect", self.effect);
    v("damageCoefficient", self.damageCoefficient);
    v("variables", self.variables);
    v("variableConfigs", self.variableConfigs);
  }
};

class PassiveAbility : public AgentAbility {
 public:
  bool actived = false;

  // An AbilityConfigArg<PassiveAbilityConfigAsset>; anything else leaves the
  // ability without config, with an error entry. Activates nothing.
  void SetConfig(const IBehaviorConfig& config) override;
  void SetConfig(std::shared_ptr<const PassiveAbilityConfigAsset> config);
  const std::shared_ptr<const PassiveAbilityConfigAsset>& config() const { return m_config; }
  const std::shared_ptr<EffectHandle>& effect() const { return m_effect; }

  void Active();
  void DisActive();

 protected:
  void DisposeBahevior() override;

 private:
  std::shared_ptr<const PassiveAbilityConfigAsset> m_config;
  InvokeContext m_abilityContext;
  std::shared_ptr<EffectHandle> m_effect;
};

// Authored: which passives an agent filter looks for.
struct PassiveAbilityFilter {
  // Compared with the config's abilityId.
  std::string abilityName;
  fw::AssetRef<PassiveAbilityConfigAsset> abilityAsset;

  bool Check(const PassiveAbility& passive) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("abilityName", self.abilityName);
    v("abilityAsset", self.abilityAsset);
  }
};

}  // namespace GameLogic

FW_TYPE_KEY(platform::engine::ObjectRef<GameLogic::PassiveAbility>, "GameLogic.PassiveAbility");
