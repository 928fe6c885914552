// The hub is process-wide; each test uses event ids of its own.
#include "framework/events/CsToLuaEventManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "framework/events/EventManager.h"
#include "support/ScriptFixture.h"

namespace {

using fw::CsToLuaEventManager;

// Loads hub.lua before each test; the tests then read what the scripts heard from the global table
// received. The hub itself outlives the fixture, and so do registrations and program-side handlers
// left on it.
class ScriptHub : public fw::test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // A fatal failure in SetUp makes the framework skip the test body.
    ASSERT_TRUE(RunScript("hub.lua"));
  }
  CsToLuaEventManager& hub = CsToLuaEventManager::Instance();
};

TEST_F(ScriptHub, RegisteredIdsReachTheScriptsWithTheirArgumentsInOrder) {
  ASSERT_TRUE(Run("fw.CsToLuaEventManager.Instance:AddListener(7)"));
  // Id 107 was never added, so this call must not show up among the two events counted below.
  hub.Dispatcher(107, std::string("nobody registered this"));
  hub.Dispatcher(7, std::string("PingCallback"), std::string("OnPing"), true, std::string("10.0.0.1"), 0.25f);
  // The byte vector must arrive as a three-byte Lua string with its zero intact, and 1 << 40 needs
  // more than 32 bits.
  hub.Dispatcher(7, std::vector<std::uint8_t>{0, 1, 255}, std::int64_t{1} << 40);
  EXPECT_TRUE(Run(R"(
    assert(#received == 2)
    local ping = received[1]
    assert(ping.id == 7 and ping[1] == "PingCallback" and ping[2] == "OnPing")
    assert(ping[3] == true and ping[4] == "10.0.0.1" and ping[5] == 0.25)
    local bytes = received[2]
    assert(bytes[1] == "\0\1\255" and bytes[2] == 1 << 40 and bytes[3] == nil)
  )"));
}

TEST_F(ScriptHub, AnIdStaysRegisteredUntilItsLastRegistrationGoes) {
  // Two additions less one removal leave one registration, so the first dispatch is heard and the
  // second, after the last removal, is not.
  ASSERT_TRUE(Run("local hub = fw.CsToLuaEventManager.Instance; hub:AddListener(17); hub:AddListener(17); "
                  "hub:RemoveListener(17)"));
  hub.Dispatcher(17);
  ASSERT_TRUE(Run("fw.CsToLuaEventManager.Instance:RemoveListener(17)"));
  hub.Dispatcher(17);
  // If this surplus removal pushed the count to -1, the next addition would only bring it back to
  // 0 and the last dispatch would be lost.
  ASSERT_TRUE(Run("fw.CsToLuaEventManager.Instance:RemoveListener(17)"));  // changes nothing
  ASSERT_TRUE(Run("fw.CsToLuaEventManager.Instance:AddListener(17)"));
  hub.Dispatcher(17);
  EXPECT_TRUE(Run("assert(#received == 2 and received[1].id == 17 and received[2].id == 17)"));
}

TEST_F(ScriptHub, TheSharedTableIsEmptiedBeforeEveryEvent) {
  hub.AddListener(27);
  hub.Dispatcher(27, 1, 2, 3, 4, 5);
  // Three values follow five. Without the emptying, slots 4 and 5 would still hold 4 and 5 from
  // the first event.
  hub.Dispatcher(27, 6, 7, 8);
  EXPECT_TRUE(Run("local e = received[2]; assert(e[1] == 6 and e[3] == 8 and e[4] == nil and e[5] == nil)"));
}

TEST_F(ScriptHub, ScriptsDispatchAndDetachTheirHandler) {
  // The nil in the middle must keep its place, so "z" stays the third argument. Once OnDispatch is
  // removed, the id is still registered but the scripts hear nothing.
  ASSERT_TRUE(Run(R"(
    local hub = fw.CsToLuaEventManager.Instance
    hub:AddListener(37)
    hub:Dispatcher(37, 1, nil, "z")
    hub.pDispatcherEvents:Remove(OnDispatch)
    hub:Dispatcher(37, "unheard")
    assert(#received == 1)
    local e = received[1]
    assert(e[1] == 1 and e[2] == nil and e[3] == "z")
  )"));
}

TEST_F(ScriptHub, AScriptHandlerFailureReachesTheCaller) {
  hub.AddListener(47);
  // The id is joined to the text, so finding "handler broke on 47" shows both that this handler
  // ran and that its message survived the way back to C++.
  ASSERT_TRUE(Run("fw.CsToLuaEventManager.Instance.pDispatcherEvents:Add(function(id) error('handler broke on ' .. id) end)"));
  try {
    hub.Dispatcher(47, 1);
    FAIL() << "the failure did not reach the caller";
  } catch (const platform::lua::LuaException& e) {
    EXPECT_NE(std::string(e.what()).find("handler broke on 47"), std::string::npos) << e.what();
  }
}

TEST_F(ScriptHub, InitRefusesATableWithoutTheTwoMembersAndKeepsTheOldOnes) {
  struct Row {
    const char* table;
    const char* missing;
  };
  // The empty table lacks both members and the error must name the table first. A member of the
  // wrong type counts as missing.
  const Row rows[] = {
      {"{}", "__table_dispatcher_values"},
      {"{ __table_dispatcher_values = 5, __func_empty_dispatcher_values = function() end }", "__table_dispatcher_values"},
      {"{ __table_dispatcher_values = {} }", "__func_empty_dispatcher_values"},
      {"{ __table_dispatcher_values = {}, __func_empty_dispatcher_values = {} }", "__func_empty_dispatcher_values"},
  };
  for (const Row& row : rows) {
    auto result = env->DoString(std::string("fw.CsToLuaEventManager.Instance:Init(") + row.table + ")");
    ASSERT_FALSE(result.ok()) << row.table;
    EXPECT_NE(result.error().message.find(row.missing), std::string::npos) << result.error().message;
  }
  // After four refused calls, events must still go through the members that hub.lua set up.
  hub.AddListener(57);
  hub.Dispatcher(57, std::string("still wired"));
  EXPECT_TRUE(Run("assert(received[1][1] == 'still wired')"));
}

TEST_F(ScriptHub, ADispatchAfterTheInterpreterClosedLeavesItAlone) {
  hub.AddListener(67);
  std::vector<int> programSide;
  // The pair of address and number is the handler's identity. This is why the removal at the end
  // of the test can pass an empty lambda with the same pair.
  hub.pDispatcherEvents.Add(fw::DispatcherEvents::Handler::Keyed({&programSide, 0}, [&](int id) { programSide.push_back(id); }));
  // Closes the interpreter while id 67 is still registered. The dispatch must skip the scripts,
  // yet still reach the program's own handler.
  env.reset();
  EXPECT_NO_THROW(hub.Dispatcher(67, std::string("after the restart"), 1.5f));
  EXPECT_EQ(programSide, std::vector<int>{67});

  // The next scripts take over; the registration counts outlived the restart.
  SetUp();
  hub.Dispatcher(67, std::string("new scripts"));
  EXPECT_TRUE(Run("assert(#received == 1 and received[1][1] == 'new scripts')"));
  // Necessary because the hub lives on, while the handler refers to the local vector programSide.
  hub.pDispatcherEvents.Remove(fw::DispatcherEvents::Handler::Keyed({&programSide, 0}, [](int) {}));
}

TEST_F(ScriptHub, ScriptsRaiseTheLoadingProgressEvent) {
  std::vector<float> seen;
  // Takes two floats; the 100 passed by the script does not reach it.
  auto bar = fw::EventHandler<float, float>::Keyed({&seen, 0}, [&](float weight, float fraction) {
    seen.push_back(weight);
    seen.push_back(fraction);
  });
  fw::EventManager::AddListener(6, bar);
  EXPECT_TRUE(Run("fw.LuaToCsEventDispatcher.StartGameLoadingProcess(0.2, 0.4, 100)"));
  EXPECT_EQ(seen, (std::vector<float>{0.2f, 0.4f}));
  // The handler holds a reference to the local vector, so it must be gone before the test returns.
  fw::EventManager::RemoveListener(6, bar);
}

// Changes made while a raise runs reach the next raise, never the running
// one; a raise inside a handler walks the list as it then stands.
TEST(DispatcherEvents, ARaiseWalksTheListItStartedWith) {
  fw::DispatcherEvents event;
  std::vector<int> calls;
  using Handler = fw::DispatcherEvents::Handler;
  const Handler late = Handler::Keyed({&calls, 3}, [&](int id) { calls.push_back(300 + id); });
  // Declared before it is assigned, so that the lambda can capture it by reference and remove
  // itself.
  Handler first;
  first = Handler::Keyed({&calls, 1}, [&](int id) {
    calls.push_back(100 + id);
    if (id != 1) return;
    event.Remove(first);
    event.Add(late);
    event.Invoke(2);  // the list after the changes
  });
  event.Add(first);
  event.Add(Handler::Keyed({&calls, 2}, [&](int id) { calls.push_back(200 + id); }));
  event.Invoke(1);
  // Invoke(1) starts with first and the 200 handler. First records 101 and changes the list, and
  // the nested Invoke(2) walks the new list, giving 202 and 302. The outer raise then finishes its
  // old list with 201; late is not called for it, so there is no 301.
  EXPECT_EQ(calls, (std::vector<int>{101, 202, 302, 201}));
  calls.clear();
  event.Invoke(3);
  EXPECT_EQ(calls, (std::vector<int>{203, 303}));
  // A change from another thread reaches the next raise.
  calls.clear();
  // Joining at once means the removal is complete before the next raise starts.
  std::thread([&] { event.Remove(late); }).join();
  event.Invoke(4);
  EXPECT_EQ(calls, (std::vector<int>{204}));
  std::thread([&] { event.Remove(Handler::Keyed({&calls, 2}, [](int) {})); }).join();
  event.Invoke(5);
  EXPECT_FALSE(event.HasHandlers());
  EXPECT_EQ(calls, (std::vector<int>{204}));
}

}  // namespace
