// A handle of one asynchronous content operation. The catalog and every copy of
// the handle share the operation; it completes on a later frame (Catalog::Tick)
// or at once through WaitForCompletion. Release hands the operation back: its
// result is dropped and later completion callbacks are not called.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace platform::content {

enum class AsyncOperationStatus { None, Succeeded, Failed };

// How far an operation that moves bytes has got; one that moves none reports
// 0 of 0, done once it completed.
struct DownloadStatus {
  std::int64_t TotalBytes = 0;
  std::int64_t DownloadedBytes = 0;
  bool IsDone = false;
  // 1 when there is nothing to move.
  float Percent() const {
    return TotalBytes > 0 ? static_cast<float>(static_cast<double>(DownloadedBytes) / static_cast<double>(TotalBytes))
                          : (IsDone ? 1.0f : 0.0f);
  }
};

// Raised when a handle is used in a way its state does not allow (no result yet,
// a failed operation's result, a released or empty handle).
class HandleError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

namespace detail {

// Counts the catalog's operations that are not yet released.
struct LiveCounter {
  size_t live = 0;
};

class OperationBase {
 public:
  explicit OperationBase(std::shared_ptr<LiveCounter> counter) : counter_(std::move(counter)) { ++counter_->live; }
  virtual ~OperationBase() = default;

  bool IsDone() const { return status_ != AsyncOperationStatus::None; }
  bool IsReleased() const { return released_; }
  AsyncOperationStatus Status() const { return status_; }
  const std::string& Error() const { return error_; }

  // Runs the work once, then the completion callbacks. A released operation
  // is not run at all, nor one whose gate is still closed.
  void Complete() {
    if (IsDone() || released_ || !Ready()) return;
    Run();
    Notify();
  }

  // Whether the operation may complete now; an operation that waits on
  // something outside (an engine's scene load) stays pending until it does.
  bool Ready() { return !gate_ || gate_(); }
  void SetGate(std::function<bool()> gate) { gate_ = std::move(gate); }
  // What the operation reports of the bytes it moves, asked at any time.
  void SetStatusSource(std::function<DownloadStatus()> source) { statusSource_ = std::move(source); }
  DownloadStatus GetDownloadStatus() const {
    DownloadStatus status = statusSource_ ? statusSource_() : DownloadStatus{};
    status.IsDone = IsDone();
    return status;
  }
  // Runs once, when the operation is released: what a shared load counts.
  void SetReleaseHook(std::function<void()> hook) { releaseHook_ = std::move(hook); }

  void Release() {
    if (released_) return;
    released_ = true;
    --counter_->live;
    Drop();
    gate_ = nullptr;
    statusSource_ = nullptr;
    if (auto hook = std::move(releaseHook_)) hook();
  }

 protected:
  virtual void Run() = 0;
  virtual void Notify() = 0;
  virtual void Drop() = 0;

  void Succeed() { status_ = AsyncOperationStatus::Succeeded; }
  void Fail(std::string error) {
    status_ = AsyncOperationStatus::Failed;
    error_ = std::move(error);
  }

 private:
  std::shared_ptr<LiveCounter> counter_;
  AsyncOperationStatus status_ = AsyncOperationStatus::None;
  std::string error_;
  bool released_ = false;
  std::function<bool()> gate_;
  std::function<DownloadStatus()> statusSource_;
  std::function<void()> releaseHook_;
};

// The work returns the result, or raises std::runtime_error with the failure's message.
template <class T>
class Operation final : public OperationBase, public std::enable_shared_from_this<Operation<T>> {
 public:
  using Work = std::function<T()>;
  using Callback = std::function<void(Operation&)>;

  Operation(std::shared_ptr<LiveCounter> counter, Work work)
      : OperationBase(std::move(counter)), work_(std::move(work)) {}

  const T& Result() const {
    if (IsReleased()) throw HandleError("the content handle was released");
    if (Status() != AsyncOperationStatus::Succeeded) throw HandleError("the content operation has no result");
    return result_;
  }

  void AddCompleted(Callback callback) {
    if (IsReleased()) throw HandleError("the content handle was released");
    if (IsDone()) {
      callback(*this);
      return;
    }
    callbacks_.push_back(std::move(callback));
  }

 protected:
  void Run() override {
    try {
      result_ = work_();
      Succeed();
    } catch (const std::exception& e) {
      Fail(e.what());
    }
    work_ = nullptr;
  }

  void Notify() override {
    // A callback may add further callbacks; those run at once (the operation is done).
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& callback : callbacks) {
      if (IsReleased()) break;
      callback(*this);
    }
  }

  void Drop() override {
    result_ = T();
    callbacks_.clear();
  }

 private:
  Work work_;
  T result_{};
  std::vector<Callback> callbacks_;
};

}  // namespace detail

template <class T>
class AsyncOperationHandle {
 public:
  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::Operation<T>> op) : op_(std::move(op)) {}

  // Two handles are equal when they share one operation.
  bool operator==(const AsyncOperationHandle& other) const { return op_ == other.op_; }

  // Whether the handle refers to an operation that is not released.
  bool IsValid() const { return op_ && !op_->IsReleased(); }
  bool IsDone() const { return Op().IsDone(); }
  AsyncOperationStatus Status() const { return Op().Status(); }
  // The failure's message; empty unless the operation failed.
  const std::string& OperationException() const { return Op().Error(); }
  DownloadStatus GetDownloadStatus() const { return Op().GetDownloadStatus(); }
  // Raises HandleError unless the operation succeeded.
  const T& Result() const { return Op().Result(); }

  // Completes the operation now when it has not completed yet (its callbacks
  // run); one that waits on the engine (a scene load) may stay pending.
  AsyncOperationStatus WaitForCompletion() {
    Op().Complete();
    return Op().Status();
  }

  // Called once when the operation completes; at once when it already has.
  void Completed(std::function<void(AsyncOperationHandle)> callback) {
    Op().AddCompleted([callback = std::move(callback)](detail::Operation<T>& op) {
      callback(AsyncOperationHandle(op.shared_from_this()));
    });
  }

  void Release() {
    if (op_) op_->Release();
  }

 private:
  detail::Operation<T>& Op() const {
    if (!op_) throw HandleError("the content handle is empty");
    return *op_;
  }

  std::shared_ptr<detail::Operation<T>> op_;
};

}  // namespace platform::content
