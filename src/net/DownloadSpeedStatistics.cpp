/*
 * Keeps a running average of fed speeds: Feed hands a sample to the subscriptions, those with an
 * empty action reach OnSample, which stores it and refreshes the average, and End recomputes the
 * average over the stored list. Begin empties the list but keeps the last average, which goes on
 * filtering new samples.
 */
#include "net/DownloadSpeedStatistics.h"

#include <cmath>

#include "framework/text/Log.h"

namespace net {

void DownloadSpeedStatistics::Begin() {
  s_DownloadSpeedList.clear();
  s_DownloadSpeedAction.push_back({});
}

void DownloadSpeedStatistics::End() {
  for (auto it = s_DownloadSpeedAction.rbegin(); it != s_DownloadSpeedAction.rend(); ++it) {
    if (!it->action) {
      // `std::next(it).base()` is the forward iterator to the element `it` denotes; `it.base()`
      // would be the one after. Erasing invalidates `it`, hence the break.
      s_DownloadSpeedAction.erase(std::next(it).base());
      break;
    }
  }
  // Without a sample there is nothing to average: 0, not a division by zero.
  float sum = 0;
  for (float s : s_DownloadSpeedList) sum += s;
  s_AverageSpeed = s_DownloadSpeedList.empty() ? 0.f : sum / float(s_DownloadSpeedList.size());
  if (auto* log = fw::Log::Debug())
    log->Put("AverageSpeed:{0}KB/S Count:{1}", GetDownloadSpeed(), static_cast<std::int32_t>(s_DownloadSpeedList.size()));
}

void DownloadSpeedStatistics::Feed(float speed) {
  // A copy: a subscriber may change the subscriptions.
  const auto subscriptions = s_DownloadSpeedAction;
  for (const auto& s : subscriptions) {
    if (s.action) s.action(speed);
    else OnSample(speed);
  }
}

void DownloadSpeedStatistics::SetDownloadSpeedAction(Action action) {
  s_DownloadSpeedAction.clear();
  if (action) s_DownloadSpeedAction.push_back({std::move(action)});
}

void DownloadSpeedStatistics::OnSample(float speed) {
  // From an average of 0, 2048 is stored, 2048.5 is then dropped, and 4096 moves the average to
  // 3072.
  if (std::fabs(speed - s_AverageSpeed) < 1.f) return;
  s_DownloadSpeedList.push_back(speed);
  float sum = 0;
  int count = 0;
  for (float s : s_DownloadSpeedList) {
    if (s > 0) {
      sum += s;
      ++count;
    }
  }
  s_AverageSpeed = count == 0 ? 0.f : sum / float(count);
}

void DownloadSpeedStatistics::ResetForTests() {
  s_AverageSpeed = 0;
  s_DownloadSpeedList.clear();
  s_DownloadSpeedAction.clear();
}

}  // namespace net
