/*
 * Checks the arithmetic and the copying behind NPC configuration: evaluating a keyed curve,
 * integrating it by sampling, and turning an NPC asset into an agent configuration. The integral
 * sums what Evaluate returns at each step, so the curve rules tested first carry over into it.
 * Properties go from a list, which may repeat a type, into a map, which cannot.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "battle/level/NpcConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "platform/engine/Debug.h"

namespace GameLogic {
namespace {

using platform::engine::AnimationCurve;
using platform::engine::Keyframe;

// Equal values and flat tangents at both keys keep the curve at the value over its whole length
// from 0 to 1.
AnimationCurve Constant(float value) { return {{{0.0f, value, 0.0f, 0.0f}, {1.0f, value, 0.0f, 0.0f}}}; }

TEST(CurveTest, HermiteBetweenKeysClampedOutsideAndPinnedBits) {
  const AnimationCurve curve{{{0.0f, 0.0f, 0.0f, 2.0f}, {1.0f, 1.0f, -1.0f, 0.0f}, {3.0f, 0.5f, 0.0f, 0.0f}}};
  EXPECT_EQ(curve.Evaluate(-1.0f), 0.0f);
  EXPECT_EQ(curve.Evaluate(5.0f), 0.5f);
  EXPECT_EQ(curve.Evaluate(1.0f), 1.0f);
  EXPECT_EQ(AnimationCurve{}.Evaluate(0.3f), 0.0f);
  // With the first key's out tangent 2 and the second's in tangent -1, the Hermite weights at 0.3
  // give 0.147 * 2 + 0.216 * 1 + 0.063 = 0.573. Comparing bits also catches a change in rounding.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.Evaluate(0.3f)), 0x3F12B022u) << curve.Evaluate(0.3f);
  // This span is 2 long, so 2.2 lies at 0.6 of it: 0.352 * 1 + 0.648 * 0.5 = 0.676.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(curve.Evaluate(2.2f)), 0x3F2D0E56u) << curve.Evaluate(2.2f);
}

TEST(CurveTest, IntegralCases) {
  struct Case {
    const char* name;
    AnimationCurve curve;
    float timeScale;
    float accuracy;
    float expected;
  };
  // Both ends are sampled: three samples of 2 times the step 0.5 make 3, not the exact area 2. A
  // time scale of 2 halves each sample, which gives 1.5.
  const Case cases[] = {
      {"a constant 2 in steps of 0.5 samples 0, 0.5 and 1", Constant(2.0f), 1.0f, 0.5f, 3.0f},
      {"time scale divides each sample", Constant(2.0f), 2.0f, 0.5f, 1.5f},
      {"no keys gives 0", AnimationCurve{}, 1.0f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(ArmAttackConfigAsset::GetCurveIntegral(c.curve, c.timeScale, c.accuracy), c.expected) << c.name;
  // Step 0 means 0.001: about a thousand samples of 2 times 0.001.
  EXPECT_NEAR(ArmAttackConfigAsset::GetCurveIntegral(Constant(2.0f), 1.0f, 0.0f), 2.0f, 0.01f);
}

TEST(CurveTest, IntegralStopsWhenTheStepNoLongerMovesTime) {
  AnimationCurve late{{{0.0f, 1.0f, 0.0f, 0.0f}, {1.0e9f, 1.0f, 0.0f, 0.0f}}};
  // From t = 2^24 on, a step of 1 leaves t where it is.
  const float sum = ArmAttackConfigAsset::GetCurveIntegral(late, 1.0f, 1.0f);
  // Samples at 0 to 16777215 add 1 each. Without the stop the loop would never reach the last key
  // at 1e9.
  EXPECT_EQ(sum, 16777216.0f);
}

TEST(NpcConfigTest, AgentConfigSharesTheCharacterAndCopiesProperties) {
  NpcConfigAsset npc;
  npc.viewDistance = 6.0f;
  npc.characterConfig = std::make_shared<CharacterConfig>();
  npc.propertyConfig.properties = {{AgentPropertyType::MaxHp, 300.0f}, {AgentPropertyType::Attack, 12.0f}};
  auto config = npc.CraeteAgentConfig();
  EXPECT_EQ(config->characterConfig.get(), npc.characterConfig.get());
  EXPECT_EQ(config->viewDistance, 6.0f);
  EXPECT_EQ(config->properties, (std::map<AgentPropertyType, float>{{AgentPropertyType::MaxHp, 300.0f},
                                                                     {AgentPropertyType::Attack, 12.0f}}));
  // Emptying the made map must leave the asset's list alone, while the character configuration
  // above is the same object in both.
  config->properties.clear();
  EXPECT_EQ(npc.propertyConfig.properties.size(), 2u);
  EXPECT_EQ(npc.GetRepresentConfig(), nullptr);
}

TEST(NpcConfigTest, RepeatedPropertyIsLoggedAndTheFirstKept) {
  CharacterPropertyConfig config;
  config.properties = {{AgentPropertyType::MaxHp, 1.0f}, {AgentPropertyType::MaxHp, 2.0f}};
  platform::engine::LogCapture capture;
  EXPECT_EQ(config.GetProperties(), (std::map<AgentPropertyType, float>{{AgentPropertyType::MaxHp, 1.0f}}));
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].message, "CharacterPropertyConfig.GetProperties repeated property 1");
}

}  // namespace
}  // namespace GameLogic
