// Walks of the agent manager's shared list that call out are marked, so that
// a query nested in what they call is reported instead of silently refilling
// the list under the walk.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/actions/ActionConditions.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/level/LevelFixture.h"
#include "battle/world/SceneConfigAsset.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

constexpr const char* kReport = "refilled while it is walked";

// An authored filter that asks for the agent list itself when `nest` is set.
struct NestingFilter : IAgentFilter {
  AgentManager* agents = nullptr;
  bool nest = false;
  bool FilterAgent(AgentEntity*, const InvokeContext&) override {
    if (nest) agents->GetAllAgentsList();
    return true;
  }
};

class TempAgentsWalkTest : public LevelFixture {
 protected:
  TempAgentsWalkTest() {
    PVELevelConfig config;
    config.endless = true;
    MakePve(config);
    world->StartWorld();
    auto bounds = std::make_shared<SceneConfigAsset>();
    bounds->size = {20.0f, 20.0f};
    scene->sceneConfig = bounds;
    host = Make(0);
    Make(1);
    Make(1);
    // Agents join the lists at the end of the tick they were made in.
    Tick();
    nesting->agents = world->agentManager();
    filter->filters.emplace_back(nesting);
  }
  static int Reports(const platform::engine::LogCapture& log) {
    int reports = 0;
    for (const auto& entry : log.Entries()) reports += entry.message.find(kReport) != std::string::npos ? 1 : 0;
    return reports;
  }

  AgentEntity* host = nullptr;
  std::shared_ptr<NestingFilter> nesting = std::make_shared<NestingFilter>();
  std::shared_ptr<AgentTargetFilter> filter = std::make_shared<AgentTargetFilter>();
};

TEST_F(TempAgentsWalkTest, AQueryNestedInAWalkIsReported) {
  AgentCountActionCondition condition;
  condition.filter = filter;
  condition.count = 3;
  InvokeContext context(host);
  struct Case {
    const char* says;
    bool nest;
    int reports;
  };
  for (const Case& c : {Case{"a filter that queries again", true, 3}, Case{"a filter that does not", false, 0}}) {
    SCOPED_TRACE(c.says);
    nesting->nest = c.nest;
    platform::engine::LogCapture log;
    EXPECT_TRUE(condition.Check(context));
    EXPECT_EQ(Reports(log), c.reports);
  }
}

TEST_F(TempAgentsWalkTest, AFilteredQueryReportsWhatItsFilterNests) {
  InvokeContext context(host);
  nesting->nest = true;
  platform::engine::LogCapture log;
  // What the list holds after such a fill is not to be relied on: the report is the point.
  world->agentManager()->GetAllAgentsInScene(filter.get(), context);
  EXPECT_EQ(Reports(log), 3);
}

TEST_F(TempAgentsWalkTest, QueriesOneAfterAnotherAreNotReported) {
  platform::engine::LogCapture log;
  world->agentManager()->GetAllAgentsList();
  world->agentManager()->GetAgentsWithCamp(1);
  {
    const AgentManager::TempAgentsWalk walk;
  }
  world->agentManager()->GetAllAgentsList();
  EXPECT_EQ(Reports(log), 0);
}

}  // namespace
}  // namespace GameLogic::test
