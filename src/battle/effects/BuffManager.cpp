/*
 * Keeps an agent's buffs in two views, one list in order of adding and one grouped by config,
 * which adding and removing change together. An add passes the refusal checks, then the stacking
 * rule, then lists the buff, activates its effect, starts its timer and announces it. However a
 * buff ends, by timer, by its effect or by a direct call, it comes through RemoveBuff, which
 * unlists it before any hook runs. Hooks may therefore call back into the manager at those points.
 */
#include "battle/effects/BuffManager.h"

#include <algorithm>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/ScratchSnapshot.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "framework/containers/BlockPool.h"

namespace GameLogic {

namespace {

// The list holds shared pointers, so the buffs of the last query stay alive until the next refill.
std::vector<BuffManager::BuffPtr>& TempBuffs() {
  static std::vector<BuffManager::BuffPtr> temp;
  return temp;
}

// The end of a timed buff. Weak: a pending duration neither keeps the buff
// alive nor reaches a freed one. A weak reference is no plain value, so the
// task keeps this out of line: from the pool, since every timed buff makes one.
struct RemoveWhenDue : fw::Pooled {
  std::weak_ptr<Buff> buff;
  void operator()() const {
    // A buff that was removed early but is still held elsewhere is harmless here: RemoveBuff no
    // longer finds it and returns.
    if (auto held = buff.lock()) held->Remove();
  }
};

}  // namespace

BuffManager::Copies* BuffManager::FindCopies(const BuffConfigAsset* config) {
  const auto it = m_buffs.find(config);
  return it == m_buffs.end() ? nullptr : &it->second;
}

BuffManager::BuffPtr BuffManager::AddBuff(const std::shared_ptr<BuffConfigAsset>& config, float duration,
                                          InvokeContext& context) {
  AgentEntity* host = hostAgent();
  if (!config || host == nullptr || host->IsDead() || CheckImmune(*config)) return nullptr;
  Copies& copies = m_buffs[config.get()];
  // The entry shares ownership of the config, so the raw pointer used as its key cannot be freed
  // and reused by another config.
  if (!copies.config) copies.config = config;
  if (config->superposition) {
    // With a maxCount of 3 the fourth copy is refused; 0 or less sets no limit.
    if (config->maxCount > 0 && static_cast<std::int32_t>(copies.buffs.size()) >= config->maxCount) return nullptr;
  } else if (duration > 0.0f && !copies.buffs.empty()) {
    // The running copy gets the new duration instead of a second copy being added. Callers receive
    // null here just as for a refusal.
    for (const BuffPtr& copy : copies.buffs) copy->autoDisableTask.ResetTime(duration);
    return nullptr;
  }
  GameWorld* world = host->world();
  LocalBattleLog* log = world ? world->battleLog() : nullptr;
  if (log) log->PushLogFormat("PushLogFormat begore AddBuff {0} {1}", host->entityId(), config->buffName);
  auto buff = fw::MakePooled<Buff>(host, config);
  buff->sourceEntity = context.hostEntity();
  InvokeContext child = InvokeContext::FromParent(context);
  // The config's variables go on the child context, which only the buff's own effect is activated
  // with.
  if (!config->variables.empty()) child.SetData(CoefficientContext{config->variables});
  // Both lists are filled before the effect starts, so an effect that counts, finds or removes
  // this buff while activating already meets it.
  copies.buffs.push_back(buff);
  m_allBuffs.push_back(buff);
  buff->ActiveEffects(child);
  // A duration of 0 or less starts no timer; such a buff lasts until something else removes it.
  if (duration > 0.0f && host->timer() != nullptr) {
    buff->autoDisableTask = host->timer()->AddDelayAction(duration, 0.0f, RemoveWhenDue{{}, buff});
  }
  if (world) world->worldEventManager().DispatchAgentEvent(host, AgentEvent::AddBuff, AddBuffEvent{buff});
  if (LocalBattleLog* after = world ? world->battleLog() : nullptr) after->OnAddBuff(host, *buff);
  return buff;
}

BuffManager::BuffPtr BuffManager::AddBuff(const std::shared_ptr<BuffConfigAsset>& config, float duration,
                                          InvokeContext& context, const AddBuffArg* arg) {
  if (arg == nullptr) return AddBuff(config, duration, context);
  const float maxCount = arg->maxCount.GetFloat(context);
  // +inf, NaN and anything that truncates below 1 set no limit.
  if (!(maxCount >= 1.0f) || std::isinf(maxCount)) return AddBuff(config, duration, context);
  const std::int32_t limit = EffectInt(maxCount);
  // This limit comes on top of the config's own maxCount, which the plain AddBuff still checks.
  if (config && GetBuffCount(config.get()) >= limit) return nullptr;
  BuffPtr buff = AddBuff(config, duration, context);
  // Only the add that reaches the limit starts the extra effect: with a limit of 3 that is the
  // third copy. If one copy then goes, the next successful add reaches 3 again and starts it anew.
  if (!buff || !arg->maxCountEffect || GetBuffCount(config.get()) != limit) return buff;
  AgentEntity* host = hostAgent();
  EffectManager* effects = host ? host->buffEffectManager() : nullptr;
  std::shared_ptr<EffectHandle> handle = effects ? effects->ActiveEffect(arg->maxCountEffect.shared(), context) : nullptr;
  if (Copies* copies = FindCopies(config.get())) {
    // All copies share the one handle, so the removal of whichever copy goes first ends the
    // max-count effect.
    for (const BuffPtr& copy : copies->buffs) copy->maxEffectHandle = handle;
  }
  return buff;
}

void BuffManager::RemoveBuff(Buff* buff) {
  if (buff == nullptr) return;
  Copies* copies = FindCopies(buff->buffConfig().get());
  if (copies == nullptr) return;
  const auto same = [buff](const BuffPtr& b) { return b.get() == buff; };
  const auto it = std::find_if(copies->buffs.begin(), copies->buffs.end(), same);
  if (it == copies->buffs.end()) return;
  // Held here: the lists were its owners.
  const BuffPtr held = *it;
  // Unlisted before DisableEffects, because ending the effect can call Remove on this same buff;
  // that nested call must find nothing and return.
  copies->buffs.erase(it);
  std::erase_if(m_allBuffs, same);
  held->DisableEffects();
  if (const auto handle = std::exchange(held->maxEffectHandle, nullptr)) handle->Remove();
}

void BuffManager::RemoveAllBuffs() {
  if (!m_allBuffs.empty()) {
    // Straight here rather than through Buff::Remove, which a disposed host
    // would turn away and leave every buff behind.
    const ScratchSnapshot<BuffPtr> snapshot(m_allBuffs);
    // A hook may already have removed a later buff of the snapshot; RemoveBuff then does nothing
    // for it.
    for (const BuffPtr& buff : snapshot) RemoveBuff(buff.get());
  }
  // Every buff listed at the start is gone by now, so whatever remains was added by a hook during
  // the walk.
  if (!m_allBuffs.empty()) GameDebug::ErrorLog("BuffManager can not add buff to dead agent");
  m_allBuffs.clear();
  m_buffImmunes.clear();
}

const std::vector<BuffManager::BuffPtr>& BuffManager::GetAllBuffs() const {
  std::vector<BuffPtr>& temp = TempBuffs();
  temp.assign(m_allBuffs.begin(), m_allBuffs.end());
  return temp;
}

const std::vector<BuffManager::BuffPtr>& BuffManager::GetBuffs(const BuffFilter& filter) const {
  std::vector<BuffPtr>& temp = TempBuffs();
  temp.clear();
  for (const BuffPtr& buff : m_allBuffs) {
    if (filter.IsMatch(*buff->buffConfig())) temp.push_back(buff);
  }
  return temp;
}

Buff* BuffManager::GetBuffByName(const std::string& name) const {
  // Without this an empty name would find the first buff whose config has no name.
  if (name.empty()) return nullptr;
  for (const BuffPtr& buff : m_allBuffs) {
    if (buff->buffConfig()->buffName == name) return buff.get();
  }
  return nullptr;
}

std::int32_t BuffManager::GetBuffCount(const BuffConfigAsset* config) const {
  // Configs are compared by identity, so two assets with the same name are counted apart; null
  // counts 0.
  return static_cast<std::int32_t>(
      std::count_if(m_allBuffs.begin(), m_allBuffs.end(), [config](const BuffPtr& b) { return b->buffConfig().get() == config; }));
}

Buff* BuffManager::FindSameBuff(const BuffConfigAsset* config) const {
  for (const BuffPtr& buff : m_allBuffs) {
    // Adds append and removals keep the order, so this is the oldest remaining copy.
    if (buff->buffConfig().get() == config) return buff.get();
  }
  return nullptr;
}

bool BuffManager::CheckImmune(const BuffConfigAsset& config) const {
  const AgentEntity* host = hostAgent();
  // An invincible host refuses by effect type or by flag: a Positive buff of type 2 (Control) is
  // refused, while a Positive one of type 1 (Property) goes on to the filters.
  if (host && host->CheackFlagState(AgentFlagState::Invincible) &&
      (config.buffEffectType == BuffEffectType::Nagtive || config.HasType(BuffType::Control) ||
       config.HasType(BuffType::Root))) {
    return true;
  }
  return std::any_of(m_buffImmunes.begin(), m_buffImmunes.end(),
                     [&](const auto& filter) { return filter->IsMatch(config); });
}

void BuffManager::AddBuffImmune(std::shared_ptr<const BuffFilter> filter) {
  // Null is dropped here because CheckImmune dereferences each entry. Storing a filter removes no
  // buff that is already listed; it only affects later adds.
  if (filter) m_buffImmunes.push_back(std::move(filter));
}

void BuffManager::RemoveBuffImmune(const BuffFilter* filter) {
  const auto it = std::find_if(m_buffImmunes.begin(), m_buffImmunes.end(),
                               [filter](const auto& f) { return f.get() == filter; });
  // Erases a single entry, matched by identity: a filter added twice still protects after one
  // removal.
  if (it != m_buffImmunes.end()) m_buffImmunes.erase(it);
}

void BuffManager::DisposeBahevior() {
  // Buffs end before the base part is disposed, so the hooks they run still meet an undisposed
  // component.
  RemoveAllBuffs();
  AgentBehavior::DisposeBahevior();
}

}  // namespace GameLogic
