// Buffs: the authored buff definition (BuffConfigAsset), the rules that match
// and find buffs (BuffFilter, BuffSelector), the count limit of an add
// (AddBuffArg), the catalogue of every buff (BuffConfigMap), one applied copy
// (Buff) and the records that announce additions and removals. A Buff is
// owned by its agent's BuffManager through a shared pointer; events, effects
// and scripts may hold it longer, and a removed buff stays a valid, inactive
// object. Configs belong to the content. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/effects/EffectConfig.h"
#include "battle/world/EventRecords.h"
#include "battle/world/FloatVariable.h"
#include "battle/world/Timer.h"
#include "framework/events/Delegate.h"

namespace GameLogic {

class AgentEntity;
class EffectHandle;
class GameWorld;

// Flags.
enum class BuffType : std::int16_t { Property = 1, Control = 2, Root = 4 };
enum class BuffEffectType : std::int16_t { None = 0, Positive = 1, Nagtive = 2 };

class BuffConfigAsset : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  std::string buffName;
  // Designer data; the battle does not read it.
  std::int32_t level = 0;
  std::int16_t buffType = 0;
  BuffEffectType buffEffectType = BuffEffectType::None;
  std::vector<FloatVariable> variables;
  fw::AssetRef<EntityEffectConfig> effect;
  // Stackable: several copies at once, at most maxCount when it is above 0.
  bool superposition = false;
  std::int32_t maxCount = 0;

  bool HasType(BuffType type) const { return (buffType & static_cast<std::int16_t>(type)) != 0; }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("buffName", self.buffName);
    v("level", self.level);
    v("buffType", self.buffType);
    v("buffEffectType", self.buffEffectType);
    v("variables", self.variables);
    v("effect", self.effect);
    v("superposition", self.superposition);
    v("maxCount", self.maxCount);
  }
};

// Matches a config when any one of its tests holds; an empty filter matches nothing.
class BuffFilter : public fw::JsonSerializable, public platform::lua::ScriptObject {
 public:
  std::int16_t buffType = 0;
  BuffEffectType buffEffectType = BuffEffectType::None;
  std::string name;
  std::vector<fw::AssetRef<BuffConfigAsset>> buffs;

  bool IsMatch(const BuffConfigAsset& config) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("buffType", self.buffType);
    v("buffEffectType", self.buffEffectType);
    v("name", self.name);
    v("buffs", self.buffs);
  }
};

struct AddBuffArg {
  FloatValueSelector maxCount;
  fw::AssetRef<EntityEffectConfig> maxCountEffect;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("maxCount", self.maxCount);
    v("maxCountEffect", self.maxCountEffect);
  }
};

class BuffConfigMap : public GameConfigAsset {
 public:
  std::vector<fw::AssetRef<BuffConfigAsset>> configs;

  // Filled on the first call that finds any; an empty result is sought again
  // on every call. The lists are the caches themselves.
  const std::vector<BuffConfigAsset*>& GetAllPositiveBuffs();
  const std::vector<BuffConfigAsset*>& GetAllNagtiveBuffs();
  // Every entry, empty ones included.
  const std::vector<BuffConfigAsset*>& GetAllBuffs();

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("configs", self.configs);
  }

 private:
  std::vector<BuffConfigAsset*> m_positiveBuffs;
  std::vector<BuffConfigAsset*> m_nagetiveBuffs;
  std::vector<BuffConfigAsset*> m_allBuffs;
};

class Buff : public std::enable_shared_from_this<Buff>, public platform::lua::ScriptObject {
 public:
  Buff(AgentEntity* hostAgent, std::shared_ptr<BuffConfigAsset> config);

  // Called once when the buff is disabled, then forgotten.
  void AddOnDisableEvent(const fw::Delegate<void(Buff*)>& callback) { m_onDisableEvent.push_back(callback); }
  void RemoveOnDisableEvent(const fw::Delegate<void(Buff*)>& callback);
  Timer::TaskHandle autoDisableTask;
  const std::shared_ptr<BuffConfigAsset>& buffConfig() const { return m_buffConfig; }
  // The carrier while it exists and is not disposed.
  AgentEntity* hostAgent() const;
  platform::engine::ObjectRef<GameEntity> sourceEntity;
  bool isActived() const { return m_isActived; }
  const std::shared_ptr<EffectHandle>& effectHandle() const { return m_effectHandle; }
  std::shared_ptr<EffectHandle> maxEffectHandle;

  // Through the carrier's existing buff manager.
  void Remove();
  void ActiveEffects(InvokeContext& context);
  void DisableEffects();
  float GetLeftTime() const { return autoDisableTask.GetLeftTime(); }

 private:
  void OnEffectRemove(EffectHandle* handle);

  platform::engine::ObjectRef<AgentEntity> m_hostAgent;
  // The carrier's world, which hears of the buff's end also while the carrier is disposed.
  GameWorld* m_world = nullptr;
  std::shared_ptr<BuffConfigAsset> m_buffConfig;
  bool m_isActived = false;
  std::shared_ptr<EffectHandle> m_effectHandle;
  std::vector<fw::Delegate<void(Buff*)>> m_onDisableEvent;
};

struct AddBuffEvent {
  std::shared_ptr<Buff> buff;
};
struct RemoveBuffEvent {
  std::shared_ptr<Buff> buff;
};

// A buff of a config on a selected agent.
struct BuffSelector {
  AgentSelector target;
  fw::AssetRef<BuffConfigAsset> buffAsset;

  // The first copy of `buffAsset` on the chosen agent, or null.
  Buff* GetBuff(const InvokeContext& context) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("buffAsset", self.buffAsset);
  }
};

// The number of copies of a buff, or of the running effect's config.
struct BuffCountFloatGetter : IFloatGetter {
  bool currentEffect = false;
  BuffSelector buff;
  float GetFloat(const InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("currentEffect", self.currentEffect);
    v("buff", self.buff);
  }
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::AddBuffEvent, "GameLogic.AddBuffEvent");
FW_TYPE_KEY(GameLogic::RemoveBuffEvent, "GameLogic.RemoveBuffEvent");
