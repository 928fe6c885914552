/*
 * Drives the static analytics facade with recording adapters and checks two outputs: the order of
 * adapter calls in g_calls, and the statistics record that LogReporter takes. A test registers
 * fakes in the class registry under the facade's own SDK names, Init creates the adapters from
 * there, and a tracked event goes to the adapters first and to the record after. The facade, the
 * tracker manager and g_calls are static, so SetUp resets them; a Scoped registration must still
 * be alive when Init runs.
 */
#include "net/GameAnalyticsManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/LogReporter.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace {

using Analytics::AnalyticsSDKType;
using Analytics::GameAnalyticsManager;
using Analytics::IAnalyzer;
using Network::Util::LogReporter;
using platform::engine::Engine;
using platform::engine::VirtualClock;

// Every adapter call, as "<adapter>:<call>(<args>)".
std::vector<std::string> g_calls;

// N is the prefix in g_calls, and it also makes each fake a class of its own, with its own
// throwOnTrack and completion. A failure set on one adapter thus leaves the others working.
template <int N>
class RecordingAnalyzer : public IAnalyzer {
 public:
  // Static because the facade creates the adapter from the registry, so a test has no object to
  // set this on beforehand.
  static inline bool throwOnTrack = false;
  static inline std::function<void()> completion;
  bool Initialized() const override { return true; }
  // Keeps the callback without running it, so a test decides when the adapter reports.
  void InitComplete(std::function<void()> action) override { completion = std::move(action); }
  void Init() override { Note("Init"); }
  void Uninit() override { Note("Uninit"); }
  void SetUserID(std::string_view id) override { Note("SetUserID(" + std::string(id) + ")"); }
  void SetLoginMethod(std::string_view m) override { Note("SetLoginMethod(" + std::string(m) + ")"); }
  void TrackLogin() override { Note("TrackLogin"); }
  void TrackInitProgress(std::string_view, std::string_view) override { Note("TrackInitProgress"); }
  void TrackTutorialProgress(std::uint32_t, std::string_view, std::string_view) override { Note("Tutorial"); }
  void TrackLevel(bool, std::string_view, std::uint32_t) override { Note("TrackLevel"); }
  void TrackLevelUp(std::int32_t, std::string_view) override { Note("TrackLevelUp"); }
  void TrackResources(bool, std::string_view, std::string_view, double) override { Note("TrackResources"); }
  void TrackEvent(std::string_view e, std::string_view p, std::string_view v) override {
    // Throws ahead of Note, so a failed call leaves no entry in g_calls.
    if (throwOnTrack) throw std::runtime_error("adapter failed");
    Note("TrackEvent(" + std::string(e) + "," + std::string(p) + "," + std::string(v) + ")");
  }
  void TrackEventInt(std::string_view e, std::string_view, std::int32_t v) override {
    Note("TrackEventInt(" + std::string(e) + "," + std::to_string(v) + ")");
  }
  void TrackEventInt(std::string_view e, std::string_view, std::string_view, std::int32_t) override {
    Note("TrackEventInt4(" + std::string(e) + ")");
  }
  void TrackEventDouble(std::string_view e, std::string_view, double) override {
    Note("TrackEventDouble(" + std::string(e) + ")");
  }
  void TrackEvent(std::string_view e, std::optional<std::string_view> info) override {
    Note("TrackEvent(" + std::string(e) + "," + std::string(info.value_or("none")) + ")");
  }

 private:
  void Note(const std::string& call) { g_calls.push_back(std::to_string(N) + ":" + call); }
};

using FirebaseFake = RecordingAnalyzer<1>;
using AppsFlyerFake = RecordingAnalyzer<4>;
using FacebookFake = RecordingAnalyzer<8>;

// Can be registered, as it is JsonSerializable, but is no IAnalyzer; the lookup has to turn it
// down.
struct NotAnAdapter : fw::JsonSerializable {};

class GameAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Analytics::RegisterAnalyticsClasses();
    GameAnalyticsManager::Reset();
    Analytics::UserTrackManager::Reset();
    g_calls.clear();
    FirebaseFake::throwOnTrack = false;
    AppsFlyerFake::throwOnTrack = false;
    engine = std::make_unique<Engine>(std::make_unique<VirtualClock>());
  }
  void TearDown() override { GameAnalyticsManager::Reset(); }

  // A running total in a shared reporter that SetUp does not reset, so tests compare it with a
  // value read before the call.
  static std::uint64_t Records() { return LogReporter::Instance()->statisticalDataTaken(); }
  // Joins the four parts with bars, and empty parts stay visible: a login with neither parameter
  // nor value reads Login|1||.
  static std::string LastRecord() {
    const auto& r = LogReporter::Instance()->lastStatisticalData();
    return r.eventname + "|" + std::to_string(r.eventtype) + "|" + r.parameter + "|" + r.value;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(GameAnalyticsTest, WithOnlyOurAdapterTheFacadeHoldsUmengAndIsInitialized) {
  GameAnalyticsManager::Init();
  const auto adapters = GameAnalyticsManager::Adapters();
  ASSERT_EQ(adapters.size(), 1u);
  EXPECT_EQ(adapters[0].first, AnalyticsSDKType::Umeng);
  EXPECT_FALSE(adapters[0].second->Initialized());  // the empty adapter never reads true
  // The facade answers for itself here: it reads true although its single adapter reads false.
  EXPECT_TRUE(GameAnalyticsManager::Initialized());
}

// Each row: what the facade is asked, then the record it leaves ("" for none).
TEST_F(GameAnalyticsTest, EachOperationLeavesItsStatisticsRecord) {
  struct Row {
    const char* what;
    std::function<void()> call;
    const char* record;
  };
  // In these rows the type is 1 when the record has no parameter and 2 when it has one. The first
  // row's Init(0) leaves the facade without adapters, and the rows after it run in that state, so
  // the records come from the facade itself. 0.1 + 0.2 shows that doubles are written with as many
  // digits as they need to read back unchanged: 17 here.
  const std::vector<Row> rows = {
      {"Init(0) adds nothing and records the opening", [] { GameAnalyticsManager::Init(AnalyticsSDKType{}); },
       "EventAppOpen|1||"},
      {"SetLoginMethod records its method", [] { GameAnalyticsManager::SetLoginMethod("mail"); },
       "LoginMethod|2|LoginMethod|mail"},
      {"TrackLogin", [] { GameAnalyticsManager::TrackLogin(); }, "Login|1||"},
      {"TrackEvent with three texts", [] { GameAnalyticsManager::TrackEvent("e", "p", "v"); }, "e|2|p|v"},
      {"TrackEventInt writes the decimal text", [] { GameAnalyticsManager::TrackEventInt("a", "b", -5); },
       "a|2|b|-5"},
      {"TrackEventDouble writes the shortest text", [] { GameAnalyticsManager::TrackEventDouble("d", "p", 2.5); },
       "d|2|p|2.5"},
      {"TrackEventDouble keeps every digit it needs",
       [] { GameAnalyticsManager::TrackEventDouble("d", "p", 0.1 + 0.2); }, "d|2|p|0.30000000000000004"},
      {"TrackEvent with info keeps the info from the record",
       [] { GameAnalyticsManager::TrackEvent("x", std::string_view("info")); }, "x|1||"},
      {"the four-argument TrackEventInt records nothing",
       [] { GameAnalyticsManager::TrackEventInt("a", "item", "b", 1); }, ""},
      {"SetCustomeID records nothing", [] { GameAnalyticsManager::SetCustomeID("42"); }, ""},
      {"UnInit records nothing", [] { GameAnalyticsManager::UnInit(); }, ""},
      {"TrackLevel records nothing", [] { GameAnalyticsManager::TrackLevel(true, "1-1"); }, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::uint64_t before = Records();
    row.call();
    if (std::string(row.record).empty()) {
      // Only the count can show that nothing was recorded; the last record would still be that of
      // an earlier row.
      EXPECT_EQ(Records(), before);
    } else {
      EXPECT_EQ(Records(), before + 1);
      EXPECT_EQ(LastRecord(), row.record);
    }
  }
  EXPECT_TRUE(GameAnalyticsManager::Adapters().empty());
}

TEST_F(GameAnalyticsTest, CallsFanOutInMapOrderAndInfoReachesEveryAdapter) {
  // Registered in the opposite order to the expected calls: the fan-out follows the facade's map,
  // 4 before 8, not the registration.
  fw::ClassRegistry::Scoped<FacebookFake, IAnalyzer> facebook(std::string(GameAnalyticsManager::kFacebook));
  fw::ClassRegistry::Scoped<AppsFlyerFake, IAnalyzer> appsFlyer(std::string(GameAnalyticsManager::kAppsFlyer));
  GameAnalyticsManager::Init();
  GameAnalyticsManager::TrackEvent("x", std::string_view("info"));
  EXPECT_EQ(g_calls, (std::vector<std::string>{"4:Init", "8:Init", "4:TrackEvent(x,info)", "8:TrackEvent(x,info)"}));
}

TEST_F(GameAnalyticsTest, AFailingAdapterStopsTheCallAndItsRecord) {
  fw::ClassRegistry::Scoped<FirebaseFake, IAnalyzer> firebase(std::string(GameAnalyticsManager::kFirebase));
  fw::ClassRegistry::Scoped<AppsFlyerFake, IAnalyzer> appsFlyer(std::string(GameAnalyticsManager::kAppsFlyer));
  fw::ClassRegistry::Scoped<FacebookFake, IAnalyzer> facebook(std::string(GameAnalyticsManager::kFacebook));
  GameAnalyticsManager::Init();
  g_calls.clear();
  AppsFlyerFake::throwOnTrack = true;  // the third entry: Firebase, Umeng, AppsFlyer, Facebook
  const std::uint64_t before = Records();
  EXPECT_THROW(GameAnalyticsManager::TrackEvent("e", "p", "v"), std::runtime_error);
  // Firebase ran before the throw and keeps its call, while Facebook, later in the order, is not
  // reached. The count stays the same because the record comes after the fan-out.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"1:TrackEvent(e,p,v)"}));
  EXPECT_EQ(Records(), before);
}

TEST_F(GameAnalyticsTest, TheFirebaseAdapterFlipsInitializedWhenItReports) {
  fw::ClassRegistry::Scoped<FirebaseFake, IAnalyzer> firebase(std::string(GameAnalyticsManager::kFirebase));
  GameAnalyticsManager::Init(AnalyticsSDKType::Firebase);
  EXPECT_TRUE(GameAnalyticsManager::FirebaseSupported());
  // The fake itself says it is initialized, yet the facade reads false: with Firebase asked for,
  // it waits for the completion callback.
  EXPECT_FALSE(GameAnalyticsManager::Initialized());
  ASSERT_TRUE(FirebaseFake::completion);
  FirebaseFake::completion();
  EXPECT_TRUE(GameAnalyticsManager::Initialized());
  GameAnalyticsManager::UnInit();  // leaves both flags
  EXPECT_TRUE(GameAnalyticsManager::FirebaseSupported());
  EXPECT_TRUE(GameAnalyticsManager::FirebaseInitialized());
}

TEST_F(GameAnalyticsTest, ASecondInitDropsTheAdaptersWithoutUninitAndRecordsAgain) {
  fw::ClassRegistry::Scoped<AppsFlyerFake, IAnalyzer> appsFlyer(std::string(GameAnalyticsManager::kAppsFlyer));
  GameAnalyticsManager::Init();
  IAnalyzer* first = GameAnalyticsManager::Adapters()[1].second;
  const std::uint64_t before = Records();
  GameAnalyticsManager::Init();
  EXPECT_EQ(g_calls, (std::vector<std::string>{"4:Init", "4:Init"}));  // no Uninit between
  EXPECT_EQ(Records(), before + 1);
  EXPECT_EQ(GameAnalyticsManager::Adapters().size(), 2u);
  (void)first;
}

TEST_F(GameAnalyticsTest, AClassThatIsNoAdapterIsSkipped) {
  fw::ClassRegistry::Scoped<NotAnAdapter> stranger(std::string(GameAnalyticsManager::kAppsFlyer));
  EXPECT_EQ(GameAnalyticsManager::GetSDKImpl(GameAnalyticsManager::kAppsFlyer), nullptr);
  GameAnalyticsManager::Init();
  EXPECT_EQ(GameAnalyticsManager::Adapters().size(), 1u);
}

TEST_F(GameAnalyticsTest, WithoutAnEngineTheAdaptersRunAndNothingIsRecorded) {
  fw::ClassRegistry::Scoped<AppsFlyerFake, IAnalyzer> appsFlyer(std::string(GameAnalyticsManager::kAppsFlyer));
  GameAnalyticsManager::Init();
  // The adapters belong to the facade, not to the engine, so the call still reaches them after
  // this.
  engine.reset();
  g_calls.clear();
  GameAnalyticsManager::TrackEvent("e", "p", "v");
  EXPECT_EQ(g_calls, (std::vector<std::string>{"4:TrackEvent(e,p,v)"}));
}

struct TrackerFake : Analytics::IUserTracker {
  // Static, since the manager creates the tracker itself; it counts starts over the whole test.
  static inline int inits = 0;
  void Init() override { ++inits; }
  void UnInit() override {}
};

TEST_F(GameAnalyticsTest, TheUserTrackerIsFoundByNameAndKeptWhenLaterMissing) {
  platform::engine::LogCapture log;
  // No class has this name yet: Init logs the miss and leaves the manager uninitialized instead of
  // throwing.
  Analytics::UserTrackManager::Init();
  EXPECT_FALSE(Analytics::UserTrackManager::Initialized());
  bool warned = false;
  for (const auto& e : log.Entries()) {
    warned = warned || e.message.find("userTracker init failed: cannot find Analytics.AppsflyerTracker!") !=
                           std::string::npos;
  }
  EXPECT_TRUE(warned);
  {
    // Registered for this block only. The closing brace takes the class away again, while the
    // tracker made from it lives on in the manager.
    fw::ClassRegistry::Scoped<TrackerFake, Analytics::IUserTracker> tracker("Analytics.AppsflyerTracker");
    Analytics::UserTrackManager::Init();
  }
  EXPECT_TRUE(Analytics::UserTrackManager::Initialized());
  Analytics::UserTrackManager::UnInit();
  EXPECT_FALSE(Analytics::UserTrackManager::Initialized());
  Analytics::UserTrackManager::Init();  // the class is gone; the tracker stays and starts again
  EXPECT_TRUE(Analytics::UserTrackManager::Initialized());
  // One start inside the block and one after it, both on the fake; UnInit ended the use of the
  // tracker without dropping it.
  EXPECT_EQ(TrackerFake::inits, 2);
}

}  // namespace
