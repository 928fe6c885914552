// The content assets that wrap authored data.
#include "resources/ScriptableContent.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/data/AssetReader.h"

namespace res {
namespace {

// A small record with one field. JsonFields is a template on Self, so the same list of fields can
// serve a const or a mutable object.
struct Stats {
  int hp = 0;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("hp", self.hp);
  }
};

TEST(ScriptableContentTest, SetDataTakesOnlyTheContentType) {
  ScriptableContent<Stats> asset(Stats{5});
  // The calls go through the base class, where values travel as std::any and the type is checked
  // only at run time. A wrong type and an empty any are both answered with false.
  fw::ScriptableDataWrapper& wrapper = asset;
  EXPECT_FALSE(wrapper.SetData(std::string("not stats")));
  EXPECT_FALSE(wrapper.SetData(std::any()));
  EXPECT_EQ(asset.data.hp, 5) << "another type leaves the data as it was";
  EXPECT_TRUE(wrapper.SetData(Stats{8}));
  EXPECT_EQ(asset.data.hp, 8);
  Stats other{9};
  EXPECT_TRUE(wrapper.SetData(&other)) << "the form GetData hands out is taken too";
  EXPECT_EQ(asset.data.hp, 9);
  // GetData hands out a pointer to the asset's own data, even after SetData was given a pointer to
  // other: the value was taken over, not the address.
  EXPECT_EQ(std::any_cast<Stats*>(wrapper.GetData()), &asset.data);
}

TEST(ScriptableContentTest, ConvertsFromAndToItsValue) {
  const ScriptableContent<int> asset = 42;
  const int& back = asset;
  EXPECT_EQ(back, 42);
  ScriptableListContent<Stats> list;
  // The list form reads its elements from the "data" array, in their order there.
  ASSERT_TRUE(fw::AssetReader::ReadRecord("list.json", R"({"data": [{"hp": 1}, {"hp": 2}]})", list));
  ASSERT_EQ(list.data.size(), 2u);
  EXPECT_EQ(list.data[1].hp, 2);
}

}  // namespace
}  // namespace res
