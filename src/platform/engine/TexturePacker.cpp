// Texture2D::PackTextures: a MaxRects packer of our own.
#include <algorithm>
#include <cstring>
#include <limits>
#include <numeric>
#include <string>

#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/TexturePacker.h"

namespace platform::engine {
namespace {

struct Box {
  int x, y, w, h;
};

// Edges that touch count as inside, so a rectangle contains itself and any equal one; Split has to
// rule out both cases on its own.
bool Contains(const Box& outer, const Box& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Free space as maximal rectangles: a placement splits every free rectangle
// it overlaps into up to four, and rectangles inside others are dropped.
class MaxRects {
 public:
  explicit MaxRects(int side) : free_{{0, 0, side, side}} {}

  // Of the free rectangles that hold w x h, takes the one with the smallest leftover on its
  // tighter side, then on the other side, then the earlier in the list. For 30 x 20, a free 40 x
  // 100 leaves 10 and 80 and a free 35 x 60 leaves 5 and 40, so the second wins with 5 against 10.
  // The box goes to the low corner of that rectangle. On failure `out` and the free list stay as
  // they were.
  bool Place(int w, int h, Box& out) {
    int bestShort = std::numeric_limits<int>::max();
    int bestLong = std::numeric_limits<int>::max();
    bool found = false;
    for (const Box& f : free_) {
      if (f.w < w || f.h < h) continue;
      const int leftW = f.w - w;
      const int leftH = f.h - h;
      const int shortSide = std::min(leftW, leftH);
      const int longSide = std::max(leftW, leftH);
      if (shortSide < bestShort || (shortSide == bestShort && longSide < bestLong)) {
        bestShort = shortSide;
        bestLong = longSide;
        out = {f.x, f.y, w, h};
        found = true;
      }
    }
    if (!found) return false;
    // Cuts the box out of every free rectangle, not just the chosen one, because free rectangles
    // overlap each other.
    Split(out);
    return true;
  }

 private:
  // Each strip left beside the used box keeps the full height or width of its free rectangle, so
  // strips overlap. A 30 x 20 box at the corner of a free 100 x 100 leaves 70 x 100 at x 30 and
  // 100 x 80 at y 20, both holding the far corner.
  void Split(const Box& used) {
    std::vector<Box> next;
    next.reserve(free_.size() + 4);
    for (const Box& f : free_) {
      // A free rectangle that merely shares an edge with the used box loses no space and is kept
      // whole.
      if (used.x >= f.x + f.w || used.x + used.w <= f.x || used.y >= f.y + f.h || used.y + used.h <= f.y) {
        next.push_back(f);
        continue;
      }
      // The strict comparisons in these four cases keep strips of zero width or height out of the
      // list.
      if (used.x > f.x) next.push_back({f.x, f.y, used.x - f.x, f.h});
      if (used.x + used.w < f.x + f.w) next.push_back({used.x + used.w, f.y, f.x + f.w - used.x - used.w, f.h});
      if (used.y > f.y) next.push_back({f.x, f.y, f.w, used.y - f.y});
      if (used.y + used.h < f.y + f.h) next.push_back({f.x, used.y + used.h, f.w, f.y + f.h - used.y - used.h});
    }
    free_.clear();
    // Compares each candidate with the whole of `next`, dropped ones included; containment carries
    // over, so whatever lay in a dropped rectangle also lies in the one that displaced it.
    for (std::size_t i = 0; i < next.size(); ++i) {
      bool inside = false;
      for (std::size_t j = 0; j < next.size() && !inside; ++j) {
        if (i == j) continue;
        // Of two equal rectangles the later one stays.
        inside = Contains(next[j], next[i]) &&
                 (j > i || next[j].x != next[i].x || next[j].y != next[i].y || next[j].w != next[i].w ||
                  next[j].h != next[i].h);
      }
      if (!inside) free_.push_back(next[i]);
    }
  }

  std::vector<Box> free_;
};

// Rounds down but never below one pixel: 5 at shift 1 gives 2, and 3 at shift 2 gives 1.
int Scaled(int side, int shift) { return std::max(side >> shift, 1); }

int PowerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n) p *= 2;
  return p;
}

// Every size placed at the scale 1/2^shift, or false. The bin is one padding
// larger than the atlas so that a picture may end at its edge.
bool PackAt(std::span<const PackSize> sizes, const std::vector<std::size_t>& order, int padding, int maxSize,
            int shift, std::vector<Box>& boxes) {
  // With maxSize 256 and padding 2 the bin is 258 wide: two pictures of 127 take 129 each and fill
  // it, the second ending at 127 + 2 + 127 = 256.
  MaxRects bin(maxSize + padding);
  // Each scale starts from an empty bin and cleared boxes, so nothing of a failed try carries
  // over.
  boxes.assign(sizes.size(), Box{0, 0, 0, 0});
  for (std::size_t index : order) {
    const int w = Scaled(sizes[index].width, shift);
    const int h = Scaled(sizes[index].height, shift);
    Box placed{};
    if (!bin.Place(w + padding, h + padding, placed)) return false;
    // Stored under the input index, whatever the placing order, and without the padding, which
    // stays as a gap on the high sides of the picture.
    boxes[index] = {placed.x, placed.y, w, h};
  }
  return true;
}

// Needs an atlas that holds the whole box, and a picture with at least width * height * 4 bytes,
// which PackTextures checks before it calls. Rows run bottom first on both sides, so nothing is
// flipped.
void CopyInto(std::vector<std::uint8_t>& atlas, int atlasWidth, const Texture2D& pic, const Box& box, int shift) {
  const auto raw = pic.GetRawTextureData();
  const int pw = pic.width();
  const int ph = pic.height();
  if (shift == 0) {
    for (int row = 0; row < box.h; ++row) {
      std::memcpy(&atlas[(static_cast<std::size_t>(box.y + row) * atlasWidth + box.x) * 4],
                  raw.data() + static_cast<std::size_t>(row) * pw * 4, static_cast<std::size_t>(box.w) * 4);
    }
    return;
  }
  // Each atlas pixel averages a block of step x step source pixels, channel by channel, alpha like
  // the others.
  const int step = 1 << shift;
  for (int row = 0; row < box.h; ++row) {
    for (int col = 0; col < box.w; ++col) {
      unsigned sum[4] = {0, 0, 0, 0};
      unsigned count = 0;
      // The upper bounds matter for a side shorter than one block: a width of 3 at shift 2 becomes
      // one pixel averaged over 3 columns, not 4.
      for (int sy = row * step; sy < std::min((row + 1) * step, ph); ++sy) {
        for (int sx = col * step; sx < std::min((col + 1) * step, pw); ++sx) {
          const std::uint8_t* p = raw.data() + (static_cast<std::size_t>(sy) * pw + sx) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
          ++count;
        }
      }
      std::uint8_t* out = &atlas[(static_cast<std::size_t>(box.y + row) * atlasWidth + box.x + col) * 4];
      // Adding half the count rounds to the nearest value, halves upwards: 10, 20, 30 and 42 sum
      // to 102, and (102 + 2) / 4 gives 26.
      for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>(count ? (sum[c] + count / 2) / count : 0);
    }
  }
}

}  // namespace

PackLayout LayoutPack(std::span<const PackSize> sizes, int padding, int maxSize) {
  PackLayout layout;
  if (sizes.empty()) return layout;
  padding = std::max(padding, 0);
  maxSize = std::max(maxSize, 1);
  std::vector<std::size_t> order(sizes.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Sorting by unscaled height serves every scale, since halving with rounding down never puts a
  // lower picture above a taller one.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return sizes[a].height > sizes[b].height; });
  std::vector<Box> boxes;
  // The first scale that fits is the largest one. The loop ends by shift 30 at the latest, where
  // any int side has come down to 1.
  for (int shift = 0;; ++shift) {
    if (PackAt(sizes, order, padding, maxSize, shift, boxes)) {
      layout.shift = shift;
      break;
    }
    // Once every picture is one pixel, smaller scales change nothing.
    const bool allUnit = std::all_of(sizes.begin(), sizes.end(), [&](const PackSize& s) {
      return Scaled(s.width, shift) == 1 && Scaled(s.height, shift) == 1;
    });
    if (allUnit) return layout;
  }
  int usedW = 1;
  int usedH = 1;
  for (const Box& b : boxes) {
    usedW = std::max(usedW, b.x + b.w);
    usedH = std::max(usedH, b.y + b.h);
  }
  // The limit caps the power of two: with maxSize 300 and boxes ending at 260, the next power is
  // 512 and the width becomes 300. The boxes still fit, as PackAt lets none end past maxSize.
  layout.width = std::min(PowerOfTwoAtLeast(usedW), std::max(maxSize, usedW));
  layout.height = std::min(PowerOfTwoAtLeast(usedH), std::max(maxSize, usedH));
  layout.boxes.reserve(boxes.size());
  for (const Box& b : boxes) layout.boxes.push_back({b.x, b.y, b.w, b.h});
  return layout;
}

std::vector<Rect> Texture2D::PackTextures(std::span<const std::shared_ptr<Texture2D>> textures, int padding,
                                          int maxSize) {
  // Holds a share of every picture until the packing is done, whatever happens to the caller's
  // list.
  const std::vector<std::shared_ptr<Texture2D>> pics(textures.begin(), textures.end());
  if (pics.empty()) return {};
  std::vector<PackSize> sizes;
  sizes.reserve(pics.size());
  // A null entry takes a 1 x 1 place, so that sizes, boxes and rectangles keep the input's
  // indexes.
  for (const auto& p : pics) sizes.push_back(p ? PackSize{p->width(), p->height()} : PackSize{1, 1});
  const PackLayout layout = LayoutPack(sizes, padding, maxSize);
  // The input is not empty here, so no boxes means that no scale fits. The texture has not been
  // touched yet.
  if (layout.boxes.empty()) {
    Debug::LogError("PackTextures: " + std::to_string(pics.size()) + " pictures do not fit into " +
                    std::to_string(std::max(maxSize, 1)) + " x " + std::to_string(std::max(maxSize, 1)));
    return {};
  }
  const int atlasW = layout.width;
  const int atlasH = layout.height;
  const int shift = layout.shift;
  // Has to come before RawDataSize, which measures the new size and format.
  Reinitialize(atlasW, atlasH, TextureFormat::RGBA32, mipChain());
  // Zero bytes are transparent black, which is what the padding and the places of skipped pictures
  // keep.
  std::vector<std::uint8_t> bytes(RawDataSize(), 0);

  std::vector<Rect> rects(pics.size());
  bool warned = false;
  for (std::size_t i = 0; i < pics.size(); ++i) {
    const Box b{layout.boxes[i].x, layout.boxes[i].y, layout.boxes[i].width, layout.boxes[i].height};
    // Set before the picture is looked at, so a skipped one still gets its rectangle. A box at x
    // 128, 64 wide, in an atlas of 256 gives 0.5 and 0.25.
    rects[i] = {static_cast<float>(b.x) / static_cast<float>(atlasW), static_cast<float>(b.y) / static_cast<float>(atlasH),
                static_cast<float>(b.w) / static_cast<float>(atlasW), static_cast<float>(b.h) / static_cast<float>(atlasH)};
    const auto& pic = pics[i];
    // The null test must come first. A picture whose data was unloaded answers 0 bytes and fails
    // the size test.
    const bool readable = pic && pic->format() == TextureFormat::RGBA32 &&
                          pic->GetRawTextureData().size() >=
                              static_cast<std::size_t>(pic->width()) * static_cast<std::size_t>(pic->height()) * 4;
    if (!readable) {
      // One warning per call, however many pictures are skipped.
      if (!warned) Debug::LogWarning("PackTextures: a picture without readable RGBA32 pixels stays transparent");
      warned = true;
      continue;
    }
    CopyInto(bytes, atlasW, *pic, b, shift);
  }
  SetRawData(std::move(bytes));
  return rects;
}

}  // namespace platform::engine
