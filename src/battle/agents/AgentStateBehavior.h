// An agent's living state: MP, the dead and summoned marks, the counted flag
// states, named counters for authored logic and the cached count of nearby
// enemies. It regains MP and HP once per second of the agent's game time until
// death, and checks for death in the agent's late pass after every tick.
// A component of the agent; main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "battle/agents/AgentBehavior.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/world/AgentCountRevision.h"
#include "battle/world/SelfUpdate.h"
#include "battle/world/Timer.h"
#include "framework/containers/BlockPool.h"
#include "platform/engine/EngineMath.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class DamageBahavior;

class AgentStateBehavior : public AgentBehavior, public ISelfLateUpdate, public platform::lua::ScriptObject {
 private:
  // The agent's HP part as the death check found it: InitAgent makes it once
  // and the agent keeps it, so once found it is the one the agent names, and
  // the check of every tick reads no line of the agent for it. Declared first,
  // with the dead mark, on the line the late pass's call reads.
  const DamageBahavior* m_damage = nullptr;
  // A bit per value of the members' three ranges of AgentFlagState, set while
  // its count is above 0: the flag checks of every tick read this rather than
  // search the map. Values outside those ranges have no bit and are looked up
  // in the map. Beside the dead mark, which the same decisions read.
  std::uint32_t m_activeFlags = 0;

 public:
  // Counted: the levels count the living agents that were not summoned.
  CountedValue<bool> isSummoned{false};
  CountedValue<bool> isDead{false};
  float mp = 0.0f;
  Timer::TaskHandle m_updateState;
  platform::engine::Vector2 nearbyEmptyDirection;
  // Flags by value, so that walks over them come in value order. Changed only
  // through AddFlagState and RemoveFlagState, which keep the active mask.
  std::map<AgentFlagState, std::int32_t> flagStates;
  // Pooled nodes: authored logic names new counters all battle long (an
  // agent's first wound), which must not reach the heap in a warm tick.
  using Counters = std::map<std::string, std::int32_t, std::less<std::string>,
                            fw::PoolAllocator<std::pair<const std::string, std::int32_t>>>;
  Counters userCounter;

  void OnCreated() override;
  // The death check. It can find a death only while HP is at 0 or below, so
  // it is gated (GameEntity::PassWork::DeathCheck): it runs after creation,
  // after every HP change to 0 or below (DamageBahavior::SetHp wakes it) and
  // on every pass after one that saw HP at 0 or below.
  void OnLateUpdate() override;
  std::uint8_t PassWorkBit() const override;

  std::int32_t GetHp() const;
  float GetHpPercent() const;
  float GetMp() const { return mp; }
  float GetMpPercent() const;
  // Nothing when equal to the current value; else ManaChangeEvent on the agent's own bus.
  void SetMp(float value);
  void AddMp(float v);
  void ReduceMp(float v);

  bool IsDead() const;
  void SetDead();

  // Forced in line, as the agent's own test is: the ability choice and the
  // target filters ask it of every agent, mostly with a constant flag whose
  // bit then folds.
  [[gnu::always_inline]] bool CheackFlagState(AgentFlagState flag) const {
    if (const int bit = ActiveBit(flag); bit >= 0) return (m_activeFlags >> bit) & 1u;
    return CheackCountedFlagState(flag);
  }
  // True when the flag became active.
  bool AddFlagState(AgentFlagState flag);
  // True when the flag became inactive. The count may go below 0: a flag
  // removed once more than added needs one add more to come back to 0.
  bool RemoveFlagState(AgentFlagState flag);
  void DisableFreeMove() { AddFlagState(AgentFlagState::DisableFreeMove); }
  void EnableFreeMove() { RemoveFlagState(AgentFlagState::DisableFreeMove); }
  bool IsDisappeared() const { return CheackFlagState(AgentFlagState::Disappeared); }
  void Disappear(bool disappear);
  void DisappearCleint();

  // Clamped to 0 below and, when max > 0, to max above.
  void AddCounter(const std::string& id, std::int32_t add, std::int32_t max);
  std::int32_t GetCounter(const std::string& id) const;
  void SetCounter(const std::string& id, std::int32_t count) { userCounter[id] = count; }

  // The cached count, recounted first when the last count is more than 3 s of
  // world time old.
  std::int32_t nearbyEnemyCount();
  // Counts the hostile agents within the common nearby radius (plus the agent's
  // own) and the direction away from them.
  void UpdateNearBy();

 private:
  // The hooks of flags that switch other parts when they come and go.
  void OnUpdateFlagState(AgentFlagState flag, bool active);
  void UpdateState();
  void DeathCheck();

  // Shared by every agent's count; valid during one UpdateNearBy.
  static inline std::vector<AgentEntity*> agentsInView;
  static const AgentTargetFilter getEnemyFilter;

  // The bit of `flag` in m_activeFlags, -1 for none.
  static constexpr int ActiveBit(AgentFlagState flag) {
    // The three ranges of members, packed: 2-15, 100-107, 201-205.
    const auto value = static_cast<std::int32_t>(flag);
    if (value >= 2 && value <= 15) return value - 2;
    if (value >= 100 && value <= 107) return value - 100 + 14;
    if (value >= 201 && value <= 205) return value - 201 + 22;
    return -1;
  }
  // A flag without a bit, by its count in the map.
  bool CheackCountedFlagState(AgentFlagState flag) const;
  void UpdateActiveBit(AgentFlagState flag, std::int32_t count);

  float m_lastnearbyEnemyCounTime = 0.0f;
  std::int32_t m_nearbyEnemyCount = 0;
};

}  // namespace GameLogic
