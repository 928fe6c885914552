/*
 * Sends analytics calls to a list of adapters created by class name, and writes some of them to
 * the log reporter as well. Init fills the list in one process-wide `Facade`, the tracking calls
 * walk it through ForEach, and UnInit or Reset empties it; with an empty list the calls that
 * record still do so. The user tracker lives in a separate `Tracker` with its own Init and UnInit,
 * so neither manager starts or stops the other.
 */
#include "net/GameAnalyticsManager.h"

#include <array>
#include <atomic>
#include <charconv>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>

#include "framework/VT_Exceptions.h"
#include "framework/text/Log.h"
#include "net/LogReporter.h"

namespace Analytics {
namespace {

using Network::Util::LogReporter;
using Network::Util::LogReporterInterface;

// A vector rather than a map, so that adapters are called in the order they were added. The two
// Firebase flags outlast UnInit and a further Init; Reset clears them.
struct Facade {
  std::vector<std::pair<AnalyticsSDKType, std::unique_ptr<IAnalyzer>>> analyticsMap;
  bool m_FirebaseSupported = false;
  // The Firebase adapter may report from wherever its service calls back.
  std::atomic<bool> m_FirebaseInitialized{false};
};

// Built on first use, so callers do not depend on the initialisation order of globals in other
// source files.
Facade& State() {
  static Facade facade;
  return facade;
}

struct Tracker {
  std::unique_ptr<IUserTracker> userTracker;
  bool Initialized = false;
};

Tracker& TrackerState() {
  static Tracker tracker;
  return tracker;
}

// No reporter without an engine: the adapters were called, nothing is recorded.
void Record(std::string_view eventName, std::int32_t eventType, std::string_view parameterName,
            std::string_view parameterValue) {
  if (LogReporter* reporter = LogReporter::Instance()) {
    reporter->PushStatisticalDataToReporter(LogReporterInterface::UserID(), LogReporterInterface::UID(), eventName,
                                            eventType, parameterName, parameterValue);
  }
}

template <class F>
void ForEach(F&& call) {
  // Walks the live list, so an adapter must not call Init, UnInit or Reset of the facade from
  // inside a call: that would invalidate the loop. An exception from one adapter ends the walk, so
  // later adapters miss the call and a Record that follows it is skipped.
  for (auto& [type, adapter] : State().analyticsMap) call(*adapter);
}

}  // namespace

void RegisterAnalyticsClasses() {
  static std::once_flag once;
  // If a registration throws, the flag stays unset and the next call tries again.
  std::call_once(once, [] {
    fw::ClassRegistry::Register<IAnalyzer>("Analytics.IAnalyzer");
    fw::ClassRegistry::Register<IUserTracker>("Analytics.IUserTracker");
    fw::ClassRegistry::Register<UmengSDKImplAnalyzer, IAnalyzer>(std::string(GameAnalyticsManager::kUmeng));
  });
}

bool GameAnalyticsManager::Initialized() {
  // Without a Firebase adapter there is nothing to wait for, so the answer is true even before
  // Init.
  return !State().m_FirebaseSupported || State().m_FirebaseInitialized.load();
}

std::unique_ptr<IAnalyzer> GameAnalyticsManager::GetSDKImpl(std::string_view typeName) {
  RegisterAnalyticsClasses();
  const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Find(typeName);
  if (info == nullptr || !info->create) return nullptr;
  try {
    std::unique_ptr<fw::JsonSerializable> made = info->create();
    // Ownership moves only after the cast succeeds. An object of another type stays with `made`,
    // which destroys it on leaving the block.
    if (auto* adapter = dynamic_cast<IAnalyzer*>(made.get())) {
      made.release();
      return std::unique_ptr<IAnalyzer>(adapter);
    }
  } catch (const std::exception&) {
    // A constructor that fails leaves the service out, like an absent class.
  }
  return nullptr;
}

void GameAnalyticsManager::Init(AnalyticsSDKType useSDKType) {
  Facade& state = State();
  state.analyticsMap.clear();
  static constexpr std::array<std::pair<AnalyticsSDKType, std::string_view>, 4> kAdapters{{
      {AnalyticsSDKType::Firebase, kFirebase},
      {AnalyticsSDKType::Umeng, kUmeng},
      {AnalyticsSDKType::AppsFlyer, kAppsFlyer},
      {AnalyticsSDKType::Facebook, kFacebook},
  }};
  // Each service is one bit: a value of 5 (1 + 4) selects Firebase and AppsFlyer and skips the
  // other two. The table's order, not the bits, decides the call order.
  const auto bits = static_cast<std::uint32_t>(useSDKType);
  for (const auto& [type, name] : kAdapters) {
    if ((bits & static_cast<std::uint32_t>(type)) == 0) continue;
    std::unique_ptr<IAnalyzer> adapter = GetSDKImpl(name);
    if (!adapter) continue;
    // Refers to the adapter object on the heap, not to the vector's slot, so it stays valid when
    // the vector grows.
    IAnalyzer& added = *state.analyticsMap.emplace_back(type, std::move(adapter)).second;
    if (type == AnalyticsSDKType::Firebase) {
      state.m_FirebaseSupported = true;
      // Handed over before any adapter's Init runs, so a service that finishes inside Init already
      // has its callback. The lambda captures nothing and looks up the static state itself, so it
      // holds no pointer to an adapter that may be gone.
      added.InitComplete([] { State().m_FirebaseInitialized.store(true); });
    }
  }
  ForEach([](IAnalyzer& a) { a.Init(); });
  Record("EventAppOpen", 1, "", "");
}

void GameAnalyticsManager::UnInit() {
  // Every adapter is shut down before the first one is destroyed. If one throws, the list stays
  // filled.
  ForEach([](IAnalyzer& a) { a.Uninit(); });
  State().analyticsMap.clear();
}

void GameAnalyticsManager::SetCustomeID(std::string_view userID) {
  ForEach([&](IAnalyzer& a) { a.SetUserID(userID); });
}

void GameAnalyticsManager::SetLoginMethod(std::string_view loginMethod) {
  ForEach([&](IAnalyzer& a) { a.SetLoginMethod(loginMethod); });
  Record("LoginMethod", 2, "LoginMethod", loginMethod);
}

void GameAnalyticsManager::TrackLogin() {
  ForEach([](IAnalyzer& a) { a.TrackLogin(); });
  Record("Login", 1, "", "");
}

// This call and the four below it reach the adapters only and leave no statistics record.
void GameAnalyticsManager::TrackInitProgress(std::string_view progressName, std::string_view progressValue) {
  ForEach([&](IAnalyzer& a) { a.TrackInitProgress(progressName, progressValue); });
}

void GameAnalyticsManager::TrackTutorialProgress(std::uint32_t progress, std::string_view progressName,
                                                 std::string_view progressValue) {
  ForEach([&](IAnalyzer& a) { a.TrackTutorialProgress(progress, progressName, progressValue); });
}

void GameAnalyticsManager::TrackLevel(bool start, std::string_view levelName, std::uint32_t result) {
  ForEach([&](IAnalyzer& a) { a.TrackLevel(start, levelName, result); });
}

void GameAnalyticsManager::TrackLevelUp(std::int32_t level, std::string_view character) {
  ForEach([&](IAnalyzer& a) { a.TrackLevelUp(level, character); });
}

void GameAnalyticsManager::TrackResources(bool get, std::string_view currency, std::string_view itemName,
                                          double itemValue) {
  ForEach([&](IAnalyzer& a) { a.TrackResources(get, currency, itemName, itemValue); });
}

void GameAnalyticsManager::TrackEvent(std::string_view eventName, std::string_view parameterName,
                                      std::string_view parameterValue) {
  ForEach([&](IAnalyzer& a) { a.TrackEvent(eventName, parameterName, parameterValue); });
  Record(eventName, 2, parameterName, parameterValue);
}

void GameAnalyticsManager::TrackEventInt(std::string_view eventName, std::string_view parameterName,
                                         std::int32_t parameterValue) {
  ForEach([&](IAnalyzer& a) { a.TrackEventInt(eventName, parameterName, parameterValue); });
  char text[16];
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room.
  // to_chars writes no terminator, so the length comes from the returned pointer: -42 gives 3.
  const auto written = std::to_chars(text, text + sizeof(text), parameterValue);
  Record(eventName, 2, parameterName, std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

void GameAnalyticsManager::TrackEventInt(std::string_view eventName, std::string_view itemName,
                                         std::string_view parameterName, std::int32_t parameterValue) {
  // Unlike the overload without an item name, this one leaves no record.
  ForEach([&](IAnalyzer& a) { a.TrackEventInt(eventName, itemName, parameterName, parameterValue); });
}

void GameAnalyticsManager::TrackEventDouble(std::string_view eventName, std::string_view parameterName,
                                            double parameterValue) {
  ForEach([&](IAnalyzer& a) { a.TrackEventDouble(eventName, parameterName, parameterValue); });
  // The shortest text that reads back to the same double.
  char text[32];
  // A double's shortest form needs at most 24 characters, so 32 are enough; 0.1 is recorded as
  // "0.1".
  const auto written = std::to_chars(text, text + sizeof(text), parameterValue);
  Record(eventName, 2, parameterName, std::string_view(text, static_cast<std::size_t>(written.ptr - text)));
}

void GameAnalyticsManager::TrackEvent(std::string_view eventName, std::optional<std::string_view> paraInfo) {
  ForEach([&](IAnalyzer& a) { a.TrackEvent(eventName, paraInfo); });
  // `paraInfo` goes to the adapters only; the record carries the event name with empty parameters.
  Record(eventName, 1, "", "");
}

// The pointers are borrowed: the next Init, UnInit or Reset destroys the adapters behind them.
std::vector<std::pair<AnalyticsSDKType, IAnalyzer*>> GameAnalyticsManager::Adapters() {
  std::vector<std::pair<AnalyticsSDKType, IAnalyzer*>> out;
  for (auto& [type, adapter] : State().analyticsMap) out.emplace_back(type, adapter.get());
  return out;
}

bool GameAnalyticsManager::FirebaseSupported() { return State().m_FirebaseSupported; }
bool GameAnalyticsManager::FirebaseInitialized() { return State().m_FirebaseInitialized.load(); }

void GameAnalyticsManager::Reset() {
  Facade& state = State();
  state.analyticsMap.clear();
  state.m_FirebaseSupported = false;
  state.m_FirebaseInitialized.store(false);
}

// Failures to find or make the tracker are logged or processed here, while those of the tracker's
// own Init reach the caller, since that call stands outside the try block. When creation fails on
// a repeated call, the tracker from the earlier call is kept and initialised again.
void UserTrackManager::Init() {
  RegisterAnalyticsClasses();
  Tracker& state = TrackerState();
  try {
    const fw::ClassRegistry::ClassInfo* info = fw::ClassRegistry::Find(kTrackerClass);
    if (info == nullptr) {
      if (auto* log = fw::Log::Warn()) log->Put("userTracker init failed: cannot find Analytics.AppsflyerTracker!");
    } else {
      if (!info->create) throw std::runtime_error("Analytics.AppsflyerTracker cannot be made");
      std::unique_ptr<fw::JsonSerializable> made = info->create();
      auto* tracker = dynamic_cast<IUserTracker*>(made.get());
      if (tracker == nullptr) throw std::runtime_error("Analytics.AppsflyerTracker is no IUserTracker");
      // Until here `made` owns the object, so the throw above destroys it.
      made.release();
      state.userTracker.reset(tracker);
    }
  } catch (const std::exception& e) {
    ::VT_Exceptions::Process(e);
  }
  if (state.userTracker) {
    state.userTracker->Init();
    // Set only after Init returned, so a tracker whose first Init throws does not count as
    // initialised.
    state.Initialized = true;
  }
}

void UserTrackManager::UnInit() {
  Tracker& state = TrackerState();
  if (!state.userTracker) return;
  // The tracker object is kept, so userTracker() still returns it and only the flag changes; Reset
  // is what destroys it.
  state.userTracker->UnInit();
  state.Initialized = false;
}

bool UserTrackManager::Initialized() { return TrackerState().Initialized; }
IUserTracker* UserTrackManager::userTracker() { return TrackerState().userTracker.get(); }

void UserTrackManager::Reset() {
  TrackerState().userTracker.reset();
  TrackerState().Initialized = false;
}

}  // namespace Analytics
