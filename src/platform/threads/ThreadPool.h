// The platform's pool of worker threads: work items run in the order queued,
// on workers started only when an item finds none idle and the limit allows
// one more. An exception that leaves an item is logged as an engine error and
// the worker goes on. The process-wide pool (the static members) stops when the
// process ends: items not yet started are dropped, running ones finish, and
// every worker is joined. All members are safe from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::threads {

class ThreadPool {
 public:
  using WaitCallback = std::function<void(void* state)>;

  // The process-wide pool's operations.
  // False (nothing queued) for an empty callback or once the pool is stopping.
  static bool QueueUserWorkItem(WaitCallback callBack, void* state = nullptr);
  // False, keeping the limits, when either is below 1. Lowering the worker
  // limit under the running workers lets the extra ones end as they go idle.
  static bool SetMaxThreads(int workerThreads, int completionPortThreads);
  static void GetMaxThreads(int& workerThreads, int& completionPortThreads);

  // A pool of its own (tests, or owners that must stop theirs early).
  ThreadPool();
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  bool Queue(WaitCallback callBack, void* state = nullptr);
  bool SetLimits(int workerThreads, int completionPortThreads);
  void GetLimits(int& workerThreads, int& completionPortThreads) const;
  // Stops taking items, drops those not started, waits for the running ones
  // and joins every worker; answers how many were dropped. A second call, or
  // one from a work item, only stops taking items and drops the queue.
  std::size_t Shutdown();

  // Workers started and not yet ended; items waiting for a worker.
  int WorkerCount() const;
  std::size_t QueuedCount() const;

 private:
  struct Item {
    WaitCallback callBack;
    void* state;
  };

  static ThreadPool& Process();
  void WorkerLoop();
  static void RunItem(Item& item);

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Item> queue_;
  std::vector<std::thread> threads_;
  int maxWorkers_;
  int maxCompletionPorts_;
  int workers_ = 0;
  int idle_ = 0;
  bool stopping_ = false;
};

}  // namespace platform::threads
