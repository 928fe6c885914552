// What a web request does with the body it receives. The transfer layer hands
// a handler, on the main thread and in order: the announced length (when the
// answer has a "Content-Length"), the body in chunks, and the end of a body
// that arrived whole. Handlers never run on the network thread. A memory
// handler keeps the body, a picture handler decodes it as a PNG into a
// texture, and the script handler is the base of handlers that stream the
// body elsewhere (a file), with an optional buffer of its own that bounds
// each chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::engine {
class Texture2D;
}

namespace platform::web {

class WebRequest;

class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  DownloadHandler(const DownloadHandler&) = delete;
  DownloadHandler& operator=(const DownloadHandler&) = delete;

  // The body as kept so far; empty for handlers that keep none.
  virtual std::span<const std::uint8_t> GetData() const { return {}; }
  std::string GetText() const;
  // Between 0 and 1 as far as the handler can tell; 0 by default.
  virtual float GetProgress() const { return 0.0f; }
  // True once the whole body has been handed over.
  bool isDone() const { return done_; }
  // A handler that could not use what it received (a picture that does not
  // decode) says why here; the request then ends with this error.
  const std::string& error() const { return error_; }
  // The request this handler serves while it is sent, else none: its status
  // and headers can be read from the first call on.
  WebRequest* request() const { return request_; }

 protected:
  DownloadHandler() = default;

  // The answer's "Content-Length". The default passes it on, clamped to int.
  virtual void ReceiveContentLengthHeader(std::uint64_t contentLength);
  virtual void ReceiveContentLength(int contentLength);
  // One chunk; false stops the transfer (the request ends as aborted).
  virtual bool ReceiveData(const std::uint8_t* data, int dataLength);
  // The body arrived whole (whatever the status).
  virtual void CompleteContent();
  void SetError(std::string error) { error_ = std::move(error); }

 private:
  friend class WebRequest;
  friend struct Delivery;
  // 0: chunks are handed as they came; else at most this many bytes at a time,
  // out of buffer_. Left uninitialised: every byte handed out is copied in
  // first, and clearing the room of each handler made would cost a file of a
  // few KiB more than its download.
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t bufferSize_ = 0;
  bool done_ = false;
  std::string error_;
  WebRequest* request_ = nullptr;

  friend class DownloadHandlerScript;
};

// Keeps the whole body in memory.
class DownloadHandlerBuffer : public DownloadHandler {
 public:
  DownloadHandlerBuffer() = default;
  std::span<const std::uint8_t> GetData() const override { return data_; }
  float GetProgress() const override;

 protected:
  void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
  bool ReceiveData(const std::uint8_t* data, int dataLength) override;

 private:
  std::vector<std::uint8_t> data_;
  std::uint64_t expected_ = 0;
};

// The base of handlers that take the body chunk by chunk. Made with a buffer
// size, every chunk is copied into the handler's own buffer of that size
// (allocated once) and handed from there, never larger.
class DownloadHandlerScript : public DownloadHandler {
 public:
  DownloadHandlerScript() = default;
  explicit DownloadHandlerScript(std::size_t preallocatedBufferSize);
  std::size_t bufferSize() const { return bufferSize_; }
};

// Decodes a PNG body into an RGBA32 texture of the picture's size (rows from
// the top), at most 8192 x 8192; another body ends the request with an error.
class DownloadHandlerTexture : public DownloadHandler {
 public:
  static constexpr int kMaxSide = 8192;

  DownloadHandlerTexture() = default;
  std::span<const std::uint8_t> GetData() const override { return data_; }
  // After a decoded body, else none.
  const std::shared_ptr<platform::engine::Texture2D>& texture() const { return texture_; }

 protected:
  bool ReceiveData(const std::uint8_t* data, int dataLength) override;
  void CompleteContent() override;

 private:
  std::vector<std::uint8_t> data_;
  std::shared_ptr<platform::engine::Texture2D> texture_;
};

// Decodes a PNG file's bytes into an RGBA32 texture; none, with the reason in
// `error`, for anything else or a picture above `maxSide` on a side.
std::shared_ptr<platform::engine::Texture2D> DecodePng(std::span<const std::uint8_t> bytes, std::string& error,
                                                       int maxSide = DownloadHandlerTexture::kMaxSide);

}  // namespace platform::web
