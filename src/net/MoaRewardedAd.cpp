#include "net/MoaRewardedAd.h"

#include <any>

#include <exception>

#include "framework/events/CsToLuaEventManager.h"
#include "framework/text/Log.h"

namespace net {

void MoaRewardedAd::InitLib() {
  if (s_listener) return;
  s_listener = std::make_shared<fw::QueueEventListener>([](const fw::QueueEventArgs& args) {
    for (const auto& arg : args) {
      if (const auto* text = std::any_cast<std::string>(&arg)) SendEvent(*text);
    }
  });
  fw::QueueEventManager::instance().AddListener(kEventKey, s_listener);
}

void MoaRewardedAd::SendEvent(const std::string& text) {
  try {
    fw::CsToLuaEventManager::Instance().Dispatcher(kScriptEvent, text);
  } catch (const std::exception& e) {
    if (auto* log = fw::Log::Error()) log->Put("RewardedAdEvent {0} failed in the scripts: {1}", text, e.what());
  }
}

}  // namespace net
