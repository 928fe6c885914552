/*
 * Enters the targeting classes under text names, each paired with the interface it is used
 * through. One public function runs the agent filter registration, then the two local helpers for
 * conditions and for the single-agent selector, and last adds four classes that each serve a
 * different interface.
 */
#include "battle/actions/TargetingClasses.h"

#include "battle/actions/ActionConditions.h"
#include "battle/actions/FloatGetters.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/actions/SingleAgentSelector.h"
#include "config/GameLogicClass.h"

namespace GameLogic {

namespace {

// Every entry here names IActionCondition as its interface. The text repeats the class name, but
// the compiler does not compare the two, so renaming a class leaves its string as it was until
// someone edits it.
void RegisterConditions() {
  RegisterGameLogicClass<AndActionCondition, IActionCondition>("AndActionCondition");
  RegisterGameLogicClass<SwitchActionCondition, IActionCondition>("SwitchActionCondition");
  RegisterGameLogicClass<AgentSwitchActionCondition, IActionCondition>("AgentSwitchActionCondition");
  RegisterGameLogicClass<ContextValueIsNullActionCondition, IActionCondition>("ContextValueIsNullActionCondition");
  RegisterGameLogicClass<ValueCompareActionCondition, IActionCondition>("ValueCompareActionCondition");
  RegisterGameLogicClass<HpPercentCondition, IActionCondition>("HpPercentCondition");
  RegisterGameLogicClass<MpCondition, IActionCondition>("MpCondition");
  RegisterGameLogicClass<PassedTimeActionCondition, IActionCondition>("PassedTimeActionCondition");
  RegisterGameLogicClass<ProbabilityActionCondition, IActionCondition>("ProbabilityActionCondition");
  RegisterGameLogicClass<ProbabilitySelectorActionCondition, IActionCondition>("ProbabilitySelectorActionCondition");
  RegisterGameLogicClass<AgentCountActionCondition, IActionCondition>("AgentCountActionCondition");
  RegisterGameLogicClass<AgentCountInRegionCondition, IActionCondition>("AgentCountInRegionCondition");
  RegisterGameLogicClass<TargetAgentActionCondition, IActionCondition>("TargetAgentActionCondition");
  RegisterGameLogicClass<ArmCategoryActionCondition, IActionCondition>("ArmCategoryActionCondition");
}

void RegisterSingleAgentSelector() {
  // These three are registered in their own right, ahead of the classes that name them as their
  // interface. Interfaces such as IActionCondition and IFloatGetter appear here only as the second
  // argument, which does not register them in this function.
  RegisterGameLogicClass<IAgentSelectorCondition>("IAgentSelectorCondition");
  RegisterGameLogicClass<IAgentSelectorPriorityCondition>("IAgentSelectorPriorityCondition");
  RegisterGameLogicClass<ISingleAgentSelectorRule>("ISingleAgentSelectorRule");
  // Derives straight from the serializable base and stands behind no selector interface, so it
  // takes no second argument.
  RegisterGameLogicClass<SingleAgentSelector>("SingleAgentSelector");
  RegisterGameLogicClass<ExcludedSpecificAgentAgentSelectorCondition, IAgentSelectorCondition>(
      "ExcludedSpecificAgentAgentSelectorCondition");
  RegisterGameLogicClass<ExcludedAgentAgentSelectorCondition, IAgentSelectorCondition>("ExcludedAgentAgentSelectorCondition");
  RegisterGameLogicClass<ExcludedAgentWithStateAgentSelectorCondition, IAgentSelectorCondition>(
      "ExcludedAgentWithStateAgentSelectorCondition");
  RegisterGameLogicClass<IncludeAgentWithStateAgentSelectorCondition, IAgentSelectorCondition>(
      "IncludeAgentWithStateAgentSelectorCondition");
  RegisterGameLogicClass<ExcludedAgentWithElementAgentSelectorCondition, IAgentSelectorCondition>(
      "ExcludedAgentWithElementAgentSelectorCondition");
  // Priority conditions score a candidate instead of keeping or rejecting it, hence an interface
  // separate from the conditions above.
  RegisterGameLogicClass<HpPercentPriorityCondition, IAgentSelectorPriorityCondition>("HpPercentPriorityCondition");
  RegisterGameLogicClass<ArmCategoryAgentPriorityCondition, IAgentSelectorPriorityCondition>("ArmCategoryAgentPriorityCondition");
  RegisterGameLogicClass<ChargingAgentPriorityCondition, IAgentSelectorPriorityCondition>("ChargingAgentPriorityCondition");
  // From here on come the rules, which pick one agent from the list that remains.
  RegisterGameLogicClass<MaxOrMinDistanceAgentSelectorRule, ISingleAgentSelectorRule>("MaxOrMinDistanceAgentSelectorRule");
  RegisterGameLogicClass<MaxOrMinAtkPropertyAgentSelectorRule, ISingleAgentSelectorRule>("MaxOrMinAtkPropertyAgentSelectorRule");
  RegisterGameLogicClass<MaxOrMinPropertyAgentSelectorRule, ISingleAgentSelectorRule>("MaxOrMinPropertyAgentSelectorRule");
  RegisterGameLogicClass<MaxOrMinHpAgentTargetSelectorRule, ISingleAgentSelectorRule>("MaxOrMinHpAgentTargetSelectorRule");
  RegisterGameLogicClass<RandomAgentSelectorRule, ISingleAgentSelectorRule>("RandomAgentSelectorRule");
  // The spelling follows the type. Correcting the string alone would change the name under which
  // the rule is registered.
  RegisterGameLogicClass<SlefAgentSelectorRule, ISingleAgentSelectorRule>("SlefAgentSelectorRule");
}

}  // namespace

// A new action condition or selector member belongs in the matching helper; the single lines are
// for classes whose interface has no group here.
void RegisterTargetingClasses() {
  RegisterAgentFilterClasses();
  RegisterConditions();
  RegisterSingleAgentSelector();
  RegisterGameLogicClass<AgentCountFloatGetter, IFloatGetter>("AgentCountFloatGetter");
  RegisterGameLogicClass<TargetSelectorEntitySelector, IEntitySelector>("TargetSelectorEntitySelector");
  // Spelled as the type is, so the same care applies as for the rules above.
  RegisterGameLogicClass<RandomInReginPositionSelector, IPositionSelector>("RandomInReginPositionSelector");
  RegisterGameLogicClass<MaxOverlapRegionSelector, IRegionSelector>("MaxOverlapRegionSelector");
}

}  // namespace GameLogic
