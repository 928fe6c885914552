// The coded streams of the packet codec and their process-wide pools. An output
// stream writes into its own 512,000-byte array, allocated once when the stream
// is made and kept while it is pooled; an input stream reads a byte range in
// memory or a byte stream. Each of the three queues has its own lock, held only
// for one dequeue or enqueue and the re-initialisation, so any thread may take
// and return streams; a stream taken out belongs to its taker alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

namespace net {

// A failure of the input/output kind: bytes that do not decode, or an encoded
// packet that does not fit its output buffer.
class PbIoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PbOutputStream {
 public:
  static constexpr int kBufferSize = 512000;

  PbOutputStream();
  PbOutputStream(const PbOutputStream&) = delete;
  PbOutputStream& operator=(const PbOutputStream&) = delete;

  google::protobuf::io::CodedOutputStream& Coded() { return *coded_; }
  // Bytes written since the last flush or re-initialisation.
  int Position();
  int SpaceLeft() { return kBufferSize - Position(); }
  // Appends exactly the bytes written since the last flush to `sink` and sets
  // the write position back to 0.
  void FlushToStream(std::vector<std::uint8_t>& sink);
  // Position 0, nothing pending.
  void Reinitialize();
  // The written bytes, valid until the next write or flush.
  std::span<const std::uint8_t> Written();

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::optional<google::protobuf::io::ArrayOutputStream> array_;
  std::optional<google::protobuf::io::CodedOutputStream> coded_;
};

class PbInputStream {
 public:
  PbInputStream() = default;
  PbInputStream(const PbInputStream&) = delete;
  PbInputStream& operator=(const PbInputStream&) = delete;

  google::protobuf::io::CodedInputStream& Coded() { return *coded_; }
  // Over memory the range must stay alive while the stream reads it.
  void Reset(std::span<const std::uint8_t> range);
  void Reset(google::protobuf::io::ZeroCopyInputStream* source, std::optional<int> limit);

 private:
  std::optional<google::protobuf::io::CodedInputStream> coded_;
};

class PbPool {
 public:
  static std::unique_ptr<PbOutputStream> GetOutputStream();
  static void PutBackOutputStream(std::unique_ptr<PbOutputStream> stream);

  static std::unique_ptr<PbInputStream> GetInputStream(google::protobuf::io::ZeroCopyInputStream* source);
  static std::unique_ptr<PbInputStream> GetInputStream(google::protobuf::io::ZeroCopyInputStream* source, int limit);
  static void PutBackInputStream(std::unique_ptr<PbInputStream> stream);

  // Raises std::out_of_range when offset and length leave the buffer.
  static std::unique_ptr<PbInputStream> GetBuffedInputStream(std::span<const std::uint8_t> buffer, int offset,
                                                             int length);
  static void PutBackBuffedInputStram(std::unique_ptr<PbInputStream> stream);

  // Idle streams of each queue, for tests and diagnostics.
  static size_t IdleOutputStreams();
};

}  // namespace net
