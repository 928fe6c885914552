/*
 * Builds a fresh agent config from an authored NPC asset, integrates an animation curve
 * numerically and registers the level, NPC and arm assets by name.
 */
#include "battle/level/NpcConfigAsset.h"

#include "battle/agents/AgentAI.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectConfig.h"
#include "battle/level/GameLevel.h"

namespace GameLogic {

// Each call returns a separate config, so adding to one config's lists leaves the asset's own
// lists alone; radius and characterConfigName are not carried over.
std::shared_ptr<AgentConfig> NpcConfigAsset::CraeteAgentConfig() const {
  auto config = std::make_shared<AgentConfig>();
  config->characterConfig = characterConfig.shared();
  config->viewDistance = viewDistance;
  config->properties = propertyConfig.GetProperties();
  // New lists of the shared entries; the agent config keeps its own AI config.
  config->behaviors.releasableabilityList = behaviors.releasableabilityList;
  config->behaviors.passiveAbilityList = behaviors.passiveAbilityList;
  config->behaviors.effects = behaviors.effects;
  config->behaviors.buffs = behaviors.buffs;
  return config;
}

float ArmAttackConfigAsset::GetCurveIntegral(const platform::engine::AnimationCurve& curve, float timeScale,
                                             float accuracy) {
  if (curve.keys.empty()) return 0.0f;
  const float step = accuracy > 0.0f ? accuracy : 0.001f;
  // The range ends at the last key, so the keys must be in time order; a negative end skips the
  // loop and gives 0.
  const float end = curve.keys.back().time;
  float sum = 0.0f;
  for (float t = 0.0f; t <= end;) {
    sum += step * curve.Evaluate(t) / timeScale;
    const float next = t + step;
    // With a step of 0.001, t sticks at 32768, where neighbouring floats lie about 0.004 apart and
    // t + step rounds back to t.
    if (!(next > t)) break;
    t = next;
  }
  return sum;
}

void RegisterLevelConfigClasses() {
  fw::ClassRegistry::Register<LevelConfigAsset, GameConfigAsset>("GameLogic.LevelConfigAsset");
  fw::ClassRegistry::Register<NpcConfigAsset, GameConfigAsset>("GameLogic.NpcConfigAsset");
  fw::ClassRegistry::Register<ArmAttackConfigAsset, GameConfigAsset>("GameLogic.ArmAttackConfigAsset");
}

}  // namespace GameLogic
