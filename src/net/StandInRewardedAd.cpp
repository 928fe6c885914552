/*
 * Passes load and show requests to the ad network together with a callback that knows its adapter
 * by number alone. An answer travels through the event queue as an id and a text, and the listener
 * made in the constructor picks out its own and turns it into a status and an event.
 */
#include "net/StandInRewardedAd.h"

#include <any>
#include <atomic>

#include "platform/ads/RewardedVideoNetwork.h"

namespace Represent {
namespace {

std::atomic<std::uint64_t> g_nextId{1};

}  // namespace

StandInRewardedAd::StandInRewardedAd() : m_id(g_nextId.fetch_add(1)) {
  // The listener holds a bare this, so the destructor has to remove it.
  m_listener = std::make_shared<fw::QueueEventListener>([this](const fw::QueueEventArgs& args) {
    if (args.size() != 2) return;
    const auto* id = std::any_cast<std::uint64_t>(&args[0]);
    const auto* event = std::any_cast<std::string>(&args[1]);
    // All adapters listen under one key; the id tells their answers apart.
    if (id && event && *id == m_id) OnAnswer(*event);
  });
  fw::QueueEventManager::instance().AddListener(kAnswerKey, m_listener);
}

StandInRewardedAd::~StandInRewardedAd() {
  fw::QueueEventManager::instance().RemoveListener(kAnswerKey, m_listener);
}

std::function<void(const std::string&)> StandInRewardedAd::Poster() const {
  // Only the id and the text cross threads: nothing of the adapter.
  return [id = m_id](const std::string& event) {
    // The listener's casts need exactly these types, std::uint64_t and std::string.
    fw::QueueEventManager::instance().Dispatch(kAnswerKey, {std::any(id), std::any(event)});
  };
}

void StandInRewardedAd::InitLib() {
  MoaRewardedAd::InitLib();
  if (!m_isLibInited) platform::ads::RewardedVideoNetwork::Instance().Init(Poster());
}

void StandInRewardedAd::Init(const std::string& strArgs) {
  MoaRewardedAd::Init(strArgs);
  m_unit = strArgs;
  platform::ads::RewardedVideoNetwork::Instance().Load(m_unit, Poster());
}

void StandInRewardedAd::Show() { platform::ads::RewardedVideoNetwork::Instance().Show(m_unit, Poster()); }

void StandInRewardedAd::OnAnswer(const std::string& event) {
  if (event == "Inited") {
    m_isLibInited = true;
    return;
  }
  if (event == "Loaded") {
    m_status = Status::Ready;
  } else if (event.starts_with("LoadFailed|")) {
    m_status = Status::Invalid;
  } else if (event == "Shown") {
    m_status = Status::Playing;
  } else if (event == "Closed") {
    m_status = Status::Uninit;
  }
  // "Rewarded" matches no branch above: it is passed on with the status unchanged.
  AddEvent(event);
}

}  // namespace Represent
