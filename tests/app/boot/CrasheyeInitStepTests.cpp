#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/boot/CrasheyeInitStep.h"
#include "app/boot/Procedure.h"
#include "platform/content/Catalog.h"
#include "platform/crasheye/Crasheye.h"
#include "ui/StartGameLoadingBar.h"

namespace {

using platform::crasheye::Crasheye;

std::vector<std::string> SdkCalls() {
  std::vector<std::string> calls;
  for (const auto& call : Crasheye::Calls().Calls()) calls.push_back(call["call"]);
  return calls;
}

TEST(CrasheyeInitStepTest, WithoutAKeyOnlyTheCallbackIsSwitchedOnAndTheBarSetOnTheFirstCall) {
  platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
  Crasheye::Reset();
  ui::StartGameLoadingBar::Instance().SetResourceLoadingProcess(0.0f);
  app::CrasheyeInitStep step;
  EXPECT_EQ(step.Execute(), app::ProcedureStepStatus::Complete);
  // The shipped settings have no app key: the SDK is not started, the callback is.
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"RegisterLogCallback"}));
  EXPECT_TRUE(Crasheye::CurrentSetup().appId.empty());
  EXPECT_FLOAT_EQ(ui::StartGameLoadingBar::Instance().fillAmount(), 0.1f);
  Crasheye::Reset();
}

TEST(CrasheyeInitStepTest, WithAKeyTheSdkStartsWithItsLinesFilterAndHookInOrder) {
  Crasheye::Reset();
  app::CrasheyeInitStep::StartSdk("app-key", 50, "Engine:I *:S");
  app::CrasheyeInitStep::SwitchOn();
  EXPECT_EQ(SdkCalls(),
            (std::vector<std::string>{"StartInitCrasheye", "SetLogging", "SetLogFunction", "RegisterLogCallback"}));
  const auto setup = Crasheye::CurrentSetup();
  EXPECT_EQ(setup.appId, "app-key");
  EXPECT_EQ(setup.logLines, 50);
  EXPECT_EQ(setup.logFilter, "Engine:I *:S");
  EXPECT_TRUE(setup.logFunctionSet);
  Crasheye::Reset();
}

}  // namespace
