// Pictures for the body tests, written as real PNG files and read back
// through the engine's loader, as content pictures are.
#pragma once

#include <png.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Texture2D.h"

namespace body::test {

// RGBA rows from the top, as a file holds them.
inline std::vector<std::uint8_t> EncodePng(int width, int height, const std::vector<std::uint8_t>& rgbaTopFirst) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgbaTopFirst.data(), 0, nullptr))
    throw std::runtime_error("png size");
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgbaTopFirst.data(), 0, nullptr))
    throw std::runtime_error("png write");
  out.resize(size);
  return out;
}

// A picture whose every pixel tells where it is: r = x, g = y from the top,
// b = `tag`, a = 255.
inline std::shared_ptr<platform::engine::Texture2D> TaggedPicture(int width, int height, std::uint8_t tag,
                                                                  std::string name = "pic") {
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = tag;
      p[3] = 255;
    }
  auto texture = std::make_shared<platform::engine::Texture2D>(1, 1);
  std::string error;
  if (!texture->LoadImage(EncodePng(width, height, rgba), &error)) throw std::runtime_error(error);
  texture->SetName(std::move(name));
  return texture;
}

}  // namespace body::test
