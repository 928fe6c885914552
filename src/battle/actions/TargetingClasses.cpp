#include "battle/actions/TargetingClasses.h"

#include "battle/actions/ActionConditions.h"
#include "battle/actions/FloatGetters.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/actions/SingleAgentSelector.h"

namespace GameLogic {

namespace {

template <class T, class Base = fw::JsonSerializable>
void Add(const char* name) {
  fw::ClassRegistry::Register<T, Base>(std::string("GameLogic.") + name);
}

void RegisterConditions() {
  Add<AndActionCondition, IActionCondition>("AndActionCondition");
  Add<SwitchActionCondition, IActionCondition>("SwitchActionCondition");
  Add<AgentSwitchActionCondition, IActionCondition>("AgentSwitchActionCondition");
  Add<ContextValueIsNullActionCondition, IActionCondition>("ContextValueIsNullActionCondition");
  Add<ValueCompareActionCondition, IActionCondition>("ValueCompareActionCondition");
  Add<HpPercentCondition, IActionCondition>("HpPercentCondition");
  Add<MpCondition, IActionCondition>("MpCondition");
  Add<PassedTimeActionCondition, IActionCondition>("PassedTimeActionCondition");
  Add<ProbabilityActionCondition, IActionCondition>("ProbabilityActionCondition");
  Add<ProbabilitySelectorActionCondition, IActionCondition>("ProbabilitySelectorActionCondition");
  Add<AgentCountActionCondition, IActionCondition>("AgentCountActionCondition");
  Add<AgentCountInRegionCondition, IActionCondition>("AgentCountInRegionCondition");
  Add<TargetAgentActionCondition, IActionCondition>("TargetAgentActionCondition");
  Add<ArmCategoryActionCondition, IActionCondition>("ArmCategoryActionCondition");
}

void RegisterSingleAgentSelector() {
  Add<IAgentSelectorCondition>("IAgentSelectorCondition");
  Add<IAgentSelectorPriorityCondition>("IAgentSelectorPriorityCondition");
  Add<ISingleAgentSelectorRule>("ISingleAgentSelectorRule");
  Add<SingleAgentSelector>("SingleAgentSelector");
  Add<ExcludedSpecificAgentAgentSelectorCondition, IAgentSelectorCondition>(
      "ExcludedSpecificAgentAgentSelectorCondition");
  Add<ExcludedAgentAgentSelectorCondition, IAgentSelectorCondition>("ExcludedAgentAgentSelectorCondition");
  Add<ExcludedAgentWithStateAgentSelectorCondition, IAgentSelectorCondition>(
      "ExcludedAgentWithStateAgentSelectorCondition");
  Add<IncludeAgentWithStateAgentSelectorCondition, IAgentSelectorCondition>(
      "IncludeAgentWithStateAgentSelectorCondition");
  Add<ExcludedAgentWithElementAgentSelectorCondition, IAgentSelectorCondition>(
      "ExcludedAgentWithElementAgentSelectorCondition");
  Add<HpPercentPriorityCondition, IAgentSelectorPriorityCondition>("HpPercentPriorityCondition");
  Add<ArmCategoryAgentPriorityCondition, IAgentSelectorPriorityCondition>("ArmCategoryAgentPriorityCondition");
  Add<ChargingAgentPriorityCondition, IAgentSelectorPriorityCondition>("ChargingAgentPriorityCondition");
  Add<MaxOrMinDistanceAgentSelectorRule, ISingleAgentSelectorRule>("MaxOrMinDistanceAgentSelectorRule");
  Add<MaxOrMinAtkPropertyAgentSelectorRule, ISingleAgentSelectorRule>("MaxOrMinAtkPropertyAgentSelectorRule");
  Add<MaxOrMinPropertyAgentSelectorRule, ISingleAgentSelectorRule>("MaxOrMinPropertyAgentSelectorRule");
  Add<MaxOrMinHpAgentTargetSelectorRule, ISingleAgentSelectorRule>("MaxOrMinHpAgentTargetSelectorRule");
  Add<RandomAgentSelectorRule, ISingleAgentSelectorRule>("RandomAgentSelectorRule");
  Add<SlefAgentSelectorRule, ISingleAgentSelectorRule>("SlefAgentSelectorRule");
}

}  // namespace

void RegisterTargetingClasses() {
  RegisterAgentFilterClasses();
  RegisterConditions();
  RegisterSingleAgentSelector();
  Add<AgentCountFloatGetter, IFloatGetter>("AgentCountFloatGetter");
  Add<TargetSelectorEntitySelector, IEntitySelector>("TargetSelectorEntitySelector");
  Add<RandomInReginPositionSelector, IPositionSelector>("RandomInReginPositionSelector");
  Add<MaxOverlapRegionSelector, IRegionSelector>("MaxOverlapRegionSelector");
}

}  // namespace GameLogic
