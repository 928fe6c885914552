// A real interpreter with the framework's script interface, and the test
// scripts under data/scripts.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "framework/FrameworkLua.h"
#include "platform/lua/LuaEnv.h"

namespace fw::test {

inline std::string ReadScript(std::string_view name) {
  std::ifstream file(std::string(CLIENT_TEST_DATA) + "/scripts/" + std::string(name), std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs a chunk in `env`; a failure carries the script's message and traceback.
inline ::testing::AssertionResult RunChunk(platform::lua::LuaEnv& env, std::string_view chunk,
                                           std::string_view name = "test") {
  auto result = env.DoString(chunk, name);
  if (result.ok()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.error().message << "\n" << result.error().traceback;
}

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env = platform::lua::LuaEnv::Create();
    ASSERT_TRUE(env);
    fw::RegisterScriptInterface(*env);
  }

  // Runs a chunk and fails the test with the script's message when it fails.
  ::testing::AssertionResult Run(std::string_view chunk, std::string_view name = "test") {
    return RunChunk(*env, chunk, name);
  }
  ::testing::AssertionResult RunScript(std::string_view file) { return Run(ReadScript(file), file); }

  std::unique_ptr<platform::lua::LuaEnv> env;
};

}  // namespace fw::test
