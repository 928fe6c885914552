/*
 * Drives the static interface of VIVereziviv over settings held in memory and a clock the test
 * moves, then reads what reached the analytics SDK from the call list behind Analytics::Default().
 * The fixture rebuilds the shared global state (wrapper, recorded calls, installed services, UTC
 * clock, draw seed) around its tests. A test usually writes stored values first, calls Init, and
 * then looks at the recorded calls or the store, because Init is what reads the store and sends
 * the opening calls. Calling Reset and Init again over the same store plays a second start. The
 * tests outside the fixture check pure text and time conversions or install their own services.
 */
#include "net/VIVereziviv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/AppServices.h"
#include "net/NetLua.h"
#include "platform/lua/LuaEnv.h"
#include "platform/analytics/Analytics.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using namespace std::chrono;
using platform::analytics::Analytics;
using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::UtcClock;
using platform::engine::VirtualClock;
using VTG::DateTime;
using VTG::Properties;
using VTG::VIVereziviv;

// sys_days gives midnight of the date with no time zone, and the rest is added as durations, so
// the result reads as UTC. At(2024, 3, 1, 9, 0, 0, 250) is 09:00:00.250 on 1 March. The date must
// exist; the hour, minute and second are not checked.
DateTime At(int y, unsigned m, unsigned d, int h, int min, int s, int ms = 0) {
  return DateTime(sys_days(year(y) / month(m) / day(d))) + hours(h) + minutes(min) + seconds(s) + milliseconds(ms);
}

// An engine, one wrapper component (logging off, one test of two variants),
// the wrapper's stored settings in memory and its clock in the test's hand.
class AnalyticsWrapperTest : public ::testing::Test {
 protected:
  // Services are installed before the component is made, because a new component takes its default
  // settings from them. GetDefaultSetting stays unset here, so the log switch and the test list
  // are set by hand afterwards.
  void SetUp() override {
    VIVereziviv::Reset();
    Analytics::Default().Reset();
    store = std::make_shared<net::MemorySettings>();
    net::AppServices services;
    services.Settings = store;
    net::AppServices::Install(services);
    now = At(2024, 3, 1, 10, 0, 0);
    // The lambda reads the member at each call, so a plain `now += ...` in a test moves the
    // wrapper's clock at once. It holds this, which is why TearDown has to take it out again.
    UtcClock::Set([this] { return now; });
    // A fixed seed makes the drawn variants repeat from run to run. The tests still check ranges
    // rather than exact draws, so they do not depend on the generator.
    VIVereziviv::SeedAbDraws(7);
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>());
    component = GameObject::Create("Analytics")->AddComponent<VIVereziviv>();
    component->enableLog = false;
    component->abTests = {{"test", 2}};
  }
  // The engine goes first and takes the component with it, while the clock and the services are
  // still in place. From here on the raw `component` pointer must not be used.
  void TearDown() override {
    engine.reset();
    UtcClock::Set(nullptr);
    net::AppServices::Install({});
    VIVereziviv::Reset();
  }

  // Copies the matching calls in the order they were recorded, so the result stays usable after a
  // test clears the recorder.
  static std::vector<Properties> Calls(std::string_view name) {
    std::vector<Properties> out;
    for (const auto& call : Analytics::Default().Calls().Calls()) {
      if (call["call"] == name) out.push_back(call);
    }
    return out;
  }
  // The loop runs on after a match, so the newest one wins. With no match the result is null, and
  // contains() on a null value is false: a check that a key is absent says something only when the
  // event is known to have been tracked.
  static Properties LastTrack(std::string_view event) {
    Properties found;
    for (const auto& call : Calls("Track")) {
      if (call["event"] == event) found = call;
    }
    return found;
  }
  // Calls that carry an event are listed by its name, the others by the name of the call. A Track
  // and a TimeEvent of the same event therefore look alike in this list.
  static std::vector<std::string> Names(const std::vector<Properties>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls) out.push_back(c.contains("event") ? c["event"].get<std::string>() : c["call"].get<std::string>());
    return out;
  }

  DateTime now;
  std::shared_ptr<net::MemorySettings> store;
  std::unique_ptr<Engine> engine;
  VIVereziviv* component = nullptr;
};

TEST_F(AnalyticsWrapperTest, TheFirstStartStoresTheInstallThenTracksInOrder) {
  VIVereziviv::Init("app");
  EXPECT_EQ(store->GetInt("first_open", 0), 1);
  EXPECT_EQ(store->GetString("first_open_time"), "2024-03-01 10:00:00.000");
  EXPECT_GE(store->saves, 1);
  std::vector<std::string> order;
  // The complete list is compared, so an added, missing or moved SDK call fails the test. Calls
  // with an event are written as "Track first_open", the others by name alone.
  for (const auto& call : Analytics::Default().Calls().Calls()) {
    order.push_back(call["call"].get<std::string>() + (call.contains("event") ? " " + call["event"].get<std::string>() : ""));
  }
  EXPECT_EQ(order, (std::vector<std::string>{"StartAnalytics", "SetNetworkType", "EnableAutoTrack",
                                             "Track first_open", "Track app_launch", "TimeEvent app_quit",
                                             "UserSet"}));
  // first_open is sent without first_active, and app_launch, which follows it, carries both flags.
  // The second flag must therefore not be added to the common properties before the first event
  // has gone out.
  const Properties firstOpen = LastTrack("first_open")["properties"];
  EXPECT_EQ(firstOpen["first_open"], true);
  EXPECT_FALSE(firstOpen.contains("first_active"));
  const Properties launch = LastTrack("app_launch")["properties"];
  EXPECT_EQ(launch["first_open"], true);
  EXPECT_EQ(launch["first_active"], true);
  EXPECT_EQ(Calls("EnableAutoTrack")[0]["events"], 51);
  EXPECT_EQ(VIVereziviv::AppId(), "app");
  VIVereziviv::Init("other");  // a second Init is ignored
  EXPECT_EQ(VIVereziviv::AppId(), "app");
}

// Clearing first_open takes effect on the next event of the same run, while first_active stays
// until the run ends.
TEST_F(AnalyticsWrapperTest, AfterSetFirstOpenTheRunKeepsFirstActiveAndTheNextStartCarriesNeither) {
  VIVereziviv::Init("app");
  VIVereziviv::SetFirstOpen(false);
  VIVereziviv::Track("later");
  EXPECT_FALSE(LastTrack("later")["properties"].contains("first_open"));
  EXPECT_EQ(LastTrack("later")["properties"]["first_active"], true);

  // Reset drops the wrapper's state but not the store, and the clock has not moved, so the second
  // Init finds the first start already recorded and adds neither flag.
  VIVereziviv::Reset();  // the next start, over the same store
  VIVereziviv::Init("app");
  const Properties launch = LastTrack("app_launch")["properties"];
  EXPECT_FALSE(launch.contains("first_open"));
  EXPECT_FALSE(launch.contains("first_active"));
}

TEST_F(AnalyticsWrapperTest, CommonPropertiesFollowTheCallersInOrderAndBeijingCrossesMidnight) {
  now = At(2024, 12, 31, 20, 30, 5, 7);
  // first_open is already 1, so the first_open key is missing from the list below. first_active is
  // still there, which shows that it does not depend on first_open alone.
  store->SetInt("first_open", 1);
  store->SetString("first_open_time", "2024-12-29 21:00:00.000");
  store->SetString("ResVersion", "1.2.3");
  VIVereziviv::Init("app");
  VIVereziviv::Track("e", Properties{{"a", 1}, {"b", "x"}, {"c", true}});
  const Properties p = LastTrack("e")["properties"];
  std::vector<std::string> keys;
  for (const auto& [key, value] : p.items()) keys.push_back(key);
  // The caller's keys come first in the order given, then the common ones. The comparison is of an
  // ordered list, so moving a common property in the wrapper fails here.
  EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "installed_days", "event_time_utc", "event_time_beijing",
                                            "guid", "ResVersion", "first_active"}));
  EXPECT_EQ(p["installed_days"], 1);  // 1 day 23.5 h: whole days
  EXPECT_EQ(p["event_time_utc"], "2024-12-31 20:30:05.007");
  // Beijing is eight hours ahead of UTC: 20:30:05.007 plus 8 h is 04:30:05.007 on the next day,
  // which here is also the next month and year.
  EXPECT_EQ(p["event_time_beijing"], "2025-01-01 04:30:05.007");
  EXPECT_EQ(p["ResVersion"], "1.2.3");
  // The value is not known in advance, so its length is checked: a GUID written with hyphens has
  // 32 hex digits and 4 hyphens.
  EXPECT_EQ(p["guid"].get<std::string>().size(), 36u);
}

TEST_F(AnalyticsWrapperTest, AMapHoldingACommonKeyIsRefusedWhole) {
  VIVereziviv::Init("app");
  // Counted after Init, which tracks events of its own. An equal count afterwards shows that the
  // refused event was not sent in part or without the clashing key.
  const std::size_t before = Calls("Track").size();
  EXPECT_THROW(VIVereziviv::Track("e", Properties{{"guid", "mine"}}), std::invalid_argument);
  EXPECT_EQ(Calls("Track").size(), before);
}

TEST_F(AnalyticsWrapperTest, AnUnreadableInstallTimeBecomesTheSmallestDateAndIsStored) {
  store->SetInt("first_open", 1);
  store->SetString("first_open_time", "yesterday");
  VIVereziviv::Init("app");
  // The replacement is written back, so later starts read a valid date instead of meeting the
  // unreadable text again. One save covers what this Init stored.
  EXPECT_EQ(store->GetString("first_open_time"), "0001-01-01 00:00:00.000");
  EXPECT_EQ(store->saves, 1);
  // The expected number comes from the wrapper's own DaysPart, so the test follows `now` if SetUp
  // changes it.
  EXPECT_EQ(LastTrack("app_launch")["properties"]["installed_days"],
            VIVereziviv::DaysPart(now - VIVereziviv::MinDateTime()));
}

// "duration" is the seconds field of the span, not its total: 90 s is 1 min 30 s and gives 30, and
// 61 s gives 1. "#duration", checked in the tests below, is the total in seconds.
TEST_F(AnalyticsWrapperTest, DurationsAreTheSecondsPartOfTheSpan) {
  store->SetString("last_close_time", VIVereziviv::FormatTime(now - seconds(90)));
  VIVereziviv::Init("app");
  VIVereziviv::App_Start();
  EXPECT_EQ(LastTrack("app_start")["properties"]["duration"], 30);
  now += seconds(61);
  VIVereziviv::App_End();
  EXPECT_EQ(LastTrack("app_end")["properties"]["duration"], 1);
  // App_End stores the closing time that the next App_Start measures from, in the form FormatTime
  // writes.
  EXPECT_EQ(store->GetString("last_close_time"), VIVereziviv::FormatTime(now));
  store->SetString("last_close_time", "not a time");  // read as now: no time passed
  VIVereziviv::App_Start();
  EXPECT_EQ(LastTrack("app_start")["properties"]["duration"], 0);
}

// OnPause(false) is a resume and OnPause(true) a pause. The exact lists show that the flush comes
// last, after the events it has to send.
TEST_F(AnalyticsWrapperTest, PauseResumeAndQuitOpenAndCloseAPeriodAndFlush) {
  VIVereziviv::OnPause(false);  // before Init: nothing
  EXPECT_TRUE(Analytics::Default().Calls().Calls().empty());
  VIVereziviv::Init("app");
  VIVereziviv::Login("player");  // App_Start on login
  // Init and Login have recorded calls by now; clearing them lets the comparison below cover the
  // resume alone.
  Analytics::Default().Calls().Clear();
  VIVereziviv::OnPause(false);
  EXPECT_EQ(Names(Analytics::Default().Calls().Calls()),
            (std::vector<std::string>{"ta_app_start", "ta_app_end", "app_start", "Flush"}));
  Analytics::Default().Calls().Clear();
  now += seconds(3);
  VIVereziviv::OnPause(true);
  EXPECT_EQ(Names(Analytics::Default().Calls().Calls()), (std::vector<std::string>{"ta_app_end", "app_end", "Flush"}));
  // The timer of ta_app_end was running before the clock moved, so the SDK duration is the full 3
  // s, a floating-point number. The wrapper's own "duration" in the next line is an integer.
  EXPECT_EQ(LastTrack("ta_app_end")["properties"]["#duration"], 3.0);
  EXPECT_EQ(LastTrack("app_end")["properties"]["duration"], 3);
  Analytics::Default().Calls().Clear();
  VIVereziviv::OnPause(true);  // not running: only the flush
  EXPECT_EQ(Names(Analytics::Default().Calls().Calls()), (std::vector<std::string>{"Flush"}));
  VIVereziviv::OnQuit();
  // The timer behind this duration was started by the TimeEvent for app_quit that Init sends.
  EXPECT_TRUE(LastTrack("app_quit")["properties"].contains("#duration"));
}

// A timer serves one Track: the first one takes it and reports 2500 ms as 2.5, and the second
// finds none and has no duration key.
TEST_F(AnalyticsWrapperTest, ATimedEventCarriesItsDurationAtItsNextTrack) {
  VIVereziviv::Init("app");
  VIVereziviv::TimeEvent("level");
  now += milliseconds(2500);
  VIVereziviv::Track("level");
  EXPECT_EQ(LastTrack("level")["properties"]["#duration"], 2.5);
  VIVereziviv::Track("level");
  EXPECT_FALSE(LastTrack("level")["properties"].contains("#duration"));
}

TEST(AnalyticsFormatField, RunsItsThreeReplacements) {
  // The rows fix the edge cases: a run of capitals stays together ("TestAB 2" gives "test_ab_2"),
  // spaces become underscores, runs of underscores shrink to one, and a leading underscore goes
  // while a trailing one stays. Names already in the target form come back unchanged.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"TestAB 2", "test_ab_2"}, {"Ver_1", "ver_1"}, {"abc", "abc"},
      {"__A  B__", "a_b_"},      {"test_1", "test_1"}, {"", ""},
  };
  for (const auto& [in, out] : rows) EXPECT_EQ(VIVereziviv::FormatField(in), out) << in;
}

TEST(AnalyticsTimeFormat, WritesAndReadsTheFormBack) {
  EXPECT_EQ(VIVereziviv::FormatTime(At(2024, 2, 29, 23, 59, 59, 999)), "2024-02-29 23:59:59.999");
  EXPECT_EQ(VIVereziviv::FormatTime(VIVereziviv::MinDateTime()), "0001-01-01 00:00:00.000");
  EXPECT_EQ(VIVereziviv::ParseTime("2024-02-29 23:59:59.999"), At(2024, 2, 29, 23, 59, 59, 999));
  // Each text breaks one rule: 29 February in a common year, hour 24, a T between date and time,
  // year 0, a one-digit month, no text, and a fourth fraction digit. The reader accepts the exact
  // form FormatTime writes and nothing looser.
  for (const char* bad : {"2023-02-29 00:00:00.000", "2024-01-01 24:00:00.000", "2024-01-01T00:00:00.000",
                          "0000-01-01 00:00:00.000", "2024-1-01 00:00:00.000", "", "2024-01-01 00:00:00.0000"}) {
    EXPECT_FALSE(VIVereziviv::ParseTime(bad)) << bad;
  }
  // -61.5 s cut toward zero is -61 s, that is -1 min and -1 s. In the same way -36 h is -1 day,
  // where rounding down would give -2.
  EXPECT_EQ(VIVereziviv::SecondsPart(-milliseconds(61500)), -1);  // toward zero
  EXPECT_EQ(VIVereziviv::DaysPart(-hours(36)), -1);
}

TEST_F(AnalyticsWrapperTest, VariantsAreKeptDrawnAndListed) {
  // One stored text for "ab_versions" with the outcome expected of it. `kept` is text so that one
  // field can hold both a variant and "none expected"; a drawn variant is checked by range.
  struct Row {
    const char* what;
    const char* stored;  // null: nothing stored
    std::vector<VTG::AbTest> tests;
    bool reset;
    const char* kept;     // the variant of "t" when kept, null when drawn
    bool warned;
  };
  // Valid variants run from 0 to amount - 1, so a stored 3 with amount 3 is out of range and is
  // replaced without a warning. Warnings belong to values that cannot be read as a whole number
  // and to a store that is not a JSON object.
  const std::vector<Row> rows = {
      {"a stored variant in range is kept", R"({"t":1})", {{"t", 3}}, false, "1", false},
      {"a stored text number is kept", R"({"t":"2"})", {{"t", 3}}, false, "2", false},
      {"3 of 3 is drawn anew", R"({"t":3})", {{"t", 3}}, false, nullptr, false},
      {"reset draws anew", R"({"t":1})", {{"t", 3}}, true, nullptr, false},
      {"an unparsable value is drawn anew, with a warning", R"({"t":"x1"})", {{"t", 3}}, false, nullptr, true},
      {"a fraction is no number", R"({"t":1.5})", {{"t", 3}}, false, nullptr, true},
      {"a store that is no object is drawn anew, with a warning", "[1,2]", {{"t", 3}}, false, nullptr, true},
      {"a store that is no JSON", "{", {{"t", 3}}, false, nullptr, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The engine and component are shared by the rows, so the wrapper, the seed and the store are
    // renewed by hand. Otherwise a variant from one row would count as stored in the next.
    VIVereziviv::Reset();
    VIVereziviv::SeedAbDraws(3);
    store = std::make_shared<net::MemorySettings>();
    net::AppServices services;
    services.Settings = store;
    net::AppServices::Install(services);
    if (row.stored) store->SetString("ab_versions", row.stored);
    // Set before Init, since the variants are settled there from the component's list and the
    // store.
    component->abTests = row.tests;
    LogCapture log;
    VIVereziviv::Init("app");
    if (row.reset) VIVereziviv::ResetAbTests();
    const std::int32_t variant = VIVereziviv::GetAbVersion("t");
    EXPECT_GE(variant, 0);
    EXPECT_LT(variant, 3);
    // A fresh draw may land on the stored number by chance, so a drawn row must not claim that the
    // variant changed.
    if (row.kept) {
      EXPECT_EQ(std::to_string(variant), row.kept);
    }
    const Properties saved = Properties::parse(*store->GetString("ab_versions"));
    // A kept variant may be stored as text and a drawn one as a number, so both are brought to
    // text before comparing.
    EXPECT_EQ(saved["t"].is_string() ? saved["t"].get<std::string>() : saved["t"].dump(), std::to_string(variant));
    bool warned = false;
    // The warning may name the whole store or the single test, and either counts.
    for (const auto& e : log.Entries()) warned = warned || e.message.find("ab_versions") != std::string::npos ||
                                                  e.message.find("A/B test t") != std::string::npos;
    EXPECT_EQ(warned, row.warned);
  }
}

// A test that is stored but no longer configured is still reported to the user profile, as
// "old_4". An amount of 0 leaves no variant to draw, so "none" is missing from the list and asking
// for it throws.
TEST_F(AnalyticsWrapperTest, UnconfiguredTestsStayListedAndAmountZeroGetsNoVariant) {
  store->SetString("ab_versions", R"({"old":4})");
  component->abTests = {{"none", 0}, {"test", 2}};
  VIVereziviv::Init("app");
  EXPECT_THROW(VIVereziviv::GetAbVersion("none"), std::out_of_range);
  const Properties userSet = Calls("UserSet").back()["properties"]["ab_versions"];
  // ASSERT rather than EXPECT, because the next lines index into the list.
  ASSERT_EQ(userSet.size(), 2u);
  EXPECT_EQ(userSet[0], "old_4");
  EXPECT_EQ(userSet[1], "test_" + std::to_string(VIVereziviv::GetAbVersion("test")));
}

TEST_F(AnalyticsWrapperTest, GetAbVersionIsZeroBeforeInitAndRaisesForAnUnknownTest) {
  EXPECT_EQ(VIVereziviv::GetAbVersion("test"), 0);
  VIVereziviv::Init("app");
  // The message is compared letter for letter, so its wording is part of what callers may rely on.
  try {
    VIVereziviv::GetAbVersion("nope");
    FAIL();
  } catch (const std::out_of_range& e) {
    EXPECT_STREQ(e.what(), "AB test `nope` does not exists.");
  }
}

TEST_F(AnalyticsWrapperTest, TrackWithJsonDataConvertsEachKindAndSkipsTheChecks) {
  // The kinds are chosen at their limits: l does not fit 32 bits, and u is 2^64 - 1, above the
  // signed maximum of 2^63 - 1, and becomes null instead of wrapping to a negative number. The
  // nested object keeps z before a.
  VIVereziviv::TrackWithJsonData("j", R"({"s":"t","i":-2,"l":5000000000,"d":1.5,"b":false,"n":null,
      "u":18446744073709551615,"o":{"z":1,"a":[1,"x"]}})");  // not initialised: still sent
  const Properties p = LastTrack("j")["properties"];
  EXPECT_EQ(p["s"], "t");
  EXPECT_EQ(p["i"], -2);
  EXPECT_EQ(p["l"], 5000000000LL);
  EXPECT_EQ(p["d"], 1.5);
  EXPECT_EQ(p["b"], false);
  EXPECT_TRUE(p["n"].is_null());
  EXPECT_TRUE(p["u"].is_null());  // past the signed 64-bit range
  EXPECT_EQ(p["o"].dump(), R"({"z":1,"a":[1,"x"]})");
  // "[1]" is valid JSON but not an object, so the wrapper refuses it by its own type. "{" fails in
  // parsing, and there the exception type is left open.
  EXPECT_THROW(VIVereziviv::TrackWithJsonData("j", "[1]"), std::invalid_argument);
  EXPECT_ANY_THROW(VIVereziviv::TrackWithJsonData("j", "{"));
}

TEST_F(AnalyticsWrapperTest, ForwardersLogTheirLabelAndDetail) {
  component->enableLog = true;
  // A forwarder, the log line it writes and the SDK call it makes. The line is "TGA: ", the label,
  // a line break and the detail; the break stays when the detail is empty.
  struct Row {
    std::function<void()> call;
    const char* line;  // null: no line
    const char* sdkCall;
  };
  const std::vector<Row> rows = {
      {[] { VIVereziviv::SetSuperProperties(Properties{{"a", 1}}); }, "TGA: SetSuperProperties\n{\"a\":1}",
       "SetSuperProperties"},
      {[] { VIVereziviv::UnsetSuperProperty("a"); }, "TGA: UnsetSuperProperty\n", "UnsetSuperProperty"},
      {[] { VIVereziviv::ClearSuperProperties(); }, "TGA: ClearSuperProperties\n", "ClearSuperProperties"},
      {[] { VIVereziviv::UserSet("k", 2); }, "TGA: UserSet\n{\"k\":2}", "UserSet"},
      {[] { VIVereziviv::UserUnset(std::vector<std::string>{"k", "j"}); }, "TGA: UserUnset\n[\"k\",\"j\"]",
       "UserUnset"},
      {[] { VIVereziviv::UserSetOnce(Properties{{"o", true}}); }, "TGA: UserSetOnce\n{\"o\":true}", "UserSetOnce"},
      {[] { VIVereziviv::UserAdd("n", 3); }, "TGA: UserAdd\n{\"n\":3}", "UserAdd"},
      {[] { VIVereziviv::UserAppend("l", Properties::array({1})); }, "TGA: UserAppend\n{\"l\":[1]}", "UserAppend"},
      {[] { VIVereziviv::UserDelete(); }, "TGA: UserDelete\n", "UserDelete"},
      {[] { VIVereziviv::SetNetworkType(VTG::NetworkType::WIFI); }, "TGA: SetNetworkType\nWIFI", "SetNetworkType"},
      {[] { VIVereziviv::SetDynamicSuperProperties([] { return Properties{{"dyn", 1}}; }); },
       "TGA: SetDynamicSuperProperties\n{\"dyn\":1}", "SetDynamicSuperProperties"},
      {[] { VIVereziviv::OptOutTracking(); }, "TGA: OptOutTracking\n", "OptOutTracking"},
      {[] { VIVereziviv::OptOutTrackingAndDeleteUser(); }, "TGA: OptOutTrackingAndDeleteUser\n",
       "OptOutTrackingAndDeleteUser"},
      {[] { VIVereziviv::OptInTracking(); }, "TGA: OptInTracking\n", "OptInTracking"},
      {[] { VIVereziviv::EnableTracking(false); }, "TGA: EnableTracking\nFalse", "EnableTracking"},
      {[] { VIVereziviv::CalibrateTime(5); }, nullptr, "CalibrateTime"},
      {[] { VIVereziviv::CalibrateTimeWithNtp("ntp"); }, nullptr, "CalibrateTimeWithNtp"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sdkCall);
    LogCapture log;
    // Cleared before each row so that the size check below proves exactly one SDK call per
    // forwarder. Init is not called in this test, so these forwarders must work without it.
    Analytics::Default().Calls().Clear();
    row.call();
    const auto entries = log.Entries();
    if (row.line) {
      ASSERT_EQ(entries.size(), 1u);
      EXPECT_EQ(entries[0].message, row.line);
    } else {
      EXPECT_TRUE(entries.empty());
    }
    const auto calls = Analytics::Default().Calls().Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0]["call"], row.sdkCall);
  }
}

// Of the three calls just the middle one may write. The last runs after the engine has taken the
// component away, so Log has to look the component up afresh and accept finding none.
TEST_F(AnalyticsWrapperTest, LogWritesNothingWhenSwitchedOffOrWithoutAComponent) {
  LogCapture log;
  VIVereziviv::Log("off", "x");
  component->enableLog = true;
  VIVereziviv::Log("on", "x");
  engine.reset();
  VIVereziviv::Log("gone", "x");
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].message, "TGA: on\nx");
}

TEST(AnalyticsSettings, ANewComponentTakesTheDefaultSettingsAndABadOneKeepsTheDefaults) {
  VIVereziviv::Reset();
  // The innermost pairs form an object and the braces around them an array, so abTests is a list
  // with one test.
  nlohmann::json settings = {{"androidAppId", "id"}, {"autoInit", false}, {"networkType", 2},
                             {"abTests", {{{"name", "t"}, {"amount", 2}}}}};
  net::AppServices services;
  // The callback hands out a pointer to the local `settings`, so assigning to it later changes
  // what the next component reads. The services must be taken out before the variable goes.
  services.GetDefaultSetting = [&settings](net::AppServices::KeyPath) { return &settings; };
  net::AppServices::Install(services);
  Engine engine(std::make_unique<VirtualClock>());
  auto* good = GameObject::Create("A")->AddComponent<VIVereziviv>();
  EXPECT_EQ(good->androidAppId, "id");
  EXPECT_FALSE(good->autoInit);
  EXPECT_EQ(good->networkType, VTG::NetworkType::WIFI);
  ASSERT_EQ(good->abTests.size(), 1u);
  EXPECT_FALSE(VIVereziviv::IsInitialized());

  // A number where text is expected makes the second component fall back to its defaults, with one
  // message that names the path of the bad value.
  settings = {{"androidAppId", 5}};
  LogCapture log;
  auto* bad = GameObject::Create("B")->AddComponent<VIVereziviv>();
  EXPECT_EQ(bad->androidAppId, "");
  EXPECT_TRUE(bad->autoInit);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("analytics.androidAppId"), std::string::npos);
  net::AppServices::Install({});
}

TEST_F(AnalyticsWrapperTest, TheScriptsTrackWithTablesInKeyOrderAndReadTheSettings) {
  auto env = platform::lua::LuaEnv::Create();
  net::RegisterPlatformServicesLua(*env);
  // The script runs as one piece, so ok() also proves that no call outside pcall raised an error.
  // `first` is read before m_isFirstOpen is set to false, so it still holds the value of a first
  // start.
  ASSERT_TRUE(env->DoString(R"(
    local A = net.VIVereziviv
    A.Instance.abTests = { { name = "test", amount = 3 } }
    A.Init("lua-app")
    A.Track("lua_event", { z = 1, a = "x", m = { 3, 2 }, f = 1.5, b = true }, "2024-03-01 09:00:00.250")
    appId, first, amount = A.AppId, A.m_isFirstOpen, A.Instance.abTests[1].amount
    A.m_isFirstOpen = false
    A.UserSet({ k = 1 }, "2024-03-01 09:00:00.000")
    A.UserSet("single", 2)
    ok = pcall(A.Track, "bad", { guid = "mine" })
    variant = A.GetAbVersion("test")
  )").ok());
  EXPECT_EQ(env->GetGlobal<std::string>("appId").value(), "lua-app");
  EXPECT_TRUE(env->GetGlobal<bool>("first").value());
  EXPECT_EQ(env->GetGlobal<int>("amount").value(), 3);
  EXPECT_FALSE(VIVereziviv::m_isFirstOpen);
  EXPECT_FALSE(env->GetGlobal<bool>("ok").value());
  const Properties track = LastTrack("lua_event");
  // Lua gives no order for table keys, so the binding sorts them: a, b, f, m, z. The first 42
  // characters are exactly these five with the comma after them; the common properties follow.
  EXPECT_EQ(track["properties"].dump().substr(0, 42), R"({"a":"x","b":true,"f":1.5,"m":[3,2],"z":1,)");
  EXPECT_EQ(track["time"], At(2024, 3, 1, 9, 0, 0, 250).time_since_epoch().count());
  // Init sends a UserSet too, so the script's two calls are counted from the end: the table with a
  // time first, then the single name and value.
  const auto sets = Calls("UserSet");
  EXPECT_EQ(sets[sets.size() - 2]["time"], At(2024, 3, 1, 9, 0, 0).time_since_epoch().count());
  EXPECT_EQ(sets.back()["properties"].dump(), R"({"single":2})");
}

}  // namespace
