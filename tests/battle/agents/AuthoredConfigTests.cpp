/*
 * Reads small JSON texts through fw::AssetReader and checks the objects that come out. Each text
 * names its class in $type, so the battle classes have to be registered before the first read,
 * which the fixture's constructor does. Two of the tests feed malformed input and look for the
 * field's name in the reader's error list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/SceneConfigAsset.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {
namespace {

class AuthoredConfigTest : public ::testing::Test {
 protected:
  AuthoredConfigTest() { RegisterBattleConfigClasses(); }
};

TEST_F(AuthoredConfigTest, SceneReadsVectorsAndAMissingSideIsADefaultSide) {
  std::vector<std::string> errors;
  auto scene = fw::AssetReader::Read<SceneConfigAsset>("scene.json", R"({
    "$type": "GameLogic.SceneConfigAsset", "sceneAsset": "Forest",
    "size": {"x": 20, "y": 10}, "cameraPosition": {"y": 2.5},
    "leftSceneBoundary": {"boundaryType": 1}})", &errors);
  ASSERT_NE(scene, nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(scene->size, platform::engine::Vector2(20.0f, 10.0f));
  // The JSON gives only y for the camera, so x keeps its default of 0.
  EXPECT_EQ(scene->cameraPosition, platform::engine::Vector2(0.0f, 2.5f));
  EXPECT_EQ(scene->leftSceneBoundary.boundaryType, SceneBoundaryType::Cliff);
  EXPECT_EQ(scene->topSceneBoundary.boundaryType, SceneBoundaryType::AirWall);
}

TEST_F(AuthoredConfigTest, AVectorOfTheWrongKindIsAnErrorNamingItsPath) {
  std::vector<std::string> errors;
  auto scene = fw::AssetReader::Read<SceneConfigAsset>(
      "scene.json", R"({"$type": "GameLogic.SceneConfigAsset", "size": [20, 10]})", &errors);
  // An empty list has to end the test here, because errors[0] is indexed next.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("scene.json"), std::string::npos);
  EXPECT_NE(errors[0].find("size"), std::string::npos);
}

TEST_F(AuthoredConfigTest, ArmTableMapsCategoriesToCharactersAndUnevenListsAreAnError) {
  std::vector<std::string> errors;
  auto table = fw::AssetReader::Read<ArmCategoryConfigAssets>("arms.json", R"({
    "$type": "GameLogic.ArmCategoryConfigAssets",
    "armConfigs": {"keys": [{"weaponType": 4}], "values": [{"$type": "GameLogic.CharacterConfig", "bodyRadius": 0.4,
      "agentRepresentConfig": {"$type": "GameLogic.AgentRepresentConfig", "objectAssetUI": "UI/Archer"}}]}})",
                                                               &errors);
  ASSERT_NE(table, nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(table->GetAgentUIAsset(ArmCategory{WeaponType::Arrow}), "UI/Archer");
  // Sword has no row in the table, and a lookup without a row gives an empty string.
  EXPECT_EQ(table->GetAgentUIAsset(ArmCategory{WeaponType::Sword}), "");
  EXPECT_TRUE(ArmCategoryUtil::IsRemote(ArmCategory{WeaponType::Arrow}));
  EXPECT_FALSE(ArmCategoryUtil::IsMelee(ArmCategory::None));

  // One key against zero values makes the whole read yield null, not a table with a half-filled
  // row. The same error list is passed again; the first read left it empty, so errors[0] belongs
  // to this one.
  auto uneven = fw::AssetReader::Read<ArmCategoryConfigAssets>(
      "arms.json", R"({"$type": "GameLogic.ArmCategoryConfigAssets", "armConfigs": {"keys": [{"weaponType": 1}], "values": []}})",
      &errors);
  EXPECT_EQ(uneven, nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find("armConfigs"), std::string::npos);
}

}  // namespace
}  // namespace GameLogic
