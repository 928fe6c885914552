// The sample content's body art: the authored configuration, the pictures the
// tables name and the sample hero skeleton, read as the client reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "body/BodyConfigAsset.h"
#include "body/BodyElement.h"
#include "framework/data/AssetReader.h"
#include "platform/skeleton/SkeletonJson.h"
#include "resources/ScriptableContent.h"

namespace body {
namespace {

// Opened in binary so that picture bytes arrive unchanged. A file that cannot be opened yields an
// empty string, not an error, so a wrong address surfaces later, for example as a JSON parse
// exception.
std::string ReadText(const std::string& address) {
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/" + address, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Duplicate catalog entries collapse in the set, so a count of 1 in the tests below means the
// address is listed, not that it is listed once.
std::set<std::string> CatalogAddresses() {
  const auto catalog = nlohmann::json::parse(ReadText("catalog.json"));
  std::set<std::string> out;
  for (const auto& asset : catalog["assets"]) out.insert(asset["address"].get<std::string>());
  return out;
}

TEST(BodyContent, TheGlobalConfigCarriesTheBodyConfiguration) {
  GameLogic::RegisterBattleConfigClasses();
  res::ScriptableContent<GameLogic::GlobalGameConfig> content;
  std::vector<std::string> errors;
  // The return value and the error list are checked separately. A failed read stops the test here
  // because the later checks use the content it fills.
  ASSERT_TRUE(fw::AssetReader::ReadRecord("GlobalGameConfig.json", ReadText("Assets/Config/Battle/GlobalGameConfig.json"),
                                          content, &errors));
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  const BodyConfigAsset* config = content.data.bodyElemConfig.get();
  ASSERT_NE(config, nullptr);
  // The two keys differ only in their leading digit, which shows that an element can be ignored
  // under one prefix and kept under another.
  EXPECT_TRUE(config->IsBodyElemIgnore("0/tou=huawen=2"));
  EXPECT_FALSE(config->IsBodyElemIgnore("1/tou=huawen=2"));
  ASSERT_NE(config->equipAnchors.Find("wuqi=1=1"), nullptr);
  EXPECT_EQ(config->equipAnchors.Find("wuqi=1=1")->y, 0.12f);
  EXPECT_NE(config->equipFAnchors.Find("tou=mao_q=1"), nullptr);
  EXPECT_EQ(config->skinMergeMat.shader, "Spine/SkinMerge");
  ASSERT_EQ(config->uiPrefabPaths.size(), 8u);
  EXPECT_EQ(content.data.representConfig->mergeSkinStepGapFrame, 3);
}

TEST(BodyContent, EveryElementHasItsPicturesForIdsOneAndTwo) {
  const auto addresses = CatalogAddresses();
  for (const auto& element : bodyElementDesc().rows()) {
    // Collects the professions whose equip set contains this element; one that no profession lists
    // is checked with profession 1 alone. An element listed by two professions is tried with 2
    // genders, 2 professions and 3 ids, 12 combinations; an unlisted one with 6.
    std::vector<int> profs;
    for (const auto& [prof, set] : heroProfWeaponElemDesc())
      if (set.elemEquipOnSet.count(element.bodyElementDefine)) profs.push_back(static_cast<int>(prof));
    if (profs.empty()) profs.push_back(1);
    for (int gender : {0, 1})
      for (int prof : profs)
        for (int id : {-1, 1, 2}) {
          const std::string file = element.FormatStrings(gender, id, prof).attachFileName;
          SCOPED_TRACE(file);
          ASSERT_EQ(addresses.count(file), 1u);
          const std::string bytes = ReadText(file);
          // The texture starts at 1 by 1, so the width check at the end also proves that the
          // decoded picture replaced it.
          platform::engine::Texture2D texture(1, 1);
          std::string error;
          ASSERT_TRUE(texture.LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &error))
              << error;
          EXPECT_GT(texture.width(), 8);
        }
  }
}

TEST(BodyContent, TheSampleHeroNamesTheTablesSlotsAndMinusOneAttachments) {
  const std::string address = "Assets/Art/Characters/Hero/hero.json";
  ASSERT_EQ(CatalogAddresses().count(address), 1u);
  // The reader asks this callback for each picture it needs. Throwing on a picture that does not
  // decode makes the test fail with the decoder's own message.
  auto data = platform::skeleton::SkeletonJson::Read(address, ReadText(address), [](const std::string& png) {
    const std::string bytes = ReadText(png);
    auto texture = std::make_shared<platform::engine::Texture2D>(1, 1);
    std::string error;
    if (!texture->LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, &error))
      throw std::runtime_error(error);
    return texture;
  });
  ASSERT_NE(data->defaultSkin, nullptr);
  for (auto e : {BodyElementDefine::tou_zui, BodyElementDefine::shen_ditu, BodyElementDefine::qjiao_jiao_kuzi_q,
                 BodyElementDefine::hshou_wuqi, BodyElementDefine::qshou_dunpai}) {
    const BodyElement* element = bodyElementDesc().Find(e);
    SCOPED_TRACE(element->slotNameFormat);
    // The format text is used unfilled as the slot name, so for these elements it must match the
    // skeleton's slot exactly.
    const int slot = data->FindSlotIndex(element->slotNameFormat);
    ASSERT_GE(slot, 0);
    EXPECT_NE(data->defaultSkin->GetAttachment(slot, element->ResName(-1, 1)), nullptr);
  }
}

}  // namespace
}  // namespace body
