// The logger's level and the engine's filter are process-wide. When all tests
// run in one process, each test starts with every level on again, so that one
// test's level cannot hide another test's lines. A process in which no level
// was set yet is left as it is.
#include <gtest/gtest.h>

#include "framework/text/Log.h"

namespace {

class GlobalLevelListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    if (fw::Log::Level() != 0) fw::Log::SetGlobalLevel(127);
  }
};

const bool kRegistered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new GlobalLevelListener);
  return true;
}();

}  // namespace
