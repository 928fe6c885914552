/*
 * Each call updates a little state where needed and then writes one record. The Track overloads
 * meet in Send, which merges the shared properties, closes a running timer and adds the ids; the
 * user-property calls meet in UserCall, which adds only a time. Order matters: ids, super
 * properties and timers affect only events tracked after they are set. Opting out or disabling
 * tracking does not stop the records, it only turns their "sent" field false.
 */
#include "platform/analytics/Analytics.h"

#include <random>

namespace platform::analytics {
namespace {

std::string RandomId(std::string_view prefix) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::random_device source;
  std::string id(prefix);
  // The low four bits pick the digit: 43 & 15 is 11, which gives 'b'.
  for (int i = 0; i < 16; ++i) id += kHex[source() & 15];
  return id;
}

// The count is in the clock's own ticks; this and the division by 1000 in Send rely on those being
// milliseconds.
std::int64_t Millis(TimePoint date) { return date.time_since_epoch().count(); }

// The epoch itself stands for "no date", so an event cannot be dated exactly there.
TimePoint OrNow(TimePoint date) { return date == TimePoint{} ? engine::UtcClock::Now() : date; }

}  // namespace

Analytics& Analytics::Default() {
  static Analytics instance;
  return instance;
}

// distinctId_ is declared before deviceId_ and so is constructed first; it is assigned in the
// body, once deviceId_ has its value.
Analytics::Analytics() : deviceId_(RandomId("device-")) { distinctId_ = deviceId_; }

void Analytics::Reset() {
  started_ = false;
  optedOut_ = false;
  enabled_ = true;
  deviceId_ = RandomId("device-");
  distinctId_ = deviceId_;
  accountId_.clear();
  superProperties_ = Json::object();
  dynamicSuperProperties_ = nullptr;
  timed_.clear();
  calls_.Clear();
}

void Analytics::StartAnalytics(const Token& token) {
  started_ = true;
  Json call = {{"call", "StartAnalytics"},
               {"appId", token.appId},
               {"serverUrl", token.serverUrl},
               {"mode", static_cast<int>(token.mode)},
               {"timeZoneOffsetMinutes", token.timeZoneOffsetMinutes},
               {"timeZoneId", token.timeZoneId},
               {"enableEncrypt", token.enableEncrypt}};
  // With encryption off, a version or key in the token leaves no trace in the record.
  if (token.enableEncrypt) {
    call["encryptVersion"] = token.encryptVersion;
    call["encryptPublicKeyGiven"] = !token.encryptPublicKey.empty();
  }
  calls_.Record(std::move(call));
}

void Analytics::SetNetworkType(NetworkType type) {
  calls_.Record({{"call", "SetNetworkType"}, {"networkType", static_cast<int>(type)}});
}

void Analytics::EnableAutoTrack(int events) { calls_.Record({{"call", "EnableAutoTrack"}, {"events", events}}); }

// Later updates win: a key set to 1 in the super properties, 2 by the provider and 3 by the event
// ends as 3. The provider runs anew for each event. When there is something to merge, properties
// must be a JSON object, because update throws on other values.
void Analytics::Send(std::string_view call, std::string_view eventName, Json properties, TimePoint date) {
  Json merged;
  if (superProperties_.empty() && !dynamicSuperProperties_) {
    merged = std::move(properties);
  } else {
    merged = superProperties_;
    if (dynamicSuperProperties_) merged.update(dynamicSuperProperties_());
    merged.update(properties);
  }
  const std::string name(eventName);
  // A timer serves one event and is then removed. It runs to the present moment, even when the
  // event has its own date: started at 10000 ms and tracked at 12500 ms gives 2.5.
  if (const auto timer = timed_.find(name); timer != timed_.end()) {
    merged["#duration"] = static_cast<double>((OrNow({}) - timer->second).count()) / 1000.0;
    timed_.erase(timer);
  }
  // Filled in place: a growing map would copy its keys, an initialiser list its values.
  Json record = Json::object();
  auto& fields = record.get_ref<Json::object_t&>();
  // Must match the number of fields below. emplace_back does not look for duplicate keys, so each
  // key may be added only once.
  fields.reserve(7);
  fields.emplace_back("call", call);
  fields.emplace_back("event", name);
  fields.emplace_back("distinctId", distinctId_);
  fields.emplace_back("accountId", accountId_);
  fields.emplace_back("time", Millis(OrNow(date)));
  fields.emplace_back("sent", enabled_ && !optedOut_);
  fields.emplace_back("properties", std::move(merged));
  calls_.Record(std::move(record));
}

void Analytics::Track(std::string_view eventName, Json properties) {
  Send("Track", eventName, std::move(properties), {});
}
void Analytics::Track(std::string_view eventName, Json properties, TimePoint date) {
  Send("Track", eventName, std::move(properties), date);
}
void Analytics::Track(const Event& event) { Send("TrackEvent", event.name, event.properties, {}); }

void Analytics::TimeEvent(std::string_view eventName) {
  // A second call for the same name restarts its timer.
  timed_[std::string(eventName)] = engine::UtcClock::Now();
  calls_.Record({{"call", "TimeEvent"}, {"event", eventName}});
}

void Analytics::Identify(std::string_view distinctId) {
  distinctId_ = distinctId;
  calls_.Record({{"call", "Identify"}, {"distinctId", distinctId}});
}

void Analytics::Login(std::string_view account) {
  accountId_ = account;
  calls_.Record({{"call", "Login"}, {"account", account}});
}

void Analytics::Logout() {
  // Only the account is cleared; the distinct id stays.
  accountId_.clear();
  calls_.Record({{"call", "Logout"}});
}

void Analytics::Flush() { calls_.Record({{"call", "Flush"}}); }

void Analytics::SetSuperProperties(const Json& properties) {
  // Merges by key: {a:1, b:2} updated with {b:3} becomes {a:1, b:3}.
  superProperties_.update(properties);
  calls_.Record({{"call", "SetSuperProperties"}, {"properties", properties}});
}

void Analytics::UnsetSuperProperty(std::string_view property) {
  superProperties_.erase(std::string(property));
  calls_.Record({{"call", "UnsetSuperProperty"}, {"property", property}});
}

void Analytics::ClearSuperProperties() {
  superProperties_ = Json::object();
  calls_.Record({{"call", "ClearSuperProperties"}});
}

void Analytics::SetDynamicSuperProperties(std::function<Json()> provider) {
  dynamicSuperProperties_ = std::move(provider);
  // Tests the member, since provider has been moved from. An empty function switches the dynamic
  // properties off.
  calls_.Record({{"call", "SetDynamicSuperProperties"}, {"set", dynamicSuperProperties_ != nullptr}});
}

void Analytics::UserCall(std::string_view call, Json properties, TimePoint date) {
  calls_.Record({{"call", call}, {"time", Millis(OrNow(date))}, {"properties", std::move(properties)}});
}

void Analytics::UserSet(const Json& properties, TimePoint date) { UserCall("UserSet", properties, date); }
void Analytics::UserUnset(const std::vector<std::string>& properties, TimePoint date) {
  // The names become a JSON array, where the other user calls pass an object.
  UserCall("UserUnset", Json(properties), date);
}
void Analytics::UserSetOnce(const Json& properties, TimePoint date) { UserCall("UserSetOnce", properties, date); }
void Analytics::UserAdd(const Json& properties, TimePoint date) { UserCall("UserAdd", properties, date); }
void Analytics::UserAppend(const Json& properties, TimePoint date) { UserCall("UserAppend", properties, date); }
void Analytics::UserDelete(TimePoint date) { UserCall("UserDelete", Json::object(), date); }

void Analytics::OptOutTracking() {
  optedOut_ = true;
  calls_.Record({{"call", "OptOutTracking"}});
}

void Analytics::OptOutTrackingAndDeleteUser() {
  optedOut_ = true;
  calls_.Record({{"call", "OptOutTrackingAndDeleteUser"}});
}

void Analytics::OptInTracking() {
  // Opting in does not undo EnableTracking(false); "sent" needs both flags to allow it.
  optedOut_ = false;
  calls_.Record({{"call", "OptInTracking"}});
}

void Analytics::EnableTracking(bool enabled) {
  enabled_ = enabled;
  calls_.Record({{"call", "EnableTracking"}, {"enabled", enabled}});
}

// Only recorded: event times still come from UtcClock.
void Analytics::CalibrateTime(std::int64_t timestamp) {
  calls_.Record({{"call", "CalibrateTime"}, {"timestamp", timestamp}});
}

void Analytics::CalibrateTimeWithNtp(std::string_view ntpServer) {
  calls_.Record({{"call", "CalibrateTimeWithNtp"}, {"ntpServer", ntpServer}});
}

}  // namespace platform::analytics
