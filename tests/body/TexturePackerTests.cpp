/*
 * Checks how a texture packs pictures into an atlas and how it stores colours as bytes. The
 * packing tests build tagged pictures, pack them, turn the returned fractions back into pixel
 * boxes and compare these with the input and with the atlas bytes. Random sets cover layout,
 * order, padding and repeatability; a fixed set covers shrinking when the size limit is too small.
 * The last test follows colours through rounding and checks that pixel data taken earlier outlives
 * the texture's own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "body/PngFixture.h"
#include "platform/engine/Texture2D.h"

namespace body {
namespace {

using platform::engine::Rect;
using platform::engine::Texture2D;

struct Box {
  int x, y, w, h;
};

// The rectangles are fractions of the atlas sides, so they must be scaled by the size the atlas
// has after packing. Width 50 in an atlas of 128 comes as 0.390625 and turns back into 50.
Box Pixels(const Rect& r, const Texture2D& atlas) {
  const float W = static_cast<float>(atlas.width());
  const float H = static_cast<float>(atlas.height());
  return {static_cast<int>(std::lround(r.x * W)), static_cast<int>(std::lround(r.y * H)),
          static_cast<int>(std::lround(r.width * W)), static_cast<int>(std::lround(r.height * H))};
}

// Clearing the lowest set bit of a power of two leaves nothing: 64 & 63 is 0, but 96 & 95 is 64.
// Zero would pass that test, hence n > 0.
bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

TEST(PackTextures, RandomSetsPackWithoutOverlapInOrderAndRepeatably) {
  std::mt19937 random(2024);
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    // The ranges leave ample room, so no picture should shrink: 24 pictures of 60 by 60 with
    // padding 3 need about 24 * 63 * 63 = 95256 of the 262144 pixels in a 512 atlas.
    const int count = 1 + static_cast<int>(random() % 24);
    const int padding = static_cast<int>(random() % 4);
    std::vector<std::shared_ptr<Texture2D>> pictures;
    for (int i = 0; i < count; ++i)
      pictures.push_back(test::TaggedPicture(1 + static_cast<int>(random() % 60), 1 + static_cast<int>(random() % 60),
                                             static_cast<std::uint8_t>(i)));
    Texture2D atlas(512, 512);
    const auto rects = atlas.PackTextures(pictures, padding, 512);
    ASSERT_EQ(rects.size(), pictures.size());
    EXPECT_TRUE(IsPowerOfTwo(atlas.width()) && IsPowerOfTwo(atlas.height()));
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Box b = Pixels(rects[i], atlas);
      // One rectangle per picture in input order, at its own size.
      EXPECT_EQ(b.w, pictures[i]->width());
      EXPECT_EQ(b.h, pictures[i]->height());
      EXPECT_GE(b.x, 0);
      EXPECT_GE(b.y, 0);
      EXPECT_LE(b.x + b.w, atlas.width());
      EXPECT_LE(b.y + b.h, atlas.height());
      // The picture's own pixels sit there (its bottom-left one).
      const std::uint8_t* p = atlas.GetRawTextureData().data() + (static_cast<std::size_t>(b.y) * atlas.width() + b.x) * 4;
      // The third byte carries the picture's number, which shows that rectangle i belongs to
      // picture i and not merely to one of the same size.
      EXPECT_EQ(p[2], i);
      EXPECT_EQ(p[1], pictures[i]->height() - 1);
      boxes.push_back(b);
    }
    for (std::size_t i = 0; i < boxes.size(); ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& a = boxes[i];
        const Box& b = boxes[j];
        // A gap of the full padding along one axis is enough. With padding 2, a box at x 0 of
        // width 10 allows a neighbour from x 12 on, whatever their y.
        const bool apart = a.x + a.w + padding <= b.x || b.x + b.w + padding <= a.x || a.y + a.h + padding <= b.y ||
                           b.y + b.h + padding <= a.y;
        EXPECT_TRUE(apart) << i << " and " << j;
      }
    // The atlas is the smallest power of two per side that holds them.
    int usedW = 0, usedH = 0;
    for (const Box& b : boxes) {
      usedW = std::max(usedW, b.x + b.w);
      usedH = std::max(usedH, b.y + b.h);
    }
    // Fails if half the side would have done: a used width of 130 accepts 256, since 128 < 130,
    // but not 512.
    EXPECT_LT(atlas.width() / 2, usedW);
    EXPECT_LT(atlas.height() / 2, usedH);
    Texture2D again(512, 512);
    EXPECT_EQ(again.PackTextures(pictures, padding, 512), rects);
    EXPECT_TRUE(std::equal(again.GetRawTextureData().begin(), again.GetRawTextureData().end(),
                           atlas.GetRawTextureData().begin(), atlas.GetRawTextureData().end()));
  }
}

TEST(PackTextures, ASetTooBigShrinksByPowersOfTwo) {
  std::vector<std::shared_ptr<Texture2D>> pictures;
  for (int i = 0; i < 4; ++i) pictures.push_back(test::TaggedPicture(100, 100, static_cast<std::uint8_t>(i)));
  Texture2D atlas(128, 128);
  const auto rects = atlas.PackTextures(pictures, 2, 128);
  ASSERT_EQ(rects.size(), 4u);
  EXPECT_EQ(atlas.width(), 128);
  for (const auto& r : rects) {
    const Box b = Pixels(r, atlas);
    // At full size two pictures side by side need 100 + 2 + 100 = 202, over 128. One halving gives
    // 50 + 2 + 50 = 102, which fits, so a further halving would be wrong.
    EXPECT_EQ(b.w, 50);
    EXPECT_EQ(b.h, 50);
  }
  // Nothing fits into a side smaller than the padding needs.
  Texture2D tiny(1, 1);
  EXPECT_TRUE(tiny.PackTextures(pictures, 4, 1).empty());
  EXPECT_TRUE(tiny.PackTextures({}, 0, 64).empty());
}

TEST(Texture2DPixels, SetPixelsRoundsClampedChannelsAndSharesStayWhole) {
  auto texture = std::make_shared<Texture2D>(2, 1);
  const platform::engine::Color colours[] = {{-0.5f, 0.5f, 1.5f, 0.002f}, {0.25f, 1.0f, 0.0f, 1.0f}};
  ASSERT_TRUE(texture->SetPixels(colours));
  const auto share = texture->GetRawTextureData();
  // Channels are clamped to 0..1, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so
  // 128, 0.002 gives 0.51 and so 1, 0.25 gives 63.75 and so 64.
  EXPECT_EQ(std::vector<int>(share.begin(), share.end()), (std::vector<int>{0, 128, 255, 1, 64, 255, 0, 255}));
  // One colour for two pixels is refused.
  EXPECT_FALSE(texture->SetPixels(std::span(colours, 1)));
  // Destroying the texture drops its pixels; a share taken before keeps them.
  platform::engine::Object::Destroy(texture.get());
  // The shared_ptr still owns the object after Destroy, so it can be asked for its now empty data.
  EXPECT_TRUE(texture->GetRawTextureData().empty());
  EXPECT_EQ(share.size(), 8u);
  EXPECT_EQ(share[1], 128);
  Texture2D astc(5, 5, platform::engine::TextureFormat::ASTC_5x5);
  EXPECT_FALSE(astc.SetPixels(colours));
}

}  // namespace
}  // namespace body
