// The per-world registry and factory of agents: creates them from a
// CreateAgentArg and an AgentConfig (or an npc id the scripts turn into one),
// finds them by entity id and lists them in entity order. It owns nothing but
// references; agents belong to the entity manager.
// The list queries share one result list across all managers and return it
// cleared and refilled: a result is valid until the next list query of any
// manager. A caller that walks it while calling out copies it first or opens
// a TempAgentsWalk for the walk, under which a refill is reported as an error.
// Main thread only.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "battle/agents/AgentConfig.h"
#include "battle/world/AgentCountRevision.h"
#include "battle/world/AgentLanes.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameManager.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class AgentEntity;
class AgentTargetFilter;
class EntityManager;
class InvokeContext;

class AgentManager : public GameManager, public platform::lua::ScriptObject {
 public:
  // Set by the scripts: a new config for an npc id, or null.
  std::function<std::shared_ptr<AgentConfig>(std::int32_t npcId)> GetAgentConfigWithNpcIdDelegate;
  // Set by the scripts: fills a config for an npc id and tells whether it could.
  std::function<bool(AgentConfig& config, std::int32_t npcId)> FillAgentConfigWithNpcIdDelegate;
  EntityManager* entityManager;

  // Marks a walk over the shared list that calls out, so that a refill under
  // it is reported.
  class TempAgentsWalk {
   public:
    TempAgentsWalk() { ++s_walks; }
    ~TempAgentsWalk() { --s_walks; }
    TempAgentsWalk(const TempAgentsWalk&) = delete;
    TempAgentsWalk& operator=(const TempAgentsWalk&) = delete;
  };

  AgentManager(GameWorld& world, EntityManager& entities);
  void Start() override {}
  void DisposeManager() override {}

  AgentEntity* CreateAgent(const CreateAgentArg& arg, std::int32_t npcId);
  // Null, with "CreateAgent Arg Error", without an active world, entity
  // manager, config or character config; nothing is made then.
  AgentEntity* CreateAgent(const CreateAgentArg& arg, std::shared_ptr<AgentConfig> config);
  // The live agent of that id, or null.
  AgentEntity* GetAgent(std::uint32_t entityId) const;
  // Appends every live agent; `result` is not cleared.
  void GetAllAgents(std::vector<AgentEntity*>* result) const;
  const std::vector<AgentEntity*>& GetAllAgentsList() const;
  // The live agents inside the active scene; none without a scene.
  const std::vector<AgentEntity*>& GetAllAgentsInScene() const;
  // Those of them that `filter` accepts in `context`; all of them without a filter.
  const std::vector<AgentEntity*>& GetAllAgentsInScene(const AgentTargetFilter* filter,
                                                       const InvokeContext& context) const;
  // The live agents of that camp that are not dead.
  const std::vector<AgentEntity*>& GetAgentsWithCamp(std::int32_t camp) const;

  static const std::vector<AgentEntity*>& tempAgents() { return s_tempAgents; }

  // visit(AgentEntity&) -> bool for every live agent, in the order the lists
  // give them, until visit says stop; the shared list is left alone. The visit
  // must not create or end entities.
  template <class Visit>
  void VisitLiveAgents(Visit&& visit) const;
  // The same walk narrowed four agents at a time, before any agent's own
  // lines are read: pass(const AgentLanes&) -> unsigned names the agents that
  // may be visited, then skip(GameEntity* const (&)[4], unsigned lanes) ->
  // unsigned those among `lanes` whose visit would return true at once (asked
  // before the visits of the four, so it must not name one that an earlier
  // visit could make wanted).
  template <class Pass, class Skip, class Visit>
  void VisitLiveAgents(Pass&& pass, Skip&& skip, Visit&& visit) const;
  // The blocks of that walk at once, for a reader that calls nothing out and
  // so cannot change them under it: read(GameEntity* const (&agents)[4],
  // unsigned lanes) for every block with agents that `pass` names, the
  // agents of those lanes in the walk's order, but not in the walk's blocks:
  // `pass` must answer each lane from that lane's agent bit, state bit and
  // camp alone.
  template <class Pass, class Read>
  void ReadLiveAgents(Pass&& pass, Read&& read) const;

 private:
  // Four live agents in the order VisitLiveAgents meets them, with their camps.
  struct LiveAgentBlock {
    GameEntity* agents[4];
    AgentLanes lanes;
  };
  // The blocks, made again when the agent count revision moves on: every
  // agent listed, unlinked or destroyed and every camp written moves it on,
  // and the list's order of the agents changes only so.
  void RefreshLiveAgents() const;
  // Lists a live agent last of its camp's.
  void AddToCamp(std::int32_t camp, AgentEntity& agent) const;

  template <class Keep>
  const std::vector<AgentEntity*>& Refill(Keep keep) const;
  static void ReportRefillInWalk();

  static std::vector<AgentEntity*> s_tempAgents;
  static inline int s_walks = 0;
  mutable std::vector<LiveAgentBlock> m_liveAgents;
  // The live agents with a camp state split by camp, each camp's in the
  // walk's order, four to a block (null after the last), made with the
  // blocks: a search over one camp then reads no other camp's agents. An
  // entry stays, emptied, when its camp has no agent left, so that a rebuild
  // reuses what its list has grown to.
  struct CampAgentBlock {
    GameEntity* agents[4];
  };
  struct CampAgents {
    std::int32_t camp = 0;
    std::size_t count = 0;
    std::vector<CampAgentBlock> blocks;
  };
  mutable std::vector<CampAgents> m_campAgents;
  // The revision and the entity manager the blocks were made from; none at first.
  mutable std::optional<std::uint64_t> m_liveAgentsRevision;
  mutable const EntityManager* m_liveAgentsOf = nullptr;
};

template <class Visit>
void AgentManager::VisitLiveAgents(Visit&& visit) const {
  if (!entityManager) return;
  for (GameEntity* entity : entityManager->Entites()) {
    AgentEntity* agent = entity ? entity->AsAgent() : nullptr;
    if (agent && !entity->isDestried() && !visit(*agent)) return;
  }
}

template <class Pass, class Skip, class Visit>
void AgentManager::VisitLiveAgents(Pass&& pass, Skip&& skip, Visit&& visit) const {
  if (!entityManager) return;
  RefreshLiveAgents();
  for (std::size_t block = 0; block < m_liveAgents.size(); ++block) {
    unsigned rest = m_liveAgents[block].lanes.agents;
    unsigned wanted = pass(m_liveAgents[block].lanes);
    if (wanted != 0) wanted &= ~skip(m_liveAgents[block].agents, wanted);
    while (wanted != 0) {
      const unsigned lane = static_cast<unsigned>(std::countr_zero(wanted));
      // The lanes up to this one are done with, visited or not.
      const unsigned done = (2u << lane) - 1u;
      wanted &= ~done;
      rest &= ~done;
      const std::uint64_t revision = AgentCountRevision::Current();
      if (!visit(*m_liveAgents[block].agents[lane]->AsAgent())) return;
      // The visit wrote a camp: the rest is read afresh.
      if (AgentCountRevision::Current() != revision) {
        RefreshLiveAgents();
        if (block >= m_liveAgents.size()) return;
        wanted = rest & pass(m_liveAgents[block].lanes);
        if (wanted != 0) wanted &= ~skip(m_liveAgents[block].agents, wanted);
      }
    }
  }
}

template <class Pass, class Read>
void AgentManager::ReadLiveAgents(Pass&& pass, Read&& read) const {
  if (!entityManager) return;
  RefreshLiveAgents();
  const std::ptrdiff_t only = OnlyPassingCamp(pass, m_campAgents);
  if (only == kNoCampPasses) return;
  if (only != kCampsMixed) {
    // Every agent of these blocks passes, and no other does.
    const CampAgents& run = m_campAgents[static_cast<std::size_t>(only)];
    const std::size_t full = run.count / 4;
    for (std::size_t block = 0; block < full; ++block) read(run.blocks[block].agents, 0xFu);
    if (run.count % 4 != 0) read(run.blocks[full].agents, (1u << (run.count % 4)) - 1u);
    return;
  }
  for (const LiveAgentBlock& block : m_liveAgents) {
    const unsigned lanes = pass(block.lanes);
    if (lanes != 0) read(block.agents, lanes);
  }
}

}  // namespace GameLogic
