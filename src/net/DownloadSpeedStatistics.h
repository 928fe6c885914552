// Averages the download-speed samples (bytes per second) that the scripts feed
// while a download runs: Begin subscribes the sample handler to the feeding
// action (once more per call), End takes one subscription off and sets the
// average, GetDownloadSpeed gives it in KB/s. A sample within 1 of the current
// average is ignored. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace net {

class DownloadSpeedStatistics {
 public:
  using Action = std::function<void(float speed)>;

  static void Begin();
  static void End();
  static float GetDownloadSpeed() { return s_AverageSpeed / 1024.f; }

  // What the feeding action reads as: every subscription gets the sample.
  static void Feed(float speed);
  // Replaces every subscription with `action` (none: no subscription).
  static void SetDownloadSpeedAction(Action action);

  static float averageSpeed() { return s_AverageSpeed; }
  static const std::vector<float>& samples() { return s_DownloadSpeedList; }
  static void ResetForTests();

 private:
  static void OnSample(float speed);

  struct Subscription {
    Action action;  // empty: the sample handler
  };
  static inline float s_AverageSpeed = 0;
  static inline std::vector<float> s_DownloadSpeedList;
  static inline std::vector<Subscription> s_DownloadSpeedAction;
};

}  // namespace net
