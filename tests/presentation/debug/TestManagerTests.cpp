/*
 * Tests the preview manager on a small skeleton and texture built in memory, so no asset files are
 * needed. Cat supplies the skeleton data, the fixture hands it to the manager and runs one frame,
 * and that frame's start-up combines the skins the tests look at. The repack test then reads
 * texels back from the atlas the manager made, while the others press its buttons or destroy it.
 */
#include "presentation/debug/TestManager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/Attachment.h"
#include "platform/skeleton/Skeleton.h"

namespace view::test {
namespace {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::skeleton::AtlasPage;
using platform::skeleton::AtlasRegion;
using platform::skeleton::RegionAttachment;
using platform::skeleton::Skin;

// A cat of two slots over one 16 x 8 page: a red body picture on the left
// half and a blue sword on the right, the sword in the skin "wuqi".
std::shared_ptr<platform::skeleton::SkeletonData> Cat() {
  auto texture = std::make_shared<platform::engine::Texture2D>(16, 8);
  std::vector<Color> pixels(16 * 8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) pixels[static_cast<size_t>(y * 16 + x)] = x < 8 ? Color{1, 0, 0, 1} : Color{0, 0, 1, 1};
  texture->SetPixels(pixels);
  texture->SetReadable(true);
  auto material = std::make_shared<platform::engine::Material>("Spine/Skeleton");
  material->SetTexture(platform::engine::Material::kMainTex, texture);
  auto page = std::make_shared<AtlasPage>();
  page->name = "cat";
  page->width = 16;
  page->height = 8;
  page->material = material;
  // Describes an 8 x 8 picture starting at column x of the page. The texture coordinates are
  // fractions of the page width: the sword at x = 8 spans u from 0.5 to 1, the body at x = 0 spans
  // 0 to 0.5.
  auto region = [&page](const char* name, int x) {
    auto r = std::make_shared<AtlasRegion>();
    r->page = page;
    r->name = name;
    r->x = x;
    r->width = r->height = r->originalWidth = r->originalHeight = 8;
    r->u = static_cast<float>(x) / 16;
    r->u2 = static_cast<float>(x + 8) / 16;
    r->v2 = 1;
    return r;
  };
  auto attachment = [](const char* name, std::shared_ptr<AtlasRegion> r) {
    auto a = std::make_shared<RegionAttachment>(name);
    a->width = a->height = 8;
    a->SetRegion(std::move(r));
    return a;
  };
  auto data = std::make_shared<platform::skeleton::SkeletonData>();
  // The last name in each slot is the attachment it asks for. "body" is found in the default skin,
  // but "sword" is only in the weapon skin, so the hand stays empty until that skin is added.
  data->slots = {{0, "body", 0, "body"}, {1, "hand", 0, "sword"}};
  data->pages = {page};
  data->defaultSkin = std::make_shared<Skin>("default");
  data->defaultSkin->SetAttachment(0, "body", attachment("body", region("body", 0)));
  auto weapon = std::make_shared<Skin>(TestManager::kWeaponSkin);
  weapon->SetAttachment(1, "sword", attachment("sword", region("sword", 8)));
  data->skins = {data->defaultSkin, weapon};
  return data;
}

// The RGBA bytes of a texel, rows counted from the bottom.
std::array<int, 4> Texel(const platform::engine::Texture2D& texture, int x, int row) {
  const auto data = texture.GetRawTextureData();
  // Four bytes per texel, row after row: in a texture 16 wide, x = 8 in row 1 starts at byte (16 +
  // 8) * 4 = 96.
  const size_t at = (static_cast<size_t>(row) * static_cast<size_t>(texture.width()) + static_cast<size_t>(x)) * 4;
  return {data[at], data[at + 1], data[at + 2], data[at + 3]};
}

class PreviewTest : public ::testing::Test {
 protected:
  PreviewTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    GameObject* cat = GameObject::Create("Cat");
    cat->AddComponent<platform::skeleton::SkeletonMecanim>()->SetSkeletonData(Cat());
    GameObject* character = GameObject::Create("Character");
    character->AddComponent<platform::gui::Animator>();
    manager = GameObject::Create("TestManager")->AddComponent<TestManager>();
    manager->_cat = cat;
    manager->_character = character;
    // The references are set before this frame because the manager's start-up reads them; the
    // tests rely on what it leaves behind.
    engine.RunFrame(0.1f);
  }
  // Usable only after the constructor's frame, which is when the manager fills _catSkeletonMech
  // from _cat; nothing here checks for null.
  platform::skeleton::Skeleton& Skeleton() { return *manager->_catSkeletonMech.Get()->skeleton(); }

  platform::engine::Engine engine;
  TestManager* manager = nullptr;
};

TEST_F(PreviewTest, TheCatStartsWithItsWeaponSkinAdded) {
  ASSERT_NE(manager->newSkin, nullptr);
  EXPECT_EQ(Skeleton().skin(), manager->newSkin);
  // One entry from the default skin, the body, and one from the weapon skin, the sword.
  EXPECT_EQ(manager->newSkin->entries().size(), 2u);
  EXPECT_NE(Skeleton().FindSlot("hand")->attachment, nullptr);
  EXPECT_NE(manager->_mpb, nullptr);
  EXPECT_NE(manager->_characterAni.Get(), nullptr);
}

TEST_F(PreviewTest, OptimizeSkinPutsEveryPictureOnOneAtlas) {
  manager->OptimizeSkin();
  const auto& skin = Skeleton().skin();
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->name(), "Repacked skin");
  ASSERT_NE(manager->runtimeAtlas, nullptr);
  ASSERT_NE(manager->runtimeMaterial, nullptr);
  EXPECT_EQ(manager->runtimeMaterial->mainTexture(), manager->runtimeAtlas);
  EXPECT_TRUE(manager->collectedSkin->entries().empty()) << "emptied once repacked";
  ASSERT_EQ(skin->entries().size(), 2u);
  // Both pictures have to share the one new material and still show their own colour, which proves
  // the pixels were copied to where each region now points.
  for (const Skin::Entry& entry : skin->entries()) {
    SCOPED_TRACE(entry.name);
    const auto region = entry.attachment->rendererObject();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->page->material, manager->runtimeMaterial);
    const std::array<int, 4> expected =
        entry.name == "body" ? std::array<int, 4>{255, 0, 0, 255} : std::array<int, 4>{0, 0, 255, 255};
    // The region's y counts from the top of the atlas while Texel counts rows from the bottom.
    // With a height of 16 and y = 0, the region's top row is 16 - 0 - 1 = 15.
    const int row = manager->runtimeAtlas->height() - region->y - 1;
    EXPECT_EQ(Texel(*manager->runtimeAtlas, region->x + 1, row), expected);
  }
  // Holding a reference keeps the first atlas alive, so the second cannot turn up at the same
  // address and pass for it.
  const auto firstAtlas = manager->runtimeAtlas;
  manager->OptimizeSkin();
  EXPECT_NE(manager->runtimeAtlas, firstAtlas) << "each repack makes its own atlas";
}

TEST_F(PreviewTest, ButtonsCycleTheLooksAndPlayTheAttack) {
  struct Press {
    void (*press)(TestManager&);
    int (*value)(const TestManager&);
    // Five presses go past the end of each cycle: head and hand wrap after 2, the weapon after 3.
    int after[5];
  };
  const Press presses[] = {
      {[](TestManager& m) { m.OnChangeHeadBtn(); }, [](const TestManager& m) { return m.headCurType; }, {1, 2, 0, 1, 2}},
      {[](TestManager& m) { m.OnChangeHandBtn(); }, [](const TestManager& m) { return m.handCurType; }, {1, 2, 0, 1, 2}},
      {[](TestManager& m) { m.OnChangeWeaponBtn(); }, [](const TestManager& m) { return m.weaponCurType; },
       {1, 2, 3, 0, 1}}};
  for (const Press& p : presses) {
    // The counters are independent: the hand starts from 0 again although the head has just
    // stopped at 2.
    for (int expected : p.after) {
      p.press(*manager);
      EXPECT_EQ(p.value(*manager), expected);
    }
  }
  manager->OnAttackBtn();
  EXPECT_EQ(manager->_characterAni.Get()->playedState(), "Attack1");
}

TEST_F(PreviewTest, DestroyingTheManagerClearsThePreviewAndAnEntryCallsBack) {
  GameObject* preview = GameObject::Create("Preview");
  manager->_charaInfoPreview = preview;
  int clicks = 0;
  auto* info = GameObject::Create("Info")->AddComponent<CharaInfo>();
  // No callback is set yet, so this click does nothing; the count of 1 below comes from the second
  // click alone.
  info->OnClick();
  info->_PrefabPreview = [&clicks] { ++clicks; };
  info->OnClick();
  EXPECT_EQ(clicks, 1);
  platform::engine::Object::Destroy(manager->gameObject());
  // The destruction is carried out in a frame, so the preview is looked up only after one has run.
  engine.RunFrame(0.1f);
  EXPECT_EQ(GameObject::Find("Preview"), nullptr);
}

}  // namespace
}  // namespace view::test
