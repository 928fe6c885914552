/*
 * Collects a response body chunk by chunk. The buffer and texture handlers append chunks to a
 * vector, and the texture handler decodes that vector once the content is complete. The base
 * callbacks accept and discard what they get, so a subclass overrides just the steps it needs.
 */
#include "platform/web/DownloadHandler.h"

#include <algorithm>
#include <climits>

#include "platform/engine/Texture2D.h"

namespace platform::web {
namespace {

// A hostile "Content-Length" must not make the buffer reserve it all.
constexpr std::uint64_t kMaxReserve = 64u << 20;

}  // namespace

std::string DownloadHandler::GetText() const {
  auto data = GetData();
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

void DownloadHandler::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  // A length of 3221225472 (3 GiB) is passed on as 2147483647 instead of turning negative.
  ReceiveContentLength(static_cast<int>(std::min<std::uint64_t>(contentLength, INT_MAX)));
}

void DownloadHandler::ReceiveContentLength(int) {}
bool DownloadHandler::ReceiveData(const std::uint8_t*, int) { return true; }
void DownloadHandler::CompleteContent() {}

float DownloadHandlerBuffer::GetProgress() const {
  if (isDone()) return 1.0f;
  // Zero means no length was announced, or an empty body; either way there is nothing to divide
  // by.
  if (expected_ == 0) return 0.0f;
  return std::min(1.0f, static_cast<float>(static_cast<double>(data_.size()) / static_cast<double>(expected_)));
}

void DownloadHandlerBuffer::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  expected_ = contentLength;
  // Only the reservation is capped: a longer body still grows the vector, and `expected_` keeps
  // the full length for GetProgress.
  data_.reserve(static_cast<std::size_t>(std::min(contentLength, kMaxReserve)));
}

bool DownloadHandlerBuffer::ReceiveData(const std::uint8_t* data, int dataLength) {
  data_.insert(data_.end(), data, data + dataLength);
  return true;
}

DownloadHandlerScript::DownloadHandlerScript(std::size_t preallocatedBufferSize) {
  // `bufferSize_` stays 0, which makes Delivery::Data pass chunks on without copying.
  if (preallocatedBufferSize == 0) return;
  buffer_.reset(new std::uint8_t[preallocatedBufferSize]);
  bufferSize_ = preallocatedBufferSize;
}

bool DownloadHandlerTexture::ReceiveData(const std::uint8_t* data, int dataLength) {
  data_.insert(data_.end(), data, data + dataLength);
  return true;
}

void DownloadHandlerTexture::CompleteContent() {
  std::string error;
  texture_ = DecodePng(data_, error);
  // Pump reads this error after CompleteContent, but a status of 400 or above takes precedence
  // over it.
  if (!texture_) SetError(error);
}

std::shared_ptr<platform::engine::Texture2D> DecodePng(std::span<const std::uint8_t> bytes, std::string& error,
                                                       int maxSide) {
  auto texture = std::make_shared<platform::engine::Texture2D>(1, 1);
  if (!texture->LoadImage(bytes, &error, maxSide)) return nullptr;
  texture->Apply();
  return texture;
}

}  // namespace platform::web
