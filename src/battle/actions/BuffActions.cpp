/*
 * Each action resolves its target and duration through the context, then passes the config on to
 * the target's buff or effect manager. Random picks gather candidates first, draw one index and
 * act only on the drawn entry. Starting or removing something can re-enter this code, so results
 * are taken out of shared scratch storage before the call that could refill it. Selectors that
 * yield nothing end a run early without an error.
 */
#include "battle/actions/BuffActions.h"

#include <memory>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "config/GameLogicClass.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/ScratchSnapshot.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameWorld.h"

namespace GameLogic {

namespace {

// A draw in [0, count) from the world; 0 without one.
std::int32_t DrawIndex(GameWorld* world, std::size_t count) {
  // Callers rule out an empty list beforehand, since the result is used directly as an index: with
  // 3 entries it is 0, 1 or 2, and index 0 must exist even when there is no world.
  return world ? world->GetRandom(0, static_cast<std::int32_t>(count)) : 0;
}

// Returns a pointer to a list the catalogue owns, never null. Types other than the two named ones,
// None included, get the whole catalogue.
const std::vector<BuffConfigAsset*>* CandidatePool(BuffConfigMap& catalogue, BuffEffectType type) {
  switch (type) {
    case BuffEffectType::Nagtive:
      return &catalogue.GetAllNagtiveBuffs();
    case BuffEffectType::Positive:
      return &catalogue.GetAllPositiveBuffs();
    default:
      return &catalogue.GetAllBuffs();
  }
}

// The catalogue's own shared pointer to an entry, so the buff keeps its config.
std::shared_ptr<BuffConfigAsset> CatalogueEntry(const BuffConfigMap& catalogue, const BuffConfigAsset* config) {
  // Matches by address, so only the very object listed in the catalogue is found; a null config
  // gives a null pointer back.
  if (config == nullptr) return nullptr;
  for (const auto& entry : catalogue.configs) {
    if (entry.get() == config) return entry.shared();
  }
  return nullptr;
}

}  // namespace

void AddBuffAction::Run(InvokeContext& context) {
  if (!buff) return;
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  const float time = duration.GetFloat(context);
  // Passes the address of this action's own `arg`, not a copy made for the run.
  if (BuffManager* manager = agent->buffManager()) manager->AddBuff(buff.shared(), time, context, &arg);
}

void AddEffecAction::Run(InvokeContext& context) {
  GameEntity* entity = target.GetEntity(context);
  if (entity == nullptr) return;
  // Read before the effect starts, so nothing the starting effect writes to the context can alter
  // this duration.
  const float time = duration.GetFloat(context);
  EffectManager* manager = entity->buffEffectManager();
  if (manager == nullptr) return;
  std::shared_ptr<EffectHandle> handle = manager->ActiveEffect(effect, context);
  // At 0 or below the handle keeps whatever lifetime it was started with.
  if (handle && time > 0.0f) handle->SetDuration(time);
}

void RandomAddBuffCmdAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  const float time = duration.GetFloat(context);
  // Only negative values stop here; a duration of 0 goes on to the manager as it is.
  if (time < 0.0f) return;
  GameWorld* world = agent->world();
  const ConfigManager* configs = world ? world->configs() : nullptr;
  BuffConfigMap* catalogue = configs ? configs->buffConfigs() : nullptr;
  BuffManager* manager = agent->buffManager();
  if (catalogue == nullptr || manager == nullptr) return;

  // Kept between runs so a warm run allocates nothing; filled and read before
  // the add, which may run this action again.
  static std::vector<BuffConfigAsset*> candidates;
  // What an earlier run left behind is dropped unread, so stale config pointers are never
  // followed.
  candidates.clear();
  for (BuffConfigAsset* config : *CandidatePool(*catalogue, buffEffectType)) {
    // An empty catalogue slot stays a candidate: the manager refuses it.
    if (config != nullptr) {
      // Each switch removes entries on its own, and one hit is enough. Two buffs can share a name
      // yet be different configs, so the name check and the same-buff check are not
      // interchangeable.
      if (excludeImmunedBuff && manager->CheckImmune(*config)) continue;
      if (excludeSameNameBuff && manager->GetBuffByName(config->buffName) != nullptr) continue;
      if (excludeSameBuff && manager->FindSameBuff(config) != nullptr) continue;
    }
    candidates.push_back(config);
  }
  if (candidates.empty()) return;
  // The drawn pointer is copied into a local because the add below may re-enter and refill
  // `candidates`; a reference into the vector would then dangle.
  const BuffConfigAsset* chosen = candidates[static_cast<std::size_t>(DrawIndex(agent->world(), candidates.size()))];
  // If the draw hit an empty slot, the lookup returns null and the manager receives null.
  manager->AddBuff(CatalogueEntry(*catalogue, chosen), time, context, &arg);
}

void RandomAddBuffInRangeCommandAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr || effects.empty()) return;
  const float time = duration.GetFloat(context);
  // Written as a negation so that NaN is rejected along with 0 and negative values; the timer
  // needs a real delay.
  if (!(time > 0.0f)) return;
  // Refers to the action's own list rather than to shared scratch storage, so a nested run of this
  // action leaves it intact.
  const EntityEffect& chosen = effects[static_cast<std::size_t>(DrawIndex(agent->world(), effects.size()))];
  EffectManager* manager = agent->buffEffectManager();
  std::shared_ptr<EffectHandle> handle = manager ? manager->ActiveEffect(chosen, context) : nullptr;
  Timer* timer = agent->timer();
  if (timer == nullptr) return;
  // Weak: the removal neither keeps the effect alive nor reaches a freed one;
  // the agent's timer goes with the agent.
  timer->AddDelayAction(time, 0.0f, [weak = std::weak_ptr<EffectHandle>(handle)] {
    // The lock fails when the effect ended earlier or when none was started, and the delayed call
    // then does nothing.
    if (auto live = weak.lock()) live->Remove();
  });
}

void RandomRemoveBuffCmdAction::Run(InvokeContext& context) {
  std::shared_ptr<Buff> picked;
  AgentEntity* agent = target.GetAgent(context);
  BuffManager* manager = agent ? agent->FindBuffManager() : nullptr;
  if (manager != nullptr) {
    // Holds shared pointers and outlives the run, so it is cleared again after the draw; otherwise
    // every matched buff would be kept alive until the next run.
    static std::vector<std::shared_ptr<Buff>> matches;
    matches.clear();
    for (const auto& buff : manager->GetAllBuffs()) {
      if (buff->buffConfig() && buffFilter.IsMatch(*buff->buffConfig())) matches.push_back(buff);
    }
    // Copies the shared pointer out, which keeps the picked buff alive through its own removal.
    if (!matches.empty()) picked = matches[static_cast<std::size_t>(DrawIndex(agent->world(), matches.size()))];
    matches.clear();
  }
  if (!picked) {
    // Also reached without an agent or a buff manager, so a later reader finds -1 rather than a
    // value left by an earlier run.
    if (!leftTimeToVariable.empty()) context.SetValue(leftTimeToVariable, GameDataValue(std::int32_t{-1}));
    return;
  }
  // The left time is read before the removal, while the buff is still running.
  if (!leftTimeToVariable.empty()) context.SetValue(leftTimeToVariable, GameDataValue(picked->GetLeftTime()));
  picked->Remove();
}

void RemoveBuffAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  BuffManager* manager = agent ? agent->FindBuffManager() : nullptr;
  if (manager == nullptr) return;
  // Iterates a copy because removing a buff can change the manager's list; the shared pointers
  // keep each entry valid until the loop is done.
  const ScratchSnapshot<std::shared_ptr<Buff>> matches(manager->GetBuffs(buffFilter));
  for (const auto& buff : matches) buff->Remove();
}

void RemoveCurrentEffectAction::Run(InvokeContext& context) {
  // The local shared pointer keeps the handle alive while it removes itself, even if the context
  // or manager lets go of it.
  const std::shared_ptr<EffectHandle> current = context.currentEffect();
  if (!current) return;
  // Taken first: disabling a handle lets go of its parent link.
  const std::shared_ptr<EffectHandle> parent = includeParentBuff ? current->parent() : nullptr;
  current->Remove();
  if (parent) parent->Remove();
}

void ToAllAgentEffectCommandAction::Run(InvokeContext& context) {
  GameWorld* world = context.world();
  AgentManager* agents = world ? world->agentManager() : nullptr;
  if (agents == nullptr) return;
  const ScratchSnapshot<AgentEntity*> live(agents->GetAllAgentsList());
  float served = 0.0f;
  for (AgentEntity* agent : live) {
    // The filter runs just before each agent is served, so effects started on earlier agents can
    // influence whether later ones match.
    if (!agentFilterArg.FilterAgent(agent, context)) continue;
    EffectManager* manager = agent->buffEffectManager();
    std::shared_ptr<EffectHandle> handle = manager ? manager->ActiveEffect(effect, context) : nullptr;
    if (handle && duration > 0.0f) handle->SetDuration(duration);
    // Counts accepted agents, even those on which no effect started. The limit is compared as a
    // float after each one: a limit of 2.5 goes on at 1 and 2 and stops at 3, so three agents are
    // served.
    served += 1.0f;
    if (countLimit > 0.0f && served >= countLimit) break;
  }
}

// The registered names are plain strings, independent of the class names; renaming a class does
// not change its key.
void RegisterBuffActions() {
  RegisterGameLogicClass<AddBuffAction, IRunableAction>("AddBuffAction");
  RegisterGameLogicClass<AddEffecAction, IRunableAction>("AddEffecAction");
  RegisterGameLogicClass<RandomAddBuffCmdAction, IRunableAction>("RandomAddBuffCmdAction");
  RegisterGameLogicClass<RandomAddBuffInRangeCommandAction, IRunableAction>("RandomAddBuffInRangeCommandAction");
  RegisterGameLogicClass<RandomRemoveBuffCmdAction, IRunableAction>("RandomRemoveBuffCmdAction");
  RegisterGameLogicClass<RemoveBuffAction, IRunableAction>("RemoveBuffAction");
  RegisterGameLogicClass<RemoveCurrentEffectAction, IRunableAction>("RemoveCurrentEffectAction");
  RegisterGameLogicClass<ToAllAgentEffectCommandAction, IRunableAction>("ToAllAgentEffectCommandAction");
}

}  // namespace GameLogic
