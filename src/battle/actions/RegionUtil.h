// Area questions of the battle over a Region: which agents overlap it (through
// the active world's collision world) and a random point inside it (from the
// active world's generator, each draw written to the battle log). Static
// operations; without an active world nothing is found and nothing is drawn.
// Main thread only, inside a world tick.
#pragma once

#include <bit>
#include <limits>
#include <vector>

#include "battle/world/PhysicalWorld.h"
#include "battle/world/Region.h"

namespace GameLogic {

class AgentEntity;
class AgentTargetFilter;
class GameWorld;
class InvokeContext;

class RegionUtil {
 public:
  // What an agent walk hands each agent it finds to; false stops the walk.
  class IAgentVisitor {
   public:
    virtual bool Visit(AgentEntity* agent) = 0;
    // False when visiting the agent could not change what the visitor makes
    // of the walk, whether or not it passes: the walk may then skip every
    // other test of it (it may ask before them). It changes nothing the
    // battle reads.
    virtual bool Wants(const AgentEntity*) const { return true; }

   protected:
    ~IAgentVisitor() = default;
  };

  // Keeps, of entities offered four at a time with their ranks, the first of
  // the least ranked in the order offered. A NaN rank among them leaves the
  // order unknown: what is kept from then on means nothing.
  struct LeastRanked {
    GameEntity* entity = nullptr;
    float rank = 0.0f;
    bool ordered = true;
    // The lane of `lanes` that is now the least, or -1 when none is.
    int Offer(GameEntity* const (&entities)[4], unsigned lanes, fw::FloatLanes ranks) {
      if (lanes == 0) return -1;
      if ((fw::LaneBits(ranks != ranks) & lanes) != 0) {
        ordered = false;
        return -1;
      }
      // A walk over the lanes in order that takes only a smaller rank ends on
      // the first lane of the least, if that is below the rank kept: the
      // lanes not offered rank above any.
      const fw::LaneMask offered = (fw::LaneMask{1, 2, 4, 8} & static_cast<int>(lanes)) != 0;
      const fw::FloatLanes above = fw::BroadcastLane(std::numeric_limits<float>::infinity());
      const float least = fw::LeastLane(offered ? ranks : above);
      if (entity != nullptr && !(least < rank)) return -1;
      const int lane = std::countr_zero(fw::LaneBits(ranks == fw::BroadcastLane(least)) & lanes);
      entity = entities[lane];
      rank = ranks[lane];
      return lane;
    }
  };

  // Appends every agent it is handed to a list it does not own.
  class AgentCollector final : public IAgentVisitor {
   public:
    explicit AgentCollector(std::vector<AgentEntity*>& list) : m_list(list) {}
    bool Visit(AgentEntity* agent) override {
      m_list.push_back(agent);
      return true;
    }

   private:
    std::vector<AgentEntity*>& m_list;
  };

  // Circle and sector: a uniform angle, then a uniform radius (a sector counts
  // as its whole circle). Box: x, then y. The heading is not applied. Any other
  // shape, or no world to draw from: the region's position, with no draw.
  static platform::engine::Vector2 GetRandomPositionInRegion(const Region& region, GameWorld* world);
  // Appends, in the order the query reports them, the live agents overlapping
  // the region that `fileter` accepts (every agent without one); `targets`
  // keeps what it held.
  static void OverlapAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                            const InvokeContext& invokeContext, std::vector<AgentEntity*>& targets);
  // The same agents in the same order, each handed to `visitor` instead,
  // but for those it does not want. The visitor must not create or destroy
  // bodies.
  static void OverlapAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                            const InvokeContext& invokeContext, IAgentVisitor& visitor);
  // The same walk for a visitor of a known type, with Visit and Wants as
  // above (defined in RegionUtilWalk.h). Such a visitor may also name, among
  // four entities at once, those whose Wants would say false (or that are no
  // agents): unsigned UnwantedLanes(GameEntity* const (&entities)[4],
  // unsigned lanes) const, bit i standing for entities[i], set in `lanes`
  // only for a live entity.
  template <class Visitor>
  static void VisitOverlappingAgents(const Region& getRegion, const AgentTargetFilter* fileter,
                                     const InvokeContext& invokeContext, Visitor& visitor);
  // The lanes such a visitor names as unwanted; none for a visitor that
  // cannot tell four at once (defined in RegionUtilWalk.h).
  template <class Visitor>
  static unsigned UnwantedLanesOf(const Visitor& visitor, GameEntity* const (&entities)[4], unsigned lanes);
  // The agent that walk would leave a fresh visitor keeping the first of the
  // least ranked with, found without the walk where it can be: the
  // candidates are ranked four at a time by rank(GameEntity* const
  // (&entities)[4], unsigned lanes) -> fw::FloatLanes, the ranks of `lanes`,
  // and only the least (the first in the walk's order among equals) is
  // tested, instead of every candidate that ranks below the best so far.
  // True with the agent when it passes (null when there is no candidate).
  // False, with nothing found, when it fails, a rank is NaN or the filter
  // has items of its own (they may run authored conditions, which only the
  // walk may ask): the caller then walks (defined in RegionUtilWalk.h).
  template <class Rank>
  static bool FindLeastRankedOverlappingAgent(const Region& getRegion, const AgentTargetFilter* fileter,
                                              const InvokeContext& invokeContext, const Rank& rank,
                                              AgentEntity*& found);
};

}  // namespace GameLogic
