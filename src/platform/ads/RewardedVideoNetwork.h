// Stand-in of a rewarded-video ad network: init, load an ad unit, show it.
// Every answer comes later on a worker of the process thread pool, as an
// event text: "Inited"; "Loaded" or "LoadFailed|<reason>"; on a show of a
// loaded unit "Shown", "Rewarded", "Closed" (in that order, one callback
// each), else "ShowFailed|<reason>". Tests script a unit's load outcome.
// Every call is recorded (platform/sdk, "ads.jsonl"). No ad is shown.
// Safe from any thread; answers never run under its lock.
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "platform/sdk/CallRecorder.h"

namespace platform::ads {

class RewardedVideoNetwork {
 public:
  using Answer = std::function<void(const std::string& event)>;

  static RewardedVideoNetwork& Instance();

  void Init(Answer answer);
  void Load(const std::string& unit, Answer answer);
  void Show(const std::string& unit, Answer answer);

  // The next loads of `unit` fail with `reason`; none: they succeed (the start).
  void SetLoadFailure(const std::string& unit, std::optional<std::string> reason);
  // Waits until no answer is in flight; false when `seconds` passed first.
  bool WaitIdle(double seconds);
  sdk::CallRecorder& Calls() { return calls_; }
  // Tests: outcomes and loaded units forgotten (answers in flight still come).
  void Reset();

 private:
  RewardedVideoNetwork() = default;
  // Waits (a while) for answers still running on the pool, which touch this
  // object's lock and condition: the process's exit destroys it under them.
  ~RewardedVideoNetwork();
  void Answer_(std::function<void()> work);

  sdk::CallRecorder calls_{"ads"};
  std::mutex mutex_;
  std::condition_variable idle_;
  int inFlight_ = 0;
  std::map<std::string, std::string> failures_;
  std::set<std::string> loaded_;
};

}  // namespace platform::ads
