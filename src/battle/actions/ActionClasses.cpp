/*
 * Fills the class registry with the action language through a fixed sequence of calls, each tying
 * a C++ type to a text name and, where one is given, to a base type. The base types go in first,
 * then the assets, float getters and selectors listed here, and last the groups that have
 * registration functions of their own. Nothing is returned or kept in this code, so its whole
 * effect is on the registry. A new class needs a line in the list of its kind, naming the base it
 * implements.
 */
#include "battle/actions/ActionClasses.h"

#include "battle/actions/AgentActions.h"
#include "battle/actions/BuffActions.h"
#include "battle/actions/ContextValueActions.h"
#include "battle/actions/CreateEntityActions.h"
#include "battle/actions/DamageActions.h"
#include "battle/actions/FloatGetters.h"
#include "battle/actions/FlowControlActions.h"
#include "battle/actions/MotionActions.h"
#include "battle/actions/ProjectileActions.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/actions/TargetingClasses.h"
#include "battle/actions/ViewCommandActions.h"
#include "config/GameConfigAsset.h"
#include "config/GameLogicClass.h"

namespace GameLogic {

namespace {

// The base types that the other lists build on, registered without a base of their own.
// ShapeSelector belongs here despite lacking the usual prefix, because CircleShapeSelector is
// registered under it. A new family of authored classes starts with a line here, before its
// members are listed.
void RegisterInterfaces() {
  RegisterGameLogicClass<IRunableAction>("IRunableAction");
  RegisterGameLogicClass<IActionCondition>("IActionCondition");
  RegisterGameLogicClass<IFloatGetter>("IFloatGetter");
  RegisterGameLogicClass<IEntitySelector>("IEntitySelector");
  RegisterGameLogicClass<IPositionSelector>("IPositionSelector");
  RegisterGameLogicClass<IDirectionSelector>("IDirectionSelector");
  RegisterGameLogicClass<IRegionSelector>("IRegionSelector");
  RegisterGameLogicClass<ShapeSelector>("ShapeSelector");
}

// Everything here is registered under IFloatGetter. The text name repeats the class name letter
// for letter, unusual spellings such as "ReleseArgRadisFloatGetter" included. It is a separate
// literal, so renaming a class in C++ leaves its registered name as it was until the string is
// edited too.
void RegisterFloatGetters() {
  RegisterGameLogicClass<ConstFloatGetter, IFloatGetter>("ConstFloatGetter");
  RegisterGameLogicClass<ExpressionFloatGetter, IFloatGetter>("ExpressionFloatGetter");
  RegisterGameLogicClass<GetMinFloatValue, IFloatGetter>("GetMinFloatValue");
  RegisterGameLogicClass<GetMaxFloatValue, IFloatGetter>("GetMaxFloatValue");
  RegisterGameLogicClass<ContextVariableFloatGetter, IFloatGetter>("ContextVariableFloatGetter");
  RegisterGameLogicClass<CoefficientVariableFloatGetter, IFloatGetter>("CoefficientVariableFloatGetter");
  RegisterGameLogicClass<ReleseArgRadisFloatGetter, IFloatGetter>("ReleseArgRadisFloatGetter");
  RegisterGameLogicClass<GetFloatValueFromChargingValue, IFloatGetter>("GetFloatValueFromChargingValue");
  RegisterGameLogicClass<AoeTargetCountFloatGetter, IFloatGetter>("AoeTargetCountFloatGetter");
  RegisterGameLogicClass<GetFloatValueFromAgentProperty, IFloatGetter>("GetFloatValueFromAgentProperty");
  RegisterGameLogicClass<GetFloatValueFromCurrentHp, IFloatGetter>("GetFloatValueFromCurrentHp");
  RegisterGameLogicClass<GetFloatValueFromLostHp, IFloatGetter>("GetFloatValueFromLostHp");
  RegisterGameLogicClass<GetFloatValueFromCurrentHpPercent, IFloatGetter>("GetFloatValueFromCurrentHpPercent");
  RegisterGameLogicClass<AgentCounterFloatGetter, IFloatGetter>("AgentCounterFloatGetter");
  RegisterGameLogicClass<GetFloatValueFromDistance, IFloatGetter>("GetFloatValueFromDistance");
  RegisterGameLogicClass<GetFloatValueFromWorldTime, IFloatGetter>("GetFloatValueFromWorldTime");
  RegisterGameLogicClass<DamageContextFloatGetter, IFloatGetter>("DamageContextFloatGetter");
  RegisterGameLogicClass<TreatmentContextFloatGetter, IFloatGetter>("TreatmentContextFloatGetter");
  RegisterGameLogicClass<DamageCoefficientFloatGetter, IFloatGetter>("DamageCoefficientFloatGetter");
}

// Five families share this list: entity, position, direction, region and shape selectors. The
// second template argument alone tells them apart, so a line copied for a new selector needs its
// base checked as well as its class and name.
void RegisterSelectors() {
  RegisterGameLogicClass<VariableEntitySelector, IEntitySelector>("VariableEntitySelector");
  RegisterGameLogicClass<VariablePositionSelector, IPositionSelector>("VariablePositionSelector");
  RegisterGameLogicClass<EntityPositionSelector, IPositionSelector>("EntityPositionSelector");
  RegisterGameLogicClass<ScenePositionSelector, IPositionSelector>("ScenePositionSelector");
  RegisterGameLogicClass<FormationPositionSelector, IPositionSelector>("FormationPositionSelector");
  RegisterGameLogicClass<ReleaseAbilityArgPositionSelector, IPositionSelector>("ReleaseAbilityArgPositionSelector");
  RegisterGameLogicClass<LeftRightDirectionSelector, IDirectionSelector>("LeftRightDirectionSelector");
  RegisterGameLogicClass<VariableDirectionSelector, IDirectionSelector>("VariableDirectionSelector");
  RegisterGameLogicClass<HostForwardDirectionSelector, IDirectionSelector>("HostForwardDirectionSelector");
  RegisterGameLogicClass<DerivativeForwardDirectionSelector, IDirectionSelector>("DerivativeForwardDirectionSelector");
  RegisterGameLogicClass<TargetDirectionSelector, IDirectionSelector>("TargetDirectionSelector");
  RegisterGameLogicClass<TwoPositionDirectionSelector, IDirectionSelector>("TwoPositionDirectionSelector");
  RegisterGameLogicClass<HostToTargetDirectionSelector, IDirectionSelector>("HostToTargetDirectionSelector");
  RegisterGameLogicClass<ReleseArgDirectionSelector, IDirectionSelector>("ReleseArgDirectionSelector");
  RegisterGameLogicClass<SceneRegionSelector, IRegionSelector>("SceneRegionSelector");
  RegisterGameLogicClass<VariableRegionSelector, IRegionSelector>("VariableRegionSelector");
  RegisterGameLogicClass<VariableConfigRegionSelector, IRegionSelector>("VariableConfigRegionSelector");
  RegisterGameLogicClass<ReleseArgRegionSelector, IRegionSelector>("ReleseArgRegionSelector");
  RegisterGameLogicClass<CircleShapeSelector, ShapeSelector>("CircleShapeSelector");
  // The one entry in this list without a base, so its registration ties it to none of the selector
  // families above.
  RegisterGameLogicClass<RegionConfigAsset>("RegionConfigAsset");
}

}  // namespace

// RegisterInterfaces has to stay first: the later groups name its types as their bases.
// RegisterAgentActions, for example, lists its actions under IRunableAction, which is already
// registered by then.
void RegisterActionClasses() {
  RegisterInterfaces();
  // Both are registered under GameConfigAsset and not under IRunableAction, so the registry lists
  // them as config assets and not as actions.
  RegisterGameLogicClass<RunableActionAsset, GameConfigAsset>("RunableActionAsset");
  RegisterGameLogicClass<RunableActionReference, GameConfigAsset>("RunableActionReference");
  RegisterFloatGetters();
  RegisterSelectors();
  RegisterTargetingClasses();
  RegisterFlowControlActions();
  RegisterAgentActions();
  RegisterBuffActions();
  RegisterContextValueActions();
  RegisterViewCommandActions();
  RegisterCreateEntityActions();
  RegisterProjectileActions();
  RegisterMotionActions();
  RegisterDamageActions();
}

}  // namespace GameLogic
