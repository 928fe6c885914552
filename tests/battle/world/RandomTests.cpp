/*
 * Pins the numbers a battle's random source yields, from the raw generator up to the world's
 * float, ranged and integer draws. The world tests build a world from a seed and compare its draws
 * in order, because a draw moves the sequence on. The first row of the seed table also serves
 * later tests as the reference for an untouched sequence.
 */
#include <gtest/gtest.h>

#include "battle/world/GameDebug.h"
#include "battle/world/SubtractiveRandom.h"
#include "platform/engine/Debug.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {
namespace {

struct SeedCase {
  std::int32_t seed;
  float draws[4];
  // The same four draws scaled to 0..99 and cut, not rounded: 0.467011 gives 46.
  std::int32_t below100[4];
};

// Golden first draws: a battle is replayed from its seed, so these never change.
const SeedCase kSeeds[] = {
    {1, {0.248669f, 0.110744f, 0.467011f, 0.771604f}, {24, 11, 46, 77}},
    {7, {0.38322f, 0.871256f, 0.660939f, 0.052262f}, {38, 87, 66, 5}},
    {42, {0.668106f, 0.140907f, 0.125518f, 0.522764f}, {66, 14, 12, 52}},
    {-5, {0.33837f, 0.284418f, 0.262963f, 0.625376f}, {33, 28, 26, 62}},
    {2147483647, {0.726243f, 0.817325f, 0.768023f, 0.558161f}, {72, 81, 76, 55}},
};

TEST_F(WorldFixture, FirstDrawsForFixedSeedsArePinned) {
  for (const SeedCase& c : kSeeds) {
    CreateWorldArg arg;
    arg.randomSeed = c.seed;
    GameWorld* world = MakeWorld(arg);
    for (float expected : c.draws) EXPECT_EQ(world->GetRandom(), expected) << "seed " << c.seed;
    // A fresh world restarts the sequence, so the integers come from the same draws as the floats.
    world = MakeWorld(arg);
    for (std::int32_t expected : c.below100) EXPECT_EQ(world->GetRandom(0, 100), expected) << "seed " << c.seed;
  }
}

TEST(SubtractiveRandom, FirstDoubleOfSeedOne) {
  SubtractiveRandom random(1);
  EXPECT_DOUBLE_EQ(random.NextDouble(), 0.24866858415709278);
}

TEST_F(WorldFixture, SeedZeroDrawsLikeSeedOneWithAWarning) {
  std::vector<std::string> warnings;
  GameDebug::warningLogger = [&](std::string_view format, std::span<const fw::FormatArg>) {
    warnings.emplace_back(format);
  };
  CreateWorldArg zero;
  zero.noRepresent = true;
  GameWorld* world = GameWorld::CreateAndActiveWorld(zero);
  // The lambda refers to the local list, so the static logger must let go of it before the test
  // ends.
  GameDebug::warningLogger = nullptr;
  EXPECT_EQ(warnings, (std::vector<std::string>{"GameWorld randomSeed is 0 "}));
  EXPECT_EQ(world->randomSeed(), 1);
  for (float expected : kSeeds[0].draws) EXPECT_EQ(world->GetRandom(), expected);
}

TEST_F(WorldFixture, RangedDrawsAreScaledAndRounded) {
  CreateWorldArg arg;
  arg.randomSeed = 1;
  GameWorld* world = MakeWorld(arg);
  EXPECT_EQ(world->GetRandom(2.0f, 10.0f), 3.989f);  // 8 * 0.2486686 + 2
  // The second draw, to three decimals: 2 * 0.110744 - 1 = -0.778512, which becomes -0.779.
  EXPECT_EQ(world->GetRandom(-1.0f, 1.0f), -0.779f);
  EXPECT_EQ(world->GetRandom(5, 5), 5);
  EXPECT_EQ(world->GetRandom(-2000000000, 2000000000), -1543208245);  // a range past 31 bits draws twice
}

TEST_F(WorldFixture, IntegerDrawWithMinAboveMaxIsRefusedWithoutDrawing) {
  CreateWorldArg arg;
  arg.randomSeed = 1;
  GameWorld* world = MakeWorld(arg);
  platform::engine::LogCapture capture;
  EXPECT_EQ(world->GetRandom(9, 3), 9);
  EXPECT_EQ(capture.Entries().size(), 1u);
  // The table's first draw still comes next, so the refused call took nothing from the sequence.
  EXPECT_EQ(world->GetRandom(), kSeeds[0].draws[0]);
}

TEST(RandomIndex, ADrawOfOneStaysInsideTheList) {
  struct Case {
    float draw;
    std::int32_t count;
    std::int32_t index;
  };
  // The index is draw * count cut down: 0.25 * 4 gives 1, while 1.0 * 4 would give 4 and is held
  // at 3. A count of zero or less gives 0.
  const Case cases[] = {{0.0f, 4, 0}, {0.249f, 4, 0}, {0.25f, 4, 1}, {0.999999f, 4, 3},
                        {1.0f, 4, 3}, {1.0f, 1, 0},   {0.5f, 0, 0},  {0.5f, -2, 0}};
  for (const Case& c : cases) EXPECT_EQ(GameWorld::RandomIndex(c.draw, c.count), c.index) << c.draw << " " << c.count;
}

}  // namespace
}  // namespace GameLogic::test
