// The older effect item base: its one config kind reads every field from an
// asset and writes them back unchanged, every config makes the one shared
// do-nothing instance, and the instances switch once each way.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/effects/BuffEffectConfig.h"
#include "battle/level/GlobalGameConfig.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {
namespace {

// The percentage and the flag differ from the 1.0 and false that a new object holds, so a reader
// that skipped either field would leave a value the checks below notice.
constexpr const char* kRebound = R"({
  "$type": "GameLogic.ReboundDamageMassBuffEffect",
  "damageFilter": {"damageFlag": 9, "excludeDamageFlag": true, "damageType": 2, "weaponType": 4, "tag": "mass"},
  "filter": {"campRalation": 2, "isIncludeSelf": true, "includeDead": false, "includeDisAppeared": true},
  "damamePercentage": 0.35,
  "shareDamage": true
})";

TEST(BuffEffectConfigTest, AReboundAssetLosesNoField) {
  // The asset names its class by a string in "$type", so the classes are registered before the
  // read.
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<BuffEffectConfig>("rebound.json", kRebound, &errors);
  EXPECT_TRUE(errors.empty());
  auto* rebound = dynamic_cast<ReboundDamageMassBuffEffect*>(config.get());
  ASSERT_NE(rebound, nullptr);
  EXPECT_EQ(rebound->damageFilter.tag, "mass");
  EXPECT_TRUE(rebound->damageFilter.excludeDamageFlag);
  EXPECT_EQ(rebound->damageFilter.weaponType, WeaponType::Arrow);
  EXPECT_EQ(rebound->filter.campRalation, CampRalation::Hostile);
  EXPECT_TRUE(rebound->filter.includeDisAppeared);
  EXPECT_FLOAT_EQ(rebound->damamePercentage, 0.35f);
  EXPECT_TRUE(rebound->shareDamage);

  // Comparing the two written forms catches a field lost between writing and rereading. It would
  // still pass if both passes dropped the same field, hence the two checks by name after it.
  const nlohmann::json written = fw::AssetReader::Write(config);
  auto reread = fw::AssetReader::Read<BuffEffectConfig>("rebound.json", written.dump());
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(fw::AssetReader::Write(reread), written);
  // The f suffix matters: a float 0.35 widened to double does not equal the double 0.35.
  EXPECT_EQ(written["damamePercentage"], 0.35f);
  EXPECT_EQ(written["shareDamage"], true);
}

TEST(BuffEffectConfigTest, ANewReboundHoldsTheWholeDamage) {
  EXPECT_FLOAT_EQ(ReboundDamageMassBuffEffect().damamePercentage, 1.0f);
  EXPECT_FALSE(ReboundDamageMassBuffEffect().shareDamage);
}

TEST(BuffEffectConfigTest, EveryConfigMakesTheOneSharedEmptyInstance) {
  BuffEffectConfig plain;
  ReboundDamageMassBuffEffect rebound;
  // The addresses are compared, so both configs must hand out the very same object. It belongs to
  // no host, which is why both host getters give null.
  EXPECT_EQ(plain.GetEffectIns(), &EmptyBuffEffectIns::Ins);
  EXPECT_EQ(rebound.GetEffectIns(), &EmptyBuffEffectIns::Ins);
  EXPECT_EQ(EmptyBuffEffectIns::Ins.hostEntity(), nullptr);
  EXPECT_EQ(EmptyBuffEffectIns::Ins.hostAgent(), nullptr);
}

// Counts its hooks, to show each switch runs once.
struct CountingIns : BuffEffectIns {
  int activations = 0;
  int disables = 0;
  void OnActive() override { ++activations; }
  void OnDisable() override { ++disables; }
};

TEST(BuffEffectConfigTest, AnInstanceSwitchesOnceEachWay) {
  CountingIns ins;
  // This first call finds an instance that was never active and must not reach the hook. Of three
  // Disable calls only the fourth call overall counts, and of two Active calls only the first.
  ins.Disable();
  ins.Active();
  ins.Active();
  EXPECT_TRUE(ins.actived);
  ins.Disable();
  ins.Disable();
  EXPECT_FALSE(ins.actived);
  EXPECT_EQ(ins.activations, 1);
  EXPECT_EQ(ins.disables, 1);
}

}  // namespace
}  // namespace GameLogic
