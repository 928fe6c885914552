/*
 * Walks the chunks of a PNG in one pass, checking length and CRC before content, and gathers
 * compressed image data per frame. An fcTL opens a pending frame, and the IDAT or fdAT chunks
 * after it add to that frame. Once the pass has accepted the file, each frame is written out as a
 * PNG of its own and decoded by libpng. Errors leave through Refuse, which throws, so code below a
 * check may rely on it.
 */
#include "platform/apng/ApngDecoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace platform::apng {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFFu;

std::uint32_t ReadU32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }

// Big-endian, as PNG stores its numbers: 258 goes out as 0, 0, 1, 2.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// The CRC covers the four type bytes and the data but not the length field, so `type` must hold
// four characters.
std::uint32_t Crc(std::string_view type, std::span<const std::uint8_t> data) {
  uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type.data()), 4);
  // zlib takes a 32-bit count: chunks are below 2^31 bytes.
  if (!data.empty()) crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
  return static_cast<std::uint32_t>(crc);
}

// Writes length, type, data and CRC, 12 bytes more than the data itself; the constructor reads
// chunks by the same layout.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  PutU32(out, static_cast<std::uint32_t>(data.size()));
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutU32(out, Crc(type, data));
}

// The data is a view into the bytes given to the constructor, so a Chunk must not outlive them.
struct Chunk {
  std::string type;
  std::span<const std::uint8_t> data;
};

// Chunks that decide how pixel data is read or coloured. Each rebuilt frame gets a copy; a palette
// image, for one, cannot be decoded without its PLTE.
bool IsSharedType(std::string_view type) {
  static constexpr std::array<std::string_view, 7> kShared{"PLTE", "tRNS", "gAMA", "cHRM", "sRGB", "iCCP", "sBIT"};
  return std::find(kShared.begin(), kShared.end(), type) != kShared.end();
}

// A frame being gathered: its control and the image data of its chunks.
struct PendingFrame {
  // Empty for a still image, which then keeps the size in the file's IHDR.
  std::optional<FrameControl> control;
  std::vector<std::uint8_t> data;
  // Whether the pixels come from IDAT chunks; such a frame takes no fdAT.
  bool fromIdat = false;
};

[[noreturn]] void Refuse(const std::string& reason) { throw ApngError(reason); }

void DecodeRgba(Frame& frame, std::size_t index) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, frame.png.data(), frame.png.size()))
    Refuse("frame " + std::to_string(index) + " does not decode: " + image.message);
  image.format = PNG_FORMAT_RGBA;
  frame.width = static_cast<int>(image.width);
  frame.height = static_cast<int>(image.height);
  // The size is known only after the header was read and the format chosen: 10 x 5 pixels in RGBA
  // take 200 bytes.
  frame.rgba.assign(PNG_IMAGE_SIZE(image), 0);
  // A negative stride writes the last file row first: textures keep rows bottom first.
  const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, frame.rgba.data(), stride, nullptr)) {
    // Copied before the free, so that the reason does not depend on what png_image_free leaves in
    // the struct.
    std::string reason = image.message;
    png_image_free(&image);
    Refuse("frame " + std::to_string(index) + " does not decode: " + reason);
  }
}

}  // namespace

bool ApngDecoder::HasSignature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kSignature.size() && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

// The bytes need to live only for the length of this call: views into them stay in local
// variables, while the frames own their data.
ApngDecoder::ApngDecoder(std::span<const std::uint8_t> bytes) {
  if (!HasSignature(bytes)) Refuse("not a PNG: bad signature");

  std::span<const std::uint8_t> ihdr;
  std::vector<Chunk> shared;
  std::vector<PendingFrame> pending;
  std::vector<std::uint8_t> idat;
  std::optional<std::uint32_t> frameCount;
  // fcTL and fdAT share one counter from 0: in a file of fcTL, IDAT, fcTL, fdAT the three numbered
  // chunks carry 0, 1 and 2.
  std::uint32_t nextSequence = 0;
  std::uint64_t totalPixels = 0;
  bool seenIdat = false;
  bool idatDone = false;
  bool seenEnd = false;

  std::size_t pos = kSignature.size();
  while (pos < bytes.size()) {
    const std::size_t left = bytes.size() - pos;
    // A chunk takes 12 bytes besides its data, for length, type and CRC. This check also keeps
    // `left - 12` below from wrapping around; with 20 bytes left, the data may hold at most 8.
    if (left < 12) Refuse("cut chunk at byte " + std::to_string(pos));
    const std::uint32_t length = ReadU32(bytes.data() + pos);
    if (length > kMaxChunkLength) Refuse("chunk length " + std::to_string(length) + " above 2^31 - 1");
    if (length > left - 12) Refuse("cut chunk at byte " + std::to_string(pos));
    const std::string type(reinterpret_cast<const char*>(bytes.data() + pos + 4), 4);
    const auto data = bytes.subspan(pos + 8, length);
    if (ReadU32(bytes.data() + pos + 8 + length) != Crc(type, data)) Refuse("bad CRC in chunk " + type);
    // Advanced before the content is looked at, so that a `continue` below still moves on to the
    // next chunk.
    pos += 12 + std::size_t{length};

    // An accepted IHDR holds 13 bytes, so an empty view means that none was seen yet.
    if (ihdr.empty() && type != "IHDR") Refuse("the first chunk is " + type + ", not IHDR");
    if (type == "IHDR") {
      if (!ihdr.empty()) Refuse("a second IHDR");
      if (length != 13) Refuse("IHDR of " + std::to_string(length) + " bytes");
      ihdr = data;
      canvasWidth_ = ReadU32(data.data());
      canvasHeight_ = ReadU32(data.data() + 4);
      if (canvasWidth_ == 0 || canvasHeight_ == 0) Refuse("the canvas is empty");
      if (canvasWidth_ > kMaxSide || canvasHeight_ > kMaxSide)
        Refuse("the canvas is " + std::to_string(canvasWidth_) + " x " + std::to_string(canvasHeight_) +
               ", a side above 8192");
    } else if (type == "acTL") {
      if (length != 8) Refuse("acTL of " + std::to_string(length) + " bytes");
      if (seenIdat) Refuse("acTL after the image data");
      frameCount = ReadU32(data.data());
      numPlays_ = ReadU32(data.data() + 4);
      if (*frameCount == 0) Refuse("acTL counts no frames");
    } else if (type == "fcTL") {
      if (!frameCount) continue;  // frame control without acTL: a still image
      if (length != 26) Refuse("fcTL of " + std::to_string(length) + " bytes");
      const std::uint32_t sequence = ReadU32(data.data());
      if (sequence != nextSequence)
        Refuse("sequence gap: " + std::to_string(sequence) + " where " + std::to_string(nextSequence) + " was due");
      ++nextSequence;
      if (pending.size() >= *frameCount)
        Refuse("frames beyond the " + std::to_string(*frameCount) + " that acTL counts");
      if (pending.size() >= kMaxFrames) Refuse("over 4096 frames");
      FrameControl control;
      control.width = ReadU32(data.data() + 4);
      control.height = ReadU32(data.data() + 8);
      control.xOffset = ReadU32(data.data() + 12);
      control.yOffset = ReadU32(data.data() + 16);
      control.delayNum = ReadU16(data.data() + 20);
      control.delayDen = ReadU16(data.data() + 22);
      control.disposeOp = data[24];
      control.blendOp = data[25];
      const std::string index = std::to_string(pending.size());
      if (control.width == 0 || control.height == 0) Refuse("frame " + index + " is empty");
      // Added in 64 bits: an offset of 4294967295 and a width of 2 would wrap to 1 in 32 bits and
      // seem to lie inside the canvas.
      if (std::uint64_t{control.xOffset} + control.width > canvasWidth_ ||
          std::uint64_t{control.yOffset} + control.height > canvasHeight_)
        Refuse("frame " + index + " lies outside the canvas");
      // The running total is checked before any frame is decoded: 2^24 pixels of 4 bytes keep the
      // decoded frames of a file within 64 MiB together.
      totalPixels += std::uint64_t{control.width} * control.height;
      if (totalPixels > kMaxTotalPixels) Refuse("over 2^24 pixels in all frames");
      // A new frame control closes the frame before it, so that frame must have its data by now.
      // The last frame is checked after the loop.
      if (!pending.empty() && pending.back().data.empty()) Refuse("frame " + std::to_string(pending.size() - 1) + " is empty");
      PendingFrame frame;
      frame.control = control;
      // Only a frame control before the image data makes that image frame 0.
      frame.fromIdat = !seenIdat;
      pending.push_back(std::move(frame));
    } else if (type == "IDAT") {
      if (idatDone) Refuse("IDAT chunks apart");
      seenIdat = true;
      // Gathered for the still-image case. In an animated file the IDAT data counts as a frame
      // only when an fcTL came before it.
      idat.insert(idat.end(), data.begin(), data.end());
      if (!pending.empty() && pending.back().fromIdat) pending.back().data.insert(pending.back().data.end(), data.begin(), data.end());
    } else if (type == "fdAT") {
      if (!frameCount) continue;
      if (length < 4) Refuse("fdAT of " + std::to_string(length) + " bytes");
      if (pending.empty() || pending.back().fromIdat) Refuse("fdAT before fcTL");
      const std::uint32_t sequence = ReadU32(data.data());
      if (sequence != nextSequence)
        Refuse("sequence gap: " + std::to_string(sequence) + " where " + std::to_string(nextSequence) + " was due");
      ++nextSequence;
      // Past its four sequence bytes an fdAT holds what an IDAT would, so the rest can later be
      // written out as one.
      pending.back().data.insert(pending.back().data.end(), data.begin() + 4, data.end());
    } else if (type == "IEND") {
      seenEnd = true;
      // Bytes after IEND are not looked at.
      break;
    } else if (!seenIdat && IsSharedType(type)) {
      shared.push_back({type, data});
    }
    // A later IDAT is then refused, because image data must stand in one unbroken run.
    if (seenIdat && type != "IDAT") idatDone = true;
  }
  if (!seenEnd) Refuse("cut file: no IEND");
  if (!seenIdat) Refuse("no image data");

  animated_ = frameCount.has_value();
  if (!animated_) {
    // Animated files were measured at each fcTL; a still has its canvas as the only frame. 4096 x
    // 4096 just fits, 4096 x 4097 does not.
    if (std::uint64_t{canvasWidth_} * canvasHeight_ > kMaxTotalPixels) Refuse("over 2^24 pixels in all frames");
    PendingFrame still;
    still.data = std::move(idat);
    pending.push_back(std::move(still));
  }
  if (pending.empty()) Refuse("no frame");
  if (pending.back().data.empty()) Refuse("frame " + std::to_string(pending.size() - 1) + " is empty");

  frames_.reserve(pending.size());
  for (std::size_t i = 0; i < pending.size(); ++i) {
    const PendingFrame& source = pending[i];
    Frame frame;
    frame.control = source.control;
    std::array<std::uint8_t, 13> header{};
    std::copy(ihdr.begin(), ihdr.end(), header.begin());
    // Only width and height are replaced, a width of 300 becoming 0, 0, 1, 44. The last five
    // header bytes, such as bit depth and colour type, stay those of the file.
    if (source.control) {
      header[0] = static_cast<std::uint8_t>(source.control->width >> 24);
      header[1] = static_cast<std::uint8_t>(source.control->width >> 16);
      header[2] = static_cast<std::uint8_t>(source.control->width >> 8);
      header[3] = static_cast<std::uint8_t>(source.control->width);
      header[4] = static_cast<std::uint8_t>(source.control->height >> 24);
      header[5] = static_cast<std::uint8_t>(source.control->height >> 16);
      header[6] = static_cast<std::uint8_t>(source.control->height >> 8);
      header[7] = static_cast<std::uint8_t>(source.control->height);
    }
    frame.png.insert(frame.png.end(), kSignature.begin(), kSignature.end());
    PutChunk(frame.png, "IHDR", header);
    for (const Chunk& chunk : shared) PutChunk(frame.png, chunk.type, chunk.data);
    // The compressed stream may be cut between chunks at any byte, so its joined pieces decode the
    // same from a single IDAT.
    PutChunk(frame.png, "IDAT", source.data);
    PutChunk(frame.png, "IEND", {});
    DecodeRgba(frame, i);
    frames_.push_back(std::move(frame));
  }
}

}  // namespace platform::apng
