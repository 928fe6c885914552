#include "battle/actions/AgentActions.h"

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/config/GameLogicClass.h"
#include "battle/world/CharactorRepresent.h"
#include "framework/FloatUtil.h"

namespace GameLogic {

namespace {

AgentStateBehavior* StateOf(const AgentSelector& target, const InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  return agent ? agent->agentState() : nullptr;
}

}  // namespace

void ActiveAgentStateCmdAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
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
    if (v != 0.0f) agent->fightProperty().AddPropertyValue(entry.propertyType, v);
  }
}

void AddAgentPropertyCmdAction::Run(InvokeContext& context) {
  if (propertyType == AgentPropertyType::None) return;
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  agent->fightProperty().AddPropertyValue(propertyType, value.GetFloat(context));
}

void SetAgentCounterAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  state->SetCounter(counterId, fw::FloatUtil::TruncateToInt(value.GetFloat(context)));
}

void AddAgentCounterAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  state->AddCounter(counterId, fw::FloatUtil::TruncateToInt(value.GetFloat(context)), 0);
}

void AddManaAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  const float v = value.GetFloat(context);
  if (v > 0.0f) {
    state->AddMp(v);
  } else if (v < 0.0f) {
    state->ReduceMp(-v);
  }
}

void DeformationAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  agent->currentAgentAnimationConfig = agentAnimationConfig.shared();
  if (CharactorRepresent* represent = agent->GetAgentRepresent()) represent->CreateRepresentObject(representConfig.get());
}

void DieAction::Run(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  if (agent == nullptr) return;
  agent->Die(context.hostAgent());
}

void DisappearAgentAction::Run(InvokeContext& context) {
  AgentStateBehavior* state = StateOf(target, context);
  if (state == nullptr) return;
  state->Disappear(true);
}

void RegisterAgentActions() {
  RegisterGameLogicClass<ActiveAgentStateCmdAction, IRunableAction>("ActiveAgentStateCmdAction");
  RegisterGameLogicClass<AddAgentPropertiesAction, IRunableAction>("AddAgentPropertiesAction");
  RegisterGameLogicClass<AddAgentPropertyCmdAction, IRunableAction>("AddAgentPropertyCmdAction");
  RegisterGameLogicClass<SetAgentCounterAction, IRunableAction>("SetAgentCounterAction");
  RegisterGameLogicClass<AddAgentCounterAction, IRunableAction>("AddAgentCounterAction");
  RegisterGameLogicClass<AddManaAction, IRunableAction>("AddManaAction");
  RegisterGameLogicClass<DeformationAction, IRunableAction>("DeformationAction");
  RegisterGameLogicClass<DieAction, IRunableAction>("DieAction");
  RegisterGameLogicClass<DisappearAgentAction, IRunableAction>("DisappearAgentAction");
}

}  // namespace GameLogic
