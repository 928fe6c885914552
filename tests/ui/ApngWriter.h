// Writes animated PNGs for the tests and the sample: libpng encodes each
// frame's image, and the chunks around them (acTL, fcTL, fdAT) are ours. The
// chunk list is open so that a test can spoil one field and serialize again.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui::test {

struct PngChunk {
  std::string type;
  std::vector<std::uint8_t> data;
};

struct ApngFrameSpec {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint16_t delayNum = 0;
  std::uint16_t delayDen = 0;
  // width * height RGBA pixels, rows from the top.
  std::vector<std::uint8_t> rgba;
};

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}
inline void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
inline void SetU32(std::vector<std::uint8_t>& data, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) data[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A plain RGBA PNG of the pixels, through libpng.
inline std::vector<std::uint8_t> EncodePng(std::uint32_t width, std::uint32_t height,
                                           const std::vector<std::uint8_t>& rgba) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  std::vector<std::uint8_t> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  out.resize(size);
  return out;
}

inline std::vector<PngChunk> SplitChunks(const std::vector<std::uint8_t>& png) {
  std::vector<PngChunk> chunks;
  std::size_t pos = 8;
  while (pos + 12 <= png.size()) {
    const std::uint32_t length = (std::uint32_t{png[pos]} << 24) | (std::uint32_t{png[pos + 1]} << 16) |
                                 (std::uint32_t{png[pos + 2]} << 8) | png[pos + 3];
    PngChunk chunk{std::string(png.begin() + pos + 4, png.begin() + pos + 8),
                   std::vector<std::uint8_t>(png.begin() + pos + 8, png.begin() + pos + 8 + length)};
    chunks.push_back(std::move(chunk));
    pos += 12 + length;
  }
  return chunks;
}

// The image data of a libpng-encoded frame, all its IDAT chunks joined.
inline std::vector<std::uint8_t> ImageData(const std::vector<std::uint8_t>& png) {
  std::vector<std::uint8_t> data;
  for (const PngChunk& chunk : SplitChunks(png))
    if (chunk.type == "IDAT") data.insert(data.end(), chunk.data.begin(), chunk.data.end());
  return data;
}

inline PngChunk FrameControlChunk(std::uint32_t sequence, const ApngFrameSpec& frame) {
  PngChunk chunk{"fcTL", {}};
  PutU32(chunk.data, sequence);
  PutU32(chunk.data, frame.width);
  PutU32(chunk.data, frame.height);
  PutU32(chunk.data, frame.x);
  PutU32(chunk.data, frame.y);
  PutU16(chunk.data, frame.delayNum);
  PutU16(chunk.data, frame.delayDen);
  chunk.data.push_back(0);
  chunk.data.push_back(0);
  return chunk;
}

// Frame 0 is the default image (its fcTL before the IDAT) and must fill the canvas.
inline std::vector<PngChunk> ApngChunks(std::uint32_t canvasWidth, std::uint32_t canvasHeight,
                                        const std::vector<ApngFrameSpec>& frames) {
  std::vector<PngChunk> chunks = {SplitChunks(EncodePng(frames[0].width, frames[0].height, frames[0].rgba))[0]};
  SetU32(chunks[0].data, 0, canvasWidth);
  SetU32(chunks[0].data, 4, canvasHeight);
  PngChunk actl{"acTL", {}};
  PutU32(actl.data, static_cast<std::uint32_t>(frames.size()));
  PutU32(actl.data, 0);
  chunks.push_back(actl);
  std::uint32_t sequence = 0;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const ApngFrameSpec& frame = frames[i];
    chunks.push_back(FrameControlChunk(sequence++, frame));
    const std::vector<std::uint8_t> data = ImageData(EncodePng(frame.width, frame.height, frame.rgba));
    if (i == 0) {
      chunks.push_back({"IDAT", data});
    } else {
      PngChunk fdat{"fdAT", {}};
      PutU32(fdat.data, sequence++);
      fdat.data.insert(fdat.data.end(), data.begin(), data.end());
      chunks.push_back(std::move(fdat));
    }
  }
  chunks.push_back({"IEND", {}});
  return chunks;
}

inline std::vector<std::uint8_t> Serialize(const std::vector<PngChunk>& chunks) {
  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngChunk& chunk : chunks) {
    PutU32(out, static_cast<std::uint32_t>(chunk.data.size()));
    out.insert(out.end(), chunk.type.begin(), chunk.type.end());
    out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(chunk.type.data()), 4);
    // A null buffer would restart the CRC: empty chunks add nothing.
    if (!chunk.data.empty()) crc = crc32(crc, chunk.data.data(), static_cast<uInt>(chunk.data.size()));
    PutU32(out, static_cast<std::uint32_t>(crc));
  }
  return out;
}

inline std::vector<std::uint8_t> Fill(std::uint32_t width, std::uint32_t height, std::uint8_t r, std::uint8_t g,
                                      std::uint8_t b, std::uint8_t a = 255) {
  std::vector<std::uint8_t> pixels;
  for (std::uint32_t i = 0; i < width * height; ++i) pixels.insert(pixels.end(), {r, g, b, a});
  return pixels;
}

// The sample's four frames: a red canvas, a green square at (8, 8), a blue
// canvas whose top-left pixel is white, and a half-transparent grey one.
inline std::vector<ApngFrameSpec> SampleFrames() {
  std::vector<ApngFrameSpec> frames(4);
  frames[0] = {32, 32, 0, 0, 1, 10, Fill(32, 32, 255, 0, 0)};
  frames[1] = {16, 16, 8, 8, 0, 0, Fill(16, 16, 0, 255, 0)};
  frames[2] = {32, 32, 0, 0, 1, 0, Fill(32, 32, 0, 0, 255)};
  frames[2].rgba[0] = frames[2].rgba[1] = 255;
  frames[3] = {32, 32, 0, 0, 3, 100, Fill(32, 32, 128, 128, 128, 128)};
  return frames;
}

inline std::vector<std::uint8_t> SampleApng() { return Serialize(ApngChunks(32, 32, SampleFrames())); }

}  // namespace ui::test
