// Fuzz target of the animated PNG reader: any bytes are split into frames and
// decoded under the caps, or refused with a reason; what is accepted keeps
// every frame inside the canvas with exactly its pixels. Built as the
// libFuzzer target with clang, and run over the seed corpus by the regression
// driver with any compiler.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "platform/apng/ApngDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::apng::ApngDecoder;
  try {
    const ApngDecoder decoder(std::span<const std::uint8_t>(data, size));
    const auto& frames = decoder.frames();
    if (frames.empty() || frames.size() > ApngDecoder::kMaxFrames) std::abort();
    std::uint64_t pixels = 0;
    for (const auto& frame : frames) {
      const auto w = static_cast<std::uint64_t>(frame.width);
      const auto h = static_cast<std::uint64_t>(frame.height);
      if (w == 0 || h == 0 || frame.rgba.size() != w * h * 4) std::abort();
      if (frame.control && (frame.control->width != w || frame.control->height != h ||
                            frame.control->xOffset + w > decoder.canvasWidth() ||
                            frame.control->yOffset + h > decoder.canvasHeight()))
        std::abort();
      pixels += w * h;
    }
    if (pixels > ApngDecoder::kMaxTotalPixels) std::abort();
  } catch (const platform::apng::ApngError& error) {
    if (std::string(error.what()).empty()) std::abort();
  }
  return 0;
}
