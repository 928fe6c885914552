// A picture in memory as the engine keeps one: size, pixel format, whether it
// carries a mip chain, how it wraps, and its raw data. LoadRawTextureData
// takes the bytes of every level at once; Apply marks them uploaded (nothing
// is drawn headless). Owned by whoever made it (a shared pointer); the
// engine does not track it. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace platform::engine {

enum class TextureFormat : int { RGBA32 = 4, ASTC_5x5 = 49 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2 };

class Texture2D final : public Object {
 public:
  // A width or height below 1 is taken as 1.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  int mipmapCount() const;
  TextureWrapMode wrapMode() const { return wrapMode_; }
  void SetWrapMode(TextureWrapMode mode) { wrapMode_ = mode; }

  // Bytes the data of every level takes in this format.
  std::size_t RawDataSize() const;
  // False, with an error entry, for fewer bytes than RawDataSize; the data
  // kept is then unchanged. Bytes past the size are ignored.
  bool LoadRawTextureData(std::span<const std::uint8_t> data);
  const std::vector<std::uint8_t>& GetRawTextureData() const { return data_; }
  void Apply() { ++applyCount_; }
  int applyCount() const { return applyCount_; }

  // Decodes a PNG of any colour type into RGBA32 at the picture's size, rows
  // bottom first as every texture keeps them, without a mip chain. Bytes that
  // do not decode, or a side above `maxSide`, answer false and leave the
  // texture as it was; the reason goes to `error` when given, else to the log.
  static constexpr int kMaxImageSide = 8192;
  bool LoadImage(std::span<const std::uint8_t> png, std::string* error = nullptr, int maxSide = kMaxImageSide);

  // Resources::UnloadAsset: the data goes, the size and format stay.
  void UnloadData();

 private:
  int width_;
  int height_;
  TextureFormat format_;
  bool mipChain_;
  TextureWrapMode wrapMode_ = TextureWrapMode::Repeat;
  std::vector<std::uint8_t> data_;
  int applyCount_ = 0;
};

}  // namespace platform::engine
