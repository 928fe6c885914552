/*
 * Tests the data side of skeletons, from skins and slots through mesh coordinates to reading the
 * JSON form and turning sprites into atlas regions. The first tests build their data by hand, so
 * they check lookup, replacement and copying without the reader. The reader tests then feed whole
 * documents through SkeletonJson::Read, with a loader that supplies pictures of a known size, so
 * that every expected coordinate can be worked out. The last test uses a picture whose pixels hold
 * their own position, and clears the cache of extracted textures that ToTexture keeps between
 * calls.
 */
#include <gtest/gtest.h>

#include "body/PngFixture.h"
#include "platform/engine/Material.h"
#include "platform/engine/Sprite.h"
#include "platform/skeleton/AttachmentTools.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonJson.h"

namespace platform::skeleton {
namespace {

using engine::Texture2D;

std::shared_ptr<RegionAttachment> Region(const std::string& name) { return std::make_shared<RegionAttachment>(name); }

// An entry is identified by slot and name together. Setting the same pair again swaps the
// attachment but keeps the entry's index, so the order of entries follows first insertion.
TEST(Skin, EntriesKeepTheirFirstPlaceAndAreReplacedInPlace) {
  Skin skin("s");
  auto a = Region("a"), b = Region("b"), c = Region("c");
  skin.SetAttachment(2, "a", a);
  skin.SetAttachment(0, "b", b);
  skin.SetAttachment(2, "a", c);
  ASSERT_EQ(skin.entries().size(), 2u);
  EXPECT_EQ(skin.entries()[0].attachment, c);
  EXPECT_EQ(skin.entries()[1].slotIndex, 0);
  EXPECT_EQ(skin.GetAttachment(2, "a"), c);
  // The name "b" exists in slot 0 only; a lookup does not fall through to other slots.
  EXPECT_EQ(skin.GetAttachment(2, "b"), nullptr);

  Skin other("o");
  other.bones = {"hand"};
  other.SetAttachment(0, "b", a);
  other.SetAttachment(5, "d", b);
  skin.bones = {"hand"};
  // Merging follows the same rule as setting: (0, "b") exists and is replaced where it stands, (5,
  // "d") is new and goes to the end as index 2. The bone "hand" is in both skins and is listed
  // once.
  skin.AddSkin(other);
  EXPECT_EQ(skin.bones.size(), 1u);
  ASSERT_EQ(skin.entries().size(), 3u);
  EXPECT_EQ(skin.GetAttachment(0, "b"), a);
  EXPECT_EQ(skin.entries()[2].name, "d");
  skin.RemoveAttachment(2, "a");
  EXPECT_EQ(skin.entries().size(), 2u);
  // Removing the first entry moves the later ones down, so the entry is looked up by slot and name
  // here and not by its old index.
  EXPECT_EQ(skin.GetAttachment(5, "d"), b);
}

TEST(Skeleton, SkinsAndTheDefaultSkinFillTheSlots) {
  auto data = std::make_shared<SkeletonData>();
  // Each slot lists its index, its name, its bone's index and the name of the attachment it shows
  // in the setup pose. That last name is looked up in a skin, which is why a skin can change the
  // picture without touching the slot.
  data->slots = {{0, "head", 0, "face"}, {1, "hand", 0, "sword"}, {2, "empty", 0, ""}};
  data->defaultSkin = std::make_shared<Skin>("default");
  auto defaultFace = Region("face"), sword = Region("sword");
  data->defaultSkin->SetAttachment(0, "face", defaultFace);
  data->defaultSkin->SetAttachment(1, "sword", sword);
  data->skins = {data->defaultSkin};
  Skeleton skeleton(data);
  // With no skin set, construction has already filled the slot from the default skin.
  EXPECT_EQ(skeleton.FindSlot("head")->attachment, defaultFace);
  EXPECT_EQ(skeleton.FindSlot("nope"), nullptr);

  auto hero = std::make_shared<Skin>("hero");
  auto heroFace = Region("face");
  hero->SetAttachment(0, "face", heroFace);
  skeleton.SetSkin(hero);
  // The first skin fills the slots whose setup names it has.
  EXPECT_EQ(skeleton.FindSlot("head")->attachment, heroFace);
  // The hero skin has nothing for this slot, so the default skin's sword stays. GetAttachment
  // below falls back in the same way.
  EXPECT_EQ(skeleton.FindSlot("hand")->attachment, sword);
  EXPECT_EQ(skeleton.GetAttachment(1, "sword"), sword);
  EXPECT_EQ(skeleton.GetAttachment(0, "face"), heroFace);
  EXPECT_EQ(skeleton.GetAttachment(2, "x"), nullptr);

  auto next = std::make_shared<Skin>("next");
  auto nextFace = Region("face");
  next->SetAttachment(0, "face", nextFace);
  // Emptying the slot by hand sets up the difference between the two calls that follow. Changing
  // from one skin to another swaps what the old skin supplied and leaves this slot empty; only the
  // return to the setup pose brings the sword back.
  skeleton.FindSlot("hand")->attachment = nullptr;
  skeleton.SetSkin(next);
  EXPECT_EQ(skeleton.FindSlot("head")->attachment, nextFace);
  EXPECT_EQ(skeleton.FindSlot("hand")->attachment, nullptr);
  skeleton.SetSlotsToSetupPose();
  EXPECT_EQ(skeleton.FindSlot("hand")->attachment, sword);
  EXPECT_EQ(skeleton.FindSlot("empty")->attachment, nullptr);
}

// The region's v is the picture's top edge and v2 its bottom edge, so v is the larger. Unrotated,
// the bottom-left corner is (u, v2); at 90, 180 and 270 degrees it becomes (u2, v2), (u2, v) and
// (u, v), going round the rectangle corner by corner.
TEST(MeshAttachment, UvsFollowTheFourRotations) {
  // A 4 x 2 picture stored at u 0.5..0.75, v 0.25..0.5 of its page.
  struct Case {
    int degrees;
    // UV of the picture's bottom-left and top-right corners.
    float u0, v0, u1, v1;
  } cases[] = {{0, 0.5f, 0.25f, 0.75f, 0.5f},
               {90, 0.75f, 0.25f, 0.5f, 0.5f},
               {180, 0.75f, 0.5f, 0.5f, 0.25f},
               {270, 0.5f, 0.5f, 0.75f, 0.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    auto region = std::make_shared<AtlasRegion>();
    region->width = 4;
    region->height = 2;
    region->originalWidth = 4;
    region->originalHeight = 2;
    region->u = 0.5f;
    region->u2 = 0.75f;
    region->v = 0.5f;
    region->v2 = 0.25f;
    region->degrees = c.degrees;
    region->rotate = c.degrees != 0;
    MeshAttachment mesh("m");
    // The geometry's coordinates are relative to the picture, 0 to 1, and here hold just the two
    // opposite corners. SetRegion maps them onto the page, so the geometry has to be in place
    // first.
    mesh.SetGeometry({{0, 0, 1, 1}, {}, {}, 0});
    mesh.SetRegion(region);
    ASSERT_EQ(mesh.uvs.size(), 4u);
    EXPECT_FLOAT_EQ(mesh.uvs[0], c.u0);
    EXPECT_FLOAT_EQ(mesh.uvs[1], c.v0);
    EXPECT_FLOAT_EQ(mesh.uvs[2], c.u1);
    EXPECT_FLOAT_EQ(mesh.uvs[3], c.v1);
  }
}

TEST(Attachments, CopiesKeepTheirKindAndLinkedMeshesTheirParent) {
  auto mesh = std::make_shared<MeshAttachment>("m");
  mesh->SetGeometry({{0, 0, 1, 1}, {1, 2, 3, 4}, {0, 1, 0}, 2});
  auto linked = mesh->NewLinkedMesh();
  ASSERT_NE(linked->parentMesh(), nullptr);
  // The addresses are compared, not the contents: a linked mesh uses its parent's geometry itself
  // and holds no copy of it.
  EXPECT_EQ(&linked->geometry(), &mesh->geometry());
  auto copyOfLinked = std::dynamic_pointer_cast<MeshAttachment>(linked->Copy());
  ASSERT_NE(copyOfLinked, nullptr);
  // Copying a linked mesh gives another link to the same parent, not a link to the mesh it was
  // copied from.
  EXPECT_EQ(copyOfLinked->parentMesh(), linked->parentMesh());
  PointAttachment point("p");
  point.rotation = 30.0f;
  // Copy is called through the general attachment interface, so the cast checks that the concrete
  // kind survives.
  auto pointCopy = std::dynamic_pointer_cast<PointAttachment>(point.Copy());
  ASSERT_NE(pointCopy, nullptr);
  EXPECT_EQ(pointCopy->rotation, 30.0f);
  EXPECT_EQ(pointCopy->rendererObject(), nullptr);
}

// Null stands for a picture that cannot be loaded, which the reader has to refuse. Any other
// address gives a 64 x 32 picture, the source of the divisors 64 and 32 in the coordinates checked
// below.
std::shared_ptr<Texture2D> LoadPage(const std::string& address) {
  if (address == "missing.png") return nullptr;
  return body::test::TaggedPicture(64, 32, 9, address);
}

// Names containing "/" and "=" must come through unchanged, since slots and attachments are found
// by them. An attachment without a type is a region, and one without a "region" uses its own name
// to find it. The linked mesh's name matches no region, so it has to give one.
constexpr const char* kGood = R"({
  "bones": [{"name": "root"}, {"name": "body", "parent": "root"}],
  "slots": [{"name": "Slot_tou/zui", "bone": "body", "attachment": "tou=zui=-1"},
            {"name": "Slot_q_shou/wuqi", "bone": "body"}],
  "pages": [{"name": "hero", "png": "hero.png",
             "regions": [{"name": "tou=zui=-1", "x": 4, "y": 2, "width": 10, "height": 6},
                         {"name": "wuqi=1=-1", "x": 20, "y": 0, "width": 8, "height": 12, "degrees": 90,
                          "offsetX": 1, "originalWidth": 10, "originalHeight": 13}]}],
  "skins": [{"name": "default", "bones": ["body"],
             "attachments": [{"slot": "Slot_tou/zui", "name": "tou=zui=-1"},
                             {"slot": "Slot_q_shou/wuqi", "name": "wuqi=1=-1", "type": "mesh",
                              "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2], "vertices": [0, 0, 1, 0, 1, 1]},
                             {"slot": "Slot_q_shou/wuqi", "name": "linked", "type": "mesh",
                              "region": "wuqi=1=-1", "parent": "wuqi=1=-1"},
                             {"slot": "Slot_q_shou/wuqi", "name": "muzzle", "type": "point", "x": 3}]}]
})";

TEST(SkeletonJson, ReadsPagesSlotsAndSkins) {
  auto data = SkeletonJson::Read("hero.json", kGood, LoadPage);
  ASSERT_EQ(data->pages.size(), 1u);
  EXPECT_EQ(data->pages[0]->width, 64);
  EXPECT_EQ(data->pages[0]->material->mainTexture()->height(), 32);
  ASSERT_EQ(data->regions.size(), 2u);
  const auto& zui = *data->regions[0];
  EXPECT_EQ(zui.u, 4.0f / 64);
  // In the file y counts from the top, but v counts from the bottom. The top edge at y 2 gives (32
  // - 2) / 32, and the bottom edge at 2 + 6 gives (32 - 8) / 32.
  EXPECT_EQ(zui.v, 30.0f / 32);
  EXPECT_EQ(zui.u2, 14.0f / 64);
  EXPECT_EQ(zui.v2, 24.0f / 32);
  const auto& wuqi = *data->regions[1];
  EXPECT_TRUE(wuqi.rotate);
  // Turned: 12 wide and 8 high on the page.
  EXPECT_EQ(wuqi.u2, 32.0f / 64);
  EXPECT_EQ(wuqi.originalHeight, 13);
  EXPECT_EQ(data->slots[1].boneIndex, 1);
  ASSERT_NE(data->defaultSkin, nullptr);
  EXPECT_EQ(data->defaultSkin->entries().size(), 4u);
  EXPECT_EQ(data->defaultSkin->bones, std::vector<std::string>{"body"});
  auto linked = std::dynamic_pointer_cast<MeshAttachment>(data->defaultSkin->GetAttachment(1, "linked"));
  ASSERT_NE(linked, nullptr);
  EXPECT_NE(linked->parentMesh(), nullptr);
  // The linked mesh lists no triangles of its own; these three indices are its parent's.
  EXPECT_EQ(linked->geometry().triangles.size(), 3u);
  Skeleton skeleton(data);
  EXPECT_EQ(skeleton.FindSlot("Slot_tou/zui")->attachment->name(), "tou=zui=-1");
}

TEST(SkeletonJson, ABadFileIsRefusedNamingFileAndPath) {
  // Errors about the document as a whole are reported at "/". A slot needs a bone only when the
  // file lists bones, so the later cases can leave both out. The region at x 60 with width 8 would
  // end at 68 on a page 64 wide, 45 degrees is not a quarter turn, and triangle index 3 is out of
  // range for a mesh with a single vertex.
  struct Case {
    const char* text;
    const char* path;
  } cases[] = {
      {"[1]", "/"},
      {"{not json", "/"},
      {R"({"slots": [{"name": "s"}], "bones": [{"name": "b"}]})", "/slots/0/bone"},
      {R"({"bones": [{"name": "b", "parent": "x"}]})", "/bones/0/parent"},
      {R"({"slots": [{"name": "s"}, {"name": "s"}]})", "/slots/1/name"},
      {R"({"pages": [{"name": "p", "png": "missing.png"}]})", "/pages/0/png"},
      {R"({"pages": [{"name": "p", "png": "a.png", "regions": [{"name": "r", "x": 60, "y": 0, "width": 8, "height": 4}]}]})",
       "/pages/0/regions/0"},
      {R"({"pages": [{"name": "p", "png": "a.png", "regions": [{"name": "r", "width": 8, "height": 4, "degrees": 45}]}]})",
       "/pages/0/regions/0/degrees"},
      {R"({"slots": [{"name": "s"}], "skins": [{"name": "k", "attachments": [{"slot": "t", "name": "a"}]}]})",
       "/skins/0/attachments/0/slot"},
      {R"({"slots": [{"name": "s"}], "skins": [{"name": "k", "attachments": [{"slot": "s", "name": "a"}]}]})",
       "/skins/0/attachments/0/region"},
      {R"({"slots": [{"name": "s"}], "skins": [{"name": "k", "attachments": [{"slot": "s", "name": "a", "type": "x"}]}]})",
       "/skins/0/attachments/0/type"},
      {R"({"slots": [{"name": "s"}], "pages": [{"name": "p", "png": "a.png", "regions": [{"name": "a", "width": 2, "height": 2}]}],
          "skins": [{"name": "k", "attachments": [{"slot": "s", "name": "a", "type": "mesh", "uvs": [0, 0], "triangles": [3]}]}]})",
       "/skins/0/attachments/0/triangles/0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      SkeletonJson::Read("hero.json", c.text, LoadPage);
      ADD_FAILURE() << "accepted";
    } catch (const SkeletonDataError& e) {
      // The message has to begin with the file name and the exact path; the wording after the
      // colon is left free.
      EXPECT_EQ(std::string(e.what()).rfind(std::string("hero.json: ") + c.path + ":", 0), 0u) << e.what();
    }
  }
}

TEST(AttachmentTools, RegionsOfSpritesAndExtractedPictures) {
  auto picture = body::test::TaggedPicture(32, 16, 5, "pic");
  auto sprite = engine::Sprite::Create(picture, engine::Rect{8, 4, 16, 8}, {0.25f, 1.0f});
  ASSERT_NE(sprite, nullptr);
  auto material = std::make_shared<engine::Material>("Spine/Skeleton");
  auto region = AttachmentTools::ToAtlasRegion(*sprite, material);
  // The offset is (0.5 - pivot) times the size, the distance from the pivot to the picture's
  // centre: (0.5 - 0.25) * 16 = 4 across and (0.5 - 1) * 8 = -4 up.
  EXPECT_EQ(region->offsetX, 0.25f * 16);
  EXPECT_EQ(region->offsetY, -0.5f * 8);
  EXPECT_EQ(region->x, 8);
  // The sprite's rectangle is measured from the bottom and the region's y from the top, so the
  // height of the page is needed to convert. Here both come to 4; v shows the difference, as its
  // top edge is (4 + 8) / 16.
  EXPECT_EQ(region->y, 16 - 4 - 8);
  EXPECT_EQ(region->u, 8.0f / 32);
  EXPECT_EQ(region->v, 12.0f / 16);
  EXPECT_EQ(region->page->material, material);

  // The region's page shares this material, so a texture set after the region was made is still
  // the one ToTexture reads.
  material->SetMainTexture(picture);
  auto extracted = AttachmentTools::ToTexture(region, engine::TextureFormat::ASTC_5x5, false, 0, false, false);
  ASSERT_NE(extracted, nullptr);
  // A compressed format was asked for, but the result is plain RGBA32, which lets the bytes be
  // read directly below.
  EXPECT_EQ(extracted->format(), engine::TextureFormat::RGBA32);
  EXPECT_EQ(extracted->width(), 16);
  // Its top-left pixel is the page's at (8, 4) from the top.
  const auto raw = extracted->GetRawTextureData();
  // Rows are stored from the bottom up, so the top row is the last: (8 - 1) * 16 pixels * 4 bytes
  // = 448. The picture keeps each pixel's column in the first byte and its row from the top in the
  // second.
  const std::size_t topLeft = static_cast<std::size_t>(extracted->height() - 1) * 16 * 4;
  EXPECT_EQ(raw[topLeft], 8);
  EXPECT_EQ(raw[topLeft + 1], 4);
  // Asking again returns the very same texture, although the format named this time is another.
  // After ClearCache a new one is made.
  EXPECT_EQ(AttachmentTools::ToTexture(region, engine::TextureFormat::RGBA32, false, 0, false, false), extracted);
  AttachmentTools::ClearCache();
  EXPECT_NE(AttachmentTools::ToTexture(region, engine::TextureFormat::RGBA32, false, 0, false, false), extracted);
  // The cache is reached through static calls and outlives the test's own objects, so it is
  // emptied again at the end.
  AttachmentTools::ClearCache();
}

}  // namespace
}  // namespace platform::skeleton
