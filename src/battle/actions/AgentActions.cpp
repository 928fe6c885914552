/*
 * Carries out the authored effects on agents: learning and releasing abilities, changing
 * properties, armor, counters and mana, and driving animation, death and disappearance. A run
 * first resolves its agent or ability from the context, then the component it needs, and ends
 * without effect if either is missing. Authored numbers are evaluated only after that, so a run
 * that finds no agent evaluates none of them. The abilities that LearnReleseAbilityAction adds are
 * the kind that the priority, enable and release actions later look up through an AbilitySelector.
 */
#include "battle/actions/AgentActions.h"

#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/AgentStateBehavior.h"
#include "config/GameLogicClass.h"
#include "battle/world/CharactorRepresent.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

namespace {

// Joins two lookups that can each fail, so callers have a single null to test: no agent chosen, or
// an agent without a state component.
AgentStateBehavior* StateOf(const AgentSelector& target, const InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  return agent ? agent->agentState() : nullptr;
}

TimeLineBehavior* TimelineOf(const AgentSelector& target, const InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  return agent ? agent->timeLineBehavior() : nullptr;
}

}  // namespace

// Learns the ability if the agent does not have it yet, then applies the authored priority and
// enable setting in both cases. Running it again on the same agent therefore works as an update of
// those two settings.
void LearnReleseAbilityAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  AbilityManager* abilities = agent ? agent->abilityManager() : nullptr;
  if (abilities == nullptr || !abilityConfigAsset) return;
  ReleasableAbility* ability = abilities->GetReleasableAbility(abilityConfigAsset.get());
  if (ability == nullptr) {
    ability = abilities->LearnReleasableAbility(abilityConfigAsset.shared());
    if (ability == nullptr) return;
    // Subscribed only on the branch that has just learned the ability. Doing this for a known
    // ability as well would add to its event each time the action runs.
    if (affterReleaseActions.IsValid()) ability->OnFinishReleaseEvent.Add(AfterRelease(context));
  }
  ability->releasablePriority = releasablePriority;
  ability->EnableRelese(enableRelese);
}

fw::Delegate<void(bool)> LearnReleseAbilityAction::AfterRelease(const InvokeContext& context) const {
  // The handler lives in the ability's event list, so it ends with the
  // ability. It owns a copy of the set, so an action unloaded first is never
  // reached, and one child context for all its runs, which holds its entities
  // weakly.
  return fw::Delegate<void(bool)>::Keyed(
      {this, 0}, [set = affterReleaseActions, child = InvokeContext::FromParent(context)](bool finish) mutable {
        // The event also reports releases that did not finish; the follow-up actions are skipped
        // for those.
        if (finish) set.Run(child);
      });
}

void SetReleasableAbilityPriorityAction::Run(InvokeContext& context) {
  if (ReleasableAbility* found = ability.GetAbility(context)) found->releasablePriority = priority;
}

void SetReleasableAbilityEnableAction::Run(InvokeContext& context) {
  if (ReleasableAbility* found = ability.GetAbility(context)) found->EnableRelese(enable);
}

void SetReleseAbilityNoManaCostAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  ReleaseAbilityBehavior* behavior = agent ? agent->releaseAbilityBehavior() : nullptr;
  // A count and not a flag: two runs on the same agent raise it by 2, so whatever ends the effect
  // has to account for each run.
  if (behavior != nullptr) ++behavior->noReleaseManaCostCount;
}

// Makes the ability's own host release it, which need not be the context's host. The target comes
// from that host's release behavior and not from the context; when the search finds none, no
// release is attempted.
void ReleaseReleasableAbilityEnableAction::Run(InvokeContext& context) {
  ReleasableAbility* found = ability.GetAbility(context);
  AgentEntity* host = found ? found->hostAgent() : nullptr;
  ReleaseAbilityBehavior* behavior = host ? host->releaseAbilityBehavior() : nullptr;
  if (behavior == nullptr) return;
  if (AgentEntity* aim = behavior->FindTarget(found)) behavior->TryReleaseAbility(found, aim);
}

void ActiveAgentStateCmdAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  // One authored action serves both directions: `remove` picks between taking the flag state away
  // and adding it.
  if (remove) {
    state->RemoveFlagState(flagState);
  } else {
    state->AddFlagState(flagState);
  }
}

void AddAgentPropertiesAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  for (const AddPropertyConfig& entry : properties) {
    const float v = entry.value.GetFloat(context);
    // Entries that evaluate to zero are skipped, while negative values go through and lower the
    // property. Each entry's value is evaluated once, in the authored order.
    if (v != 0.0f) agent->fightProperty().AddPropertyValue(entry.propertyType, v);
  }
}

void AddAgentPropertyCmdAction::Run(InvokeContext& context) {
  // Tested before the agent is resolved, so an action without a property type does no lookup at
  // all. Unlike the list version above, a value of zero is still passed on here.
  if (propertyType == AgentPropertyType::None) return;
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  agent->fightProperty().AddPropertyValue(propertyType, value.GetFloat(context));
}

void AddArmorAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr || agent->armorBehavior() == nullptr) return;
  // Armor is added in whole points: a value of 3.9 adds 3, and 0.9 adds 0. The result is converted
  // back because AddArmor is given a float.
  const std::int32_t whole = fw::FloatUtil::TruncateToInt(value.GetFloat(context));
  agent->armorBehavior()->AddArmor(static_cast<float>(whole), 0);
}

void SetAgentCounterAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  // Counters are integers, so the fraction is dropped before the call: 2.7 is stored as 2.
  state->SetCounter(counterId, fw::FloatUtil::TruncateToInt(value.GetFloat(context)));
}

void AddAgentCounterAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  // Passes the truncated number as a change to the counter, where SetAgentCounterAction passes it
  // as the new value. Fractions do not build up over runs: adding 0.5 twice adds 0 both times.
  state->AddCounter(counterId, fw::FloatUtil::TruncateToInt(value.GetFloat(context)), 0);
}

void AddManaAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  const float v = value.GetFloat(context);
  // The sign chooses the call, and ReduceMp is handed a positive amount: -30 becomes ReduceMp(30).
  // Zero calls neither.
  if (v > 0.0f) {
    state->AddMp(v);
  } else if (v < 0.0f) {
    state->ReduceMp(-v);
  }
}

void DeformationAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  // The animation config is replaced even when the agent has no represent object. It is set before
  // the new represent object is created, so code run by that creation already finds the new config
  // on the agent.
  agent->currentAgentAnimationConfig = agentAnimationConfig.shared();
  if (CharactorRepresent* represent = agent->GetAgentRepresent()) represent->CreateRepresentObject(representConfig.get());
}

void DieAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  // The context's host is passed along with the death; it is null when the context has no host
  // agent.
  agent->Die(context.hostAgent());
}

void DisappearAgentAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  state->Disappear(true);
}

void DoAnimationAction::Run(InvokeContext& context) {
  TimeLineBehavior* timeline = TimelineOf(target, context);
  if (timeline == nullptr) return;
  // The enumerated type wins over the name: `animationName` is used only when the type is None, so
  // an action with both filled in plays by type.
  if (animationActionType != AnimationActionType::None) {
    timeline->DoBehavior(animationActionType, arg, wrapMode);
  } else {
    timeline->DoBehavior(animationName, arg, wrapMode);
  }
}

void FinishCurrentAnimationAction::Run(InvokeContext& context) {
  TimeLineBehavior* timeline = TimelineOf(target, context);
  if (timeline == nullptr) return;
  // `priority` matters only when the behavior is stopped; with `continueNext` set it is not read.
  if (continueNext) {
    timeline->FinishCurrentBehavior();
  } else {
    // An authored None is replaced by Normal, so StopCurrentBehavior is never called with None
    // from here.
    timeline->StopCurrentBehavior(priority == AnimationPriority::None ? AnimationPriority::Normal : priority);
  }
}

// A new action in this group needs a line here, since RegisterActionClasses reaches the group only
// through this function.
void RegisterAgentActions() {
  RegisterGameLogicClass<LearnReleseAbilityAction, IRunableAction>("LearnReleseAbilityAction");
  RegisterGameLogicClass<SetReleasableAbilityPriorityAction, IRunableAction>("SetReleasableAbilityPriorityAction");
  RegisterGameLogicClass<SetReleasableAbilityEnableAction, IRunableAction>("SetReleasableAbilityEnableAction");
  RegisterGameLogicClass<SetReleseAbilityNoManaCostAction, IRunableAction>("SetReleseAbilityNoManaCostAction");
  RegisterGameLogicClass<ReleaseReleasableAbilityEnableAction, IRunableAction>("ReleaseReleasableAbilityEnableAction");
  RegisterGameLogicClass<ActiveAgentStateCmdAction, IRunableAction>("ActiveAgentStateCmdAction");
  RegisterGameLogicClass<AddAgentPropertiesAction, IRunableAction>("AddAgentPropertiesAction");
  RegisterGameLogicClass<AddAgentPropertyCmdAction, IRunableAction>("AddAgentPropertyCmdAction");
  RegisterGameLogicClass<AddArmorAction, IRunableAction>("AddArmorAction");
  RegisterGameLogicClass<SetAgentCounterAction, IRunableAction>("SetAgentCounterAction");
  RegisterGameLogicClass<AddAgentCounterAction, IRunableAction>("AddAgentCounterAction");
  RegisterGameLogicClass<AddManaAction, IRunableAction>("AddManaAction");
  RegisterGameLogicClass<DeformationAction, IRunableAction>("DeformationAction");
  RegisterGameLogicClass<DieAction, IRunableAction>("DieAction");
  RegisterGameLogicClass<DisappearAgentAction, IRunableAction>("DisappearAgentAction");
  RegisterGameLogicClass<DoAnimationAction, IRunableAction>("DoAnimationAction");
  RegisterGameLogicClass<FinishCurrentAnimationAction, IRunableAction>("FinishCurrentAnimationAction");
}

}  // namespace GameLogic
