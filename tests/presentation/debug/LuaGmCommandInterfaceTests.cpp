/*
 * Feeds key codes to the static hot-key functions and checks which Lua function hears them. The
 * fixture installs its interpreter as the one AppServices hands out; Define fills it with handlers
 * that append to a Lua global, and Heard reads that global back. The installed service and the
 * handler cache are both static state, so the fixture resets them around each test.
 */
#include "presentation/debug/LuaGmCommandInterface.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "net/AppServices.h"
#include "platform/lua/LuaEnv.h"

namespace view::test {
namespace {

// A real interpreter as the running one, its handlers writing what they
// heard into the global "heard".
class HotKeyTest : public ::testing::Test {
 protected:
  HotKeyTest() {
    env = platform::lua::LuaEnv::Create();
    Serve(env.get());
    LuaGmCommandInterface::Clear();
  }
  ~HotKeyTest() override {
    // env is a member and is destroyed only after this body, so unless a test has reset it, the
    // interpreter outlives the service pointer and the cached handler that refer to it.
    Serve(nullptr);
    LuaGmCommandInterface::Clear();
  }
  static void Serve(platform::lua::LuaEnv* running) {
    net::AppServices services;
    services.GetLuaEnv = [running] { return running; };
    net::AppServices::Install(std::move(services));
  }
  // Replaces the whole handler table and empties the record. The tag is pasted into the Lua
  // source, so it must not hold a quote; it shows which Define a called function came from.
  static void Define(platform::lua::LuaEnv& in, const std::string& tag) {
    ASSERT_TRUE(in.DoString("heard = ''\nLuaGmCommandInterface = {}\n"
                            "for _, name in ipairs({'OnSingleKeyUp', 'OnCombCtrlKeyUp', 'OnCombShiftKeyUp', "
                            "'OnCombAltKeyUp'}) do\n"
                            "  LuaGmCommandInterface[name] = function(key) heard = heard .. '" + tag +
                            " ' .. name .. ' ' .. key .. ';' end\n"
                            "end")
                    .ok());
  }
  static std::string Heard(platform::lua::LuaEnv& in) {
    auto heard = in.GetGlobal<std::string>("heard");
    return heard.ok() ? heard.value() : "<none>";
  }

  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(HotKeyTest, EachKindReachesItsOwnHandlerWithTheKeyCode) {
  Define(*env, "a");
  LuaGmCommandInterface::OnSingleKeyUp(97);
  LuaGmCommandInterface::OnCombCtrlKeyUp(98);
  LuaGmCommandInterface::OnCombShiftKeyUp(99);
  LuaGmCommandInterface::OnCombAltKeyUp(100);
  EXPECT_EQ(Heard(*env), "a OnSingleKeyUp 97;a OnCombCtrlKeyUp 98;a OnCombShiftKeyUp 99;a OnCombAltKeyUp 100;");
}

TEST_F(HotKeyTest, TheHandlerIsCachedUntilClear) {
  Define(*env, "old");
  LuaGmCommandInterface::OnSingleKeyUp(1);
  Define(*env, "new");  // also empties "heard"
  LuaGmCommandInterface::OnSingleKeyUp(2);
  // Key 2 is recorded as "old" although the table was replaced: the cached function is called, not
  // the table's current one.
  EXPECT_EQ(Heard(*env), "old OnSingleKeyUp 2;");
  LuaGmCommandInterface::Clear();
  EXPECT_FALSE(LuaGmCommandInterface::HasCachedSingleKeyUp());
  LuaGmCommandInterface::OnSingleKeyUp(3);
  EXPECT_EQ(Heard(*env), "old OnSingleKeyUp 2;new OnSingleKeyUp 3;");
}

TEST_F(HotKeyTest, MissingHandlersDoNothingAndAreAskedForAgain) {
  LuaGmCommandInterface::OnSingleKeyUp(5);  // no table
  ASSERT_TRUE(env->DoString("LuaGmCommandInterface = {}").ok());
  LuaGmCommandInterface::OnSingleKeyUp(6);  // no function
  // A failed lookup leaves the cache empty, which is why the late table is found without a Clear.
  EXPECT_FALSE(LuaGmCommandInterface::HasCachedSingleKeyUp());
  Define(*env, "late");
  LuaGmCommandInterface::OnSingleKeyUp(7);
  EXPECT_EQ(Heard(*env), "late OnSingleKeyUp 7;");
}

TEST_F(HotKeyTest, WithoutAnInterpreterNothingHappens) {
  Define(*env, "a");
  Serve(nullptr);
  LuaGmCommandInterface::OnSingleKeyUp(8);
  EXPECT_FALSE(LuaGmCommandInterface::HasCachedSingleKeyUp());
  EXPECT_EQ(Heard(*env), "");
}

TEST_F(HotKeyTest, AHandlerOfAClosedInterpreterIsLookedUpInTheNewOne) {
  Define(*env, "first");
  LuaGmCommandInterface::OnSingleKeyUp(9);
  // No Clear follows the closing, so the next key press itself has to notice that the cached
  // handler belongs to another interpreter.
  env.reset();
  auto next = platform::lua::LuaEnv::Create();
  Serve(next.get());
  Define(*next, "second");
  LuaGmCommandInterface::OnSingleKeyUp(10);
  EXPECT_EQ(Heard(*next), "second OnSingleKeyUp 10;");
}

}  // namespace
}  // namespace view::test
