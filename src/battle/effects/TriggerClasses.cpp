/*
 * Ties each class to a text name and to the interface it is registered under, one call per class,
 * with no branch and no state kept here. All but one go in as IEntityEffectItem. No call uses the
 * result of another. The function has no guard of its own against a second run:
 * RegisterBattleConfigClasses calls it from inside the initializer of a function-local static,
 * which is what limits it to one pass.
 */
#include "battle/effects/TriggerClasses.h"

#include "config/GameLogicClass.h"
#include "battle/effects/CombatTriggers.h"
#include "battle/effects/CounterAccumulationTrigger.h"
#include "battle/effects/HaloEffect.h"
#include "battle/effects/HpTimedCampTriggers.h"
#include "battle/effects/MotionEffectItems.h"
#include "battle/effects/RegionTriggers.h"
#include "battle/effects/ReleseAbilityTrigger.h"

namespace GameLogic {

void RegisterTriggerClasses() {
  // The class is a template argument, so its header must be among the includes above, and a
  // misspelt class fails to build. The text name is a plain literal that nothing here compares
  // with the class, so a slip in it has to be caught by eye.
  RegisterGameLogicClass<HaloEffect, IEntityEffectItem>("HaloEffect");
  RegisterGameLogicClass<RegionEffect, IEntityEffectItem>("RegionEffect");
  RegisterGameLogicClass<ExpendRangeEffect, IEntityEffectItem>("ExpendRangeEffect");
  RegisterGameLogicClass<RaiseUpEffect, IEntityEffectItem>("RaiseUpEffect");
  RegisterGameLogicClass<TrackTargetEffect, IEntityEffectItem>("TrackTargetEffect");
  RegisterGameLogicClass<MoveWithEffect, IEntityEffectItem>("MoveWithEffect");
  RegisterGameLogicClass<SequentialMoveEffect, IEntityEffectItem>("SequentialMoveEffect");
  RegisterGameLogicClass<EjectionWaveMotionEffect, IEntityEffectItem>("EjectionWaveMotionEffect");
  RegisterGameLogicClass<SceneWindBuffEffect, IEntityEffectItem>("SceneWindBuffEffect");
  RegisterGameLogicClass<AfterAttackTrigger, IEntityEffectItem>("AfterAttackTrigger");
  RegisterGameLogicClass<BeforeGetDamageTrigger, IEntityEffectItem>("BeforeGetDamageTrigger");
  RegisterGameLogicClass<CumulativedDamageTrigger, IEntityEffectItem>("CumulativedDamageTrigger");
  RegisterGameLogicClass<AfterGetDamageTrigger, IEntityEffectItem>("AfterGetDamageTrigger");
  RegisterGameLogicClass<AfterMakeDamageTrigger, IEntityEffectItem>("AfterMakeDamageTrigger");
  RegisterGameLogicClass<DodgeEventTrigger, IEntityEffectItem>("DodgeEventTrigger");
  RegisterGameLogicClass<GetFatalDamageEventTrigger, IEntityEffectItem>("GetFatalDamageEventTrigger");
  RegisterGameLogicClass<BeforeBeAttackTrigger, IEntityEffectItem>("BeforeBeAttackTrigger");
  RegisterGameLogicClass<BeforeAttackTrigger, IEntityEffectItem>("BeforeAttackTrigger");
  RegisterGameLogicClass<TreatmentTrigger, IEntityEffectItem>("TreatmentTrigger");
  RegisterGameLogicClass<GetTreatmentTrigger, IEntityEffectItem>("GetTreatmentTrigger");
  RegisterGameLogicClass<DodgeCounterTrigger, IEntityEffectItem>("DodgeCounterTrigger");
  RegisterGameLogicClass<AgentDieTrigger, IEntityEffectItem>("AgentDieTrigger");
  RegisterGameLogicClass<KillAgentTrigger, IEntityEffectItem>("KillAgentTrigger");
  RegisterGameLogicClass<CreateAgentTrigger, IEntityEffectItem>("CreateAgentTrigger");
  RegisterGameLogicClass<GameOverEventTrigger, IEntityEffectItem>("GameOverEventTrigger");
  RegisterGameLogicClass<MakeDamageCounterTrigger, IEntityEffectItem>("MakeDamageCounterTrigger");
  RegisterGameLogicClass<AttackCounterTrigger, IEntityEffectItem>("AttackCounterTrigger");
  RegisterGameLogicClass<ReleaseAbilityCounterTrigger, IEntityEffectItem>("ReleaseAbilityCounterTrigger");
  // The text repeats the class name letter for letter, here and in the entries below such as
  // AftereReleseAbilityTrigger, HpValueTtigger and CmapKillTrigger. Renaming the C++ class leaves
  // the registered name as it was, while editing the string changes the name the class is
  // registered under.
  RegisterGameLogicClass<ReleseAbilityTrigger, IEntityEffectItem>("ReleseAbilityTrigger");
  RegisterGameLogicClass<BeforeReleseAbilityTrigger, IEntityEffectItem>("BeforeReleseAbilityTrigger");
  RegisterGameLogicClass<AftereReleseAbilityTrigger, IEntityEffectItem>("AftereReleseAbilityTrigger");
  RegisterGameLogicClass<HpValueTtigger, IEntityEffectItem>("HpValueTtigger");
  RegisterGameLogicClass<CircleTimeTrigger, IEntityEffectItem>("CircleTimeTrigger");
  RegisterGameLogicClass<CmapKillTrigger, IEntityEffectItem>("CmapKillTrigger");
  RegisterGameLogicClass<CmapGetGoldTrigger, IEntityEffectItem>("CmapGetGoldTrigger");
  RegisterGameLogicClass<CumulativeCampDamageTrigger, IEntityEffectItem>("CumulativeCampDamageTrigger");
  // The one entry under IFloatGetter; a line copied from its neighbours would name the wrong
  // interface for it.
  RegisterGameLogicClass<AccumulatedLayerCountFloatGetter, IFloatGetter>("AccumulatedLayerCountFloatGetter");
  RegisterGameLogicClass<AgentCollisionTrigger, IEntityEffectItem>("AgentCollisionTrigger");
  RegisterGameLogicClass<ExtendAgentCollisionTrigger, IEntityEffectItem>("ExtendAgentCollisionTrigger");
  RegisterGameLogicClass<HasAgentInRegionTrigger, IEntityEffectItem>("HasAgentInRegionTrigger");
  RegisterGameLogicClass<AgentCountChangeTrigger, IEntityEffectItem>("AgentCountChangeTrigger");
}

}  // namespace GameLogic
