// The rewarded-video adapter's link to the scripts: once per process it listens
// to the queued event "RewardedAdEvent" and hands each posted text to the
// scripts as numbered event 21. Main thread.
#pragma once

#include <memory>
#include <string>

#include "framework/events/QueueEventManager.h"

namespace net {

class MoaRewardedAd {
 public:
  static constexpr const char* kEventKey = "RewardedAdEvent";
  static constexpr int kScriptEvent = 21;

  // Registers SendEvent as a listener; later calls do nothing.
  static void InitLib();
  static void SendEvent(const std::string& text);

 private:
  static inline std::shared_ptr<fw::QueueEventListener> s_listener;
};

}  // namespace net
