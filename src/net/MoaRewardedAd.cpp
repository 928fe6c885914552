/*
 * Carries ad events to the scripts in two steps, so that the text itself never rides on a
 * notification. AddEvent stores the text in the adapter and posts a bare wake-up on the deferred
 * queue; the listener added by InitLib turns that into a script event, and HandleEvent later
 * drains the stored texts into the callback. InitLib therefore has to run before wake-ups can
 * reach the scripts. The agent forwards each call to an adapter it owns, if it got one.
 */
#include "net/MoaRewardedAd.h"

#include <any>
#include <exception>
#include <mutex>

#include "framework/events/CsToLuaEventManager.h"
#include "framework/events/QueueEventManager.h"
#include "framework/text/Log.h"
#include "net/StandInRewardedAd.h"

namespace Represent {
namespace {

// The listeners InitLib added; the deferred queue shares them.
std::vector<std::shared_ptr<fw::QueueEventListener>>& Listeners() {
  static std::vector<std::shared_ptr<fw::QueueEventListener>> listeners;
  return listeners;
}

}  // namespace

void RegisterRewardedAdClasses() {
  static std::once_flag once;
  // If a registration throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    fw::ClassRegistry::Register<MoaRewardedAd>("Represent.MoaRewardedAd");
    fw::ClassRegistry::Register<StandInRewardedAd, MoaRewardedAd>(std::string(StandInRewardedAd::kClassName));
  });
}

void MoaRewardedAd::InitLib() {
  // The flag is static, so once set it holds for every adapter, not just this one.
  if (m_isLibInited) return;
  auto listener = std::make_shared<fw::QueueEventListener>([](const fw::QueueEventArgs& args) {
    std::vector<std::string> texts;
    for (const auto& arg : args) {
      // The pointer form of any_cast gives null for another type, so arguments that are not
      // std::string are skipped. AddEvent wraps its literal in std::string for this reason.
      if (const auto* text = std::any_cast<std::string>(&arg)) texts.push_back(*text);
    }
    SendEvent(texts);
  });
  // Store the copy first: the next line moves listener away and leaves it null.
  Listeners().push_back(listener);
  fw::QueueEventManager::instance().AddListener(kEventKey, std::move(listener));
}

void MoaRewardedAd::Init(const std::string&) {
  m_status = Status::Uninit;
  // Wake-ups already posted for the dropped texts do no harm: HandleEvent finds an empty queue and
  // returns. The callback is kept.
  m_eventQueue.clear();
}

bool MoaRewardedAd::IsAdReady() { return m_status == Status::Ready; }
bool MoaRewardedAd::IsAdInvalid() { return m_status == Status::Invalid; }

void MoaRewardedAd::SetCallback(Callback callback) { m_callback = std::move(callback); }

void MoaRewardedAd::AddEvent(const std::string& args) {
  m_eventQueue.push_back(args);
  fw::QueueEventManager::instance().Dispatch(kEventKey, {std::any(std::string("AdEvent"))});
}

void MoaRewardedAd::HandleEvent() {
  // Three AddEvent calls post three wake-ups, but the first HandleEvent delivers all three texts,
  // so the other two end here.
  if (m_eventQueue.empty()) return;
  std::vector<std::string> texts;
  // Taking the texts out first lets the callback call AddEvent without changing the vector being
  // walked; such a text waits for the next HandleEvent. Without a callback the texts taken are
  // dropped.
  texts.swap(m_eventQueue);
  if (!m_callback) return;
  const Callback callback = m_callback;  // the callback may replace itself
  for (const std::string& text : texts) {
    // One failing delivery must not cost the scripts the texts after it.
    try {
      callback(text);
    } catch (const std::exception& e) {
      if (auto* log = fw::Log::Error()) log->Put("MoaRewardedAd: the callback failed on {0}: {1}", text, e.what());
    }
  }
}

std::unique_ptr<MoaRewardedAd> MoaRewardedAd::Create(std::string_view typeName) {
  RegisterRewardedAdClasses();
  const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Find(typeName);
  if (info == nullptr) {
    if (auto* log = fw::Log::Error()) log->Put("no found type named: {0}", typeName);
    return nullptr;
  }
  if (!info->create) return nullptr;
  std::unique_ptr<fw::JsonSerializable> made = info->create();
  auto* ad = dynamic_cast<MoaRewardedAd*>(made.get());
  if (ad == nullptr) return nullptr;
  // Ownership is given up only after the cast succeeded; on the failing path above, made still
  // destroys the object.
  made.release();
  return std::unique_ptr<MoaRewardedAd>(ad);
}

void MoaRewardedAd::SendEvent(const std::vector<std::string>& argArr) {
  std::string joined;
  for (std::size_t i = 0; i < argArr.size(); ++i) {
    // The separator goes only between texts: "a" and "b" give "a|b", a single "AdEvent" stays as
    // it is.
    if (i > 0) joined += '|';
    joined += argArr[i];
  }
  if (auto* log = fw::Log::Debug()) log->Put("TTMoaRewardedAd SendEvent {0}", joined);
  fw::CsToLuaEventManager::Instance().Dispatcher(kScriptEvent, joined);
}

std::unique_ptr<MoaRewardedAdAgent> MoaRewardedAdAgent::Create(std::string_view typeName) {
  auto agent = std::make_unique<MoaRewardedAdAgent>();
  // The agent is returned even when no adapter was made, which is why the methods below test m_ad.
  agent->m_ad = MoaRewardedAd::Create(typeName);
  return agent;
}

void MoaRewardedAdAgent::InitLib() {
  if (m_ad) m_ad->InitLib();
}
void MoaRewardedAdAgent::Init(const std::string& strArgs) {
  if (m_ad) m_ad->Init(strArgs);
}
bool MoaRewardedAdAgent::IsAdReady() { return m_ad && m_ad->IsAdReady(); }
bool MoaRewardedAdAgent::IsAdInvalid() { return m_ad && m_ad->IsAdInvalid(); }
void MoaRewardedAdAgent::Show() {
  if (m_ad) m_ad->Show();
}
void MoaRewardedAdAgent::SetCallback(MoaRewardedAd::Callback callback) {
  if (m_ad) m_ad->SetCallback(std::move(callback));
}
void MoaRewardedAdAgent::HandleEvent() {
  if (m_ad) m_ad->HandleEvent();
}
void MoaRewardedAdAgent::AddEvent(const std::string& args) {
  if (m_ad) m_ad->AddEvent(args);
}

}  // namespace Represent
