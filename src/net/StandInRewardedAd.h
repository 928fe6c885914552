// The rewarded-video adapter over the ad network stand-in: Init(unit) loads
// the unit, Show shows it once loaded. The network answers on pool threads;
// each answer comes to the main thread through the deferred queue (key
// "StandInRewardedAd", with the adapter's id) and only there changes the
// status and becomes an event: "Loaded" (Ready), "LoadFailed|<reason>"
// (Invalid), "Shown" (Playing), "Rewarded", "Closed" (Uninit). The network's
// init answer sets the process's lib-inited flag. A destroyed adapter stops
// listening, so its answers still in flight are dropped. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "framework/events/QueueEventManager.h"
#include "net/MoaRewardedAd.h"

namespace Represent {

class StandInRewardedAd : public MoaRewardedAd {
 public:
  static constexpr std::string_view kClassName = "Represent.StandInRewardedAd";
  static constexpr const char* kAnswerKey = "StandInRewardedAd";

  StandInRewardedAd();
  ~StandInRewardedAd() override;

  void InitLib() override;
  void Init(const std::string& strArgs) override;
  void Show() override;

  const std::string& unit() const { return m_unit; }

 private:
  void OnAnswer(const std::string& event);
  // Posts answers of the network, from whatever thread, under this adapter's id.
  std::function<void(const std::string&)> Poster() const;

  std::uint64_t m_id;
  std::string m_unit;
  std::shared_ptr<fw::QueueEventListener> m_listener;
};

}  // namespace Represent
