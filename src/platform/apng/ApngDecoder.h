// Splits an animated PNG into its frames: each frame becomes a standalone PNG
// (the shared chunks of the file around its own image data) and is decoded
// once to RGBA, so that showing a frame only copies pixels. A file without
// animation control is one frame without frame control. Bad bytes are
// refused with a reason (ApngError) before anything is kept. Any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::apng {

class ApngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct FrameControl {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // From the canvas's top-left corner, y counted downwards.
  std::uint32_t xOffset = 0;
  std::uint32_t yOffset = 0;
  std::uint16_t delayNum = 0;
  std::uint16_t delayDen = 0;
  std::uint8_t disposeOp = 0;
  std::uint8_t blendOp = 0;
};

struct Frame {
  std::vector<std::uint8_t> png;
  std::optional<FrameControl> control;
  int width = 0;
  int height = 0;
  // width * height * 4 bytes, rows bottom first as textures keep them.
  std::vector<std::uint8_t> rgba;
};

class ApngDecoder {
 public:
  static constexpr std::uint32_t kMaxSide = 8192;
  static constexpr std::size_t kMaxFrames = 4096;
  static constexpr std::uint64_t kMaxTotalPixels = std::uint64_t{1} << 24;

  // Throws ApngError naming what is wrong.
  explicit ApngDecoder(std::span<const std::uint8_t> bytes);

  const std::vector<Frame>& frames() const { return frames_; }
  std::uint32_t canvasWidth() const { return canvasWidth_; }
  std::uint32_t canvasHeight() const { return canvasHeight_; }
  bool animated() const { return animated_; }
  std::uint32_t numPlays() const { return numPlays_; }

  // The eight bytes every PNG opens with.
  static bool HasSignature(std::span<const std::uint8_t> bytes);

 private:
  std::vector<Frame> frames_;
  std::uint32_t canvasWidth_ = 0;
  std::uint32_t canvasHeight_ = 0;
  bool animated_ = false;
  std::uint32_t numPlays_ = 0;
};

}  // namespace platform::apng
