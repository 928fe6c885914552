/*
 * Fills the class registry with the configuration types of effects, buffs, effect items and
 * visuals, each under a fixed text name. RegisterEffectClasses is the entry point: it records the
 * visual configs, the item base, and the effect and buff types, and ends by calling RegisterItems
 * for the concrete items. A registration gives the type, its base where one is named, and the
 * string. The effect manager reads such a name back through the registry when it logs an item's
 * activation. No state is kept here; the only result is what the registry holds.
 */
#include "battle/effects/EffectClasses.h"

#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/Buff.h"
#include "battle/effects/BuffEffectConfig.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/DamageEffectItems.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/SkillEffectItems.h"
#include "battle/effects/VfxEffect.h"
#include "presentation/config/EffectVfx.h"
#include "config/GameLogicClass.h"

namespace GameLogic {

namespace {

// Apart from WuRenJi::AgentEffect, each entry names IEntityEffectItem as its base, the type an
// item slot holds and whose GetEffectIns the manager calls. The string is a separate literal that
// the compiler does not compare with the class, so renaming a class leaves its registered name as
// it was. An item class that is not registered has no name to look up, and the battle log prints ?
// for it.
void RegisterItems() {
  RegisterGameLogicClass<AddAgentPropertyEffect, IEntityEffectItem>("AddAgentPropertyEffect");
  RegisterGameLogicClass<AddAgentPropertiesEffect, IEntityEffectItem>("AddAgentPropertiesEffect");
  RegisterGameLogicClass<AddAgentPropertyByTimeEffect, IEntityEffectItem>("AddAgentPropertyByTimeEffect");
  RegisterGameLogicClass<HpPercentPropertyEffect, IEntityEffectItem>("HpPercentPropertyEffect");
  RegisterGameLogicClass<LockAgentPropertyEffect, IEntityEffectItem>("LockAgentPropertyEffect");
  RegisterGameLogicClass<SetAgentFlagStateEffect, IEntityEffectItem>("SetAgentFlagStateEffect");
  RegisterGameLogicClass<AgentDisappearEffect, IEntityEffectItem>("AgentDisappearEffect");
  RegisterGameLogicClass<AddAgentCounterEffect, IEntityEffectItem>("AddAgentCounterEffect");
  RegisterGameLogicClass<IfiniteViewDistanceEffect, IEntityEffectItem>("IfiniteViewDistanceEffect");
  RegisterGameLogicClass<BodySizeScaleEffect, IEntityEffectItem>("BodySizeScaleEffect");
  RegisterGameLogicClass<BuffImmuneEffect, IEntityEffectItem>("BuffImmuneEffect");
  RegisterGameLogicClass<ActiveBuildinBuffEffect, IEntityEffectItem>("ActiveBuildinBuffEffect");
  RegisterGameLogicClass<EnterBulletTimeEffect, IEntityEffectItem>("EnterBulletTimeEffect");
  RegisterGameLogicClass<SetAttackTargetEffect, IEntityEffectItem>("SetAttackTargetEffect");
  RegisterGameLogicClass<AddArmorEffect, IEntityEffectItem>("AddArmorEffect");
  RegisterGameLogicClass<SourceDamageAdditionEffect, IEntityEffectItem>("SourceDamageAdditionEffect");
  RegisterGameLogicClass<TargetDamageAdditionEffect, IEntityEffectItem>("TargetDamageAdditionEffect");
  RegisterGameLogicClass<TargetBuffTypeDamageAdditionEffect, IEntityEffectItem>("TargetBuffTypeDamageAdditionEffect");
  RegisterGameLogicClass<AddOrReduceDamageEffect, IEntityEffectItem>("AddOrReduceDamageEffect");
  RegisterGameLogicClass<AddOrReduceMakeDamageEffect, IEntityEffectItem>("AddOrReduceMakeDamageEffect");
  RegisterGameLogicClass<DamageCountLimitInTimeEffect, IEntityEffectItem>("DamageCountLimitInTimeEffect");
  RegisterGameLogicClass<ReboundDamageEffect, IEntityEffectItem>("ReboundDamageEffect");
  RegisterGameLogicClass<ConnectObjectWithLineEffect, IEntityEffectItem>("ConnectObjectWithLineEffect");
  RegisterGameLogicClass<DeformationEffect, IEntityEffectItem>("DeformationEffect");
  RegisterGameLogicClass<LingHunLianJieEffect, IEntityEffectItem>("LingHunLianJieEffect");
  RegisterGameLogicClass<KuangBaoYiJiEffect, IEntityEffectItem>("KuangBaoYiJiEffect");
  RegisterGameLogicClass<MoveToAttachEffect, IEntityEffectItem>("MoveToAttachEffect");
  RegisterGameLogicClass<WuRenJi, IEntityEffectItem>("WuRenJi");
  // A type nested in WuRenJi, registered without a base and so not entered as an effect item; the
  // plus sign joins the outer and nested names.
  RegisterGameLogicClass<WuRenJi::AgentEffect>("WuRenJi+AgentEffect");
  RegisterGameLogicClass<CaptureAndShotEffect, IEntityEffectItem>("CaptureAndShotEffect");
  RegisterGameLogicClass<VfxEffect, IEntityEffectItem>("VfxEffect");
}

}  // namespace

void RegisterEffectClasses() {
  RegisterGameLogicClass<view::VfxConfig>("VfxConfig");
  RegisterGameLogicClass<view::EffectVfx, view::VfxConfig>("EffectVfx");
  RegisterGameLogicClass<view::HitVfx, view::VfxConfig>("HitVfx");
  RegisterGameLogicClass<view::AgentVfx, view::VfxConfig>("AgentVfx");
  RegisterGameLogicClass<view::RegionVfx, view::VfxConfig>("RegionVfx");
  // The item base goes in before RegisterItems names it for the concrete items, just as VfxConfig
  // precedes the four visuals that name it.
  RegisterGameLogicClass<IEntityEffectItem>("IEntityEffectItem");
  RegisterGameLogicClass<EntityEffectItemReference, GameConfigAsset>("EntityEffectItemReference");
  RegisterGameLogicClass<EntityEffectConfig>("EntityEffectConfig");
  RegisterGameLogicClass<EffectConfigAsset, GameConfigAsset>("EffectConfigAsset");
  RegisterGameLogicClass<BuffConfigAsset, GameConfigAsset>("BuffConfigAsset");
  RegisterGameLogicClass<BuffFilter>("BuffFilter");
  RegisterGameLogicClass<BuffConfigMap, GameConfigAsset>("BuffConfigMap");
  RegisterGameLogicClass<BuffCountFloatGetter, IFloatGetter>("BuffCountFloatGetter");
  RegisterGameLogicClass<CampEffectConfig, GameConfigAsset>("CampEffectConfig");
  RegisterGameLogicClass<BuffEffectConfig, GameConfigAsset>("BuffEffectConfig");
  // Registered with BuffEffectConfig as its base, so it belongs here after that class, while the
  // similarly named ReboundDamageEffect is an item and sits in RegisterItems.
  RegisterGameLogicClass<ReboundDamageMassBuffEffect, BuffEffectConfig>("ReboundDamageMassBuffEffect");
  RegisterItems();
}

}  // namespace GameLogic
