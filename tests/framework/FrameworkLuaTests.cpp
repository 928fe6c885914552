// The framework's script interface, driven by the scripts under data/scripts.
#include "framework/FrameworkLua.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/math/CoordinateSystem2D.h"
#include "framework/text/Log.h"
#include "support/ScriptFixture.h"
#include "platform/engine/Debug.h"

namespace scriptbus {
// A plain value without a script base class. Each script callback is handed a copy, in contrast to
// Agent, which derives from ScriptObject.
struct Hit {
  int damage = 0;
};
struct Agent : platform::lua::ScriptObject {
  std::string name;
};
}  // namespace scriptbus

// Scripts name the event type by this text when they subscribe, so it must stay the same as the
// name given to env->Class and the one used in the scripts.
FW_TYPE_KEY(scriptbus::Hit, "scriptbus.Hit");

namespace {

using scriptbus::Agent;
using scriptbus::Hit;
using platform::engine::LogCapture;

class ScriptInterface : public fw::test::ScriptTest {};

TEST_F(ScriptInterface, LogLevelsAndTaggedWrites) {
  // With showTime off the lines carry no changing text and can be compared whole. The capture
  // starts only after this setup, so it holds just what the script writes.
  fw::LogManager::InitFromText(
      R"([{"tag": "Net", "type": 127, "showTime": false, "enable": true, "targets": [{"type": 1}]}])", "test");
  LogCapture capture;
  ASSERT_TRUE(RunScript("log.lua"));
  std::vector<std::string> lines;
  for (const auto& entry : capture.Entries()) lines.push_back(platform::engine::RenderColorTags(entry.message, false));
  // The second line keeps its braces because a message without arguments is not treated as a
  // format string; the first one has its values filled in.
  EXPECT_EQ(lines, (std::vector<std::string>{"[Net] [Info] >sent 512 bytes to host in 0.50s",
                                             "[Net] [Warn] >{braces} kept without arguments",
                                             "[Net] [Error] >|True|-3"}));
}

float Field(const platform::lua::LuaTable& table, std::string_view key) { return table.Get<float>(key).value(); }

TEST_F(ScriptInterface, OrientationHelpersGiveTheProgramsAnswers) {
  ASSERT_TRUE(RunScript("orientation.lua"));
  auto results = env->GetGlobal<platform::lua::LuaTable>("results").value();
  using fw::CoordinateSystem2D;
  using platform::engine::Vector2;
  // The inputs here, 30 degrees, (2, 1), (-1, 1) and a 45 degree turn about y, must match those in
  // orientation.lua. Change both together.
  fw::rotation2 heading = CoordinateSystem2D::DgreeToRotation(30);
  Vector2 turned = CoordinateSystem2D::rotate(heading, Vector2(2, 1));
  auto q = CoordinateSystem2D::To2DQuaternion(heading);
  auto turn = CoordinateSystem2D::RotateTo(Vector2(-1, 1));
  auto back = CoordinateSystem2D::ToRotation2(platform::engine::Quaternion(0, 0.38268343f, 0, 0.92387953f));
  // Bit for bit: the scripts get the program's floats, not recomputed ones.
  EXPECT_EQ(Field(results, "s"), heading.s);
  EXPECT_EQ(Field(results, "c"), heading.c);
  EXPECT_EQ(Field(results, "rx"), turned.x);
  EXPECT_EQ(Field(results, "ry"), turned.y);
  EXPECT_EQ(Field(results, "qz"), q.z);
  EXPECT_EQ(Field(results, "qw"), q.w);
  EXPECT_EQ(Field(results, "tz"), turn.z);
  EXPECT_EQ(Field(results, "tw"), turn.w);
  EXPECT_EQ(Field(results, "bs"), back.s);
  EXPECT_EQ(Field(results, "bc"), back.c);
}

TEST_F(ScriptInterface, CommonServices) {
  // math.type tells Lua's integer subtype from its float one, so a tick count passed as a
  // floating-point number would fail even with a whole value. The text given to DnsGetIp already
  // contains a numeric address and comes back whole, with its prefix and port.
  EXPECT_TRUE(Run(R"(
    local tick = fw.Common.TickCount
    assert(math.type(tick) == "integer" and tick >= 0)
    assert(fw.Common.DnsGetIp("server 192.168.1.20:80") == "server 192.168.1.20:80")
  )"));
}

class ScriptBus : public fw::test::ScriptTest {
 protected:
  // The order matters: the base class sets up first because env is used right after, the types are
  // bound before scripts name them, and both buses are globals before bus.lua runs. The script
  // functions called in the tests, such as Subscribe, are expected to exist after that.
  void SetUp() override {
    ScriptTest::SetUp();
    fw::RegisterScriptEventRecord<Hit>();
    // Lets a script send a Hit by giving only the damage; the event itself is built on the C++
    // side.
    env->Class<Hit>("scriptbus.Hit").Property("damage", &Hit::damage).Function(
        "Broadcast", [](fw::EventBroadcaster& on, int damage) { on.Broadcast(Hit{damage}); });
    env->Class<Agent>("scriptbus.Agent").Property("name", &Agent::name);
    fw::BindEventBroadcasterWithArg<Agent>(*env);
    agent.name = "hero";
    ASSERT_TRUE(env->SetGlobal("bus", &bus).ok());
    ASSERT_TRUE(env->SetGlobal("agentBus", &agentBus).ok());
    ASSERT_TRUE(RunScript("bus.lua"));
  }
  fw::EventBroadcaster bus;
  fw::EventBroadcasterWithArg<Agent> agentBus;
  Agent agent;
};

TEST_F(ScriptBus, ScriptCallbacksGetTheirOwnCopyAndTheAgent) {
  ASSERT_TRUE(Run("Subscribe()"));
  int typedSaw = 0;
  // The key, an address and a number, gives this callback an identity, which a bare lambda does
  // not have.
  bus.AddEventCallback<Hit>(fw::EventBroadcaster::EventCallback<Hit>::Keyed({&typedSaw, 0}, [&](const Hit& hit) {
    typedSaw = hit.damage;
  }));
  Hit hit{5};
  bus.Broadcast(hit);
  agentBus.Broadcast(Hit{6}, agent);
  // Both values are still 5, so whatever the script function does to its Hit reaches neither the
  // sender's object nor the typed callback.
  EXPECT_EQ(hit.damage, 5);
  EXPECT_EQ(typedSaw, 5);
  EXPECT_TRUE(Run("assert(#hits == 1 and hits[1] == 5 and agents[1] == 'hero:6')"));
}

// Registrations add up here and each removal takes away one. Two subscriptions less one leave a
// single call per broadcast, and after the second Unsubscribe the counts stay at 1.
TEST_F(ScriptBus, TheFunctionThatWasAddedRemovesIt) {
  ASSERT_TRUE(Run("Subscribe(); Subscribe(); Unsubscribe()"));
  bus.Broadcast(Hit{1});
  agentBus.Broadcast(Hit{2}, agent);
  ASSERT_TRUE(Run("assert(#hits == 1 and #agents == 1); Unsubscribe()"));
  bus.Broadcast(Hit{3});
  agentBus.Broadcast(Hit{4}, agent);
  EXPECT_TRUE(Run("assert(#hits == 1 and #agents == 1)"));
}

TEST_F(ScriptBus, ScriptsMakeTheirOwnBusesAndNameOnlyOfferedTypes) {
  EXPECT_TRUE(Run("OwnBus()"));
  EXPECT_TRUE(Run("UnknownType()"));
}

TEST_F(ScriptBus, AFailingScriptCallbackReachesTheBroadcasterAndLeavesTheBusIdle) {
  ASSERT_TRUE(Run("bus:AddEventCallback('scriptbus.Hit', function(hit) error('bad hit ' .. hit.damage) end)"));
  // The Lua error crosses the bus as a C++ exception, so code that broadcasts must expect it. The
  // broadcasting mark has to be cleared while the exception passes through, which the next check
  // confirms.
  EXPECT_THROW(bus.Broadcast(Hit{9}), platform::lua::LuaException);
  EXPECT_FALSE(bus.IsBroadcasting());
}

TEST_F(ScriptBus, CallbacksOfClosedScriptsAreNoLongerCalled) {
  ASSERT_TRUE(Run("Subscribe()"));
  // Closes the scripts while both buses still hold their subscriptions. Later broadcasts must skip
  // those callbacks rather than enter a Lua state that no longer exists.
  env.reset();
  EXPECT_NO_THROW(bus.Broadcast(Hit{1}));
  EXPECT_NO_THROW(agentBus.Broadcast(Hit{2}, agent));
}

TEST_F(ScriptBus, AHandleToADestroyedBusRaisesAScriptError) {
  auto gone = std::make_unique<fw::EventBroadcaster>();
  ASSERT_TRUE(env->SetGlobal("gone", gone.get()).ok());
  // The global still refers to the bus after its destruction. The call must find that out and fail
  // as a script error, before touching the dead object.
  gone.reset();
  auto result = env->DoString("gone:AddEventCallback('scriptbus.Hit', OnHit)");
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find("destroyed"), std::string::npos) << result.error().message;
}

}  // namespace
