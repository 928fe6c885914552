// A picture in memory as the engine keeps one: size, pixel format, whether it
// carries a mip chain, how it is sampled (filter, wraps, anisotropy, mip bias)
// and its raw data. The data is immutable once stored: every change stores new
// bytes, so GetRawTextureData hands out a share that stays valid and unchanged
// whatever later happens to the texture (a compression job on another thread
// holds one). Apply marks the data uploaded (nothing is drawn headless). Owned
// by whoever made it (a shared pointer); Object::Destroy drops its pixels.
// Main thread only; a share of the data may be read from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rect.h"

namespace platform::engine {

enum class TextureFormat : int { RGBA32 = 4, ASTC_5x5 = 49 };
enum class TextureWrapMode : int { Repeat = 0, Clamp = 1, Mirror = 2 };
enum class FilterMode : int { Point = 0, Bilinear = 1, Trilinear = 2 };

// A shared, read-only view of a texture's bytes; empty when it has none.
class RawTextureData {
 public:
  using Bytes = std::vector<std::uint8_t>;
  RawTextureData() = default;
  explicit RawTextureData(std::shared_ptr<const Bytes> bytes) : bytes_(std::move(bytes)) {}

  std::size_t size() const { return bytes_ ? bytes_->size() : 0; }
  bool empty() const { return size() == 0; }
  const std::uint8_t* data() const { return bytes_ ? bytes_->data() : nullptr; }
  const std::uint8_t* begin() const { return data(); }
  const std::uint8_t* end() const { return data() + size(); }
  std::uint8_t operator[](std::size_t i) const { return (*bytes_)[i]; }
  std::span<const std::uint8_t> span() const { return {data(), size()}; }
  const std::shared_ptr<const Bytes>& shared() const { return bytes_; }

 private:
  std::shared_ptr<const Bytes> bytes_;
};

class Texture2D final : public Object {
 public:
  // A width or height below 1 is taken as 1.
  Texture2D(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  bool mipChain() const { return mipChain_; }
  int mipmapCount() const;
  // The U wrap; SetWrapMode sets all three.
  TextureWrapMode wrapMode() const { return wrapModeU_; }
  void SetWrapMode(TextureWrapMode mode) { wrapModeU_ = wrapModeV_ = wrapModeW_ = mode; }
  TextureWrapMode wrapModeU() const { return wrapModeU_; }
  TextureWrapMode wrapModeV() const { return wrapModeV_; }
  TextureWrapMode wrapModeW() const { return wrapModeW_; }
  void SetWrapModeU(TextureWrapMode mode) { wrapModeU_ = mode; }
  void SetWrapModeV(TextureWrapMode mode) { wrapModeV_ = mode; }
  void SetWrapModeW(TextureWrapMode mode) { wrapModeW_ = mode; }
  FilterMode filterMode() const { return filterMode_; }
  void SetFilterMode(FilterMode mode) { filterMode_ = mode; }
  int anisoLevel() const { return anisoLevel_; }
  void SetAnisoLevel(int level) { anisoLevel_ = level; }
  float mipMapBias() const { return mipMapBias_; }
  void SetMipMapBias(float bias) { mipMapBias_ = bias; }
  // Whether scripts and the packer may read the pixels back; set by the maker.
  bool isReadable() const { return readable_; }
  void SetReadable(bool readable) { readable_ = readable; }

  // Bytes the data of every level takes in this format.
  std::size_t RawDataSize() const;
  // False, with an error entry, for fewer bytes than RawDataSize; the data
  // kept is then unchanged. Bytes past the size are ignored.
  bool LoadRawTextureData(std::span<const std::uint8_t> data);
  RawTextureData GetRawTextureData() const { return RawTextureData(data_); }

  // RGBA32 only: stores the colours of the first level, row by row from the
  // bottom, each channel as round(clamp01(c) * 255). False, with an error
  // entry, for another format or a count other than width * height.
  bool SetPixels(std::span<const Color> colors);
  // Replaces the size (and empties the data): the packer's shrinking.
  void Reinitialize(int width, int height, TextureFormat format, bool mipChain);
  // Stores `bytes` as the data, which must be RawDataSize() long.
  void SetRawData(std::vector<std::uint8_t> bytes);
  // Shares bytes another holder keeps (they are immutable): no copy.
  void SetRawData(RawTextureData bytes) { data_ = bytes.shared(); }
  // Takes a frame's RGBA32 pixels (rows bottom first) and its size, the
  // texture becoming RGBA32 without mips, in one copy: the storage is reused
  // while no share of it is held elsewhere. False, with an error entry, for a
  // size below 1 or a pixel count that does not match.
  bool LoadRawFrame(int width, int height, std::span<const std::uint8_t> rgba);
  void Apply() { ++applyCount_; }
  int applyCount() const { return applyCount_; }

  // Decodes a PNG of any colour type into RGBA32 at the picture's size, rows
  // bottom first as every texture keeps them, without a mip chain. Bytes that
  // do not decode, or a side above `maxSide`, answer false and leave the
  // texture as it was; the reason goes to `error` when given, else to the log.
  static constexpr int kMaxImageSide = 8192;
  bool LoadImage(std::span<const std::uint8_t> png, std::string* error = nullptr, int maxSide = kMaxImageSide);
  // A content picture: its PNG bytes decoded through LoadImage, named after
  // the file without folder and extension. Raises std::runtime_error, naming
  // the address, for bytes that do not decode.
  static std::shared_ptr<Texture2D> Read(const std::string& address, const std::string& bytes);

  // Packs RGBA32 pictures into this RGBA32 texture, `padding` pixels apart and
  // at most `maxSize` per side: MaxRects with the best-short-side fit, placed
  // tallest first (ties by index). The texture then takes the smallest power
  // of two per side that holds them, cleared, with each picture copied in.
  // A set too big for the largest size packs at the largest scale 1/2^k that
  // fits (pictures shrunk by box averaging). Answers one rectangle per picture
  // in input order, in 0..1 units of the final size; none, with an error
  // entry, when nothing fits. A picture without readable RGBA32 pixels keeps
  // its place transparent (warning). The same input gives the same output.
  std::vector<Rect> PackTextures(std::span<const std::shared_ptr<Texture2D>> textures, int padding,
                                        int maxSize);

  // Resources::UnloadAsset: the data goes, the size and format stay.
  void UnloadData();

 private:
  int width_;
  int height_;
  TextureFormat format_;
  bool mipChain_;
  TextureWrapMode wrapModeU_ = TextureWrapMode::Repeat;
  TextureWrapMode wrapModeV_ = TextureWrapMode::Repeat;
  TextureWrapMode wrapModeW_ = TextureWrapMode::Repeat;
  FilterMode filterMode_ = FilterMode::Bilinear;
  int anisoLevel_ = 1;
  float mipMapBias_ = 0.0f;
  bool readable_ = true;
  std::shared_ptr<const std::vector<std::uint8_t>> data_;
  // The writable storage of the last frame; data_ shares it.
  std::shared_ptr<std::vector<std::uint8_t>> frame_;
  int applyCount_ = 0;
};

}  // namespace platform::engine
