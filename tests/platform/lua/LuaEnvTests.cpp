/*
 * Exercises the interpreter wrapper from the program's side: module loading, typed globals, calls
 * by dotted path, references to functions and tables, and the message and traceback of failures.
 * The first fixture creates one interpreter per test, and tests that load modules from the test
 * data add ContentLoader to it. The second fixture extends the first with a bound Relay class,
 * through which a script makes the program call back into Lua, and uses Install to reach the raw
 * state and its stack.
 */
#include "platform/lua/LuaEnv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace platform::lua {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  // Binary mode keeps the bytes as they are in the file. A file that cannot be opened gives
  // nullopt, while an empty one gives an empty string, so the two stay distinct.
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The boot's rule: a.b is the file Assets/Lua/a/b.lua, and the name becomes
// that address.
std::optional<std::string> ContentLoader(std::string& name) {
  std::string address = name;
  for (char& c : address) {
    if (c == '.') c = '/';
  }
  address = "Assets/Lua/" + address + ".lua";
  auto source = ReadFile(std::filesystem::path(CLIENT_TEST_DATA) / address);
  if (!source) return std::nullopt;
  // The name is changed after the file was read, so a loader that finds nothing leaves it intact
  // for whoever looks next. For 'ui.util' it becomes 'Assets/Lua/ui/util.lua', which then shows up
  // in error positions.
  name = address;
  return source;
}

template <class T>
std::string GlobalError(LuaEnv& env, const char* name) {
  auto result = env.GetGlobal<T>(name);
  return result.ok() ? "read" : result.error().message;
}

class LuaEnvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = LuaEnv::Create();
    ASSERT_NE(env, nullptr);
  }
  void Run(std::string_view chunk) {
    auto result = env->DoString(chunk);
    ASSERT_TRUE(result.ok()) << result.error().message << "\n" << result.error().traceback;
  }
  std::unique_ptr<LuaEnv> env;
};

TEST_F(LuaEnvTest, RequireGoesThroughTheLoaderUnderTheRewrittenName) {
  std::vector<std::string> asked;
  env->AddLoader([&](std::string& name) {
    asked.push_back(name);
    return ContentLoader(name);
  });
  Run("panel = require('ui.panel.main')");

  // One require in the chunk gives two requests because the panel module itself asks for ui.util
  // while it loads.
  EXPECT_EQ(asked, (std::vector<std::string>{"ui.panel.main", "ui.util"}));
  EXPECT_EQ(env->Call<std::string>("panel.Greet", "world").value(), "hello world");
  Run("require('ui.util')");
  EXPECT_EQ(asked.size(), 2u) << "a module is loaded once";
  Run("assert(require('ui.util').loadedAs == 'Assets/Lua/ui/util.lua')");

  auto failed = env->Call("panel.Fail");
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().message, "Assets/Lua/ui/panel/main.lua:11: panel failed");
  EXPECT_THAT(failed.error().traceback, HasSubstr("Assets/Lua/ui/panel/main.lua:11: in function"));
}

TEST_F(LuaEnvTest, LoaderThatServesNothingLeavesTheOtherSearchers) {
  env->AddLoader([](std::string&) { return std::nullopt; });
  env->AddLoader(ContentLoader);
  Run("package.preload['emmy_core'] = function() return 'preloaded' end");

  Run("assert(require('emmy_core') == 'preloaded')");
  Run("assert(require('ui.util').Join('a', 'b') == 'a b')");
  auto missing = env->DoString("require('ui.missing')");
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error().message, HasSubstr("module 'ui.missing' not found"));
  EXPECT_THAT(missing.error().message, HasSubstr("no custom loader serves 'ui.missing'"));
}

TEST_F(LuaEnvTest, NoModuleLoadsNativeCode) {
  // Standard Lua installs four searchers, two of which look for C libraries by way of
  // package.cpath; on Linux the error for a missing module would then list the .so files tried.
  Run("assert(#package.searchers == 3)");
  Run("assert(package.loadlib == nil and package.cpath == '')");
  auto missing = env->DoString("require('socket.core')");
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error().message, Not(HasSubstr(".so")));
}

TEST_F(LuaEnvTest, FailingLoaderFailsTheRequire) {
  env->AddLoader([](std::string& name) -> std::optional<std::string> {
    // Throwing differs from returning nullopt: it ends the require with this text instead of
    // letting the search go on.
    if (name == "absent") throw std::runtime_error("not in the script map");
    return ContentLoader(name);
  });
  auto thrown = env->DoString("require('absent')");
  ASSERT_FALSE(thrown.ok());
  EXPECT_THAT(thrown.error().message, HasSubstr("error loading module 'absent': not in the script map"));

  auto broken = env->DoString("require('ui.broken')");
  ASSERT_FALSE(broken.ok());
  EXPECT_THAT(broken.error().message,
              HasSubstr("error loading module 'ui.broken' from 'Assets/Lua/ui/broken.lua':"));
  EXPECT_THAT(broken.error().message, HasSubstr("Assets/Lua/ui/broken.lua:1:"));
}

int OpenSampleLibrary(lua_State* L) {
  // The pushed 42 lies above the table, so the table is at -2; lua_setfield pops the value, which
  // leaves the table as the one result.
  lua_newtable(L);
  lua_pushinteger(L, 42);
  lua_setfield(L, -2, "answer");
  return 1;
}

int OpenThrowingLibrary(lua_State*) { throw std::runtime_error("library refused"); }

TEST_F(LuaEnvTest, BuildinLibrariesOpenOnRequire) {
  env->AddBuildin("Native.GamePlugin", OpenSampleLibrary);
  env->AddBuildin("Native.Broken", OpenThrowingLibrary);
  Run("assert(require('Native.GamePlugin').answer == 42)");
  auto broken = env->DoString("require('Native.Broken')");
  ASSERT_FALSE(broken.ok());
  EXPECT_THAT(broken.error().message, HasSubstr("library refused"));
}

TEST_F(LuaEnvTest, FailedChunkGivesMessageAndTraceback) {
  auto result = env->DoString("local function inner() error('boom') end\ninner()");
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "[string \"chunk\"]:1: boom");
  EXPECT_THAT(result.error().traceback, StartsWith("stack traceback:"));
  EXPECT_THAT(result.error().traceback, HasSubstr("in local 'inner'"));
  EXPECT_THROW(result.Check(), LuaException);

  // A leading '=' makes Lua use the rest as the chunk name as it stands, without the [string ...]
  // form. An error value without text still needs a message, so its type is named.
  auto table = env->DoString("error({})", "=named");
  ASSERT_FALSE(table.ok());
  EXPECT_EQ(table.error().message, "(error object is a table value)");

  // A syntax error arises before anything runs, so there is no call stack to trace.
  auto syntax = env->DoString("x = = 1", "=named");
  ASSERT_FALSE(syntax.ok());
  EXPECT_THAT(syntax.error().message, StartsWith("named:1:"));
  EXPECT_EQ(syntax.error().traceback, "");
}

TEST_F(LuaEnvTest, PrecompiledChunksAreRefused) {
  Run("dumped = string.dump(function() return 1 end)");
  std::string bytes = env->GetGlobal<std::string>("dumped").value();
  auto result = env->DoString(bytes);
  ASSERT_FALSE(result.ok());
  EXPECT_THAT(result.error().message, HasSubstr("attempt to load a binary chunk"));
}

// nil is accepted where the C++ type has an empty state, such as LuaFunction or std::optional, and
// refused for a plain bool.
TEST_F(LuaEnvTest, GlobalsAreTyped) {
  Run("flag = true; count = 7; ratio = 0.25; name = 'lua'; fn = print; nothing = nil; big = 300");
  EXPECT_TRUE(env->GetGlobal<bool>("flag").value());
  EXPECT_EQ(env->GetGlobal<int>("count").value(), 7);
  EXPECT_EQ(env->GetGlobal<float>("ratio").value(), 0.25f);
  EXPECT_EQ(env->GetGlobal<std::string>("name").value(), "lua");
  EXPECT_EQ(env->GetGlobal<std::string>("count").value(), "7") << "numbers read as strings, as in Lua";
  EXPECT_TRUE(env->GetGlobal<LuaFunction>("fn").value());
  EXPECT_FALSE(env->GetGlobal<LuaFunction>("nothing").value()) << "nil reads as an empty reference";
  EXPECT_EQ(env->GetGlobal<std::optional<bool>>("nothing").value(), std::nullopt);

  struct Refused {
    std::string (*read)(LuaEnv&, const char*);
    const char* global;
    const char* message;
  };
  // 0.25 has no integer form and 300 exceeds the 127 an int8_t can hold, so both are refused
  // instead of being rounded or cut.
  const Refused refused[] = {
      {GlobalError<bool>, "nothing", "global 'nothing': boolean expected, got nil"},
      {GlobalError<int>, "ratio", "global 'ratio': number has no integer representation"},
      {GlobalError<bool>, "count", "global 'count': boolean expected, got number"},
      {GlobalError<LuaFunction>, "name", "global 'name': function expected, got string"},
      {GlobalError<std::int8_t>, "big", "global 'big': integer out of range"},
  };
  for (const Refused& row : refused) {
    EXPECT_EQ(row.read(*env, row.global), row.message);
  }

  env->SetGlobal("flag", false).Check();
  env->SetGlobal("count", 8).Check();
  env->SetGlobal("ratio", 0.5).Check();
  env->SetGlobal("name", std::string("set")).Check();
  env->SetGlobal("alias", env->GetGlobal<LuaFunction>("fn").value()).Check();
  Run("assert(flag == false and count == 8 and math.type(count) == 'integer')");
  Run("assert(ratio == 0.5 and name == 'set' and alias == print)");
}

TEST_F(LuaEnvTest, GlobalAccessHonoursTheScriptsMetatable) {
  // Reading the missing global calls this __index, so the read fails with the script's error.
  // Without the metatable the optional would come back empty.
  Run("setmetatable(_G, {__index = function(_, k) error('undefined global ' .. k) end})");
  auto result = env->GetGlobal<std::optional<bool>>("GameMainInitFinish");
  ASSERT_FALSE(result.ok());
  EXPECT_THAT(result.error().message, HasSubstr("undefined global GameMainInitFinish"));
}

TEST_F(LuaEnvTest, FunctionReferencesCompareByIdentity) {
  Run("function a() return 1 end; b = a; function c() return 1 end; holder = {a}");
  LuaFunction a = env->GetGlobal<LuaFunction>("a").value();
  LuaFunction b = env->GetGlobal<LuaFunction>("b").value();
  LuaFunction c = env->GetGlobal<LuaFunction>("c").value();
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_NE(a, LuaFunction());
  EXPECT_EQ(LuaFunction(), LuaFunction());

  auto other = LuaEnv::Create();
  other->DoString("function a() return 1 end").Check();
  EXPECT_NE(a, other->GetGlobal<LuaFunction>("a").value()) << "same text, another interpreter";

  // The reference keeps the function alive after the script lets go of it.
  Run("a = nil; b = nil; holder = nil; collectgarbage()");
  EXPECT_EQ(a.Call<int>().value(), 1);
}

TEST_F(LuaEnvTest, DottedPathCalls) {
  // select('#', ...) counts arguments, nil included, so calls records how many arrived: 0 for the
  // first call and 3 for the second.
  Run(R"(
    GameMain = {calls = {}}
    function GameMain.Start(...) GameMain.calls[#GameMain.calls + 1] = select('#', ...) end
    Deep = {inner = {Add = function(x, y) return x + y end}}
  )");
  env->Call("GameMain.Start").Check();
  env->Call("GameMain.Start", true, "two", 3).Check();
  Run("assert(GameMain.calls[1] == 0 and GameMain.calls[2] == 3)");
  EXPECT_EQ(env->Call<double>("Deep.inner.Add", 1.5, 2).value(), 3.5);

  struct Row {
    const char* path;
    const char* message;
  };
  // The first bad step in the path is the one named: Missing is absent, and Deep.inner.Add is a
  // function where a table is needed to reach x.
  const Row rows[] = {
      {"Missing.Start", "'Missing' is not a table (calling 'Missing.Start')"},
      {"GameMain.Stop", "'GameMain.Stop' is not a function"},
      {"Deep.inner.Add.x", "'Deep.inner.Add' is not a table (calling 'Deep.inner.Add.x')"},
  };
  for (const Row& row : rows) {
    auto result = env->Call(row.path);
    ASSERT_FALSE(result.ok()) << row.path;
    EXPECT_EQ(result.error().message, row.message);
  }
  auto bad = env->Call<int>("Deep.inner.Add", true, 1);
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(bad.error().message, HasSubstr("attempt to perform arithmetic"));
  EXPECT_THAT(bad.error().traceback, HasSubstr("stack traceback:"));
  auto wrongResult = env->Call<std::string>("Deep.inner.Add", 1, 2);
  EXPECT_TRUE(wrongResult.ok()) << "a number reads as a string";
  // Start returns nothing, which reads as nil, and a bool cannot take that. The call itself has
  // run by then, so a failed result does not mean that nothing happened.
  auto noResult = env->Call<bool>("GameMain.Start");
  ASSERT_FALSE(noResult.ok());
  EXPECT_EQ(noResult.error().message, "result of 'GameMain.Start': boolean expected, got nil");
}

TEST_F(LuaEnvTest, ScriptTableMembersAndIntegerKeyedWrites) {
  Run(R"(
    shared = {
      __table_dispatcher_values = {},
      __func_empty_dispatcher_values = function()
        local t = shared.__table_dispatcher_values
        for k in pairs(t) do t[k] = nil end
      end,
    }
    classy = setmetatable({}, {__index = {inherited = 'from class'}})
  )");
  LuaTable shared = env->GetGlobal<LuaTable>("shared").value();
  LuaTable values = shared.Get<LuaTable>("__table_dispatcher_values").value();
  LuaFunction empty = shared.Get<LuaFunction>("__func_empty_dispatcher_values").value();
  ASSERT_TRUE(values);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(shared.Get<LuaTable>("absent").value());
  EXPECT_EQ(env->GetGlobal<LuaTable>("classy").value().Get<std::string>("inherited").value(), "from class");

  // The Lua function clears the keys of the existing table instead of replacing it, so values
  // still refers to the table the script uses. After five writes and the clearing, three new
  // writes leave slots 4 and 5 nil.
  for (int i = 1; i <= 5; ++i) values.Set(i, i * 10).Check();
  empty.Call().Check();
  values.Set(1, std::string("path")).Check();
  values.Set(2, 0.5f).Check();
  values.Set(3, true).Check();
  Run(R"(
    local t = shared.__table_dispatcher_values
    assert(t[1] == 'path' and t[2] == 0.5 and t[3] == true)
    assert(t[4] == nil and t[5] == nil)
  )");
  values.Set("named", std::nullopt).Check();
}

TEST_F(LuaEnvTest, ByteArraysTravelAsStrings) {
  // The zero byte would end a C string and 0xff is not valid UTF-8, so the two show that length
  // and bytes pass unchanged.
  const std::vector<std::uint8_t> bytes{'a', 0, 0xff, '\n'};
  env->SetGlobal("data", bytes).Check();
  Run("assert(#data == 4 and data:byte(2) == 0 and data:byte(3) == 255)");
  EXPECT_EQ(env->GetGlobal<std::vector<std::uint8_t>>("data").value(), bytes);
}

TEST_F(LuaEnvTest, ReferencesGoInertWhenTheInterpreterIsDisposed) {
  Run("function f() return 1 end; t = {}");
  LuaFunction f = env->GetGlobal<LuaFunction>("f").value();
  LuaTable t = env->GetGlobal<LuaTable>("t").value();
  LuaFunction copy = f;
  // The references outlive their interpreter here. Call, Set and Get then have to return failed
  // results without touching the closed state, and two copies still compare equal.
  env.reset();

  auto call = f.Call<int>();
  ASSERT_FALSE(call.ok());
  EXPECT_EQ(call.error().message, "the interpreter was disposed");
  EXPECT_FALSE(t.Set(1, 2).ok());
  EXPECT_FALSE(t.Get<int>("x").ok());
  EXPECT_EQ(f, copy);
}

}  // namespace
}  // namespace platform::lua

namespace platform::lua {
namespace {

// Forward turns a failed call into one string, message first and traceback after a line break, so
// a script can search both.
struct Relay : ScriptObject {
  // Calls `f` from inside a call of the scripts; the failure's text and trace.
  static std::string Forward(const LuaFunction& f) {
    auto result = f.Call();
    return result.ok() ? "ok" : result.error().message + "\n" + result.error().traceback;
  }
};

class CallTraceTest : public LuaEnvTest {
 protected:
  void SetUp() override {
    LuaEnvTest::SetUp();
    env->Class<Relay>("test.Relay").Function("Forward", &Relay::Forward);
    // deep() is a plain statement. Written as return deep() it would be a tail call, which
    // replaces Fail's frame, and the trace could not name deep as a local.
    Run(R"(
      function Fail() local function deep() error('deep failure') end deep() end
      function Twice(x) return 2 * x end
    )");
  }
  std::string FailedTrace() {
    auto result = env->GetGlobal<LuaFunction>("Fail").value().Call<int>(1);
    EXPECT_FALSE(result.ok());
    return result.ok() ? "" : result.error().traceback;
  }
  int StackTop() {
    int top = -1;
    env->Install([&top](lua_State* L) { top = lua_gettop(L); });
    return top;
  }
};

TEST_F(CallTraceTest, FailuresKeepTheirTraceAtEveryDepth) {
  EXPECT_THAT(FailedTrace(), HasSubstr("in local 'deep'"));
  // From a bound function the scripts called.
  Run(R"(
    nested = test.Relay.Forward(Fail)
    assert(nested:find('deep failure', 1, true) and nested:find("in local 'deep'", 1, true), nested)
  )");
  // From a finalizer the collector runs inside a step of the program.
  Run(R"(
    setmetatable({}, { __gc = function() collected = test.Relay.Forward(Fail) end })
  )");
  // The table has no reference left after its chunk, so a full collection runs its finalizer, and
  // the failing call happens in the midst of the collector's work.
  env->FullGc();
  EXPECT_THAT(env->GetGlobal<std::string>("collected").value(), HasSubstr("in local 'deep'"));
  EXPECT_THAT(FailedTrace(), HasSubstr("in local 'deep'"));
}

TEST_F(CallTraceTest, RawCodeThatEmptiesTheStackLeavesCallsTheirTrace) {
  // lua_settop(L, 0) discards whatever the wrapper may have left on the stack for its calls. The
  // second callback also puts an integer in slot 1, so finding that slot filled does not prove
  // that it holds the right value.
  env->Install([](lua_State* L) { lua_settop(L, 0); });
  EXPECT_THAT(FailedTrace(), HasSubstr("in local 'deep'"));
  env->Install([](lua_State* L) {
    lua_settop(L, 0);
    lua_pushinteger(L, 1);
  });
  EXPECT_THAT(FailedTrace(), HasSubstr("in local 'deep'"));
}

TEST_F(CallTraceTest, CallsLeaveTheStackAsTheyFoundIt) {
  // Four calls a round over 100 rounds make a leak of even one slot per call visible as a higher
  // top. They cover a success, two script errors and a result that cannot be converted: 2 * i is a
  // number, not a bool.
  const int top = StackTop();
  LuaFunction twice = env->GetGlobal<LuaFunction>("Twice").value();
  LuaFunction fail = env->GetGlobal<LuaFunction>("Fail").value();
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(twice.Call<int>(i).value(), 2 * i);
    EXPECT_FALSE(fail.Call<int>().ok());
    EXPECT_FALSE(fail.Call().ok());
    // A result of the wrong type fails after the call returned.
    EXPECT_FALSE(twice.Call<bool>(i).ok());
  }
  EXPECT_EQ(StackTop(), top);
}

}  // namespace
}  // namespace platform::lua
