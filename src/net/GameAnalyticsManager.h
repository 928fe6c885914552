// The analytics facade: every call fans out, in the order the adapters were
// added, to the adapters of the outside analytics and attribution services
// (one `IAnalyzer` each, found by full class name in fw::ClassRegistry; an
// absent service is skipped in silence), and several calls leave a statistics
// record with the log reporter. `UserTrackManager` holds the one optional
// user-attribution tracker, found the same way. The only adapter of ours is
// the empty `UmengSDKImplAnalyzer`. Main thread; adapter failures reach the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/data/ClassRegistry.h"

namespace Analytics {

enum class AnalyticsSDKType : std::uint32_t { Firebase = 1, Umeng = 2, AppsFlyer = 4, Facebook = 8, All = 15 };

enum class ErrorSeverity : std::int32_t { Undefined = 0, Debug = 1, Info = 2, Warning = 3, Error = 4, Critical = 5 };
enum class ProgressionStatus : std::int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };
enum class ResourceFlowType : std::int32_t { Undefined = 0, Source = 1, Sink = 2 };
enum class Gender : std::int32_t { Undefined = 0, male = 1, female = 2 };

// One outside analytics service. The operations in slot order.
class IAnalyzer : public fw::JsonSerializable {
 public:
  virtual bool Initialized() const = 0;
  // The adapter runs `action` once its service has finished initialising.
  virtual void InitComplete(std::function<void()> action) = 0;
  virtual void Init() = 0;
  virtual void Uninit() = 0;
  virtual void SetUserID(std::string_view userID) = 0;
  virtual void SetLoginMethod(std::string_view loginMethod) = 0;
  virtual void TrackLogin() = 0;
  virtual void TrackInitProgress(std::string_view progressName, std::string_view progressValue) = 0;
  virtual void TrackTutorialProgress(std::uint32_t progress, std::string_view progressName,
                                     std::string_view progressValue) = 0;
  virtual void TrackLevel(bool start, std::string_view levelName, std::uint32_t result) = 0;
  virtual void TrackLevelUp(std::int32_t level, std::string_view character) = 0;
  virtual void TrackResources(bool get, std::string_view currency, std::string_view itemName, double itemValue) = 0;
  virtual void TrackEvent(std::string_view eventName, std::string_view parameterName,
                          std::string_view parameterValue) = 0;
  virtual void TrackEventInt(std::string_view eventName, std::string_view parameterName,
                             std::int32_t parameterValue) = 0;
  virtual void TrackEventInt(std::string_view eventName, std::string_view itemName, std::string_view parameterName,
                             std::int32_t parameterValue) = 0;
  virtual void TrackEventDouble(std::string_view eventName, std::string_view parameterName,
                                double parameterValue) = 0;
  virtual void TrackEvent(std::string_view eventName, std::optional<std::string_view> paraInfo) = 0;
};

class IUserTracker : public fw::JsonSerializable {
 public:
  virtual void Init() = 0;
  virtual void UnInit() = 0;
};

// Does nothing; its flag is cleared by Init and Uninit alike, so it always
// reads false, and it never runs the completion callback.
class UmengSDKImplAnalyzer final : public IAnalyzer {
 public:
  bool Initialized() const override { return umengInitialized; }
  void InitComplete(std::function<void()>) override {}
  void Init() override { umengInitialized = false; }
  void Uninit() override { umengInitialized = false; }
  void SetUserID(std::string_view) override {}
  void SetLoginMethod(std::string_view) override {}
  void TrackLogin() override {}
  void TrackInitProgress(std::string_view, std::string_view) override {}
  void TrackTutorialProgress(std::uint32_t, std::string_view, std::string_view) override {}
  void TrackLevel(bool, std::string_view, std::uint32_t) override {}
  void TrackLevelUp(std::int32_t, std::string_view) override {}
  void TrackResources(bool, std::string_view, std::string_view, double) override {}
  void TrackEvent(std::string_view, std::string_view, std::string_view) override {}
  void TrackEventInt(std::string_view, std::string_view, std::int32_t) override {}
  void TrackEventInt(std::string_view, std::string_view, std::string_view, std::int32_t) override {}
  void TrackEventDouble(std::string_view, std::string_view, double) override {}
  void TrackEvent(std::string_view, std::optional<std::string_view>) override {}

 private:
  bool umengInitialized = false;
};

// Registers the interfaces and our adapter with fw::ClassRegistry; later calls
// do nothing. The facade calls it itself; tests call it before adding theirs.
void RegisterAnalyticsClasses();

class GameAnalyticsManager {
 public:
  static constexpr std::string_view kFirebase = "Analytics.FirebaseSDKImplAnalyzer";
  static constexpr std::string_view kUmeng = "Analytics.UmengSDKImplAnalyzer";
  static constexpr std::string_view kAppsFlyer = "Analytics.AppsFlyerSDKImplAnalyzer";
  static constexpr std::string_view kFacebook = "Analytics.FacebookImplAnalyzer";

  // False only while a Firebase adapter was added and has not yet reported
  // its initialisation.
  static bool Initialized();
  static void Init() { Init(AnalyticsSDKType::All); }
  // Drops the adapters (without Uninit), adds those of the set bits that
  // exist, initialises them and records the app's opening.
  static void Init(AnalyticsSDKType useSDKType);
  // A new adapter of that class; none for an absent class, one that is no
  // adapter, or a failing constructor.
  static std::unique_ptr<IAnalyzer> GetSDKImpl(std::string_view typeName);
  static void UnInit();

  static void SetCustomeID(std::string_view userID);
  static void SetLoginMethod(std::string_view loginMethod);
  static void TrackLogin();
  static void TrackInitProgress(std::string_view progressName, std::string_view progressValue);
  static void TrackTutorialProgress(std::uint32_t progress, std::string_view progressName,
                                    std::string_view progressValue);
  static void TrackLevel(bool start, std::string_view levelName, std::uint32_t result = 0);
  static void TrackLevelUp(std::int32_t level, std::string_view character = {});
  static void TrackResources(bool get, std::string_view currency, std::string_view itemName, double itemValue);
  static void TrackEvent(std::string_view eventName, std::string_view parameterName, std::string_view parameterValue);
  static void TrackEventInt(std::string_view eventName, std::string_view parameterName, std::int32_t parameterValue);
  static void TrackEventInt(std::string_view eventName, std::string_view itemName, std::string_view parameterName,
                            std::int32_t parameterValue);
  static void TrackEventDouble(std::string_view eventName, std::string_view parameterName, double parameterValue);
  static void TrackEvent(std::string_view eventName, std::optional<std::string_view> paraInfo = std::nullopt);

  // The adapters in map order (tests and the scripts' views).
  static std::vector<std::pair<AnalyticsSDKType, IAnalyzer*>> Adapters();
  static bool FirebaseSupported();
  static bool FirebaseInitialized();
  // Tests: back to a fresh process.
  static void Reset();
};

class UserTrackManager {
 public:
  static constexpr std::string_view kTrackerClass = "Analytics.AppsflyerTracker";

  static void Init();
  static void UnInit();
  static bool Initialized();
  static IUserTracker* userTracker();
  // Tests: back to a fresh process.
  static void Reset();
};

}  // namespace Analytics

