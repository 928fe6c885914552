// The 300-agent walk through the physics engine for 3,000 ticks: the sequence
// of sensor begin and end events, with which fixture came as A and which as B,
// is pinned as a digest. Any change to pair order, contact order or the
// touching test shows up here, in every build (-O0 and -O2 alike).
#include <gtest/gtest.h>

#include <cstdint>

#include "physics/AgentWalkScene.h"

namespace physics {
namespace {

using testing::AgentWalkScene;

// FNV-1a over every sensor event: (tick, begin or end, agent and kind of A,
// agent and kind of B).
class SensorEventDigest : public ContactListener {
 public:
  std::uint64_t digest = 14695981039346656037ull;
  int events = 0;
  int solidEvents = 0;
  int tick = 0;

  void BeginContact(Contact* c) override { Record(1, c); }
  void EndContact(Contact* c) override { Record(2, c); }
  void PreSolve(Contact*, const Manifold&) override {}
  void PostSolve(Contact*, const ContactImpulse&) override {}

 private:
  void Record(int kind, const Contact* c) {
    const Fixture* a = c->GetFixtureA();
    const Fixture* b = c->GetFixtureB();
    if (!a->IsSensor() && !b->IsSensor()) {
      ++solidEvents;
      return;
    }
    ++events;
    for (const int word : {tick, kind, AgentWalkScene::IndexOf(a), a->IsSensor() ? 1 : 0,
                           AgentWalkScene::IndexOf(b), b->IsSensor() ? 1 : 0}) {
      for (int shift = 0; shift < 32; shift += 8) {
        digest ^= (static_cast<std::uint32_t>(word) >> shift) & 0xFFu;
        digest *= 1099511628211ull;
      }
    }
  }
};

TEST(AgentWalkSceneTest, SensorEventsOfThreeThousandTicksMatchThePinnedDigest) {
  SensorEventDigest listener;
  AgentWalkScene scene(&listener);
  for (int tick = 1; tick <= 3000; ++tick) {
    listener.tick = tick;
    scene.Tick();
  }
  EXPECT_EQ(listener.events, 223038);
  EXPECT_EQ(listener.solidEvents, 47435);
  EXPECT_EQ(listener.digest, 2006209415814402933ull);
}

}  // namespace
}  // namespace physics
