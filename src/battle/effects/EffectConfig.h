// The authored form of an effect: its items, its start and finish action lists,
// its superposition rules and its visual, and the ways other configuration
// refers to one (inline, by shared asset, or by a 1-based index into the
// running context's variable configs). Plain records shared by every run and
// owned by the content; nothing here is changed by a run. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/context/RunableAction.h"
#include "config/GameConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "platform/lua/ScriptObject.h"
#include "presentation/config/EffectVfx.h"

namespace GameLogic {

class EffectItemIns;

enum class EffectSuperposition : std::int32_t { Independent = 0, Conflict = 1, Override = 2 };

// Every effect item: a read-only record whose instance does the work.
class IEntityEffectItem : public fw::JsonSerializable {
 public:
  // A new instance, not yet active.
  virtual std::unique_ptr<EffectItemIns> GetEffectIns() const = 0;
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// One item shared by many effects.
class EntityEffectItemReference : public GameConfigAsset {
 public:
  fw::AssetRef<IEntityEffectItem> effect;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effect", self.effect);
  }
};

struct EntityEffectItemConfig {
  fw::AssetRef<IEntityEffectItem> effect;
  fw::AssetRef<EntityEffectItemReference> effectAsset;
  // Above 0: the first item reference of the context's variable configs.
  std::int32_t index = 0;

  IEntityEffectItem* GameEffect(const InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effect", self.effect);
    v("effectAsset", self.effectAsset);
    v("index", self.index);
  }
};

class EntityEffectConfig : public fw::JsonSerializable {
 public:
  std::vector<EntityEffectItemConfig> effects;
  RunableActionList startAction;
  RunableActionList finishAction;
  EffectSuperposition sameHostSuperposition = EffectSuperposition::Independent;
  EffectSuperposition superposition = EffectSuperposition::Independent;
  fw::AssetRef<view::EffectVfx> vfx;

  // Something to do: an item slot, a start or finish action, or a valid visual.
  bool IsValid() const;
  void AddEntityEffectItem(std::shared_ptr<IEntityEffectItem> item);
  void AddStartAction(const ActionSetConfig& set) { startAction.AddAction(set); }
  void AddFinishAction(const ActionSetConfig& set) { finishAction.AddAction(set); }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effects", self.effects);
    v("startAction", self.startAction);
    v("finishAction", self.finishAction);
    v("sameHostSuperposition", self.sameHostSuperposition);
    v("superposition", self.superposition);
    v("vfx", self.vfx);
  }
};

class EffectConfigAsset : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  fw::AssetRef<EntityEffectConfig> effect;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("effect", self.effect);
  }
};

struct EntityEffect {
  bool removeWithParent = false;
  fw::AssetRef<EntityEffectConfig> config;
  fw::AssetRef<EffectConfigAsset> configAsset;
  // Above 0: the first effect asset of the context's variable configs.
  std::int32_t index = 0;

  // The config to activate, or null.
  std::shared_ptr<EntityEffectConfig> GetEntityEffectConfig(const InvokeContext& context) const;
  // A positive index is valid: its effect is known only at activation.
  bool IsValid() const;
  void AddEntityEffectItem(std::shared_ptr<IEntityEffectItem> item);

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("removeWithParent", self.removeWithParent);
    v("config", self.config);
    v("configAsset", self.configAsset);
    v("index", self.index);
  }
};

// A counting rule: a minimum count, a limit and a period.
struct EntityEffectCounter {
  std::int32_t count = 0;
  std::int32_t countLimit = 0;
  std::int32_t periodicCount = 0;

  // Counts one more in `counter` and says whether this count passes.
  bool Check(std::int32_t& counter) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("count", self.count);
    v("countLimit", self.countLimit);
    v("periodicCount", self.periodicCount);
  }
};

}  // namespace GameLogic
