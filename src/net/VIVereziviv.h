// The analytics wrapper for the scripts and the start-up: a scene component
// whose settings stand in for the editor's (a new one reads the default
// settings' "analytics" object), and a static interface over the analytics
// SDK's default instance: initialisation, events with the common properties,
// first-start and first-activation flags in the stored settings, periods of
// use with durations, A/B variants, and thin forwarders that log through
// `Log`. Property maps are JSON objects kept in insertion order, changed by
// the common properties as they are sent. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/Analytics.h"
#include "platform/engine/Component.h"
#include "platform/engine/UtcClock.h"
#include "platform/lua/ScriptObject.h"

namespace VTG {

using Properties = nlohmann::ordered_json;
using DateTime = platform::engine::UtcClock::TimePoint;
using platform::analytics::Mode;
using platform::analytics::NetworkType;

struct AbTest {
  std::string name;
  std::int32_t amount = 0;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("amount", self.amount);
  }
};

// The component's settings, as the editor would fill them.
struct VIVerezivivSettings {
  std::string iOSAppId;
  std::string androidAppId;
  std::string debugAppId;
  std::string serverUrl;
  NetworkType networkType = NetworkType::ALL;
  Mode mode = Mode::NORMAL;
  bool autoInit = true;
  bool enableLog = true;
  std::string secretKey;
  std::vector<AbTest> abTests;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("iOSAppId", self.iOSAppId);
    v("androidAppId", self.androidAppId);
    v("debugAppId", self.debugAppId);
    v("serverUrl", self.serverUrl);
    v("networkType", self.networkType);
    v("mode", self.mode);
    v("autoInit", self.autoInit);
    v("enableLog", self.enableLog);
    v("secretKey", self.secretKey);
    v("abTests", self.abTests);
  }
};

class VIVereziviv : public platform::engine::Component,
                    public VIVerezivivSettings,
                    public platform::lua::ScriptObject {
 public:
  static constexpr std::string_view TimeFormat = "yyyy-MM-dd HH:mm:ss.fff";
  static constexpr int kAutoTrackEvents = platform::analytics::kAllAutoTrackEvents;

  VIVereziviv();
  ~VIVereziviv() override;

  // The cached component, else the first one of the loaded scenes (cached); none without one.
  static VIVereziviv* Instance();
  static const std::string& AppId();
  static bool IsInitialized();

  static void Init(std::string_view appId);

  // Nothing before initialisation. A null map counts as empty; a map that
  // holds a common key already is refused whole (std::invalid_argument).
  static void Track(std::string_view eventName, Properties properties = Properties::object());
  static void Track(std::string_view eventName, Properties properties, DateTime date);
  // The SDK's event object: the common properties go into its own map.
  void Track(platform::analytics::Event& taEvent);
  // Parses the text and sends it as `Track` would, without its checks or log;
  // raises for text that is no JSON object.
  static void TrackWithJsonData(std::string_view eventName, std::string_view strJsonData);
  static Properties ParseJsonDataObjectToDictionary(const nlohmann::ordered_json& jsonValue);
  static Properties ParseJsonDataObject(const nlohmann::ordered_json& json);
  static Properties ParseJsonDataObjectToArray(const nlohmann::ordered_json& jsonValue);

  static void TimeEvent(std::string_view eventName);
  static void Identify(std::string_view uniqueId);
  static std::string GetDistinctId();
  static std::string GetDeviceId();
  static void Login(std::string_view account);
  static void Logout();
  static void Flush();

  static void App_Start();
  static void App_End();
  static void SetFirstOpen(bool bFirstOpen);
  static void InitAbTests(bool reset = false);
  // 0 before initialisation; raises std::out_of_range for a test without a variant.
  static std::int32_t GetAbVersion(std::string_view name);
  static void ResetAbTests();
  static std::string FormatField(std::string_view name);

  // "TGA: " + action, a line break, info, when a component with enableLog exists.
  static void Log(std::string_view action, std::string_view info = {});
  static void Log(std::string_view action, const char* info) { Log(action, std::string_view(info)); }
  static void Log(std::string_view action, const std::string& info) { Log(action, std::string_view(info)); }
  // Info "" for an empty map or list, else its JSON text.
  static void Log(std::string_view action, const Properties& properties);
  static void WrapProperties(Properties& properties);

  // The forwarders.
  static void SetSuperProperties(const Properties& superProperties);
  static void UnsetSuperProperty(std::string_view property);
  static Properties GetSuperProperties();
  static void ClearSuperProperties();
  static void UserSet(std::string_view property, const Properties& value);
  static void UserSet(const Properties& properties);
  static void UserSet(const Properties& properties, DateTime dateTime);
  static void UserUnset(std::string_view property);
  static void UserUnset(const std::vector<std::string>& properties);
  static void UserUnset(const std::vector<std::string>& properties, DateTime dateTime);
  static void UserSetOnce(const Properties& properties);
  static void UserSetOnce(const Properties& properties, DateTime dateTime);
  static void UserAdd(std::string_view property, const Properties& value);
  static void UserAdd(const Properties& properties);
  static void UserAdd(const Properties& properties, DateTime dateTime);
  static void UserAppend(std::string_view property, const Properties& value);
  static void UserAppend(const Properties& properties);
  static void UserAppend(const Properties& properties, DateTime dateTime);
  static void UserDelete();
  static void UserDelete(DateTime dateTime);
  static void SetNetworkType(NetworkType type);
  static void SetDynamicSuperProperties(std::function<Properties()> dynamicSuperProperties);
  static void OptOutTracking();
  static void OptOutTrackingAndDeleteUser();
  static void OptInTracking();
  static void EnableTracking(bool enabled);
  static void CalibrateTime(std::int64_t timestamp);
  static void CalibrateTimeWithNtp(std::string_view ntpServer);

  // The periods of use, as the pause and quit hooks run them.
  static void OnPause(bool paused);
  static void OnQuit();

  // Date-times as `TimeFormat` text, UTC; the reader takes exactly that form.
  static std::string FormatTime(DateTime time);
  static std::optional<DateTime> ParseTime(std::string_view text);
  static DateTime MinDateTime();
  // The parts of a span that the events carry, truncated toward zero.
  static std::int32_t DaysPart(std::chrono::milliseconds span);
  static std::int32_t SecondsPart(std::chrono::milliseconds span);

  static inline bool m_isFirstOpen = false;
  static inline bool m_isFirstActive = false;

  // Tests: the A/B draws from a seed of their own (else from the GUID source).
  static void SeedAbDraws(std::uint64_t seed);
  // Tests: back to a fresh process.
  static void Reset();

 protected:
  void Awake() override;
  void OnApplicationPause(bool paused) override { OnPause(paused); }
  void OnApplicationQuit() override { OnQuit(); }
};

// The demonstration component: tracks one event and shows the "test" variant
// before and after the variants are drawn again.
class TGASample : public platform::engine::Component {
 protected:
  void Start() override;
};

}  // namespace VTG
