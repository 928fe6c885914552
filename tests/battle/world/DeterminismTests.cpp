// The same seed gives the same battle whatever the frame rate: ticks, game time,
// every draw and the battle log, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BattleRun.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {
namespace {

// What one run leaves behind for comparison; the log is filled in after the scenario has ended.
struct Battle {
  std::uint32_t worldTick = 0;
  std::uint32_t gameTick = 0;
  float gameTime = 0.0f;
  std::vector<float> draws;
  std::vector<std::int32_t> timerDraws;
  std::string log;
};

// Takes one number from the world's generator on every tick, so an extra or missing draw elsewhere
// in the battle would shift the later entries.
struct DrawEachTick : ISelfUpdate {
  void OnUpdate() override { out->push_back(world->GetRandom()); }
  GameWorld* world = nullptr;
  std::vector<float>* out = nullptr;
};

class Determinism : public WorldFixture {
 protected:
  Battle Play(float frame, const std::string& logName) {
    Battle run;
    // Outlives the world, which the run tears down after the scenario.
    DrawEachTick drawer;
    run.log = BattleRun(logName, nullptr, [&](BattleStage& stage) {
      GameWorld* world = StartedWorld(stage.Arg(20260309));
      drawer.world = world;
      drawer.out = &run.draws;
      world->AddUserUpdater(&drawer);
      world->timer().AddDelayAction(0.1f, 0.1f, [&] { run.timerDraws.push_back(world->GetRandom(0, 1000)); });
      while (world->worldTick < kTicks) engine.RunFrame(frame);
      run.worldTick = world->worldTick;
      run.gameTick = world->gameTime().tick;
      run.gameTime = world->gameTime().currentTime;
    }).log;
    return run;
  }

  // Both frame lengths must land on this count exactly: the loop looks at worldTick between
  // frames, and a frame that ran past it would fail the tick checks.
  static constexpr std::uint32_t kTicks = 5400;
};

TEST_F(Determinism, FrameRateDoesNotChangeTheBattle) {
  const Battle fine = Play(0.02f, "fine");
  const Battle coarse = Play(0.1f, "coarse");
  EXPECT_EQ(fine.worldTick, kTicks);
  EXPECT_EQ(coarse.worldTick, kTicks);
  EXPECT_EQ(fine.gameTick, coarse.gameTick);
  // Compared without tolerance, since game time must be built from the same steps in both runs.
  EXPECT_EQ(fine.gameTime, coarse.gameTime);
  EXPECT_EQ(fine.draws.size(), kTicks);
  EXPECT_EQ(fine.draws, coarse.draws);
  EXPECT_FALSE(fine.timerDraws.empty());
  EXPECT_EQ(fine.timerDraws, coarse.timerDraws);
  // Two empty logs would also be equal, so the size shows that a real battle was written.
  EXPECT_GT(fine.log.size(), 100000u);
  EXPECT_TRUE(fine.log == coarse.log);
}

}  // namespace
}  // namespace GameLogic::test
