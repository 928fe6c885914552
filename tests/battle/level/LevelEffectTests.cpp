// The level's own effects: started on the world entity when the world starts,
// in list order, entries without an asset or an effect skipped; and their
// authored form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/EffectManager.h"
#include "battle/level/LevelFixture.h"
#include "framework/data/AssetReader.h"

namespace GameLogic::test {
namespace {

// An effect whose start runs one recording action named `name`.
std::shared_ptr<EffectConfigAsset> Starting(const std::string& name) {
  auto action = std::make_shared<RecordingAction>();
  action->name = name;
  // The recording action is the set's sole entry, so one start of the effect shows as one line in
  // Seen().
  ActionSetConfig set;
  set.actionList.emplace_back(action);
  auto effect = std::make_shared<EntityEffectConfig>();
  effect->AddStartAction(set);
  auto asset = std::make_shared<EffectConfigAsset>();
  asset->effect = effect;
  return asset;
}

class LevelEffectTest : public LevelFixture {
 protected:
  LevelEffectTest() { RegisterTestActions(); }

  PVELevel* MakeWith(std::shared_ptr<LevelConfigAsset> asset) {
    PVELevelConfig config;
    // This level gets no agents, and a level without a player agent would otherwise end at its
    // first late update.
    config.endless = true;
    PVELevel* made = PVELevel::CreateLevel(Arg(), std::make_shared<PVELevelConfig>(config), std::move(asset));
    world = GameWorld::activedWorld();
    return made;
  }
};

TEST_F(LevelEffectTest, StartInListOrderOnTheWorldEntitySkippingEmptyEntries) {
  auto asset = std::make_shared<LevelConfigAsset>();
  asset->levelEffects.emplace_back(Starting("first"));
  // An entry that holds no asset at all.
  asset->levelEffects.emplace_back();
  // An asset that is present but whose effect is null, the second kind of empty entry.
  asset->levelEffects.emplace_back(std::make_shared<EffectConfigAsset>());
  asset->levelEffects.emplace_back(Starting("second"));
  ASSERT_NE(MakeWith(asset), nullptr);
  // Seen() may still hold lines recorded earlier; clearing it here leaves just what StartWorld
  // runs.
  Seen().clear();
  world->StartWorld();

  // The host id can be read only once the level has made its world, so the expected text is built
  // here and not written out as a constant.
  const std::string host = " host=" + std::to_string(world->worldEntity()->entityId());
  EXPECT_EQ(Seen(), (std::vector<std::string>{"first target=0 state=0" + host, "second target=0 state=0" + host}));
  // Two of the four entries carry an effect, and both are still held by the manager after their
  // start actions ran.
  EXPECT_EQ(world->globalEffectManager()->Count(), 2);
}

TEST_F(LevelEffectTest, ALevelWithoutEffectsStartsNone) {
  ASSERT_NE(MakeWith(std::make_shared<LevelConfigAsset>()), nullptr);
  world->StartWorld();
  EXPECT_EQ(world->globalEffectManager()->Count(), 0);
}

// Reading keeps the list as authored, null included. Leaving out empty entries is the business of
// the level's start, so a reader that dropped them would move the later indexes.
TEST(LevelConfigAssetJson, ReadsItsEffectsInOrderBesideTheSpawning) {
  RegisterTestActions();
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<LevelConfigAsset>("level.json", R"({
    "$type": "GameLogic.LevelConfigAsset",
    "levelEffects": [
      {"$type": "GameLogic.EffectConfigAsset", "$id": 1, "effect": {"$type": "GameLogic.EntityEffectConfig"}},
      null,
      {"$ref": 1}
    ],
    "createAgentConfig": {"$type": "GameLogic.CreateAgentLevelConfig", "createAgentCountLimit": 3}
  })", &errors);
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(asset->levelEffects.size(), 3u);
  EXPECT_TRUE(asset->levelEffects[0] && asset->levelEffects[0]->effect);
  // The null keeps its place, which is why the size above is 3 and not 2.
  EXPECT_FALSE(asset->levelEffects[1]);
  // The reference resolves to the very object read under id 1: the pointers are compared, so an
  // equal copy would fail.
  EXPECT_EQ(asset->levelEffects[2].get(), asset->levelEffects[0].get());
  ASSERT_TRUE(asset->createAgentConfig);
  EXPECT_EQ(asset->createAgentConfig->createAgentCountLimit, 3);
}

}  // namespace
}  // namespace GameLogic::test
