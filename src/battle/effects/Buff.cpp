/*
 * Runs one applied buff from activation to its end, and answers questions about configs, filters
 * and copy counts. The end can start on either side: Remove goes through the carrier's
 * BuffManager, which unlists the buff and then calls DisableEffects, while an effect that ends by
 * itself calls Remove through its OnRemoveEvent. The active flag and the emptied handle let both
 * paths meet without ending the buff twice.
 */
#include "battle/effects/Buff.h"

#include <algorithm>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"

namespace GameLogic {

bool BuffFilter::IsMatch(const BuffConfigAsset& config) const {
  // Tested as flags: a filter of 6 matches a config of 2, because 2 & 6 is 2. A filter field left
  // at 0, None or empty never matches, even when the config leaves the same field unset.
  if ((config.buffType & buffType) != 0) return true;
  if (buffEffectType != BuffEffectType::None && buffEffectType == config.buffEffectType) return true;
  if (!name.empty() && name == config.buffName) return true;
  return std::any_of(buffs.begin(), buffs.end(), [&](const auto& b) { return b.get() == &config; });
}

namespace {

// Fills an empty cache from the configs that pass; a filled one is kept.
template <class Pass>
const std::vector<BuffConfigAsset*>& Cached(std::vector<BuffConfigAsset*>& cache,
                                            const std::vector<fw::AssetRef<BuffConfigAsset>>& configs, Pass pass) {
  if (!cache.empty()) return cache;
  for (const auto& config : configs) {
    if (pass(config.get())) cache.push_back(config.get());
  }
  return cache;
}

}  // namespace

const std::vector<BuffConfigAsset*>& BuffConfigMap::GetAllPositiveBuffs() {
  return Cached(m_positiveBuffs, configs,
                [](const BuffConfigAsset* c) { return c && c->buffEffectType == BuffEffectType::Positive; });
}

const std::vector<BuffConfigAsset*>& BuffConfigMap::GetAllNagtiveBuffs() {
  return Cached(m_nagetiveBuffs, configs,
                [](const BuffConfigAsset* c) { return c && c->buffEffectType == BuffEffectType::Nagtive; });
}

const std::vector<BuffConfigAsset*>& BuffConfigMap::GetAllBuffs() {
  return Cached(m_allBuffs, configs, [](const BuffConfigAsset*) { return true; });
}

Buff::Buff(AgentEntity* hostAgent_, std::shared_ptr<BuffConfigAsset> config)
    : m_hostAgent(hostAgent_), m_world(hostAgent_ ? hostAgent_->world() : nullptr), m_buffConfig(std::move(config)) {}

AgentEntity* Buff::hostAgent() const {
  AgentEntity* host = m_hostAgent.Get();
  return host && !host->isDestried() ? host : nullptr;
}

void Buff::Remove() {
  AgentEntity* host = hostAgent();
  BuffManager* manager = host ? host->FindBuffManager() : nullptr;
  if (manager != nullptr) manager->RemoveBuff(this);
}

void Buff::ActiveEffects(InvokeContext& context) {
  if (m_isActived) return;
  // Set before the early returns, so a buff without an effect still counts as active and
  // DisableEffects later runs its callbacks and event.
  m_isActived = true;
  AgentEntity* host = hostAgent();
  if (!m_buffConfig->effect || host == nullptr) return;
  EffectManager* effects = host->buffEffectManager();
  if (effects == nullptr) return;
  m_effectHandle = effects->ActiveEffect(m_buffConfig->effect.shared(), context);
  // Weak: the effect must not keep a removed buff alive.
  if (m_effectHandle) {
    m_effectHandle->OnRemoveEvent.Add(fw::Delegate<void(EffectHandle*)>::Keyed(
        {this, 0}, [weak = weak_from_this()](EffectHandle* handle) {
          if (auto buff = weak.lock()) buff->OnEffectRemove(handle);
        }));
  }
}

void Buff::OnEffectRemove(EffectHandle*) { Remove(); }

void Buff::RemoveOnDisableEvent(const fw::Delegate<void(Buff*)>& callback) {
  const auto it = std::find(m_onDisableEvent.rbegin(), m_onDisableEvent.rend(), callback);
  // Drops only the latest equal callback: of A, B, A the last A goes. Stepping the reverse
  // iterator once before base() yields the forward iterator to that same element.
  if (it != m_onDisableEvent.rend()) m_onDisableEvent.erase(std::next(it).base());
}

void Buff::DisableEffects() {
  if (!m_isActived) return;
  m_isActived = false;
  // Keeps the buff alive through the hooks below; it must already be owned by a shared pointer.
  const auto self = shared_from_this();
  // Emptied before the call, since removing the effect can lead back to this buff through
  // OnRemoveEvent.
  if (const auto handle = std::exchange(m_effectHandle, nullptr)) handle->Remove();
  autoDisableTask.Cancel();
  // Moved out first, so a callback that adds or removes callbacks does not disturb this walk.
  for (const auto& callback : std::exchange(m_onDisableEvent, {})) callback(this);
  if (m_world != nullptr) {
    // The host passed here is null once the carrier is disposed, while the world was stored at
    // construction.
    m_world->worldEventManager().DispatchAgentEvent(hostAgent(), AgentEvent::RemoveBuff, RemoveBuffEvent{self});
  }
}

Buff* BuffSelector::GetBuff(const InvokeContext& context) const {
  AgentEntity* agent = target.GetAgent(context);
  BuffManager* buffs = agent ? agent->FindBuffManager() : nullptr;
  return buffs ? buffs->FindSameBuff(buffAsset.get()) : nullptr;
}

float BuffCountFloatGetter::GetFloat(const InvokeContext& context) {
  if (currentEffect) {
    const auto& effect = context.currentEffect();
    GameEntity* host = context.hostEntity();
    EffectManager* effects = host ? host->FindEffectManager() : nullptr;
    if (!effect || effects == nullptr) return 0.0f;
    return static_cast<float>(effects->GetEffectCount(effect->effectConfig().get()));
  }
  // One found copy supplies both the config and the carrier to count on: three copies give 3.0,
  // none gives 0.
  Buff* found = buff.GetBuff(context);
  AgentEntity* host = found ? found->hostAgent() : nullptr;
  BuffManager* buffs = host ? host->FindBuffManager() : nullptr;
  return buffs ? static_cast<float>(buffs->GetBuffCount(found->buffConfig().get())) : 0.0f;
}

}  // namespace GameLogic
