/*
 * Checks the starting version and identifier and that setters replace them; both are static state,
 * so the starting values are saved first and put back for later tests.
 */
#include "platform/engine/Application.h"

#include <gtest/gtest.h>

namespace platform::engine {
namespace {

TEST(ApplicationTest, VersionAndIdentifierStartAsThePackageSaysAndTakeWhatIsSet) {
  const std::string version = Application::version();
  const std::string identifier = Application::identifier();
  EXPECT_EQ(version, "1.0.0") << "the project's version";
  EXPECT_EQ(identifier, "com.sample.battleclient");
  Application::SetVersion("2.3.4");
  Application::SetIdentifier("com.example.other");
  EXPECT_EQ(Application::version(), "2.3.4");
  EXPECT_EQ(Application::identifier(), "com.example.other");
  // The expectations above are non-fatal, so this restore runs even when one fails.
  Application::SetVersion(version);
  Application::SetIdentifier(identifier);
}

}  // namespace
}  // namespace platform::engine
