/*
 * Checks the element, part and weapon tables, the anchor map and the body configuration as plain
 * data, with no engine, picture files or composed body. Path cases look a row up, then format its
 * gender, resource id and profession into an attachment name, a file and an ignore-list
 * identifier. The configuration cases register the classes before reading JSON through the asset
 * reader, and one of them writes the asset back.
 */
#include "body/BodyElement.h"

#include <gtest/gtest.h>

#include "battle/level/GlobalGameConfig.h"
#include "body/BodyConfigAsset.h"
#include "framework/data/AssetReader.h"

namespace body {
namespace {

using E = BodyElementDefine;

// Shows which inputs reach each path. For tou_mao_q with id 4 the id appears twice, as the folder
// taozhuang/4 and in the file name. For hshou_wuqi, profession 1 picks the folder and id 2 the
// file, giving wuqi/1/wuqi=1=2_h.png. The touying row drops its id 4, and qshou_dunpai_3 stays in
// folder 3 although the profession passed is 7.
TEST(BodyElementTable, PathsFollowRootSubFolderAndPattern) {
  struct Case {
    E element;
    int gender, resId, prof;
    const char* attachName;
    const char* file;
  } cases[] = {
      // Female art for gender 1 outside equipment.
      {E::shen_ditu, 1, 3, 1, "shen=ditu=3", "Assets/Art/Characters/EquipF/ditu/shen=ditu=3.png"},
      // Weapons ignore the gender.
      {E::hshou_wuqi, 1, 2, 1, "wuqi=1=2_h", "Assets/Art/Characters/Equip/wuqi/1/wuqi=1=2_h.png"},
      // No extra path: the picture sits at the root.
      {E::body_touying, 0, 4, 1, "touying", "Assets/Art/Characters/Equip/touying.png"},
      {E::qshou_dunpai_3, 0, 4, 7, "wuqi=3=4", "Assets/Art/Characters/Equip/wuqi/3/wuqi=3=4.png"},
      {E::tou_mao_q, 1, 4, 2, "tou=mao_q=4", "Assets/Art/Characters/EquipF/taozhuang/4/tou=mao_q=4.png"},
      {E::tou_zui, 0, -1, 3, "tou=zui=-1", "Assets/Art/Characters/Equip/zui/tou=zui=-1.png"},
      // Rows 35-37 as authored: back-leg pattern on the front-leg slot.
      {E::qjiao_jiao_kuzi, 0, 5, 1, "h_jiao=jiao=kuzi=5", "Assets/Art/Characters/Equip/taozhuang/5/h_jiao=jiao=kuzi=5.png"},
      {E::hjiao_jiao_kuzi_q, 2, 6, 1, "q_jiao=jiao=kuzi=6",
       "Assets/Art/Characters/Equip/taozhuang/6/q_jiao=jiao=kuzi=6.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.element));
    const BodyElement* element = bodyElementDesc().Find(c.element);
    // Stops the test at a missing row, because the pointer is dereferenced next.
    ASSERT_NE(element, nullptr);
    const auto strings = element->FormatStrings(c.gender, c.resId, c.prof);
    EXPECT_EQ(strings.attachName, c.attachName);
    EXPECT_EQ(strings.attachFileName, c.file);
  }
}

TEST(BodyElementTable, RowsAsAuthored) {
  EXPECT_EQ(bodyElementDesc().size(), 32u);
  const auto* kuzi = bodyElementDesc().Find(E::qjiao_jiao_kuzi);
  EXPECT_EQ(kuzi->slotNameFormat, "Slot_q_jiao/jiao/kuzi");
  // These two slot strings look like picture names, without the Slot_ prefix of the row above. The
  // -1 and -2 are literal parts of the string, not resource ids to be filled in.
  EXPECT_EQ(bodyElementDesc().Find(E::qjiao_jiao_kuzi_q)->slotNameFormat, "q_jiao=jiao=kuzi=-1");
  EXPECT_EQ(bodyElementDesc().Find(E::hjiao_jiao_kuzi_q)->slotNameFormat, "q_jiao=jiao=kuzi=-2");
  // Base-on entries may name elements without a row.
  EXPECT_EQ(kuzi->baseOnElem, E::kuabu_yifu);
  // Find answers null for such an element, so code that follows baseOnElem from kuzi must handle a
  // missing row.
  EXPECT_EQ(bodyElementDesc().Find(E::kuabu_yifu), nullptr);
  EXPECT_EQ(bodyElementDesc().Find(E::qshou_shangbi_yifu), nullptr);
  const auto* touying = bodyElementDesc().Find(E::body_touying);
  EXPECT_EQ(touying->hideOtherElem, E::kuabu_ditu);
  // The absent extra path is what puts touying.png directly under the root in the path cases.
  EXPECT_FALSE(touying->bodyElemExtraPath.has_value());
  // The stored maximum is one past the table's bound.
  EXPECT_EQ(bodyElementDesc().Find(E::tou_huawen)->ranMax, 37);
  // With an exclusive upper bound, 1 and 2 leave id 1 as the only draw, just as the 37 above makes
  // 36 the highest pattern id.
  EXPECT_EQ(bodyElementDesc().Find(E::tou_mianbu)->ranMin, 1);
  EXPECT_EQ(bodyElementDesc().Find(E::tou_mianbu)->ranMax, 2);
  EXPECT_TRUE(bodyElementDesc().Find(E::tou_yan)->require);
  // Row order is fixed too: the index counts from zero, so the shadow is the fifteenth row.
  EXPECT_EQ(bodyElementDesc().rows()[14].bodyElementDefine, E::body_touying);
}

TEST(BodyElementTable, PartsAndLists) {
  const auto& parts = bodyPartDesc();
  EXPECT_EQ(parts.size(), 14u);
  // A part may be present with no elements, so loops over a part's elements must accept an empty
  // list.
  EXPECT_TRUE(parts.at(BodyPartDefine::tou_base_yan).elements.empty());
  // Compared as a vector, so order matters as well as content. The list also holds tou_yan, which
  // is not a hat element by name.
  EXPECT_EQ(parts.at(BodyPartDefine::tou_mao).elements,
            (std::vector<E>{E::tou_mao_q, E::tou_mao_h, E::tou_yan}));
  EXPECT_EQ(parts.at(BodyPartDefine::wuqi).elements.size(), 11u);
  EXPECT_EQ(bodyDituList().size(), 8u);
  EXPECT_EQ(bodyYifuList().back(), BodyPartDefine::shen_yifuzs);
}

TEST(BodyElementTable, LiteFileIdTakesTheFemalePrefixForGenderOneOnly) {
  EXPECT_EQ(LiteFileId(0, "tou=zui=12"), "0/tou=zui=12");
  EXPECT_EQ(LiteFileId(1, "tou=zui=12"), "1/tou=zui=12");
  // Gender 2 falls back to the prefix 0, matching the male art root it gets in the path cases.
  EXPECT_EQ(LiteFileId(2, "tou=zui=12"), "0/tou=zui=12");
  // Equipment keeps the male root but not the male identifier.
  EXPECT_EQ(bodyElementDesc().Find(E::hshou_wuqi)->FormatStrings(1, 2, 1).liteFileId, "1/wuqi=1=2_h");
}

TEST(BodyElementTable, WeaponSetsPerProfession) {
  // Professions 0 and 9 have no weapon set and give null, so callers must test the result before
  // using it.
  EXPECT_EQ(FindHeroProfWeaponElem(0), nullptr);
  EXPECT_EQ(FindHeroProfWeaponElem(9), nullptr);
  ASSERT_NE(FindHeroProfWeaponElem(4), nullptr);
  // Compared as sets: the order in the table is irrelevant, but a missing or additional element
  // fails.
  EXPECT_EQ(FindHeroProfWeaponElem(4)->elemEquipOnSet,
            (std::set<E>{E::qshou_wuqi_j, E::qshou_wuqi_x, E::hshou_wuqi_g}));
  EXPECT_EQ(FindHeroProfWeaponElem(7)->elemEquipOnSet, (std::set<E>{E::qshou_dunpai_3, E::hshou_dunpai}));
}

// Three serialized entries become two keys, because the second "a" overwrites 0.1 with 0.3. A
// second Init leaves the filled map alone, so replacing the serialized list afterwards has no
// effect on lookups: "c" is never found and the size stays 2.
TEST(EquipAnchorData, InitFillsOnceAndTheLaterKeyWins) {
  EquipAnchorData anchors;
  anchors.serialized = {{"a", {0.1f, 0.2f}}, {"b", {0.5f, 0.5f}}, {"a", {0.3f, 0.4f}}};
  anchors.Init();
  ASSERT_NE(anchors.Find("a"), nullptr);
  EXPECT_EQ(anchors.Find("a")->x, 0.3f);
  EXPECT_EQ(anchors.data.size(), 2u);
  anchors.serialized = {{"c", {1.0f, 1.0f}}};
  anchors.Init();
  EXPECT_EQ(anchors.Find("c"), nullptr);
  EXPECT_EQ(anchors.data.size(), 2u);
}

TEST(BodyConfigAsset, ReadsFromJsonAndJoinsTheIgnoreList) {
  // Registration comes first because the JSON names its class through $type.
  GameLogic::RegisterBattleConfigClasses();
  const char* text = R"({
    "$type": "GameLogic.BodyConfigAsset",
    "serializableItems": ["0/tou=zui=12", "1/shen=yifu=3"],
    "equipAnchors": {"serialized": [{"Key": "wuqi=1=2", "Value": {"x": 0.5, "y": 0.1}},
                                    {"Key": "wuqi=1=2", "Value": {"x": 0.25, "y": 0.75}}]},
    "equipFAnchors": {"serialized": []},
    "skinMergeMat": {"name": "SkinMerge", "shader": "Spine/SkinMerge", "floats": [{"name": "_Cutoff", "value": 0.1}],
                     "keywords": ["MERGED"]},
    "uiPrefabPaths": ["UI/Knight", "UI/Swordman"]
  })";
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<BodyConfigAsset>("body.json", text, &errors);
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(asset->IsBodyElemIgnore("0/tou=zui=12"));
  EXPECT_TRUE(asset->elemIgnores().Contains("1/shen=yifu=3"));
  EXPECT_FALSE(asset->IsBodyElemIgnore("1/tou=zui=12"));
  // Loading moves the identifiers into the ignore set and leaves this list empty, so code must ask
  // IsBodyElemIgnore rather than search the list.
  EXPECT_TRUE(asset->serializableItems.empty());
  ASSERT_NE(asset->equipAnchors.Find("wuqi=1=2"), nullptr);
  // The anchors are ready straight after reading, without an Init call here. The duplicate key
  // resolves to the later entry, so y is 0.75 and not 0.1.
  EXPECT_EQ(asset->equipAnchors.Find("wuqi=1=2")->y, 0.75f);
  EXPECT_EQ(asset->skinMergeMat.shader, "Spine/SkinMerge");
  EXPECT_EQ(asset->uiPrefabPaths.size(), 2u);
  // Saving stores the set again.
  const auto written = fw::AssetReader::Write(asset);
  // The loaded list was empty, so these strings can only come from the set. A JSON array
  // comparison also checks their order.
  EXPECT_EQ(written["serializableItems"], (nlohmann::json{"0/tou=zui=12", "1/shen=yifu=3"}));
}

TEST(BodyConfigAsset, AWrongKindNamesFileAndPath) {
  GameLogic::RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<BodyConfigAsset>(
      "body.json", R"({"$type": "GameLogic.BodyConfigAsset", "serializableItems": [3]})", &errors);
  // Guards the errors[0] accesses below, which would be out of range on an empty vector.
  ASSERT_FALSE(errors.empty());
  // The message must carry both the file name and the path of the offending field, here the number
  // 3 in a list of strings.
  EXPECT_NE(errors[0].find("body.json"), std::string::npos);
  EXPECT_NE(errors[0].find("serializableItems"), std::string::npos);
}

}  // namespace
}  // namespace body
