// Input commands that reach an agent's behaviours, run through the world's
// processor as a player's would be.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/level/WorldManagers.h"

namespace GameLogic::test {
namespace {

class InputCommandAgentTest : public TimelineFixture {};

TEST_F(InputCommandAgentTest, FinishCurrentBehaviorEndsTheAgentsBehaviourAsFinishedInTheNextTick) {
  // The behaviour lasts five seconds, so an end after a single tick can come from the command
  // alone.
  auto handler = Play(Config(Asset(5.0)));
  ASSERT_NE(handler, nullptr);
  std::vector<bool> ends;
  handler->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed({&ends, 0}, [&](bool f) { ends.push_back(f); }));
  world->inputCommanInterface()->FinishCurrentBehavior(agent->entityId());
  world->inputCommanInterface()->FinishCurrentBehavior(agent->entityId() + 100);  // nobody: nothing happens
  // The commands are only queued so far, and the behaviour runs on until the tick takes them.
  EXPECT_TRUE(ends.empty());
  Tick();
  EXPECT_EQ(ends, std::vector<bool>{true});
  EXPECT_EQ(timeline()->currentBehavior(), nullptr);
  const std::string id = std::to_string(agent->entityId());
  // Commands given before one tick share a record in the order given, and the one for an unknown
  // entity is kept too. The text is compared whole, so key order and spacing count.
  EXPECT_EQ(world->inputCmdProcessor()->GetCommandRecordsJson(),
            "[{\"tick\":0,\"cmds\":[{\"Id\":3,\"entity\":" + id + "},{\"Id\":3,\"entity\":" +
                std::to_string(agent->entityId() + 100) + "}]}]");
}

}  // namespace
}  // namespace GameLogic::test
