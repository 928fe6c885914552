/*
 * Checks how an ad's events travel to Lua in two steps, driven both from C++ and from scripts.
 * AddEvent keeps the text in the ad and queues a notice, running QueueEventManager raises that
 * notice as script event 21, and HandleEvent then hands the kept texts to the callback. The
 * fixture resets the queue, the network and the lib-inited flag, which are shared by the whole
 * process, before each test. Network answers come from pool threads, so a test waits for the
 * network to go idle before it runs the queue.
 */
#include "net/MoaRewardedAd.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/FrameworkLua.h"
#include "framework/events/QueueEventManager.h"
#include "net/NetLua.h"
#include "net/StandInRewardedAd.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/engine/Debug.h"

namespace {

using Represent::MoaRewardedAd;
using Represent::MoaRewardedAdAgent;
using Represent::StandInRewardedAd;

// A real interpreter listening to script event 21: every text it receives is
// appended to the global `got`, each followed by ";".
class RewardedAdTest : public ::testing::Test {
 protected:
  // These three outlive a test: a queue left paused, an event left in it or a lib already marked
  // as inited would change what the next test hears.
  void SetUp() override {
    auto& queue = fw::QueueEventManager::instance();
    queue.Clear();
    queue.SetIsPause(false);
    MoaRewardedAd::ResetLibInited();
    platform::ads::RewardedVideoNetwork::Instance().Reset();
    env = platform::lua::LuaEnv::Create();
    fw::RegisterScriptInterface(*env);
    net::RegisterPlatformServicesLua(*env);
    // The hub puts an event's arguments into the table given to Init, so the handler gets only the
    // id and reads the text from values[1].
    ASSERT_TRUE(env->DoString(R"(
      local hub = fw.CsToLuaEventManager.Instance
      local values = {}
      got = ''
      hub:Init({ __table_dispatcher_values = values, __func_empty_dispatcher_values = function() values[1] = nil end })
      hub.pDispatcherEvents:Add(function(id) if id == 21 then got = got .. values[1] .. ';' end end)
      hub:AddListener(21)
    )").ok());
  }
  // The wait comes first so that no pool thread adds to the queue after it is cleared. The
  // listener is removed while env still lives, since env goes only with the fixture.
  void TearDown() override {
    ASSERT_TRUE(platform::ads::RewardedVideoNetwork::Instance().WaitIdle(30));
    env->DoString("fw.CsToLuaEventManager.Instance:RemoveListener(21)");
    fw::QueueEventManager::instance().Clear();
  }

  std::string Got() { return env->GetGlobal<std::string>("got").value(); }
  static void RunQueue() { fw::QueueEventManager::instance().Run(); }
  // The network's answers, then the queue twice: once to turn them into
  // events, once to raise the events to the scripts.
  void Settle() {
    // A failed wait returns from Settle alone; the test that called it runs on.
    ASSERT_TRUE(platform::ads::RewardedVideoNetwork::Instance().WaitIdle(30));
    RunQueue();
    RunQueue();
  }

  std::unique_ptr<platform::lua::LuaEnv> env;
};

// The notice says only "AdEvent", once per AddEvent, while the texts stay in the ad. One
// HandleEvent empties the whole list, so the second finds nothing and the count stays at 2.
TEST_F(RewardedAdTest, TwoEventsRaiseTwoScriptEventsAndOneHandleEventDeliversBoth) {
  MoaRewardedAd ad;
  ad.InitLib();
  std::vector<std::string> delivered;
  ad.SetCallback([&delivered](const std::string& text) { delivered.push_back(text); });
  ad.AddEvent("one");
  ad.AddEvent("two");
  EXPECT_EQ(Got(), "");  // deferred: nothing at once
  // One run is enough here because AddEvent queues the notice directly; Settle needs two, as a
  // network answer must first pass through the queue itself.
  RunQueue();
  EXPECT_EQ(Got(), "AdEvent;AdEvent;");
  ad.HandleEvent();
  EXPECT_EQ(delivered, (std::vector<std::string>{"one", "two"}));
  ad.HandleEvent();
  EXPECT_EQ(delivered.size(), 2u);
}

// Init empties the list of kept texts, so the later HandleEvent has nothing to deliver even though
// a callback is set by then. The plain ad's Init also leaves the status at Uninit.
TEST_F(RewardedAdTest, InitDropsQueuedEventsAndEventsWithoutCallbackAreLost) {
  MoaRewardedAd ad;
  std::vector<std::string> delivered;
  ad.AddEvent("lost");
  ad.HandleEvent();  // no callback yet
  ad.SetCallback([&delivered](const std::string& text) { delivered.push_back(text); });
  ad.AddEvent("dropped");
  ad.Init("");
  ad.HandleEvent();
  EXPECT_TRUE(delivered.empty());
  EXPECT_EQ(ad.status(), MoaRewardedAd::Status::Uninit);
}

// Nothing here marks the lib as inited, so the second InitLib registers again and a single
// AddEvent is heard twice.
TEST_F(RewardedAdTest, EachInitLibBeforeTheLibIsInitedAddsAListener) {
  MoaRewardedAd ad;
  ad.InitLib();
  ad.InitLib();
  ad.AddEvent("x");
  RunQueue();
  EXPECT_EQ(Got(), "AdEvent;AdEvent;");
}

TEST_F(RewardedAdTest, SendEventJoinsItsArguments) {
  MoaRewardedAd ad;
  ad.InitLib();
  // The listener joins the arguments with '|', so "a" and "b" arrive as "a|b". They are wrapped as
  // std::string because std::any("a") would hold a const char*, which any_cast treats as another
  // type.
  fw::QueueEventManager::instance().Dispatch(MoaRewardedAd::kEventKey, {std::any(std::string("a")), std::any(std::string("b"))});
  RunQueue();
  EXPECT_EQ(Got(), "a|b;");
}

TEST_F(RewardedAdTest, CreateGivesNoneForAnUnknownNameOrANonAdapterAndSuchAnAgentAnswersFalse) {
  platform::engine::LogCapture log;
  EXPECT_EQ(MoaRewardedAd::Create("Represent.Nothing"), nullptr);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("no found type named: Represent.Nothing"), std::string::npos);
  struct NotAnAd : fw::JsonSerializable {};
  fw::ClassRegistry::Scoped<NotAnAd> stranger("Represent.NotAnAd");
  // Being registered under the name is not enough: a class that is no rewarded ad gives null too.
  EXPECT_EQ(MoaRewardedAd::Create("Represent.NotAnAd"), nullptr);
  // The agent itself is still made when its ad is not, and every call on it must then do nothing
  // or answer false.
  auto agent = MoaRewardedAdAgent::Create("Represent.Nothing");
  agent->InitLib();
  agent->Init("u");
  agent->Show();
  agent->AddEvent("e");
  agent->HandleEvent();
  EXPECT_FALSE(agent->IsAdReady());
  EXPECT_FALSE(agent->IsAdInvalid());
}

// The exception is caught for each text, not around the whole list: "bad" leaves one log entry and
// "good" is still delivered.
TEST_F(RewardedAdTest, AFailingCallbackIsLoggedAndTheRestDelivered) {
  MoaRewardedAd ad;
  std::vector<std::string> delivered;
  ad.SetCallback([&delivered](const std::string& text) {
    if (text == "bad") throw std::runtime_error("the scripts broke");
    delivered.push_back(text);
  });
  ad.AddEvent("bad");
  ad.AddEvent("good");
  platform::engine::LogCapture log;
  ad.HandleEvent();
  EXPECT_EQ(delivered, (std::vector<std::string>{"good"}));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("the scripts broke"), std::string::npos);
}

TEST_F(RewardedAdTest, TheStandInsRoadFrameByFrameInTheScripts) {
  ASSERT_TRUE(env->DoString(R"(
    events = ''
    agent = net.MoaRewardedAdAgent.Create("Represent.StandInRewardedAd")
    agent:InitLib()
    agent:SetCallback(function(text) events = events .. text .. ';' end)
    agent:Init("unit-1")
    ready = agent:IsAdReady()
  )").ok());
  EXPECT_FALSE(env->GetGlobal<bool>("ready").value());
  ASSERT_TRUE(platform::ads::RewardedVideoNetwork::Instance().WaitIdle(30));
  RunQueue();  // the answers become events
  EXPECT_TRUE(MoaRewardedAd::libInited());
  EXPECT_EQ(Got(), "");
  RunQueue();  // the events reach the scripts
  EXPECT_EQ(Got(), "AdEvent;");
  ASSERT_TRUE(env->DoString(R"(
    agent:HandleEvent()
    ready = agent:IsAdReady() and net.MoaRewardedAd.Status.Ready == 1
    agent:Show()
  )").ok());
  EXPECT_TRUE(env->GetGlobal<bool>("ready").value());
  // Show brings Shown, Rewarded and Closed, which with the earlier Loaded makes four notices. Once
  // closed, the ad is no longer ready.
  Settle();
  ASSERT_TRUE(env->DoString("agent:HandleEvent()").ok());
  EXPECT_EQ(env->GetGlobal<std::string>("events").value(), "Loaded;Shown;Rewarded;Closed;");
  EXPECT_EQ(Got(), "AdEvent;AdEvent;AdEvent;AdEvent;");
  ASSERT_TRUE(env->DoString("ready = agent:IsAdReady()").ok());
  EXPECT_FALSE(env->GetGlobal<bool>("ready").value());
}

TEST_F(RewardedAdTest, AFailedLoadMakesTheAdInvalid) {
  // The failure is set before Init, which starts the load. InitLib is not needed for this:
  // HandleEvent reads the ad's own list and does not depend on the script notice.
  platform::ads::RewardedVideoNetwork::Instance().SetLoadFailure("empty", "no fill");
  auto agent = MoaRewardedAdAgent::Create(StandInRewardedAd::kClassName);
  std::vector<std::string> delivered;
  agent->SetCallback([&delivered](const std::string& text) { delivered.push_back(text); });
  agent->Init("empty");
  Settle();
  agent->HandleEvent();
  EXPECT_EQ(delivered, (std::vector<std::string>{"LoadFailed|no fill"}));
  EXPECT_TRUE(agent->IsAdInvalid());
}

// Fifty rounds race an agent's end against its answers. The units repeat, for example i = 4 uses
// "unit-1" again, so requests for one unit overlap. An answer whose agent has gone must raise no
// event.
TEST_F(RewardedAdTest, ADroppedAdapterDropsTheAnswersInFlight) {
  for (int i = 0; i < 50; ++i) {
    auto agent = MoaRewardedAdAgent::Create(StandInRewardedAd::kClassName);
    agent->InitLib();
    agent->Init("unit-" + std::to_string(i % 3));
    agent->Show();
  }  // each agent gone while its answers may still be on pool threads
  Settle();
  EXPECT_EQ(Got(), "");
}

// Unlike answers in flight, notices already queued do not need the agent. Scripts can therefore
// hear "AdEvent" for an agent that no longer exists, and its texts are gone with it.
TEST_F(RewardedAdTest, AgentsDestroyedWithEventsQueuedLeaveOnlyTheirNotices) {
  {
    auto agent = MoaRewardedAdAgent::Create(StandInRewardedAd::kClassName);
    agent->InitLib();
    agent->AddEvent("a");
    agent->AddEvent("b");
  }
  RunQueue();
  EXPECT_EQ(Got(), "AdEvent;AdEvent;");
}

}  // namespace
