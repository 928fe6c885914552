// The placement behind Texture2D::PackTextures, on sizes alone: MaxRects with
// the best-short-side fit, tallest first (ties by index), `padding` pixels
// apart, at most `maxSize` per side, at the largest scale 1/2^shift that fits.
// The atlas size is the smallest power of two per side holding the boxes.
// No boxes when nothing fits. Stateless; safe from any thread.
#pragma once

#include <span>
#include <vector>

namespace platform::engine {

struct PackSize {
  int width = 1;
  int height = 1;
};

struct PackBox {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct PackLayout {
  int width = 0;
  int height = 0;
  int shift = 0;
  // One per size, in input order, in atlas pixels from the bottom-left.
  std::vector<PackBox> boxes;
};

PackLayout LayoutPack(std::span<const PackSize> sizes, int padding, int maxSize);

}  // namespace platform::engine
