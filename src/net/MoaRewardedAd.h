// The base of a rewarded-video adapter (one ad network per subclass, made by
// full class name from fw::ClassRegistry) and the agent the scripts hold. The
// adapter queues event texts; each queued text posts "RewardedAdEvent" on the
// deferred queue, whose listeners raise script event 21 with "AdEvent"; the
// scripts then call HandleEvent, which hands the texts, in order, to their
// callback. Main thread: an ad network answering on another thread hands its
// answers over through the deferred queue before they become events.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/data/ClassRegistry.h"

namespace Represent {

class MoaRewardedAd : public fw::JsonSerializable {
 public:
  static constexpr const char* kEventKey = "RewardedAdEvent";
  static constexpr int kScriptEvent = 21;

  enum class Status : std::int32_t { Uninit = 0, Ready = 1, Playing = 2, Invalid = 3 };
  using Callback = std::function<void(const std::string& text)>;

  MoaRewardedAd() = default;
  ~MoaRewardedAd() override = default;

  // Until a subclass sets m_isLibInited, each call adds one more listener.
  virtual void InitLib();
  virtual void Init(const std::string& strArgs);
  virtual bool IsAdReady();
  virtual bool IsAdInvalid();
  virtual void Show() {}
  virtual void SetCallback(Callback callback);
  virtual void HandleEvent();
  virtual void AddEvent(const std::string& args);

  // A new adapter of that class: none, with an error line, for a name
  // without a class; none for a class that is no adapter. A failing
  // constructor reaches the caller.
  static std::unique_ptr<MoaRewardedAd> Create(std::string_view typeName);
  static void SendEvent(const std::vector<std::string>& argArr);
  static void Log(std::string_view) {}

  Status status() const { return m_status; }
  std::size_t queuedEvents() const { return m_eventQueue.size(); }
  static bool libInited() { return m_isLibInited; }
  // Tests: back to a fresh process (listeners stay with the deferred queue).
  static void ResetLibInited() { m_isLibInited = false; }

 protected:
  Status m_status = Status::Uninit;
  static inline bool m_isLibInited = false;

 private:
  Callback m_callback;
  std::vector<std::string> m_eventQueue;
};

class MoaRewardedAdAgent {
 public:
  static std::unique_ptr<MoaRewardedAdAgent> Create(std::string_view typeName);

  // Without an adapter every operation does nothing and answers false.
  void InitLib();
  void Init(const std::string& strArgs);
  bool IsAdReady();
  bool IsAdInvalid();
  void Show();
  void SetCallback(MoaRewardedAd::Callback callback);
  void HandleEvent();
  void AddEvent(const std::string& args);

  MoaRewardedAd* ad() const { return m_ad.get(); }

 private:
  std::unique_ptr<MoaRewardedAd> m_ad;
};

// Registers the base and the stand-in adapter with fw::ClassRegistry; later
// calls do nothing. Create calls it itself.
void RegisterRewardedAdClasses();

}  // namespace Represent
