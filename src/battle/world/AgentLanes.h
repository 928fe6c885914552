// What a walk over entities four at a time keeps of their agents, so that a
// camp test can turn four away at once without reading their own lines: which
// lanes hold an agent, which of those have a camp state, and their camps. A
// plain value, filled by whoever keeps the entities' list and valid while the
// agent count revision stands. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "battle/world/GameEntity.h"
#include "battle/world/GameEntityState.h"
#include "framework/math/FloatLanes.h"

namespace GameLogic {

struct AgentLanes {
  fw::LaneMask camps{0, 0, 0, 0};
  // Bit i for lane i.
  unsigned agents = 0;
  unsigned withState = 0;

  // Lane `lane` holds `entity` (none when null).
  void Set(unsigned lane, const GameEntity* entity) {
    if (entity == nullptr || entity->AsAgent() == nullptr) return;
    agents |= 1u << lane;
    if (const GameEntityState* state = entity->entityState()) {
      withState |= 1u << lane;
      camps[lane] = state->GetCamp();
    }
  }
};

// The run of `camp` among `runs` (each with a `camp`), added last when there is
// none yet.
template <class Runs>
auto& CampRun(Runs& runs, std::int32_t camp) {
  for (auto& run : runs) {
    if (run.camp == camp) return run;
  }
  runs.emplace_back();
  runs.back().camp = camp;
  return runs.back();
}

// What OnlyPassingCamp answers when no run's agents pass, and when agents of
// more than one camp (or agents without a camp state) may.
inline constexpr std::ptrdiff_t kNoCampPasses = -1;
inline constexpr std::ptrdiff_t kCampsMixed = -2;

// Of agents kept apart by camp in runs (each with a `camp` and a `count`),
// the index of the only run whose agents pass(const AgentLanes&) -> unsigned
// can name, for a pass that answers each lane from that lane's agent bit,
// state bit and camp alone: a search that reads that run alone then reads
// every agent the pass names, and in a run kept in the walk's order, in
// that order.
template <class Pass, class Runs>
std::ptrdiff_t OnlyPassingCamp(Pass&& pass, const Runs& runs) {
  AgentLanes stateless;
  stateless.agents = 0xFu;
  if (pass(stateless) != 0) return kCampsMixed;
  std::ptrdiff_t only = kNoCampPasses;
  for (std::size_t run = 0; run < runs.size(); ++run) {
    if (runs[run].count == 0) continue;
    const std::int32_t camp = runs[run].camp;
    AgentLanes lanes;
    lanes.camps = fw::LaneMask{camp, camp, camp, camp};
    lanes.agents = 0xFu;
    lanes.withState = 0xFu;
    const unsigned passing = pass(lanes);
    if (passing == 0) continue;
    // Lanes of one camp passing apart would be no lane-wise test.
    if (passing != 0xFu || only != kNoCampPasses) return kCampsMixed;
    only = static_cast<std::ptrdiff_t>(run);
  }
  return only;
}

}  // namespace GameLogic
