/*
 * Lends out protobuf coded streams and keeps returned ones for reuse. A Get call takes the oldest
 * idle stream from its queue, or makes one when the queue is empty, and hands it over already set
 * to its new input or to position 0; a PutBack call queues it again. Nothing returns by itself: a
 * stream whose unique_ptr is simply dropped is deleted. Encoded bytes pass from the coded stream
 * through an array stream into the output stream's own buffer, and FlushToStream copies them out.
 */
#include "net/PbPool.h"

#include <mutex>
#include <string>

namespace net {

namespace {

// A first-in-first-out ring of idle streams: unlike a deque, cycling streams
// through it allocates nothing once it has grown to the number in use.
template <class T>
class LockedQueue {
 public:
  // The oldest idle stream, re-initialised by `reinit` under the lock, or none.
  template <class Reinit>
  std::unique_ptr<T> Take(Reinit&& reinit) {
    std::lock_guard guard(lock_);
    if (count_ == 0) return nullptr;
    std::unique_ptr<T> stream = std::move(ring_[head_]);
    // Head and count move before `reinit` runs, so if it throws, this one stream is dropped and
    // the ring stays consistent.
    head_ = (head_ + 1) % ring_.size();
    --count_;
    reinit(*stream);
    return stream;
  }
  void Put(std::unique_ptr<T> stream) {
    // Null is ignored, so Take can dereference whatever it finds in a counted slot.
    if (!stream) return;
    std::lock_guard guard(lock_);
    // The first Put grows the empty ring to 8 slots, which also keeps the modulo below from
    // dividing by zero.
    if (count_ == ring_.size()) Grow();
    // The slot behind the newest stream, wrapping round: with 8 slots, head 6 and 3 idle streams
    // in slots 6, 7 and 0, the next goes to (6 + 3) % 8 = 1.
    ring_[(head_ + count_) % ring_.size()] = std::move(stream);
    ++count_;
  }
  size_t Size() {
    std::lock_guard guard(lock_);
    return count_;
  }

 private:
  void Grow() {
    std::vector<std::unique_ptr<T>> bigger(ring_.empty() ? 8 : ring_.size() * 2);
    // Moved oldest first to the front, so the order survives and the head can restart at 0.
    for (size_t i = 0; i < count_; ++i) bigger[i] = std::move(ring_[(head_ + i) % ring_.size()]);
    ring_ = std::move(bigger);
    head_ = 0;
  }

  std::mutex lock_;
  std::vector<std::unique_ptr<T>> ring_;
  size_t head_ = 0;
  size_t count_ = 0;
};

// Made before first use and never destroyed, so that streams returned while the
// process exits still find their queue.
LockedQueue<PbOutputStream>& m_out_stream_pool() {
  static auto* queue = new LockedQueue<PbOutputStream>;
  return *queue;
}
LockedQueue<PbInputStream>& m_in_stream_pool() {
  static auto* queue = new LockedQueue<PbInputStream>;
  return *queue;
}
LockedQueue<PbInputStream>& m_buffed_in_pool() {
  static auto* queue = new LockedQueue<PbInputStream>;
  return *queue;
}

// `reset` runs exactly once either way: inside Take on a pooled stream, or here on a new one,
// whose `coded_` is still empty and must not be read before that.
template <class Reset>
std::unique_ptr<PbInputStream> TakeInput(LockedQueue<PbInputStream>& queue, Reset&& reset) {
  std::unique_ptr<PbInputStream> stream = queue.Take(reset);
  if (!stream) {
    stream = std::make_unique<PbInputStream>();
    reset(*stream);
  }
  return stream;
}

}  // namespace

PbOutputStream::PbOutputStream() : buffer_(new std::uint8_t[kBufferSize]) { Reinitialize(); }

void PbOutputStream::Reinitialize() {
  // The coded stream writes through a pointer to `array_` and still touches it while being
  // destroyed, so it has to go before the array stream is replaced.
  coded_.reset();
  array_.emplace(buffer_.get(), kBufferSize);
  coded_.emplace(&*array_);
}

int PbOutputStream::Position() { return coded_->ByteCount(); }

std::span<const std::uint8_t> PbOutputStream::Written() {
  // Bytes near the end of the buffer may still wait in the coded stream's own
  // small buffer until trimmed.
  coded_->Trim();
  return {buffer_.get(), static_cast<size_t>(array_->ByteCount())};
}

void PbOutputStream::FlushToStream(std::vector<std::uint8_t>& sink) {
  std::span<const std::uint8_t> written = Written();
  sink.insert(sink.end(), written.begin(), written.end());
  Reinitialize();
}

void PbInputStream::Reset(std::span<const std::uint8_t> range) {
  coded_.reset();
  coded_.emplace(range.data(), static_cast<int>(range.size()));
}

void PbInputStream::Reset(google::protobuf::io::ZeroCopyInputStream* source, std::optional<int> limit) {
  coded_.reset();
  coded_.emplace(source);
  if (limit) coded_->SetTotalBytesLimit(*limit);
}

std::unique_ptr<PbOutputStream> PbPool::GetOutputStream() {
  std::unique_ptr<PbOutputStream> stream = m_out_stream_pool().Take([](PbOutputStream& s) { s.Reinitialize(); });
  return stream ? std::move(stream) : std::make_unique<PbOutputStream>();
}

void PbPool::PutBackOutputStream(std::unique_ptr<PbOutputStream> stream) { m_out_stream_pool().Put(std::move(stream)); }

std::unique_ptr<PbInputStream> PbPool::GetInputStream(google::protobuf::io::ZeroCopyInputStream* source) {
  return TakeInput(m_in_stream_pool(), [source](PbInputStream& s) { s.Reset(source, std::nullopt); });
}

std::unique_ptr<PbInputStream> PbPool::GetInputStream(google::protobuf::io::ZeroCopyInputStream* source, int limit) {
  return TakeInput(m_in_stream_pool(), [source, limit](PbInputStream& s) { s.Reset(source, limit); });
}

void PbPool::PutBackInputStream(std::unique_ptr<PbInputStream> stream) { m_in_stream_pool().Put(std::move(stream)); }

std::unique_ptr<PbInputStream> PbPool::GetBuffedInputStream(std::span<const std::uint8_t> buffer, int offset,
                                                            int length) {
  // The offset is checked first so that the subtraction cannot wrap. With 10 bytes and offset 8, a
  // length of 2 passes and 3 throws; offset 10 with length 0 gives an empty range.
  if (offset < 0 || length < 0 || static_cast<size_t>(offset) > buffer.size() ||
      static_cast<size_t>(length) > buffer.size() - static_cast<size_t>(offset)) {
    throw std::out_of_range("PbPool.GetBuffedInputStream: range " + std::to_string(offset) + "+" +
                            std::to_string(length) + " leaves a buffer of " + std::to_string(buffer.size()));
  }
  std::span<const std::uint8_t> range = buffer.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
  return TakeInput(m_buffed_in_pool(), [range](PbInputStream& s) { s.Reset(range); });
}

void PbPool::PutBackBuffedInputStram(std::unique_ptr<PbInputStream> stream) {
  m_buffed_in_pool().Put(std::move(stream));
}

size_t PbPool::IdleOutputStreams() { return m_out_stream_pool().Size(); }

}  // namespace net
