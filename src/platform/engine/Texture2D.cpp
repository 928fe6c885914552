/*
 * Holds a texture's size, format and pixel bytes, and fills them from raw data, PNG files,
 * video-like frames or colours. The loaders that can refuse input check it before they change a
 * member, so a refused call leaves the texture as it was. Pixels sit in a shared buffer that is
 * normally replaced rather than edited, so whoever holds the old one keeps its contents;
 * LoadRawFrame alone writes into an existing buffer, and only when the texture is its sole owner.
 */
#include "platform/engine/Texture2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <png.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/engine/Debug.h"

namespace platform::engine {
namespace {

// A frame's pixels copied with plain vector moves. The C library's copy of
// this size is a string instruction that some processors run many times
// slower when the two buffers lie a few bytes apart modulo 4 KB, which a
// player stepping through frames meets by chance.
void CopyPixels(std::uint8_t* to, const std::uint8_t* from, std::size_t n) {
  // The index is shared with the tail copy below: for 100 bytes the loop moves 64 and memcpy the
  // other 36. Without SSE2 it stays 0 and memcpy moves everything.
  std::size_t i = 0;
#if defined(__SSE2__)
  // The unaligned loads and stores matter, as neither pointer is required to lie on a 16 byte
  // boundary.
  for (; i + 64 <= n; i += 64) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 16));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 32));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 48));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 48), d);
  }
#endif
  if (i < n) std::memcpy(to + i, from + i, n - i);
}

std::size_t LevelSize(TextureFormat format, std::size_t width, std::size_t height) {
  // ASTC stores each 5x5 block in 16 bytes, and a partly covered block still takes a whole one:
  // 6x5 pixels need 2 blocks, 32 bytes. Other formats are counted as 4 bytes per pixel.
  if (format == TextureFormat::ASTC_5x5) return ((width + 4) / 5) * ((height + 4) / 5) * 16;
  return width * height * 4;
}

}  // namespace

// Sides below 1 are raised to 1, so the size calculations never meet an empty texture. No pixel
// data exists until a loader runs.
Texture2D::Texture2D(int width, int height, TextureFormat format, bool mipChain)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), format_(format), mipChain_(mipChain) {
  SetName("Texture2D");
}

int Texture2D::mipmapCount() const {
  if (!mipChain_) return 1;
  int levels = 1;
  // The longer side decides the count, halving with rounding down until it is 1: 8x2 gives 8, 4,
  // 2, 1, so 4 levels.
  for (int side = std::max(width_, height_); side > 1; side /= 2) ++levels;
  return levels;
}

std::size_t Texture2D::RawDataSize() const {
  std::size_t total = 0;
  std::size_t w = static_cast<std::size_t>(width_);
  std::size_t h = static_cast<std::size_t>(height_);
  for (int level = 0; level < mipmapCount(); ++level) {
    total += LevelSize(format_, w, h);
    // The shorter side stops at 1 while the longer one goes on shrinking. An RGBA32 texture of 4x2
    // with mips takes 32 + 8 + 4 = 44 bytes.
    w = std::max<std::size_t>(w / 2, 1);
    h = std::max<std::size_t>(h / 2, 1);
  }
  return total;
}

bool Texture2D::LoadRawTextureData(std::span<const std::uint8_t> data) {
  const std::size_t needed = RawDataSize();
  if (data.size() < needed) {
    Debug::LogError("LoadRawTextureData: " + std::to_string(data.size()) + " bytes given, " + std::to_string(needed) +
                    " needed for a " + std::to_string(width_) + "x" + std::to_string(height_) + " texture");
    return false;
  }
  // Bytes beyond the needed size are left out, so the buffer matches RawDataSize exactly.
  data_ = std::make_shared<const std::vector<std::uint8_t>>(data.begin(),
                                                           data.begin() + static_cast<std::ptrdiff_t>(needed));
  return true;
}

std::shared_ptr<Texture2D> Texture2D::Read(const std::string& address, const std::string& bytes) {
  auto texture = std::make_shared<Texture2D>(1, 1);
  std::string error;
  const std::span<const std::uint8_t> png(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  // Passing an error string keeps the reason out of the log and puts it in the exception, together
  // with the address.
  if (!texture->LoadImage(png, &error)) throw std::runtime_error("\"" + address + "\": " + error);
  // The name is the file name without folder and extension: "ui/icon.png" becomes "icon".
  texture->SetName(std::filesystem::path(address).stem().string());
  return texture;
}

bool Texture2D::LoadImage(std::span<const std::uint8_t> png, std::string* error, int maxSide) {
  auto fail = [&](std::string reason) {
    if (error) *error = std::move(reason);
    else Debug::LogError("LoadImage: " + reason);
    return false;
  };
  // libpng's simplified API needs the structure zeroed and its version set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    return fail(std::string("the picture does not decode as PNG: ") + image.message);
  // Only the header has been read at this point, so an oversized picture is turned away before its
  // pixel buffer is allocated. The early return has to free what libpng holds for the image.
  if (image.width == 0 || image.height == 0 || image.width > static_cast<png_uint_32>(maxSide) ||
      image.height > static_cast<png_uint_32>(maxSide)) {
    png_image_free(&image);
    return fail("the picture is " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                ", above the largest side of " + std::to_string(maxSide));
  }
  // Asking for RGBA makes libpng convert the file's own pixel layout while decoding. It must be
  // set before the buffer size and stride are computed, as both macros depend on it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A negative stride writes the last file row first: files run top down.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), stride, nullptr)) {
    png_image_free(&image);
    return fail(std::string("the picture does not decode as PNG: ") + image.message);
  }
  width_ = static_cast<int>(image.width);
  height_ = static_cast<int>(image.height);
  format_ = TextureFormat::RGBA32;
  mipChain_ = false;
  data_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels));
  return true;
}

bool Texture2D::LoadRawFrame(int width, int height, std::span<const std::uint8_t> rgba) {
  // The byte count must match exactly, unlike LoadRawTextureData, which accepts more. Rows are
  // stored in the order given, without flipping. The sides are widened before multiplying so that
  // the product does not overflow an int.
  if (width < 1 || height < 1 ||
      rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    Debug::LogError("LoadRawFrame: " + std::to_string(rgba.size()) + " bytes for " + std::to_string(width) + " x " +
                    std::to_string(height));
    return false;
  }
  // Two owners, this texture's two pointers, mean no one outside holds it.
  const bool reusable = frame_ && data_.get() == frame_.get() && frame_.use_count() == 2;
  // A playing sequence of equal-sized frames thus avoids an allocation per frame. If someone
  // outside still holds the last frame, the count is 3 and a new buffer is made, leaving theirs
  // untouched. After another loader has replaced data_, the pointers differ and a new buffer is
  // made as well.
  if (reusable) {
    frame_->resize(rgba.size());
    CopyPixels(frame_->data(), rgba.data(), rgba.size());
  } else {
    frame_ = std::make_shared<std::vector<std::uint8_t>>(rgba.begin(), rgba.end());
    // Both pointers share one vector: frame_ is the writable view that the next call may reuse.
    data_ = frame_;
  }
  width_ = width;
  height_ = height;
  format_ = TextureFormat::RGBA32;
  mipChain_ = false;
  return true;
}

bool Texture2D::SetPixels(std::span<const Color> colors) {
  if (format_ != TextureFormat::RGBA32) {
    Debug::LogError("SetPixels: only RGBA32 textures take colours");
    return false;
  }
  const std::size_t count = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (colors.size() != count) {
    Debug::LogError("SetPixels: " + std::to_string(colors.size()) + " colours given, " + std::to_string(count) +
                    " needed");
    return false;
  }
  // Sized for the whole mip chain, while the colours given cover the full-size level, which comes
  // first.
  auto bytes = std::vector<std::uint8_t>(RawDataSize(), 0);
  auto channel = [](float c) {
    const float clamped = std::clamp(c, 0.0f, 1.0f);
    // Rounds to nearest instead of cutting off: 0.5 gives 127.5 and is stored as 128. Values
    // outside 0 to 1 were clamped first, so the cast cannot wrap.
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
  };
  for (std::size_t i = 0; i < count; ++i) {
    bytes[i * 4 + 0] = channel(colors[i].r);
    bytes[i * 4 + 1] = channel(colors[i].g);
    bytes[i * 4 + 2] = channel(colors[i].b);
    bytes[i * 4 + 3] = channel(colors[i].a);
  }
  data_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
  return true;
}

void Texture2D::Reinitialize(int width, int height, TextureFormat format, bool mipChain) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  format_ = format;
  mipChain_ = mipChain;
  // The old bytes fit the old size and format, so they are let go and the texture has no data
  // until it is filled again.
  data_.reset();
}

void Texture2D::SetRawData(std::vector<std::uint8_t> bytes) {
  // The bytes are taken as they are, without comparing them with RawDataSize; size and format stay
  // unchanged, so the caller must supply data that fits them.
  data_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

// Size, format and name remain, so RawDataSize still answers what a reload needs.
void Texture2D::UnloadData() { data_.reset(); }

}  // namespace platform::engine
