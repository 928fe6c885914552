/*
 * Wraps the analytics SDK for the game: it starts the SDK once, adds a common set of fields to
 * events, and draws and remembers A/B test variants. State lives in one process-wide record, while
 * the component in the scene supplies the settings and the log switch. Init comes first, since the
 * Track calls that take a name or an event drop what arrives before it. An event then passes
 * through the log, WrapProperties and the first-start flags on its way to the SDK. Install time,
 * last close time and variants are kept in the stored settings between runs.
 */
#include "net/VIVereziviv.h"

#include <array>
#include <charconv>
#include <limits>
#include <random>
#include <stdexcept>

#include "framework/data/ClassRegistry.h"
#include "framework/text/Guid.h"
#include "framework/text/Log.h"
#include "framework/text/RegexHelper.h"
#include "net/AppServices.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace VTG {
namespace {

using platform::analytics::Analytics;
using namespace std::chrono;

// These five name entries in the stored settings. Renaming one loses what installed games have
// saved: without its "first_open" entry, for example, an old install counts as new again.
constexpr std::string_view kFirstOpen = "first_open";
constexpr std::string_view kFirstOpenTime = "first_open_time";
constexpr std::string_view kFirstActive = "first_active";
constexpr std::string_view kAbVersions = "ab_versions";
constexpr std::string_view kLastCloseTime = "last_close_time";
// WrapProperties refuses properties that already hold one of these, then writes all five. A field
// added there belongs here too, or a caller's value under that name would be overwritten silently.
constexpr std::array<std::string_view, 5> kCommonKeys = {"installed_days", "event_time_utc", "event_time_beijing",
                                                         "guid", "ResVersion"};

// The state shared by the static methods. It outlives any single component, so a new scene object
// finds the SDK already initialised.
struct Wrapper {
  std::string AppId;
  // Not owned: the destructor clears it, and Instance() drops it once the object counts as
  // destroyed.
  VIVereziviv* _instance = nullptr;
  // The transparent comparison lets GetAbVersion look up a string_view without building a string.
  std::map<std::string, std::int32_t, std::less<>> _abVersions;
  DateTime _installTime{};
  DateTime _AppOpenTime{};
  bool _initialized = false;
  // True between a resume and the next pause. It starts false, so a pause that comes first sends
  // no end events.
  bool _running = false;
  bool _IsHasLogin = false;
};

Wrapper& S() {
  // Built on first use, so it does not depend on the order in which other statics are initialised.
  static Wrapper state;
  return state;
}

struct Draws {
  std::mt19937_64 generator;
  bool seeded = false;
};

Draws& AbDraws() {
  static Draws draws;
  return draws;
}

// Seeded from the GUID source, never from a battle's generator.
std::int32_t Draw(std::int32_t amount) {
  // The generator is seeded once, on the first draw, unless SeedAbDraws has done so already.
  Draws& draws = AbDraws();
  if (!draws.seeded) {
    const auto bytes = fw::Guid::NewGuid().bytes();
    std::uint64_t seed = 0;
    // Packs the first eight GUID bytes into one 64-bit seed, the first byte ending up highest.
    for (int i = 0; i < 8; ++i) seed = (seed << 8) | bytes[static_cast<std::size_t>(i)];
    draws.generator.seed(seed);
    draws.seeded = true;
  }
  // Both bounds are inclusive, so an amount of 3 gives 0, 1 or 2. The amount must be at least 1;
  // InitAbTests skips tests that have less.
  return std::uniform_int_distribution<std::int32_t>(0, amount - 1)(draws.generator);
}

Analytics& SDK() { return Analytics::Default(); }
net::StoredSettings& Store() { return net::AppServices::Stored(); }
DateTime Now() { return platform::engine::UtcClock::Now(); }

// A signed 32-bit number, with optional blanks around it, as the stored
// variants are written; none for anything else.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return std::nullopt;
  const auto last = text.find_last_not_of(" \t\r\n");
  text = text.substr(first, last - first + 1);
  // std::from_chars takes a minus sign but no plus, so a plus is removed first: " +7 " reads as 7.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "7a" stops before its end and gives none, and a number past 32
  // bits sets the error.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::string ValueText(const Properties& value) {
  // A string is taken as it is, because dump() would put quotes around it. A variant stored as "2"
  // and one stored as 2 therefore both read as 2.
  return value.is_string() ? value.get<std::string>() : value.dump();
}

// Whether a line would be written: the texts are built only then.
bool LogWritten() {
  const VIVereziviv* component = VIVereziviv::Instance();
  return component != nullptr && component->enableLog;
}

// The shared path of the named Track calls. The properties are the caller's by-value copy, so they
// can be filled in here and moved into the SDK.
void SendTrack(std::string_view eventName, Properties& properties, const std::optional<DateTime>& date) {
  if (properties.is_null()) properties = Properties::object();
  // Logged before the common fields go in, so the line shows what the caller passed.
  if (LogWritten()) VIVereziviv::Log("Track (" + std::string(eventName) + ")", properties);
  VIVereziviv::WrapProperties(properties);
  if (VIVereziviv::m_isFirstOpen) properties["first_open"] = true;
  if (VIVereziviv::m_isFirstActive) properties["first_active"] = true;
  if (date) {
    SDK().Track(eventName, std::move(properties), *date);
  } else {
    SDK().Track(eventName, std::move(properties));
  }
}

const char* NetworkTypeName(NetworkType type) {
  switch (type) {
    case NetworkType::DEFAULT: return "DEFAULT";
    case NetworkType::WIFI: return "WIFI";
    case NetworkType::ALL: return "ALL";
  }
  return "UNKNOWN";
}

}  // namespace

// A new component takes the default settings' "analytics" object as the
// editor's values; an unreadable one leaves every default as it was.
VIVereziviv::VIVereziviv() {
  try {
    const nlohmann::json* node = net::AppServices::DefaultSetting({"analytics"});
    if (node == nullptr) return;
    // Read into a copy and assigned only when complete: an exception halfway through would
    // otherwise leave some fields changed and others not.
    VIVerezivivSettings read = *this;
    fw::json_detail::FromJson(*node, read, fw::JsonPath("analytics"));
    static_cast<VIVerezivivSettings&>(*this) = std::move(read);
  } catch (const std::exception& e) {
    if (auto* log = fw::Log::Warn()) log->Put("VIVereziviv: the analytics settings are unreadable, the defaults stay: {0}", e.what());
  }
}

VIVereziviv::~VIVereziviv() {
  // Another component may be the current one by now; destroying this one must not unregister it.
  if (S()._instance == this) S()._instance = nullptr;
}

void VIVereziviv::Awake() {
  platform::engine::Object::KeepOnLoad(gameObject());
  // The component waking is the one its own initialisation reads.
  if (Instance() == nullptr) S()._instance = this;
  if (autoInit) Init(androidAppId);
}

VIVereziviv* VIVereziviv::Instance() {
  Wrapper& s = S();
  // The cached pointer is used while its object lives. After that the scene is searched and the
  // find is cached; with no engine or no such component the result is null, which callers have to
  // check.
  if (s._instance != nullptr && !s._instance->IsDestroyed()) return s._instance;
  s._instance = nullptr;
  if (auto* engine = platform::engine::Engine::Current()) s._instance = engine->FindObjectOfType<VIVereziviv>();
  return s._instance;
}

const std::string& VIVereziviv::AppId() { return S().AppId; }
bool VIVereziviv::IsInitialized() { return S()._initialized; }

// Starts the SDK, restores the install time, sends the launch events and sets up the A/B tests. It
// takes effect once: later calls return at once, and an empty app id leaves everything
// uninitialised, so a later call with a real id still works.
void VIVereziviv::Init(std::string_view appId) {
  Wrapper& s = S();
  if (s._initialized || appId.empty()) return;
  VIVerezivivSettings settings;
  // The component's settings are copied; with no component in the scene, the type's own defaults
  // apply.
  if (VIVereziviv* component = Instance()) settings = *component;

  if (auto* object = platform::engine::GameObject::Create("ThinkingAnalytics")) {
    object->AddComponent<platform::analytics::AnalyticsComponent>();
    platform::engine::Object::KeepOnLoad(object);
  }
  platform::analytics::Token token;
  token.appId = appId;
  token.serverUrl = settings.serverUrl;
  token.mode = settings.mode;
  token.timeZoneOffsetMinutes = platform::engine::UtcClock::LocalOffsetMinutes();
  // Encryption is switched on by the presence of a key; with none the token keeps its own
  // defaults.
  if (!settings.secretKey.empty()) {
    token.enableEncrypt = true;
    token.encryptVersion = 1;
    token.encryptPublicKey = settings.secretKey;
  }
  SDK().StartAnalytics(token);
  SDK().SetNetworkType(settings.networkType);
  SDK().EnableAutoTrack(kAutoTrackEvents);

  // Must be set before the Track calls below, which return without sending while it is false.
  s._initialized = true;
  s.AppId = appId;
  s._AppOpenTime = Now();

  net::StoredSettings& store = Store();
  if (store.HasKey(kFirstOpen)) {
    const std::optional<std::string> text = store.GetString(kFirstOpenTime);
    // A missing or malformed time gives none. The earliest date then takes its place and is
    // stored, so the next start can parse it and gets the same install time.
    const std::optional<DateTime> installed = text ? ParseTime(*text) : std::nullopt;
    if (installed) {
      s._installTime = *installed;
    } else {
      s._installTime = MinDateTime();
      store.SetString(kFirstOpenTime, FormatTime(s._installTime));
      store.Save();
    }
  } else {
    // Set before the first event goes out, since WrapProperties counts installed_days from it.
    s._installTime = Now();
    store.SetInt(kFirstOpen, 1);
    store.SetString(kFirstOpenTime, FormatTime(s._installTime));
    store.Save();
    // Raised before Track, so that the first_open event itself carries the flag, as do the later
    // events of this run while it stays up.
    m_isFirstOpen = true;
    Track("first_open");
  }
  // SetFirstOpen writes this entry; while it is absent, events are marked first_active.
  if (!store.HasKey(kFirstActive)) m_isFirstActive = true;

  Log("Init", appId);
  Track("app_launch");
  // Starts the timing for the "app_quit" event that OnQuit sends, so the two names must match.
  TimeEvent("app_quit");
  InitAbTests(false);
}

void VIVereziviv::Track(std::string_view eventName, Properties properties) {
  // Events before Init are dropped, not queued.
  if (!S()._initialized) return;
  SendTrack(eventName, properties, std::nullopt);
}

void VIVereziviv::Track(std::string_view eventName, Properties properties, DateTime date) {
  if (!S()._initialized) return;
  SendTrack(eventName, properties, date);
}

// Works on the caller's own event: the common fields are written into it, and an event that still
// carries them is refused with an exception if passed again. The first-start flags are not added
// on this path.
void VIVereziviv::Track(platform::analytics::Event& taEvent) {
  if (!S()._initialized) return;
  Log("Track (" + taEvent.name + ")", taEvent.properties);
  WrapProperties(taEvent.properties);
  SDK().Track(taEvent);
}

// Malformed JSON, a root that is no object and a name that clashes with a common field each raise
// an exception to the caller.
void VIVereziviv::TrackWithJsonData(std::string_view eventName, std::string_view strJsonData) {
  Properties properties = ParseJsonDataObjectToDictionary(nlohmann::ordered_json::parse(strJsonData));
  WrapProperties(properties);
  if (m_isFirstOpen) properties["first_open"] = true;
  if (m_isFirstActive) properties["first_active"] = true;
  SDK().Track(eventName, std::move(properties));
}

namespace {

// Deeper data than any event carries is refused rather than walked down the stack.
constexpr int kMaxJsonDepth = 256;

// Copies parsed JSON into the event's own property type, one call per nesting level. The root has
// depth 0, so a value 256 levels below it still passes and one at 257 throws.
Properties Convert(const nlohmann::ordered_json& json, int depth) {
  if (depth > kMaxJsonDepth) throw std::invalid_argument("VIVereziviv: the JSON data nests too deep");
  switch (json.type()) {
    case nlohmann::ordered_json::value_t::object: {
      Properties out = Properties::object();
      for (const auto& [key, value] : json.items()) out[key] = Convert(value, depth + 1);
      return out;
    }
    case nlohmann::ordered_json::value_t::array: {
      Properties out = Properties::array();
      for (const auto& value : json) out.push_back(Convert(value, depth + 1));
      return out;
    }
    case nlohmann::ordered_json::value_t::string: return json.get<std::string>();
    case nlohmann::ordered_json::value_t::number_integer: return json.get<std::int64_t>();
    // The parser stores integers without a minus sign as unsigned, so an ordinary 5 arrives here
    // and leaves as a signed 5. 9223372036854775808, one past the signed maximum, becomes null.
    case nlohmann::ordered_json::value_t::number_unsigned: {
      // Past the signed 64-bit range an integer is of no kind the events carry.
      const auto value = json.get<std::uint64_t>();
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return nullptr;
      return static_cast<std::int64_t>(value);
    }
    case nlohmann::ordered_json::value_t::number_float: return json.get<double>();
    case nlohmann::ordered_json::value_t::boolean: return json.get<bool>();
    default: return nullptr;
  }
}

}  // namespace

Properties VIVereziviv::ParseJsonDataObjectToDictionary(const nlohmann::ordered_json& jsonValue) {
  // Checked here because Convert takes any kind at the root, while event properties have to be a
  // map.
  if (!jsonValue.is_object()) throw std::invalid_argument("VIVereziviv: the JSON data is no object");
  return Convert(jsonValue, 0);
}

Properties VIVereziviv::ParseJsonDataObjectToArray(const nlohmann::ordered_json& jsonValue) {
  if (!jsonValue.is_array()) throw std::invalid_argument("VIVereziviv: the JSON data is no array");
  return Convert(jsonValue, 0);
}

// Texts, 32- and 64-bit integers, doubles and booleans pass; any other kind becomes none.
Properties VIVereziviv::ParseJsonDataObject(const nlohmann::ordered_json& json) { return Convert(json, 0); }

void VIVereziviv::TimeEvent(std::string_view eventName) {
  Log("TimeEvent (" + std::string(eventName) + ")");
  SDK().TimeEvent(eventName);
}

void VIVereziviv::Identify(std::string_view uniqueId) {
  if (!S()._initialized) return;
  Log("Identify", uniqueId);
  SDK().Identify(uniqueId);
}

std::string VIVereziviv::GetDistinctId() { return S()._initialized ? SDK().GetDistinctId() : std::string(); }
std::string VIVereziviv::GetDeviceId() { return S()._initialized ? SDK().GetDeviceId() : std::string(); }

void VIVereziviv::Login(std::string_view account) {
  if (!S()._initialized) return;
  Log("Login", account);
  SDK().Login(account);
  // Remembered so that OnPause calls App_Start on later resumes as well; Logout ends that.
  S()._IsHasLogin = true;
  App_Start();
}

void VIVereziviv::Logout() {
  if (!S()._initialized) return;
  Log("Logout");
  SDK().Logout();
  S()._IsHasLogin = false;
}

void VIVereziviv::Flush() {
  if (!S()._initialized) return;
  Log("Flush");
  SDK().Flush();
}

void VIVereziviv::App_Start() {
  const DateTime now = Now();
  const std::optional<std::string> text = Store().GetString(kLastCloseTime);
  // With no close time stored, or an unreadable one, the span is measured from now and comes out
  // as 0.
  const DateTime last = (text ? ParseTime(*text) : std::nullopt).value_or(now);
  Track("app_start", Properties{{"duration", SecondsPart(now - last)}});
  // App_End measures its duration from this moment, so each start opens a new span.
  S()._AppOpenTime = now;
}

void VIVereziviv::App_End() {
  const DateTime now = Now();
  Track("app_end", Properties{{"duration", SecondsPart(now - S()._AppOpenTime)}});
  Store().SetString(kLastCloseTime, FormatTime(now));
}

// Sends start and end events on changes of state only: a second pause in a row, or a second
// resume, just flushes.
void VIVereziviv::OnPause(bool paused) {
  Wrapper& s = S();
  if (!s._initialized) return;
  if (paused && s._running) {
    s._running = false;
    Track("ta_app_end");
    App_End();
  } else if (!paused && !s._running) {
    s._running = true;
    Track("ta_app_start");
    // Begins timing the end event that the next pause sends.
    TimeEvent("ta_app_end");
    if (s._IsHasLogin) App_Start();
  }
  Flush();
}

void VIVereziviv::OnQuit() {
  if (S()._initialized) Track("app_quit");
}

void VIVereziviv::SetFirstOpen(bool bFirstOpen) {
  m_isFirstOpen = bFirstOpen;
  Store().SetInt(kFirstActive, 1);
  Store().SetString(kFirstOpenTime, FormatTime(Now()));
  Store().Save();
}

// Gives each configured test a variant. A stored one is kept if it is a number within the test's
// range; otherwise, or on reset, a new one is drawn. Stored tests that are no longer configured
// stay in the store and in the user property, but GetAbVersion does not know them.
void VIVereziviv::InitAbTests(bool reset) {
  Wrapper& s = S();
  s._abVersions.clear();
  net::StoredSettings& store = Store();
  Properties source = Properties::object();
  if (const std::optional<std::string> stored = store.GetString(kAbVersions)) {
    // A store that is no object would fail every later start: draw afresh.
    Properties parsed = Properties::parse(*stored, nullptr, false);
    // The parse was told not to throw: broken text comes back as a discarded value, which fails
    // this test too.
    if (parsed.is_object()) {
      source = std::move(parsed);
    } else if (auto* log = fw::Log::Warn()) {
      log->Put("VIVereziviv: the stored ab_versions is no JSON object; every A/B test is drawn anew");
    }
  }
  std::vector<AbTest> tests;
  if (VIVereziviv* component = Instance()) tests = component->abTests;
  for (const AbTest& test : tests) {
    if (test.amount <= 0) continue;
    if (source.contains(test.name)) {
      if (reset) {
        source.erase(test.name);
      } else {
        const std::string text = ValueText(source[test.name]);
        if (const std::optional<std::int32_t> value = ParseInt32(text)) {
          // A test may have shrunk since the draw: a stored 4 no longer fits an amount of 3, and
          // falls through to a new draw without a warning.
          if (*value >= 0 && *value < test.amount) {
            s._abVersions[test.name] = *value;
            continue;
          }
        } else if (auto* log = fw::Log::Warn()) {
          log->Put("VIVereziviv: the stored variant of A/B test {0} is no number ({1}); drawn anew", test.name, text);
        }
      }
    }
    const std::int32_t variant = Draw(test.amount);
    // Written to both: source is what gets stored and reported, _abVersions is what the game asks
    // during this run.
    source[test.name] = variant;
    s._abVersions[test.name] = variant;
  }
  if (!source.empty()) {
    Properties list = Properties::array();
    // Each test becomes one text of name and variant: "MyTest" with variant 1 is sent as
    // "my_test_1".
    for (const auto& [name, value] : source.items()) list.push_back(FormatField(name + "_" + ValueText(value)));
    UserSet("ab_versions", list);
  }
  store.SetString(kAbVersions, source.dump());
}

std::int32_t VIVereziviv::GetAbVersion(std::string_view name) {
  Wrapper& s = S();
  // Before Init the answer is 0 for any name. Afterwards an unknown name throws, and so does a
  // test skipped for an amount of 0 or less.
  if (!s._initialized) return 0;
  const auto found = s._abVersions.find(name);
  if (found == s._abVersions.end()) throw std::out_of_range("AB test `" + std::string(name) + "` does not exists.");
  return found->second;
}

void VIVereziviv::ResetAbTests() {
  if (!S()._initialized) return;
  Log("ResetAbTests", "");
  InitAbTests(true);
}

// Turns a name into lower case with underscores. Each run of capitals and digits gets an
// underscore in front, repeated gaps shrink to one, and leading underscores go. "ABTest2" becomes
// "_abtest_2" and then "abtest_2"; a run of capitals stays together as one word.
std::string VIVereziviv::FormatField(std::string_view name) {
  static const fw::RegexPattern kUpper("[0-9A-Z]+");
  static const fw::RegexPattern kGaps("[ _]+");
  static const fw::RegexPattern kLeading("^_+");
  std::string text = kUpper.Replace(name, [](std::string_view run) {
    std::string lower = "_";
    for (char c : run) lower += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return lower;
  });
  text = kGaps.Replace(text, "_");
  return kLeading.Replace(text, "");
}

void VIVereziviv::Log(std::string_view action, std::string_view info) {
  VIVereziviv* component = Instance();
  if (component == nullptr || !component->enableLog) return;
  std::string line = "TGA: ";
  line += action;
  line += '\n';
  line += info;
  platform::engine::Debug::Log(line);
}

void VIVereziviv::Log(std::string_view action, const Properties& properties) {
  // The text is made only when it is written.
  VIVereziviv* component = Instance();
  if (component == nullptr || !component->enableLog) return;
  // An empty map is logged as the action alone. The explicit string_view picks the text overload,
  // which does the writing.
  if (properties.empty()) return Log(action, std::string_view());
  Log(action, properties.dump());
}

// Adds the common fields in place. Null counts as an empty map, and any other kind that is no
// object throws.
void VIVereziviv::WrapProperties(Properties& properties) {
  if (properties.is_null()) properties = Properties::object();
  if (!properties.is_object()) throw std::invalid_argument("VIVereziviv: the properties are no map");
  // All names are checked before the first is written, so a refused map has gained none of the
  // fields.
  for (std::string_view key : kCommonKeys) {
    if (properties.contains(key)) {
      throw std::invalid_argument("VIVereziviv: the properties hold \"" + std::string(key) + "\" already");
    }
  }
  // Room for the common keys and the first-start flags at once: a growing map copies its keys.
  auto& fields = properties.get_ref<Properties::object_t&>();
  fields.reserve(fields.size() + kCommonKeys.size() + 2);
  // The clock is read once, so both time fields describe the same instant, eight hours apart.
  const DateTime now = Now();
  properties["installed_days"] = DaysPart(now - S()._installTime);
  properties["event_time_utc"] = FormatTime(now);
  properties["event_time_beijing"] = FormatTime(now + hours(8));
  properties["guid"] = fw::Guid::NewGuid().ToString();
  properties["ResVersion"] = Store().GetString("ResVersion").value_or("");
}

void VIVereziviv::SetSuperProperties(const Properties& superProperties) {
  Log("SetSuperProperties", superProperties);
  SDK().SetSuperProperties(superProperties);
}

void VIVereziviv::UnsetSuperProperty(std::string_view property) {
  Log("UnsetSuperProperty", "");
  SDK().UnsetSuperProperty(property);
}

Properties VIVereziviv::GetSuperProperties() { return SDK().GetSuperProperties(); }

void VIVereziviv::ClearSuperProperties() {
  Log("ClearSuperProperties", "");
  SDK().ClearSuperProperties();
}

void VIVereziviv::UserSet(std::string_view property, const Properties& value) {
  // The inner braces make a name and value pair, and the outer ones an object holding it. With a
  // single pair of braces the JSON library would build a two-element array.
  UserSet(Properties{{std::string(property), value}});
}
void VIVereziviv::UserSet(const Properties& properties) {
  Log("UserSet", properties);
  SDK().UserSet(properties);
}
void VIVereziviv::UserSet(const Properties& properties, DateTime dateTime) {
  Log("UserSet", properties);
  SDK().UserSet(properties, dateTime);
}

void VIVereziviv::UserUnset(std::string_view property) { UserUnset(std::vector<std::string>{std::string(property)}); }
void VIVereziviv::UserUnset(const std::vector<std::string>& properties) {
  // The list of names becomes a JSON array for the log line; the SDK gets the vector itself.
  Log("UserUnset", Properties(properties));
  SDK().UserUnset(properties);
}
void VIVereziviv::UserUnset(const std::vector<std::string>& properties, DateTime dateTime) {
  Log("UserUnset", Properties(properties));
  SDK().UserUnset(properties, dateTime);
}

void VIVereziviv::UserSetOnce(const Properties& properties) {
  Log("UserSetOnce", properties);
  SDK().UserSetOnce(properties);
}
void VIVereziviv::UserSetOnce(const Properties& properties, DateTime dateTime) {
  Log("UserSetOnce", properties);
  SDK().UserSetOnce(properties, dateTime);
}

void VIVereziviv::UserAdd(std::string_view property, const Properties& value) {
  UserAdd(Properties{{std::string(property), value}});
}
void VIVereziviv::UserAdd(const Properties& properties) {
  Log("UserAdd", properties);
  SDK().UserAdd(properties);
}
void VIVereziviv::UserAdd(const Properties& properties, DateTime dateTime) {
  Log("UserAdd", properties);
  SDK().UserAdd(properties, dateTime);
}

void VIVereziviv::UserAppend(std::string_view property, const Properties& value) {
  UserAppend(Properties{{std::string(property), value}});
}
void VIVereziviv::UserAppend(const Properties& properties) {
  Log("UserAppend", properties);
  SDK().UserAppend(properties);
}
void VIVereziviv::UserAppend(const Properties& properties, DateTime dateTime) {
  Log("UserAppend", properties);
  SDK().UserAppend(properties, dateTime);
}

void VIVereziviv::UserDelete() {
  Log("UserDelete", "");
  SDK().UserDelete();
}
void VIVereziviv::UserDelete(DateTime dateTime) {
  Log("UserDelete", "");
  SDK().UserDelete(dateTime);
}

void VIVereziviv::SetNetworkType(NetworkType type) {
  Log("SetNetworkType", NetworkTypeName(type));
  SDK().SetNetworkType(type);
}

void VIVereziviv::SetDynamicSuperProperties(std::function<Properties()> dynamicSuperProperties) {
  // The function is called once here for the log text, so it must be ready to run when it is
  // registered. This has to come before the move below, which empties it. An empty function is
  // logged as an empty map.
  Log("SetDynamicSuperProperties", dynamicSuperProperties ? dynamicSuperProperties() : Properties::object());
  SDK().SetDynamicSuperProperties(std::move(dynamicSuperProperties));
}

void VIVereziviv::OptOutTracking() {
  Log("OptOutTracking", "");
  SDK().OptOutTracking();
}

void VIVereziviv::OptOutTrackingAndDeleteUser() {
  Log("OptOutTrackingAndDeleteUser", "");
  SDK().OptOutTrackingAndDeleteUser();
}

void VIVereziviv::OptInTracking() {
  Log("OptInTracking", "");
  SDK().OptInTracking();
}

void VIVereziviv::EnableTracking(bool enabled) {
  Log("EnableTracking", enabled ? "True" : "False");
  SDK().EnableTracking(enabled);
}

void VIVereziviv::CalibrateTime(std::int64_t timestamp) { SDK().CalibrateTime(timestamp); }
void VIVereziviv::CalibrateTimeWithNtp(std::string_view ntpServer) { SDK().CalibrateTimeWithNtp(ntpServer); }

std::string VIVereziviv::FormatTime(DateTime time) {
  // Rounds down to the day even before 1970, so the remainder below is never negative and lies
  // between 0 and 86399999.
  const auto day = floor<days>(time);
  const year_month_day date(day);
  const long long ms = (time - day).count();
  // Written digit by digit: every event carries two of these.
  std::string text = "0000-00-00 00:00:00.000";
  const auto put = [&text](std::size_t at, long long value, int digits) {
    // Fills from the last digit backwards, which pads with zeros: 3 in two digits becomes "03".
    for (int i = digits - 1; i >= 0; --i, value /= 10) text[at + static_cast<std::size_t>(i)] = char('0' + value % 10);
  };
  const int year = static_cast<int>(date.year());
  if (year < 1 || year > 9999) return std::to_string(year) + text.substr(4);  // outside the form's years
  put(0, year, 4);
  put(5, static_cast<unsigned>(date.month()), 2);
  put(8, static_cast<unsigned>(date.day()), 2);
  // Each part is cut from the milliseconds of the day: 45296789 gives 12, 34, 56 and 789, written
  // as 12:34:56.789.
  put(11, ms / 3600000, 2);
  put(14, ms / 60000 % 60, 2);
  put(17, ms / 1000 % 60, 2);
  put(20, ms % 1000, 3);
  return text;
}

// Reads back what FormatTime writes for years 1 to 9999. Anything else gives none instead of an
// exception, so callers can fall back on a default.
std::optional<DateTime> VIVereziviv::ParseTime(std::string_view text) {
  // "yyyy-MM-dd HH:mm:ss.fff", digits where the form has letters.
  static constexpr std::string_view kShape = "dddd-dd-dd dd:dd:dd.ddd";
  if (text.size() != kShape.size()) return std::nullopt;
  for (std::size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // Where the shape has a 'd' any digit will do; elsewhere the character must be the very same.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value * 10 + (text[at + i] - '0');
    return value;
  };
  const year_month_day date{year(number(0, 4)), month(static_cast<unsigned>(number(5, 2))),
                            day(static_cast<unsigned>(number(8, 2)))};
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2), milli = number(20, 3);
  // The shape alone would let through 2023-02-30 or 24:00:00. Milliseconds need no test, as three
  // digits cannot exceed 999.
  if (number(0, 4) < 1 || !date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  return DateTime(sys_days(date)) + hours(hour) + minutes(minute) + seconds(second) + milliseconds(milli);
}

// Formats as "0001-01-01 00:00:00.000", the earliest year that ParseTime accepts, so it survives
// being stored and read again.
DateTime VIVereziviv::MinDateTime() { return DateTime(sys_days(year(1) / January / 1)); }

std::int32_t VIVereziviv::DaysPart(milliseconds span) {
  // Counts full 24-hour spans, not calendar dates: 47 hours give 1. The division rounds towards
  // zero, so an hour backwards gives 0.
  return static_cast<std::int32_t>(span.count() / (24LL * 3600 * 1000));
}

std::int32_t VIVereziviv::SecondsPart(milliseconds span) {
  // The seconds field of the span, not its total length: 125000 ms are 2 minutes and 5 seconds and
  // give 5.
  return static_cast<std::int32_t>(span.count() / 1000 % 60);
}

// A fixed seed makes the draws repeatable within one build; marking it as seeded keeps Draw from
// replacing it with a GUID.
void VIVereziviv::SeedAbDraws(std::uint64_t seed) {
  AbDraws().generator.seed(seed);
  AbDraws().seeded = true;
}

// Returns the in-memory state to that of a fresh process. The stored settings are untouched, so
// the next Init still finds the earlier install time and variants.
void VIVereziviv::Reset() {
  S() = Wrapper{};
  m_isFirstOpen = false;
  m_isFirstActive = false;
  AbDraws().seeded = false;
}

void TGASample::Start() {
  // A sample without its test configured must not take the frame down.
  try {
    VIVereziviv::Track("event_name", Properties{{"key", "value"}});
    const auto show = [] {
      platform::engine::Debug::Log("ABTest Version: " + std::to_string(VIVereziviv::GetAbVersion("test")));
    };
    show();
    // The second show may print the same number, since a new draw can land on the old variant.
    VIVereziviv::ResetAbTests();
    show();
  } catch (const std::exception& e) {
    platform::engine::Debug::LogError(std::string("TGASample: ") + e.what());
  }
}

}  // namespace VTG
