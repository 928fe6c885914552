#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <stdexcept>

namespace platform::engine {
namespace {

std::size_t LevelSize(std::int64_t width, std::int64_t height, TextureFormat format) {
  switch (format) {
    case TextureFormat::ASTC_5x5:
      return static_cast<std::size_t>(((width + 4) / 5) * ((height + 4) / 5) * 16);
    case TextureFormat::RGBA32:
      break;
  }
  return static_cast<std::size_t>(width * height * 4);
}

}  // namespace

Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(width), height_(height), format_(format), mipmapCount_(1) {
  if (width <= 0 || height <= 0) throw std::invalid_argument("Texture2D: width and height must be above 0");
  if (mipChain) {
    for (int side = std::max(width, height); side > 1; side /= 2) ++mipmapCount_;
  }
  data_.resize(RawDataSize());
}

std::size_t Texture2D::RawDataSize() const {
  std::size_t size = 0;
  std::int64_t w = width_;
  std::int64_t h = height_;
  for (int level = 0; level < mipmapCount_; ++level) {
    size += LevelSize(w, h, format_);
    w = std::max<std::int64_t>(1, w / 2);
    h = std::max<std::int64_t>(1, h / 2);
  }
  return size;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> data) {
  if (data.size() < data_.size()) return false;
  std::copy_n(data.begin(), data_.size(), data_.begin());
  return true;
}

}  // namespace platform::engine
