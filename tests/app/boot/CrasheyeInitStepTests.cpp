#include <gtest/gtest.h>

#include "app/boot/CrasheyeInitStep.h"
#include "app/boot/Procedure.h"
#include "platform/content/Catalog.h"
#include "platform/crasheye/Crasheye.h"
#include "ui/StartGameLoadingBar.h"

namespace {

TEST(CrasheyeInitStepTest, StartsTheSdkFromTheSettingsAndSetsTheBarOnItsFirstCall) {
  platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
  platform::crasheye::Crasheye::Reset();
  ui::StartGameLoadingBar::Instance().SetResourceLoadingProcess(0.0f);
  app::CrasheyeInitStep step;
  EXPECT_EQ(step.Execute(), app::ProcedureStepStatus::Complete);
  const auto& setup = platform::crasheye::Crasheye::CurrentSetup();
  // The shipped settings have no app id: the SDK is not started, the callback is.
  EXPECT_TRUE(setup.appId.empty());
  EXPECT_FALSE(setup.logHookRegistered);
  EXPECT_TRUE(setup.logCallbackRegistered);
  EXPECT_FLOAT_EQ(ui::StartGameLoadingBar::Instance().fillAmount(), 0.1f);
}

}  // namespace
