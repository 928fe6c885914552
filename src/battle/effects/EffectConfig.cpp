/*
 * Resolves which item or effect config a reference stands for, and tests counting rules. Both
 * lookups share one precedence: a positive index goes to the context's variable configs, then
 * comes a shared asset, then the inline value. A source that is chosen but empty gives null, with
 * no fallback to the next.
 */
#include "battle/effects/EffectConfig.h"

namespace GameLogic {

namespace {

template <class T>
std::shared_ptr<T> FirstVariable(const InvokeContext& context) {
  VariableConfigContext configs;
  if (!context.GetData(configs)) return nullptr;
  return configs.GetConfig<T>();
}

}  // namespace

IEntityEffectItem* EntityEffectItemConfig::GameEffect(const InvokeContext& context) const {
  if (index > 0) {
    // Any positive index takes the first reference of the variables.
    const auto reference = FirstVariable<EntityEffectItemReference>(context);
    return reference ? reference->effect.get() : nullptr;
  }
  if (effectAsset) return effectAsset->effect.get();
  return effect.get();
}

bool EntityEffectConfig::IsValid() const {
  return !effects.empty() || startAction.IsValid() || finishAction.IsValid() || (vfx && vfx->IsValid());
}

void EntityEffectConfig::AddEntityEffectItem(std::shared_ptr<IEntityEffectItem> item) {
  EntityEffectItemConfig slot;
  slot.effect = std::move(item);
  effects.push_back(std::move(slot));
}

std::shared_ptr<EntityEffectConfig> EntityEffect::GetEntityEffectConfig(const InvokeContext& context) const {
  if (index > 0) {
    const auto asset = FirstVariable<EffectConfigAsset>(context);
    return asset ? asset->effect.shared() : nullptr;
  }
  if (configAsset) return configAsset->effect.shared();
  return config.shared();
}

bool EntityEffect::IsValid() const {
  if (index > 0) return true;
  const EntityEffectConfig* chosen = configAsset ? configAsset->effect.get() : config.get();
  return chosen != nullptr && chosen->IsValid();
}

// Only the inline config grows; a positive index or a set configAsset still wins at lookup.
void EntityEffect::AddEntityEffectItem(std::shared_ptr<IEntityEffectItem> item) {
  if (!config) config = std::make_shared<EntityEffectConfig>();
  config->AddEntityEffectItem(std::move(item));
}

// The counter advances even when the check fails, and a zero field switches its test off. Starting
// from 0 with count 3, countLimit 6 and periodicCount 2, only calls 4 and 6 pass: the period is
// measured from zero, not from count.
bool EntityEffectCounter::Check(std::int32_t& counter) const {
  const std::int32_t n = ++counter;
  if (count > 0 && n < count) return false;
  if (countLimit > 0 && n > countLimit) return false;
  if (n <= 0) return true;
  return !(periodicCount > 0 && n % periodicCount != 0);
}

}  // namespace GameLogic
