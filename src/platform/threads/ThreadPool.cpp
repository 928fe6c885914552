/*
 * Queue puts an item in a shared deque and wakes an idle worker or starts a new one; each worker
 * loops, taking the front item and running it with the mutex released. The counts of workers and
 * idle workers, the limits and the stop flag change under that one mutex, and a single condition
 * variable announces new items, changed limits and shutdown. Shutdown sets the flag before it
 * joins, so workers leave their loop instead of waiting again.
 */
#include "platform/threads/ThreadPool.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/engine/Debug.h"

namespace platform::threads {

namespace {

// hardware_concurrency may answer 0 when the count is unknown; the floor of 4 covers that too.
int DefaultWorkerLimit() { return std::max(4, static_cast<int>(std::thread::hardware_concurrency())); }

}  // namespace

ThreadPool::ThreadPool() : maxWorkers_(DefaultWorkerLimit()), maxCompletionPorts_(DefaultWorkerLimit()) {}

ThreadPool::~ThreadPool() { Shutdown(); }

ThreadPool& ThreadPool::Process() {
  // Destroyed with the other statics at exit, which joins the workers.
  static ThreadPool pool;
  return pool;
}

bool ThreadPool::QueueUserWorkItem(WaitCallback callBack, void* state) {
  return Process().Queue(std::move(callBack), state);
}

bool ThreadPool::SetMaxThreads(int workerThreads, int completionPortThreads) {
  return Process().SetLimits(workerThreads, completionPortThreads);
}

void ThreadPool::GetMaxThreads(int& workerThreads, int& completionPortThreads) {
  Process().GetLimits(workerThreads, completionPortThreads);
}

bool ThreadPool::Queue(WaitCallback callBack, void* state) {
  if (!callBack) return false;
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  queue_.push_back({std::move(callBack), state});
  if (idle_ > 0) {
    wake_.notify_one();
  } else if (workers_ < maxWorkers_) {
    // Counted before the thread runs, so the limit check of the next Queue call already sees it.
    // The new worker blocks on the mutex until this call returns.
    ++workers_;
    try {
      threads_.emplace_back([this] { WorkerLoop(); });
    } catch (...) {
      // Out of threads: a running worker takes the item later; with none, it
      // is not queued at all.
      --workers_;
      if (workers_ == 0) {
        queue_.pop_back();
        throw;
      }
    }
  }
  return true;
}

bool ThreadPool::SetLimits(int workerThreads, int completionPortThreads) {
  if (workerThreads < 1 || completionPortThreads < 1) return false;
  std::lock_guard lock(mutex_);
  maxWorkers_ = workerThreads;
  maxCompletionPorts_ = completionPortThreads;
  // Idle workers must wake to notice a lower limit. Going from 8 to 2 with 8 idle, they leave one
  // by one under the lock until 2 remain.
  wake_.notify_all();
  return true;
}

void ThreadPool::GetLimits(int& workerThreads, int& completionPortThreads) const {
  std::lock_guard lock(mutex_);
  workerThreads = maxWorkers_;
  completionPortThreads = maxCompletionPorts_;
}

int ThreadPool::WorkerCount() const {
  std::lock_guard lock(mutex_);
  return workers_;
}

std::size_t ThreadPool::QueuedCount() const {
  std::lock_guard lock(mutex_);
  return queue_.size();
}

void ThreadPool::RunItem(Item& item) {
  // An exception leaving a thread's function would end the process through std::terminate, so it
  // must be caught here.
  try {
    item.callBack(item.state);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("ThreadPool: a work item failed: ") + e.what());
  } catch (...) {
    engine::Debug::LogError("ThreadPool: a work item failed with an unknown exception");
  }
}

void ThreadPool::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stopping_ || workers_ > maxWorkers_) break;
    if (queue_.empty()) {
      ++idle_;
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty() || workers_ > maxWorkers_; });
      --idle_;
      continue;
    }
    Item item = std::move(queue_.front());
    queue_.pop_front();
    // The mutex is not recursive: an item that queues another one would deadlock if it ran under
    // the lock.
    lock.unlock();
    RunItem(item);
    item = {};  // the callback's captures go before the lock is taken again
    lock.lock();
  }
  --workers_;
}

std::size_t ThreadPool::Shutdown() {
  std::vector<std::thread> threads;
  std::deque<Item> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(queue_);
    const auto self = std::this_thread::get_id();
    // A worker cannot join itself: called from an item, the others are left
    // to the pool's destruction.
    const bool fromWorker =
        std::any_of(threads_.begin(), threads_.end(), [&](const std::thread& t) { return t.get_id() == self; });
    if (!fromWorker) threads.swap(threads_);
    wake_.notify_all();
  }
  // Joined after the lock is released, because a worker needs the mutex to leave its loop.
  for (auto& thread : threads) thread.join();
  return dropped.size();
}

}  // namespace platform::threads
