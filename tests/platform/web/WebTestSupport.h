// What the web request tests share: the transfer layer pumped until a
// request is done (the worker runs in real time meanwhile; a real-time limit
// keeps a broken test from hanging), a handler that records what it is
// handed, and PNG bytes made with libpng.
#pragma once

#include <gtest/gtest.h>

#include <png.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/web/WebRequest.h"

namespace platform::web::test {

// Ticks until `done` holds; false after the limit.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    WebTransfers::Tick();
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  return true;
}

// Sends the request and pumps until it is done.
inline bool Finish(WebRequest& request) {
  auto op = request.SendWebRequest();
  return PumpUntil([&] { return op->isDone(); });
}

// Records every call the transfer layer makes, and can refuse or throw at a
// given chunk.
class RecordingHandler : public DownloadHandlerScript {
 public:
  RecordingHandler() = default;
  explicit RecordingHandler(std::size_t buffer) : DownloadHandlerScript(buffer) {}

  std::vector<std::string> calls;
  std::vector<std::uint8_t> body;
  std::size_t largestChunk = 0;
  std::uint64_t announced = 0;
  std::int64_t statusAtFirstCall = -1;
  std::string typeAtFirstCall;
  int refuseAt = -1;  // chunk index
  int throwAt = -1;
  int chunks = 0;

 protected:
  void ReceiveContentLengthHeader(std::uint64_t length) override {
    Note();
    calls.push_back("length");
    announced = length;
  }
  bool ReceiveData(const std::uint8_t* data, int length) override {
    Note();
    if (calls.empty() || calls.back() != "data") calls.push_back("data");
    const int index = chunks++;
    if (index == throwAt) throw std::runtime_error("the disk said no");
    if (index == refuseAt) return false;
    body.insert(body.end(), data, data + length);
    largestChunk = std::max<std::size_t>(largestChunk, static_cast<std::size_t>(length));
    return true;
  }
  void CompleteContent() override { calls.push_back("complete"); }

 private:
  void Note() {
    if (statusAtFirstCall >= 0 || request() == nullptr) return;
    statusAtFirstCall = request()->responseCode();
    typeAtFirstCall = request()->GetResponseHeader("content-type");
  }
};

inline std::string Png(int width, int height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr))
    throw std::runtime_error(image.message);
  out.resize(size);
  return out;
}

}  // namespace platform::web::test
