/*
 * Checks the merging of a skin's pictures into one atlas, which runs in two phases.
 * GetRepackedAttachmentsSkin clones the skin and gathers its distinct regions in a session;
 * RepackByRegions, reached here through Phase2, takes that session, packs the pictures, fills
 * atlas, lookup and material, and points the cloned attachments at new regions. The clone
 * therefore shows packed regions after phase two, not before. Other tests call the helpers
 * directly: coding a region's number into its coordinates, making regions from rectangles, and
 * cloning attachments onto a sprite.
 */
#include "body/SpineX.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "body/SkinFixture.h"
#include "platform/skeleton/AttachmentTools.h"

namespace body {
namespace {

using platform::engine::Color;
using platform::engine::Material;
using platform::engine::Rect;
using platform::engine::Sprite;
using platform::engine::Texture2D;
using platform::engine::TextureFormat;
using platform::skeleton::AtlasRegion;
using platform::skeleton::AttachmentTools;
using platform::skeleton::MeshAttachment;
using platform::skeleton::PointAttachment;
using platform::skeleton::RegionAttachment;
using platform::skeleton::Skin;
using test::MakeAttachment;
using test::MakePage;
using test::MakeRegion;

// The pixel at column x and row y from the top of an RGBA32 texture.
const std::uint8_t* PixelFromTop(const Texture2D& t, int x, int y) {
  // Raw data starts with the bottom row, so row y from the top is row height - 1 - y in memory, at
  // four bytes a pixel: in a 64 x 64 texture the pixel (2, 0) begins at byte (63 * 64 + 2) * 4 =
  // 16136.
  return t.GetRawTextureData().data() + (static_cast<std::size_t>(t.height() - 1 - y) * t.width() + x) * 4;
}

struct Merge {
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture2D> atlas;
  std::shared_ptr<Texture2D> lookup;
  bool ok = false;
  std::string error;
};

// The request for ASTC_5x5 lets a test see that the atlas comes out as RGBA32 all the same. A
// failure is returned in the result, not asserted, because one test expects it.
Merge Phase2(RepackSession& session, int maxSize = 256, int padding = 2) {
  Merge m;
  m.ok = SpineX::RepackByRegions(session, nullptr, "merged", TextureFormat::ASTC_5x5, nullptr, m.material, m.atlas,
                                 m.lookup, maxSize, padding, false, true, true, &m.error);
  return m;
}

class SpineXTest : public ::testing::Test {
 protected:
  // The cache of AttachmentTools is shared between tests, so it is emptied here lest something
  // left by one test be reused in the next.
  void TearDown() override { AttachmentTools::ClearCache(); }
};

TEST_F(SpineXTest, RepackCopiesEachDistinctRegionOnceAndPointsEveryCloneAtIt) {
  auto page = MakePage(64, 64, 7);
  auto a = MakeRegion(page, "a", 0, 0, 10, 8);
  auto b = MakeRegion(page, "b", 20, 4, 6, 12);
  Skin skin("hero");
  skin.bones = {"root"};
  skin.SetAttachment(0, "a", MakeAttachment("a", a));
  skin.SetAttachment(1, "a2", MakeAttachment("a", a));
  skin.SetAttachment(2, "b", MakeAttachment("b", b));

  auto repacked = SpineX::GetRepackedAttachmentsSkin(&skin, "merged", TextureFormat::RGBA32, false, true);
  ASSERT_EQ(repacked.session->originalRegions.size(), 2u);
  // One entry per attachment, in order, giving the place of its region among the distinct ones: a,
  // a, b becomes 0, 0, 1.
  EXPECT_EQ(repacked.session->regionIndices, (std::vector<int>{0, 0, 1}));
  EXPECT_EQ(repacked.session->texturesToPackAtParam[0].size(), 2u);
  EXPECT_EQ(repacked.skin->bones, skin.bones);
  EXPECT_EQ(repacked.skin->name(), "merged");

  Merge m = Phase2(*repacked.session);
  ASSERT_TRUE(m.ok) << m.error;
  // The atlas is RGBA32 whatever was asked, shrunk to powers of two.
  EXPECT_EQ(m.atlas->format(), TextureFormat::RGBA32);
  EXPECT_EQ(m.atlas->width() & (m.atlas->width() - 1), 0);
  EXPECT_EQ(m.atlas->mipMapBias(), -0.5f);
  EXPECT_EQ(m.material->mainTexture(), m.atlas);
  EXPECT_EQ(m.material->GetTexture("_LookupTex"), m.lookup);
  EXPECT_EQ(m.material->name(), "merged");
  // Two texels for each of the 64 regions a merge may hold.
  EXPECT_EQ(m.lookup->width(), 128);
  EXPECT_EQ(m.lookup->height(), 1);

  const auto e0 = repacked.skin->GetAttachment(0, "a")->rendererObject();
  const auto e1 = repacked.skin->GetAttachment(1, "a2")->rendererObject();
  const auto e2 = repacked.skin->GetAttachment(2, "b")->rendererObject();
  EXPECT_EQ(e0, e1);
  EXPECT_NE(e0, e2);
  // The source skin keeps its own regions.
  EXPECT_EQ(skin.GetAttachment(0, "a")->rendererObject(), a);
  for (const auto& [region, source] : {std::pair{e0, a}, std::pair{e2, b}}) {
    EXPECT_EQ(region->page->material, m.material);
    EXPECT_EQ(region->width, source->width);
    EXPECT_EQ(region->height, source->height);
    EXPECT_EQ(region->name, source->name);
    // Every corner of the packed picture holds the source's pixel.
    for (auto [dx, dy] : {std::pair{0, 0}, std::pair{source->width - 1, source->height - 1}}) {
      // The source page stores each pixel's own column and row in red and green. For b, cut at
      // (20, 4) and 6 x 12 in size, the last corner must therefore read (25, 15); 7 is the page's
      // tag.
      const std::uint8_t* p = PixelFromTop(*m.atlas, region->x + dx, region->y + dy);
      EXPECT_EQ(p[0], source->x + dx);
      EXPECT_EQ(p[1], source->y + dy);
      EXPECT_EQ(p[2], 7);
    }
  }
  EXPECT_EQ(AttachmentTools::CacheSize(), 0u);
}

// The number's units digit moves u and its tens digit moves v, by 10 times the digit plus 5:
// number 23 gives 35 and 25, number 9 gives 95 and 5.
TEST_F(SpineXTest, RegionCodesShiftByTheirDigits) {
  struct Case {
    int id;
    float du, dv;
  } cases[] = {{0, 5, 5}, {23, 35, 25}, {63, 35, 65}, {9, 95, 5}, {10, 5, 15}};
  auto page = MakePage(8, 8, 1);
  // A source covering its whole texture: the lookup says so and the packed
  // coordinates stay as they are, only shifted.
  auto whole = MakeRegion(page, "whole", 0, 0, 8, 8);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    AtlasRegion reg;
    // These fractions are exact in binary and stay exact after the shift, 0.125 + 65 included, so
    // the results can be compared for equality.
    reg.u = 0.25f;
    reg.u2 = 0.5f;
    reg.v = 0.75f;
    reg.v2 = 0.125f;
    std::array<Color, 128> info{};
    SpineX::CodingRegionUV(reg, *whole, 256, 256, c.id, info);
    EXPECT_EQ(reg.u, 0.25f + c.du);
    EXPECT_EQ(reg.u2, 0.5f + c.du);
    EXPECT_EQ(reg.v, 0.75f + c.dv);
    EXPECT_EQ(reg.v2, 0.125f + c.dv);
    // Region n owns texels 2n and 2n + 1, so 23 fills 46 and 47.
    for (int t : {2 * c.id, 2 * c.id + 1}) {
      EXPECT_EQ(info[t].r, 0.0f);
      EXPECT_EQ(info[t].g, 0.0f);
      EXPECT_EQ(info[t].b, 1.0f);
      EXPECT_EQ(info[t].a, 1.0f);
    }
  }
}

TEST_F(SpineXTest, EveryRegionNumberDecodesBackToNumberAndCoordinate) {
  auto page = MakePage(64, 64, 1);
  // On the 64 x 64 page this cut has u = 6/64 = 0.09375 and v = 58/64 = 0.90625. Texture
  // coordinates count from the bottom, so v is the upper edge and v2 the lower.
  auto old = MakeRegion(page, "part", 6, 6, 20, 13);
  const float W = 512.0f, H = 256.0f;
  for (int id = 0; id < SpineX::kMaxRegions; ++id) {
    SCOPED_TRACE(id);
    AtlasRegion reg;
    reg.u = 0.25f;
    reg.u2 = 0.3125f;
    reg.v = 0.625f;
    reg.v2 = 0.5f;
    std::array<Color, 128> info{};
    SpineX::CodingRegionUV(reg, *old, 512, 256, id, info);
    // The lookup keeps the packed rectangle, in both texels.
    for (int t : {2 * id, 2 * id + 1}) {
      // The order is lowest corner, then highest: u, v2, u2, v. These are the values from before
      // the call, which has since rewritten those in reg.
      EXPECT_EQ(info[t].r, 0.25f);
      EXPECT_EQ(info[t].g, 0.5f);
      EXPECT_EQ(info[t].b, 0.3125f);
      EXPECT_EQ(info[t].a, 0.625f);
    }
    // Undoes the shift: subtract 5, divide by 10 and drop the fraction. For number 23 the coded u
    // is about 35.25, and 30.25 / 10 floors to 3; v2 yields 2 likewise, and 3 + 10 * 2 = 23.
    const int a = static_cast<int>(std::floor((reg.u - 5.0f) / 10.0f));
    const int b = static_cast<int>(std::floor((reg.v2 - 5.0f) / 10.0f));
    EXPECT_EQ(a + 10 * b, id);
    EXPECT_EQ(static_cast<int>(std::floor((reg.u2 - 5.0f) / 10.0f)), a);
    EXPECT_EQ(static_cast<int>(std::floor((reg.v - 5.0f) / 10.0f)), b);
    // What is left after the shift is the packed corner in pixels plus the old coordinate scaled
    // by the region's size: (0.25 * 512 + 0.09375 * 20) / 512 = 129.875 / 512, about 0.2537. The
    // tolerance is needed because floats near 95 lie about 0.0000076 apart.
    EXPECT_NEAR(reg.u - (10 * a + 5), (0.25f * W + old->u * 20.0f) / W, 1e-5);
    EXPECT_NEAR(reg.u2 - (10 * a + 5), (0.25f * W + old->u2 * 20.0f) / W, 1e-5);
    EXPECT_NEAR(reg.v - (10 * b + 5), (0.5f * H + old->v * 13.0f) / H, 1e-5);
    EXPECT_NEAR(reg.v2 - (10 * b + 5), (0.5f * H + old->v2 * 13.0f) / H, 1e-5);
  }
}

TEST_F(SpineXTest, TheLookupTextureHoldsTwoTexelsPerRegion) {
  auto whole = MakePage(16, 16, 3, "whole");
  auto part = MakePage(64, 64, 4, "part");
  Skin skin("hero");
  skin.SetAttachment(0, "w", MakeAttachment("w", MakeRegion(whole, "w", 0, 0, 16, 16)));
  skin.SetAttachment(1, "p", MakeAttachment("p", MakeRegion(part, "p", 8, 8, 16, 16)));
  auto repacked = SpineX::GetRepackedAttachmentsSkin(&skin, "merged", TextureFormat::RGBA32, false, true);
  // A picture covering its whole page is packed as it is.
  EXPECT_EQ(repacked.session->texturesToPackAtParam[0][0], whole->material->mainTexture());
  Merge m = Phase2(*repacked.session);
  ASSERT_TRUE(m.ok) << m.error;
  const auto lookup = m.lookup->GetRawTextureData();
  ASSERT_EQ(lookup.size(), 512u);
  auto texel = [&](int i) {
    return std::array<int, 4>{lookup[i * 4], lookup[i * 4 + 1], lookup[i * 4 + 2], lookup[i * 4 + 3]};
  };
  EXPECT_EQ(texel(0), (std::array<int, 4>{0, 0, 255, 255}));
  EXPECT_EQ(texel(1), texel(0));
  const Color p = repacked.session->infoCache[2];
  // Turns a cached float into the byte the texture should hold, clamped and rounded: 0.25 gives
  // 63.75 and so 64. Entry 2 of the cache is the first texel of region 1.
  auto byte = [](float c) { return static_cast<int>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
  EXPECT_EQ(texel(2), (std::array<int, 4>{byte(p.r), byte(p.g), byte(p.b), byte(p.a)}));
  EXPECT_EQ(texel(3), texel(2));
  // There is no region 2, so its texels stay zero, alpha included.
  EXPECT_EQ(texel(4), (std::array<int, 4>{0, 0, 0, 0}));
  // The whole-page region keeps its packed coordinates, shifted by code 0.
  const auto w = repacked.skin->GetAttachment(0, "w")->rendererObject();
  const float packedU = static_cast<float>(w->x) / static_cast<float>(m.atlas->width());
  EXPECT_FLOAT_EQ(w->u - 5.0f, packedU);
}

TEST_F(SpineXTest, TurnedReferencesSwapTheSizeAndTheTiesRoundToEven) {
  auto page = std::make_shared<platform::skeleton::AtlasPage>();
  page->width = 128;
  page->height = 128;
  // In pixels the rectangle is 16 x 32 with its lower left corner at (32, 64), counted from the
  // bottom. A region counts y from the top, hence 128 - 64 - 32 = 32 below.
  const Rect rect{0.25f, 0.5f, 16.0f / 128, 32.0f / 128};
  // The original width keeps the reference's ratio of untrimmed to trimmed, 20/16. Unturned that
  // is 1.25 * 16 = 20; turned by 90 degrees the width is 32 and the result 40.
  struct Case {
    int degrees;
    int width, height, originalWidth;
  } cases[] = {{0, 16, 32, 20}, {90, 32, 16, 40}, {270, 16, 32, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.degrees);
    AtlasRegion ref;
    ref.width = 16;
    ref.height = 8;
    ref.originalWidth = 20;
    ref.originalHeight = 8;
    ref.degrees = c.degrees;
    ref.rotate = c.degrees != 0;
    ref.name = "r";
    auto region = SpineX::UVRectToAtlasRegion(rect, ref, page);
    EXPECT_EQ(region->x, 32);
    EXPECT_EQ(region->y, 128 - 64 - 32);
    EXPECT_EQ(region->width, c.width);
    EXPECT_EQ(region->height, c.height);
    EXPECT_EQ(region->originalWidth, c.originalWidth);
    EXPECT_EQ(region->degrees, c.degrees);
    EXPECT_EQ(region->rotate, c.degrees != 0);
    EXPECT_EQ(region->u, rect.xMin());
    EXPECT_EQ(region->v, rect.yMax());
    EXPECT_EQ(region->u2, rect.xMax());
    EXPECT_EQ(region->v2, rect.yMin());
    EXPECT_EQ(region->index, -1);
    EXPECT_EQ(region->name, "r");
  }
  // 6/4*3 = 4.5, 6/4*5 = 7.5, 2*3/4 = 1.5, 2*5/4 = 2.5.
  AtlasRegion ref;
  ref.width = 4;
  ref.height = 4;
  ref.originalWidth = 6;
  ref.originalHeight = 6;
  ref.offsetX = 2;
  ref.offsetY = 2;
  // The 3 x 5 pixel rectangle turns the 4 x 4 reference into four ties, which rounding to even
  // takes to 4, 8, 2 and 2. Rounding halves up would give 5, 8, 2 and 3, so the first and the last
  // tell the two rules apart.
  auto tie = SpineX::UVRectToAtlasRegion(Rect{0, 0, 3.0f / 128, 5.0f / 128}, ref, page);
  EXPECT_EQ(tie->originalWidth, 4);
  EXPECT_EQ(tie->originalHeight, 8);
  EXPECT_EQ(tie->offsetX, 2.0f);
  EXPECT_EQ(tie->offsetY, 2.0f);
}

TEST_F(SpineXTest, PhaseOneKeepsOrCopiesNonRenderablesAndRefusesNoSkin) {
  // EXPECT_THROW looks at the type alone. The inner catch compares the text and throws again, so
  // that the outer check still sees the exception.
  EXPECT_THROW(
      {
        try {
          SpineX::GetRepackedAttachmentsSkin(nullptr, "x", TextureFormat::RGBA32, false, true);
        } catch (const std::invalid_argument& e) {
          EXPECT_STREQ(e.what(), "Skin was null");
          throw;
        }
      },
      std::invalid_argument);
  Skin skin("hero");
  auto point = std::make_shared<PointAttachment>("muzzle");
  point->x = 3.0f;
  skin.SetAttachment(0, "muzzle", point);
  auto kept = SpineX::GetRepackedAttachmentsSkin(&skin, "m", TextureFormat::RGBA32, false, true);
  // The last flag decides: with true the clone holds the very same attachment object, so a change
  // to it shows in both skins; with false it gets an object of its own.
  EXPECT_EQ(kept.skin->GetAttachment(0, "muzzle"), point);
  auto copied = SpineX::GetRepackedAttachmentsSkin(&skin, "m", TextureFormat::RGBA32, false, false);
  auto copy = std::dynamic_pointer_cast<PointAttachment>(copied.skin->GetAttachment(0, "muzzle"));
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, point);
  EXPECT_EQ(copy->x, 3.0f);
  EXPECT_TRUE(kept.session->repackedAttachments.empty());
  // Nothing to pack still makes a material and a lookup.
  Merge m = Phase2(*kept.session);
  EXPECT_TRUE(m.ok) << m.error;
  EXPECT_NE(m.lookup, nullptr);
}

TEST_F(SpineXTest, AnotherMergeBetweenTheTwoPhasesDoesNotMixIn) {
  auto pageA = MakePage(32, 32, 11, "a");
  auto pageB = MakePage(32, 32, 22, "b");
  Skin skinA("a"), skinB("b");
  skinA.SetAttachment(0, "x", MakeAttachment("x", MakeRegion(pageA, "x", 0, 0, 8, 8)));
  skinB.SetAttachment(0, "y", MakeAttachment("y", MakeRegion(pageB, "y", 2, 2, 12, 6)));
  skinB.SetAttachment(1, "z", MakeAttachment("z", MakeRegion(pageB, "z", 16, 16, 4, 4)));
  // The order is phase one for a, then for b, phase two for b, then for a. State kept outside the
  // sessions could give a the regions or pixels of b.
  auto a = SpineX::GetRepackedAttachmentsSkin(&skinA, "a", TextureFormat::RGBA32, false, true);
  auto b = SpineX::GetRepackedAttachmentsSkin(&skinB, "b", TextureFormat::RGBA32, false, true);
  Merge mb = Phase2(*b.session);
  Merge ma = Phase2(*a.session);
  ASSERT_TRUE(ma.ok && mb.ok);
  EXPECT_EQ(a.session->repackedRegions.size(), 1u);
  EXPECT_EQ(b.session->repackedRegions.size(), 2u);
  const auto raw = ma.atlas->GetRawTextureData();
  // Pixels with zero alpha belong to no picture and are passed over; the others must carry the
  // blue tag 11 of a's page, not b's 22.
  for (std::size_t i = 0; i < raw.size(); i += 4)
    if (raw[i + 3] != 0) {
      ASSERT_EQ(raw[i + 2], 11);
    }
  EXPECT_EQ(a.skin->GetAttachment(0, "x")->rendererObject()->page->material, ma.material);
  EXPECT_EQ(b.skin->GetAttachment(1, "z")->rendererObject()->page->material, mb.material);
}

TEST_F(SpineXTest, MoreRegionsThanTheLookupHoldsAreRefused) {
  auto page = MakePage(128, 128, 5);
  Skin skin("hero");
  std::vector<std::shared_ptr<AtlasRegion>> sources;
  for (int i = 0; i < 65; ++i) {
    // Sixteen cuts to a row, 8 pixels apart, so number 64 sits at (0, 32). They are separate
    // objects in different places, so none is shared and the count reaches 65, one over the limit.
    sources.push_back(MakeRegion(page, "r" + std::to_string(i), (i % 16) * 8, (i / 16) * 8, 4, 4));
    skin.SetAttachment(i, "r", MakeAttachment("r", sources.back()));
  }
  auto repacked = SpineX::GetRepackedAttachmentsSkin(&skin, "m", TextureFormat::RGBA32, false, true);
  Merge m = Phase2(*repacked.session);
  EXPECT_FALSE(m.ok);
  EXPECT_NE(m.error.find("65"), std::string::npos) << m.error;
  EXPECT_EQ(m.atlas, nullptr);
  EXPECT_EQ(m.material, nullptr);
  EXPECT_EQ(m.lookup, nullptr);
  for (int i = 0; i < 65; ++i) EXPECT_EQ(repacked.skin->GetAttachment(i, "r")->rendererObject(), sources[i]);
}

TEST_F(SpineXTest, AnEmptyRegionStaysOnItsSource) {
  auto page = MakePage(32, 32, 5);
  auto empty = MakeRegion(page, "empty", 4, 4, 0, 6);
  Skin skin("hero");
  skin.SetAttachment(0, "e", MakeAttachment("e", empty));
  skin.SetAttachment(1, "f", MakeAttachment("f", MakeRegion(page, "f", 10, 10, 6, 6)));
  auto repacked = SpineX::GetRepackedAttachmentsSkin(&skin, "m", TextureFormat::RGBA32, false, true);
  // A region of zero width gets -1 and takes no number, so the next one starts at 0.
  EXPECT_EQ(repacked.session->regionIndices, (std::vector<int>{-1, 0}));
  Merge m = Phase2(*repacked.session);
  ASSERT_TRUE(m.ok) << m.error;
  EXPECT_EQ(repacked.skin->GetAttachment(0, "e")->rendererObject(), empty);
  EXPECT_EQ(repacked.skin->GetAttachment(1, "f")->rendererObject()->page->material, m.material);
  // The fit leaves an empty region as it is.
  AtlasRegion fit = *empty;
  SpineX::UVRegionFitTexSize(fit, *MakeRegion(page, "old", 0, 0, 4, 4));
  EXPECT_EQ(fit.u, empty->u);
  EXPECT_TRUE(std::isfinite(fit.v));
  // A region made over an empty reference stays untrimmed instead of dividing by zero.
  auto made = SpineX::UVRectToAtlasRegion(Rect{0, 0, 0.25f, 0.25f}, *empty, page);
  // A quarter of the 32 pixel page is 8. A reference width of 0 offers no ratio to scale by, so
  // the original width is the same 8.
  EXPECT_EQ(made->originalWidth, made->width);
  EXPECT_EQ(made->offsetX, 0.0f);
}

TEST_F(SpineXTest, RemappedClonesFollowTheirFlags) {
  auto page = MakePage(64, 64, 9, "src");
  auto oldRegion = MakeRegion(page, "old", 0, 0, 20, 10);
  auto regionAttachment = MakeAttachment("old", oldRegion);
  // The region is 20 wide, so this attachment has a scale of its own, 50 / 20 = 2.5. On the 40
  // pixel sprite that makes 100, whereas the default of 0.01 makes 0.4.
  regionAttachment->width = 50.0f;
  auto mesh = std::make_shared<MeshAttachment>("mesh");
  MeshAttachment::Geometry geometry;
  geometry.regionUVs = {0, 0, 1, 0, 1, 1, 0, 1};
  mesh->SetGeometry(geometry);
  mesh->SetRegion(oldRegion);
  auto picture = test::TaggedPicture(64, 64, 3, "pic");
  std::string error;
  auto sprite = Sprite::Create(picture, Rect{0, 0, 40, 40}, {0.0f, 0.0f}, 100.0f, &error);
  ASSERT_NE(sprite, nullptr) << error;
  const Material source("Spine/Skeleton");

  struct Case {
    const char* what;
    const platform::skeleton::Attachment* o;
    bool pivotShifts, originalScale, textureSize;
    float offsetX, u, width;
  } cases[] = {
      // Offsets (0.5 - pivot) * size move the pivot to the origin.
      {"region", regionAttachment.get(), true, false, false, 20.0f, 0.0f, 0.4f},
      {"original scale", regionAttachment.get(), true, true, false, 20.0f, 0.0f, 100.0f},
      // A mesh whose pivot does not shift its UVs loses the offsets.
      {"mesh, no pivot shift", mesh.get(), false, false, false, 0.0f, 0.0f, 0.0f},
      {"mesh, pivot shift", mesh.get(), true, false, false, 20.0f, 0.0f, 0.0f},
      // A 20 x 10 window around the shifted centre of the 40 x 40 picture.
      {"texture size", regionAttachment.get(), true, false, true, 0.0f, 0.5f - 20.0f / 40 - 20.0f / 80, 0.4f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto clone = SpineX::GetRemappedCloneEx(*c.o, *sprite, &source, false, true, false, c.pivotShifts,
                                            c.originalScale, c.textureSize);
    ASSERT_NE(clone, nullptr);
    auto region = clone->rendererObject();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->offsetX, c.offsetX);
    EXPECT_FLOAT_EQ(region->u, c.u);
    EXPECT_EQ(region->page->material->name(), "attach_mat");
    EXPECT_EQ(region->page->material->mainTexture(), picture);
    // Width is checked on region attachments alone, so the 0 in the mesh rows is a filler, not an
    // expectation.
    if (auto* r = dynamic_cast<RegionAttachment*>(clone.get())) {
      EXPECT_FLOAT_EQ(r->width, c.width);
    }
    if (auto* m = dynamic_cast<MeshAttachment*>(clone.get())) {
      EXPECT_NE(m->parentMesh(), nullptr);
    }
  }
  // A clone of a clone reuses its "attach_mat".
  auto first = SpineX::GetRemappedCloneEx(*regionAttachment, *sprite, &source, false, true, false, true, false, false);
  auto second = SpineX::GetRemappedCloneEx(*first, *sprite, &source, false, true, false, true, false, false);
  EXPECT_EQ(second->rendererObject()->page->material, first->rendererObject()->page->material);
  // Premultiplied: a copy of the pixels on a material of its own.
  auto pma = SpineX::GetRemappedCloneEx(*regionAttachment, *sprite, &source, true, true, false, true, false, false);
  auto pmaTexture = pma->rendererObject()->page->material->mainTexture();
  EXPECT_NE(pmaTexture, picture);
  EXPECT_EQ(pmaTexture->width(), 40);
  // The region form: scale 0.01 unless the original's own scale is asked.
  auto byRegion = SpineX::GetRemappedCloneEx(*regionAttachment, oldRegion, false, true, false, true, false);
  // Here 0.01 * 20 = 0.2; with the attachment's own scale, 2.5 * 20 = 50 gives back the width it
  // started with.
  EXPECT_FLOAT_EQ(static_cast<RegionAttachment*>(byRegion.get())->width, 0.2f);
  auto byRegionScaled = SpineX::GetRemappedCloneEx(*regionAttachment, oldRegion, false, true, false, true, true);
  EXPECT_FLOAT_EQ(static_cast<RegionAttachment*>(byRegionScaled.get())->width, 50.0f);
}

// From 8 a width of 10 ends at 18, past the 16 pixel edge, and is refused; a width of 8 ends
// exactly on the edge and is allowed.
TEST(SpriteCreate, ARectangleOutsideTheTextureIsRefusedWithAReason) {
  auto picture = test::TaggedPicture(16, 16, 1);
  std::string error;
  EXPECT_EQ(Sprite::Create(picture, Rect{8, 8, 10, 4}, {0.5f, 0.5f}, 100.0f, &error), nullptr);
  EXPECT_NE(error.find("outside the texture"), std::string::npos) << error;
  EXPECT_NE(Sprite::Create(picture, Rect{8, 8, 8, 8}, {0.5f, 0.5f}, 100.0f, &error), nullptr);
}

}  // namespace
}  // namespace body
