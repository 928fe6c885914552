// A battle of moving agents run twice gives the same positions, tick by tick
// and bit for bit, and the same battle log; the positions are pinned by
// golden digests so that a change in any float step shows.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "support/BattleRun.h"
#include "battle/agents/AgentFixture.h"
#include "battle/agents/PathMotionBehavior.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;

// FNV-1a over the bit patterns of the positions.
struct Digest {
  std::uint64_t value = 1469598103934665603ull;
  void Add(float f) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(f);
    for (int i = 0; i < 4; ++i) {
      value ^= (bits >> (8 * i)) & 0xFFu;
      value *= 1099511628211ull;
    }
  }
  void Add(Vector2 p) {
    Add(p.x);
    Add(p.y);
  }
};

struct Played {
  std::vector<Vector2> walk;
  std::vector<Vector2> knockUp;
  std::vector<Vector2> path;
  Digest crowd;
  std::vector<Vector2> crowdEnd;
  float pathCount = 0.0f;
  std::string log;
};

class MovementDeterminism : public AgentFixture {
 protected:
  static constexpr int kTicks = 300;

  // One run in a world of its own: the run before it and the fixture's world
  // are gone first.
  Played Play(const std::string& logName) {
    Played run;
    run.log = BattleRun(logName, nullptr, [&](BattleStage&) {
      world = StartedWorld();
      agents = world->agentManager();
      UseCrowdMovement();
      AgentEntity* walker = Walker(3.0f, 3, {-20.0f, -20.0f});
      walker->movementControl()->MoveToDestination({-12.0f, -17.0f}, 0.1f);
      AgentEntity* thrown = Walker(3.0f, 4, {0.0f, -30.0f});
      // The knock-up of 2: 1.05 d - 0.05 d in one second.
      LinearMotionArg up;
      up.direction = {0.0f, 1.0f};
      up.initSpeed = 2.1f;
      up.acceleration = -0.2f;
      up.maxDuration = 1.0f;
      up.maxDistance = 2.0f;
      thrown->movementControl()->AddMotionData<LinearMotion>(up, MotionPriority::Forced);
      AgentEntity* patrol = Walker(3.0f, 5, {20.0f, -40.0f});
      PathMotionBehaviorConfig random;
      random.moveType = PathMotionBehaviorConfig::MoveType::Random;
      random.speed = 4.0f;
      auto* path = patrol->movementControl()->AddMotionData<PathMotionBehavior>(random, MotionPriority::Mechanics);
      path->SetPositions(std::make_shared<std::vector<Vector2>>(
          std::vector<Vector2>{{20.0f, -40.0f}, {22.0f, -40.0f}, {22.0f, -38.0f}, {20.5f, -38.5f}}));
      std::vector<AgentEntity*> crowd;
      for (int i = 0; i < 20; ++i) {
        const bool left = i % 2 == 0;
        const float row = static_cast<float>(i / 2) * 0.8f;
        AgentEntity* agent = Walker(3.0f, left ? 1 : 2, {left ? -6.0f : 6.0f, 10.0f + row});
        agent->movementControl()->MoveToDestination({left ? 6.0f : -6.0f, 13.6f - row * 0.5f}, 0.3f);
        crowd.push_back(agent);
      }
      for (int tick = 0; tick < kTicks; ++tick) {
        Tick();
        run.walk.push_back(walker->position());
        run.knockUp.push_back(thrown->position());
        run.path.push_back(patrol->position());
        for (AgentEntity* agent : crowd) run.crowd.Add(agent->position());
      }
      for (AgentEntity* agent : crowd) run.crowdEnd.push_back(agent->position());
      run.pathCount = path->m_count;
    }).log;
    return run;
  }

  static std::uint64_t DigestOf(const std::vector<Vector2>& positions) {
    Digest digest;
    for (Vector2 p : positions) digest.Add(p);
    return digest.value;
  }

};

TEST_F(MovementDeterminism, TheSameBattleMovesTheSameBitForBit) {
  const Played first = Play("first");
  const Played second = Play("second");

  EXPECT_EQ(first.walk, second.walk);
  EXPECT_EQ(first.knockUp, second.knockUp);
  EXPECT_EQ(first.path, second.path);
  EXPECT_EQ(first.crowd.value, second.crowd.value);
  EXPECT_FALSE(first.log.empty());
  EXPECT_TRUE(first.log == second.log);
  // Every point the random path reached drew the next one, and each draw is logged.
  EXPECT_GT(first.pathCount, 10.0f);
  EXPECT_EQ(CountOf(first.log, "GetRandomC"), static_cast<std::size_t>(first.pathCount));

  // The walk: steps of 0.09999 along (0.9363, 0.3511), each position kept
  // to 3 decimals, until within 0.1 of (-12, -17).
  EXPECT_EQ(first.walk[0], (Vector2{-19.906f, -19.965f}));
  EXPECT_EQ(first.walk[kTicks - 1], (Vector2{-12.039f, -17.015f}));
  // The knock-up rises about 2 in one second and then stays.
  EXPECT_EQ(first.knockUp[0], (Vector2{0.0f, -29.93f}));
  EXPECT_NEAR(first.knockUp[kTicks - 1].y, -28.0f, 0.01f);
  // The two camps passed each other, each spread by its own separation.
  EXPECT_EQ(first.crowdEnd.front(), (Vector2{6.026f, 13.311f}));
  EXPECT_EQ(first.crowdEnd.back(), (Vector2{-5.728f, 9.952f}));
  EXPECT_EQ(DigestOf(first.walk), 0xD9A3F63184D70425ull);
  EXPECT_EQ(DigestOf(first.knockUp), 0x3A3529BF0A56BBB8ull);
  EXPECT_EQ(DigestOf(first.path), 0x91CAFD2978F09CF8ull);
  EXPECT_EQ(first.crowd.value, 0x5B63784161159A46ull);
  EXPECT_EQ(first.pathCount, 21.0f);
}

}  // namespace
}  // namespace GameLogic::test
