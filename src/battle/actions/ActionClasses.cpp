#include "battle/actions/ActionClasses.h"

#include "battle/actions/FloatGetters.h"
#include "battle/actions/RunableAction.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/actions/TargetingClasses.h"
#include "battle/config/GameConfigAsset.h"

namespace GameLogic {

namespace {

template <class T, class Base = fw::JsonSerializable>
void Add(const char* name) {
  fw::ClassRegistry::Register<T, Base>(std::string("GameLogic.") + name);
}

void RegisterInterfaces() {
  Add<IRunableAction>("IRunableAction");
  Add<IActionCondition>("IActionCondition");
  Add<IFloatGetter>("IFloatGetter");
  Add<IEntitySelector>("IEntitySelector");
  Add<IPositionSelector>("IPositionSelector");
  Add<IDirectionSelector>("IDirectionSelector");
  Add<IRegionSelector>("IRegionSelector");
  Add<ShapeSelector>("ShapeSelector");
}

void RegisterFloatGetters() {
  Add<ConstFloatGetter, IFloatGetter>("ConstFloatGetter");
  Add<ExpressionFloatGetter, IFloatGetter>("ExpressionFloatGetter");
  Add<GetMinFloatValue, IFloatGetter>("GetMinFloatValue");
  Add<GetMaxFloatValue, IFloatGetter>("GetMaxFloatValue");
  Add<ContextVariableFloatGetter, IFloatGetter>("ContextVariableFloatGetter");
  Add<CoefficientVariableFloatGetter, IFloatGetter>("CoefficientVariableFloatGetter");
  Add<ReleseArgRadisFloatGetter, IFloatGetter>("ReleseArgRadisFloatGetter");
  Add<GetFloatValueFromChargingValue, IFloatGetter>("GetFloatValueFromChargingValue");
  Add<AoeTargetCountFloatGetter, IFloatGetter>("AoeTargetCountFloatGetter");
  Add<GetFloatValueFromAgentProperty, IFloatGetter>("GetFloatValueFromAgentProperty");
  Add<GetFloatValueFromCurrentHp, IFloatGetter>("GetFloatValueFromCurrentHp");
  Add<GetFloatValueFromLostHp, IFloatGetter>("GetFloatValueFromLostHp");
  Add<GetFloatValueFromCurrentHpPercent, IFloatGetter>("GetFloatValueFromCurrentHpPercent");
  Add<AgentCounterFloatGetter, IFloatGetter>("AgentCounterFloatGetter");
  Add<GetFloatValueFromDistance, IFloatGetter>("GetFloatValueFromDistance");
  Add<GetFloatValueFromWorldTime, IFloatGetter>("GetFloatValueFromWorldTime");
}

void RegisterSelectors() {
  Add<VariableEntitySelector, IEntitySelector>("VariableEntitySelector");
  Add<VariablePositionSelector, IPositionSelector>("VariablePositionSelector");
  Add<EntityPositionSelector, IPositionSelector>("EntityPositionSelector");
  Add<ScenePositionSelector, IPositionSelector>("ScenePositionSelector");
  Add<FormationPositionSelector, IPositionSelector>("FormationPositionSelector");
  Add<ReleaseAbilityArgPositionSelector, IPositionSelector>("ReleaseAbilityArgPositionSelector");
  Add<LeftRightDirectionSelector, IDirectionSelector>("LeftRightDirectionSelector");
  Add<VariableDirectionSelector, IDirectionSelector>("VariableDirectionSelector");
  Add<HostForwardDirectionSelector, IDirectionSelector>("HostForwardDirectionSelector");
  Add<DerivativeForwardDirectionSelector, IDirectionSelector>("DerivativeForwardDirectionSelector");
  Add<TargetDirectionSelector, IDirectionSelector>("TargetDirectionSelector");
  Add<TwoPositionDirectionSelector, IDirectionSelector>("TwoPositionDirectionSelector");
  Add<HostToTargetDirectionSelector, IDirectionSelector>("HostToTargetDirectionSelector");
  Add<ReleseArgDirectionSelector, IDirectionSelector>("ReleseArgDirectionSelector");
  Add<SceneRegionSelector, IRegionSelector>("SceneRegionSelector");
  Add<VariableRegionSelector, IRegionSelector>("VariableRegionSelector");
  Add<VariableConfigRegionSelector, IRegionSelector>("VariableConfigRegionSelector");
  Add<ReleseArgRegionSelector, IRegionSelector>("ReleseArgRegionSelector");
  Add<CircleShapeSelector, ShapeSelector>("CircleShapeSelector");
  Add<RegionConfigAsset>("RegionConfigAsset");
}

}  // namespace

void RegisterActionClasses() {
  RegisterInterfaces();
  Add<RunableActionAsset, GameConfigAsset>("RunableActionAsset");
  Add<RunableActionReference, GameConfigAsset>("RunableActionReference");
  RegisterFloatGetters();
  RegisterSelectors();
  RegisterTargetingClasses();
}

}  // namespace GameLogic
