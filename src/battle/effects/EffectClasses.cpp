#include "battle/effects/EffectClasses.h"

#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/Buff.h"
#include "battle/effects/EffectConfig.h"
#include "presentation/config/EffectVfx.h"

namespace GameLogic {

namespace {

template <class T, class Base = fw::JsonSerializable>
void Add(const char* name) {
  fw::ClassRegistry::Register<T, Base>(std::string("GameLogic.") + name);
}

void RegisterItems() {
  Add<AddAgentPropertyEffect, IEntityEffectItem>("AddAgentPropertyEffect");
  Add<AddAgentPropertiesEffect, IEntityEffectItem>("AddAgentPropertiesEffect");
  Add<AddAgentPropertyByTimeEffect, IEntityEffectItem>("AddAgentPropertyByTimeEffect");
  Add<HpPercentPropertyEffect, IEntityEffectItem>("HpPercentPropertyEffect");
  Add<LockAgentPropertyEffect, IEntityEffectItem>("LockAgentPropertyEffect");
  Add<SetAgentFlagStateEffect, IEntityEffectItem>("SetAgentFlagStateEffect");
  Add<AgentDisappearEffect, IEntityEffectItem>("AgentDisappearEffect");
  Add<AddAgentCounterEffect, IEntityEffectItem>("AddAgentCounterEffect");
  Add<IfiniteViewDistanceEffect, IEntityEffectItem>("IfiniteViewDistanceEffect");
  Add<BodySizeScaleEffect, IEntityEffectItem>("BodySizeScaleEffect");
  Add<BuffImmuneEffect, IEntityEffectItem>("BuffImmuneEffect");
  Add<ActiveBuildinBuffEffect, IEntityEffectItem>("ActiveBuildinBuffEffect");
  Add<EnterBulletTimeEffect, IEntityEffectItem>("EnterBulletTimeEffect");
}

}  // namespace

void RegisterEffectClasses() {
  Add<view::VfxConfig>("VfxConfig");
  Add<view::EffectVfx, view::VfxConfig>("EffectVfx");
  Add<IEntityEffectItem>("IEntityEffectItem");
  Add<EntityEffectItemReference, GameConfigAsset>("EntityEffectItemReference");
  Add<EntityEffectConfig>("EntityEffectConfig");
  Add<EffectConfigAsset, GameConfigAsset>("EffectConfigAsset");
  Add<BuffConfigAsset, GameConfigAsset>("BuffConfigAsset");
  Add<BuffFilter>("BuffFilter");
  Add<BuffConfigMap, GameConfigAsset>("BuffConfigMap");
  Add<BuffCountFloatGetter, IFloatGetter>("BuffCountFloatGetter");
  RegisterItems();
}

}  // namespace GameLogic
