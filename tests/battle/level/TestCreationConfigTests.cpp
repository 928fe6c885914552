// The authored list of test creations reads whole and keeps its defaults
// where the asset is silent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/level/GlobalGameConfig.h"
#include "battle/level/TestCreationConfig.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {
namespace {

TEST(TestCreationConfigTest, ReadsEveryItemFieldAndKeepsTheTrimDefault) {
  // Registered first, because the reader has to turn the "$type" name in the text into a class.
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<TestCreationConfig>("tests.json", R"({
    "$type": "GameLogic.TestCreationConfig",
    "items": [{"character": "Archer", "property": "MaxHp=90", "camp": 2, "time": 1.5,
               "pos": {"x": 3, "y": -1}, "rotate": {"s": 1, "c": 0}, "id": 4000000000}]
  })", &errors);
  ASSERT_NE(config, nullptr);
  EXPECT_TRUE(errors.empty());
  // The text has no trimFirstTime entry, so true here can only come from the class's own default.
  EXPECT_TRUE(config->trimFirstTime);
  ASSERT_EQ(config->items.size(), 1u);
  const TestCreationConfig::Item& item = config->items[0];
  EXPECT_EQ(item.character, "Archer");
  EXPECT_EQ(item.property, "MaxHp=90");
  EXPECT_EQ(item.camp, 2);
  EXPECT_FLOAT_EQ(item.time, 1.5f);
  EXPECT_FLOAT_EQ(item.pos.x, 3.0f);
  EXPECT_FLOAT_EQ(item.rotate.s, 1.0f);
  // 4000000000 is above 2147483647, the largest signed 32-bit value, so an id read through a
  // signed 32-bit integer would not come back equal.
  EXPECT_EQ(item.id, 4000000000u);
}

}  // namespace
}  // namespace GameLogic
