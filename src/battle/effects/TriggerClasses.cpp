#include "battle/effects/TriggerClasses.h"

#include "battle/config/GameLogicClass.h"
#include "battle/effects/CombatTriggers.h"
#include "battle/effects/CounterAccumulationTrigger.h"
#include "battle/effects/HaloEffect.h"
#include "battle/effects/MotionEffectItems.h"

namespace GameLogic {

void RegisterTriggerClasses() {
  RegisterGameLogicClass<HaloEffect, IEntityEffectItem>("HaloEffect");
  RegisterGameLogicClass<RegionEffect, IEntityEffectItem>("RegionEffect");
  RegisterGameLogicClass<ExpendRangeEffect, IEntityEffectItem>("ExpendRangeEffect");
  RegisterGameLogicClass<RaiseUpEffect, IEntityEffectItem>("RaiseUpEffect");
  RegisterGameLogicClass<TrackTargetEffect, IEntityEffectItem>("TrackTargetEffect");
  RegisterGameLogicClass<MoveWithEffect, IEntityEffectItem>("MoveWithEffect");
  RegisterGameLogicClass<EjectionWaveMotionEffect, IEntityEffectItem>("EjectionWaveMotionEffect");
  RegisterGameLogicClass<SceneWindBuffEffect, IEntityEffectItem>("SceneWindBuffEffect");
  RegisterGameLogicClass<AgentDieTrigger, IEntityEffectItem>("AgentDieTrigger");
  RegisterGameLogicClass<KillAgentTrigger, IEntityEffectItem>("KillAgentTrigger");
  RegisterGameLogicClass<CreateAgentTrigger, IEntityEffectItem>("CreateAgentTrigger");
  RegisterGameLogicClass<GameOverEventTrigger, IEntityEffectItem>("GameOverEventTrigger");
  RegisterGameLogicClass<AccumulatedLayerCountFloatGetter, IFloatGetter>("AccumulatedLayerCountFloatGetter");
}

}  // namespace GameLogic
