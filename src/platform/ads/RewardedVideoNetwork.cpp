/*
 * Init, Load and Show record the call and settle its outcome on the caller's thread, then give
 * Answer_ a closure that reports it. Answer_ counts that closure in flight and runs it on the
 * pool, and the last one to finish wakes the waiters. A Show after a Load therefore finds the unit
 * even before "Loaded" has arrived.
 */
#include "platform/ads/RewardedVideoNetwork.h"

#include <chrono>
#include <memory>

#include "platform/threads/ThreadPool.h"

namespace platform::ads {

RewardedVideoNetwork& RewardedVideoNetwork::Instance() {
  static RewardedVideoNetwork network;
  return network;
}

RewardedVideoNetwork::~RewardedVideoNetwork() {
  std::unique_lock lock(mutex_);
  // The limit keeps a stuck answer from blocking exit forever.
  idle_.wait_for(lock, std::chrono::seconds(2), [this] { return inFlight_ == 0; });
}

void RewardedVideoNetwork::Answer_(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    // Counted before queueing, or WaitIdle could see zero while the job is pending.
    ++inFlight_;
  }
  auto job = std::make_shared<std::function<void()>>(std::move(work));
  const bool queued = threads::ThreadPool::QueueUserWorkItem([this, job](void*) {
    (*job)();
    std::lock_guard lock(mutex_);
    if (--inFlight_ == 0) idle_.notify_all();
  });
  // A refused job never runs, so its count is taken back here.
  if (!queued) {
    std::lock_guard lock(mutex_);
    if (--inFlight_ == 0) idle_.notify_all();
  }
}

void RewardedVideoNetwork::Init(Answer answer) {
  calls_.Record({{"call", "Init"}});
  Answer_([answer = std::move(answer)] {
    if (answer) answer("Inited");
  });
}

void RewardedVideoNetwork::Load(const std::string& unit, Answer answer) {
  calls_.Record({{"call", "Load"}, {"unit", unit}});
  std::string event = "Loaded";
  {
    std::lock_guard lock(mutex_);
    if (const auto failure = failures_.find(unit); failure != failures_.end()) {
      event = "LoadFailed|" + failure->second;
      // A failed load also drops an ad loaded earlier.
      loaded_.erase(unit);
    } else {
      loaded_.insert(unit);
    }
  }
  Answer_([answer = std::move(answer), event] {
    if (answer) answer(event);
  });
}

void RewardedVideoNetwork::Show(const std::string& unit, Answer answer) {
  calls_.Record({{"call", "Show"}, {"unit", unit}});
  bool loaded = false;
  {
    std::lock_guard lock(mutex_);
    // Checking and taking are one step, so two concurrent shows cannot both use one ad.
    loaded = loaded_.erase(unit) > 0;  // an ad is shown once
  }
  Answer_([answer = std::move(answer), loaded] {
    if (!answer) return;
    if (!loaded) return answer("ShowFailed|no ad loaded");
    answer("Shown");
    answer("Rewarded");
    answer("Closed");
  });
}

void RewardedVideoNetwork::SetLoadFailure(const std::string& unit, std::optional<std::string> reason) {
  std::lock_guard lock(mutex_);
  if (reason) {
    failures_[unit] = std::move(*reason);
  } else {
    failures_.erase(unit);
  }
}

bool RewardedVideoNetwork::WaitIdle(double seconds) {
  std::unique_lock lock(mutex_);
  return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return inFlight_ == 0; });
}

void RewardedVideoNetwork::Reset() {
  {
    std::lock_guard lock(mutex_);
    failures_.clear();
    loaded_.clear();
  }
  calls_.Clear();
}

}  // namespace platform::ads
