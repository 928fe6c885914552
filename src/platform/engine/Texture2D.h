// A texture the program fills with pixel data of its own: a size, a pixel
// format, with or without a mip chain, an edge mode, raw data of exactly the
// size the format needs and an upload step. Nothing draws it; what it holds
// can be read back. Main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Object.h"

namespace platform::engine {

enum class TextureFormat { RGBA32, ASTC_5x5 };

enum class TextureWrapMode { Repeat, Clamp, Mirror, MirrorOnce };

class Texture2D : public Object {
 public:
  // Raises std::invalid_argument for a width or height of 0 or less.
  Texture2D(int width, int height, TextureFormat format, bool mipChain);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  // 1 without a mip chain, else every level down to 1 x 1.
  int mipmapCount() const { return mipmapCount_; }
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

  // The bytes the format needs for all levels of this texture.
  std::size_t RawDataSize() const;
  // Copies the first RawDataSize() bytes; refuses fewer (false, nothing changed).
  bool LoadRawTextureData(std::span<const std::uint8_t> data);
  std::span<const std::uint8_t> GetRawTextureData() const { return data_; }

  // Hands the data to the device; counted, so a caller's upload can be seen.
  void Apply() { ++applyCount_; }
  int applyCount() const { return applyCount_; }

 private:
  int width_;
  int height_;
  TextureFormat format_;
  int mipmapCount_;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  std::vector<std::uint8_t> data_;
  int applyCount_ = 0;
};

}  // namespace platform::engine
