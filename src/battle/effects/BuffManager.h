// An agent's buffs: adding with the stacking rule, the count limit and its
// max-count effect, refreshing, immunity, removal and the announcements of
// both as agent events. A component of the agent (AgentEntity::buffManager
// adds it on first use). It owns its listed buffs; `m_buffs` finds the copies
// of one config and is never walked. Every walk runs on a snapshot, so hooks
// may add and remove buffs during it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "battle/agents/AgentBehavior.h"
#include "battle/effects/Buff.h"

namespace GameLogic {

class BuffManager : public AgentBehavior, public platform::lua::ScriptObject {
 public:
  using BuffPtr = std::shared_ptr<Buff>;

  // Null when refused or when an existing non-stackable copy was refreshed.
  BuffPtr AddBuff(const std::shared_ptr<BuffConfigAsset>& config, float duration, InvokeContext& context);
  BuffPtr AddBuff(const std::shared_ptr<BuffConfigAsset>& config, float duration, InvokeContext& context,
                  const AddBuffArg* arg);
  void RemoveBuff(Buff* buff);
  void RemoveAllBuffs();

  // One list shared by every buff manager, refilled by the next call of
  // either on any agent: read it at once and keep nothing of it.
  const std::vector<BuffPtr>& GetAllBuffs() const;
  const std::vector<BuffPtr>& GetBuffs(const BuffFilter& filter) const;
  Buff* GetBuffByName(const std::string& name) const;
  std::int32_t GetBuffCount(const BuffConfigAsset* config) const;
  Buff* FindSameBuff(const BuffConfigAsset* config) const;
  bool CheckImmune(const BuffConfigAsset& config) const;
  // Duplicates count: each add needs its own removal.
  void AddBuffImmune(std::shared_ptr<const BuffFilter> filter);
  void RemoveBuffImmune(const BuffFilter* filter);

  void DisposeBahevior() override;

 private:
  struct Copies {
    std::shared_ptr<BuffConfigAsset> config;
    std::vector<BuffPtr> buffs;
  };
  Copies* FindCopies(const BuffConfigAsset* config);

  std::vector<BuffPtr> m_allBuffs;
  std::unordered_map<const BuffConfigAsset*, Copies> m_buffs;
  std::vector<std::shared_ptr<const BuffFilter>> m_buffImmunes;
};

}  // namespace GameLogic
