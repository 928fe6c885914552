/*
 * Checks the crash reporting step by the list of calls the SDK recorded, once through Execute with
 * the shipped settings and once through the static methods with a key given directly. The SDK's
 * record and the UI helper are static state, so the tests reset them around their work. The first
 * test also builds the sample root canvas, because the step moves its loading bar.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/boot/CrasheyeInitStep.h"
#include "app/boot/Procedure.h"
#include "platform/content/Catalog.h"
#include "platform/crasheye/Crasheye.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Registration.h"
#include "ui/StartGameLoadingBar.h"
#include "ui/UIHelper.h"
#include "ui/UIRegistration.h"

namespace {

using platform::crasheye::Crasheye;

// Keeps just the name of each recorded call, in order, so a test can compare the whole sequence at
// once; the arguments are checked through CurrentSetup.
std::vector<std::string> SdkCalls() {
  std::vector<std::string> calls;
  for (const auto& call : Crasheye::Calls().Calls()) calls.push_back(call["call"]);
  return calls;
}

// The sample root canvas's start bar fill.
platform::gui::Image* SampleStartBarFill() {
  // The component types are registered before the prefab is built, since Build has to create them
  // from the file.
  platform::gui::RegisterComponents();
  ui::RegisterUiComponents();
  VT::UIHelper::ResetForTests();
  const char* file = "Assets/ResourcesAb/UI/UIRootCanvas.prefab";
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/" + file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  platform::engine::SceneFile::Parse(file, text.str()).Build();
  auto* found = VT::UIHelper::GetRootCanvasObject()->transform().Find("UIBg/Item1/LoadingProcessBar");
  // A path that no longer matches the prefab gives null, which the caller asserts on before it
  // runs the step.
  return found ? found->gameObject()->GetComponent<platform::gui::Image>() : nullptr;
}

TEST(CrasheyeInitStepTest, WithoutAKeyOnlyTheCallbackIsSwitchedOnAndTheBarSetOnTheFirstCall) {
  platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  platform::gui::Image* fill = SampleStartBarFill();
  ASSERT_NE(fill, nullptr);
  // Reset just ahead of the step, so the recorded list holds nothing from the setup.
  Crasheye::Reset();
  app::CrasheyeInitStep step;
  EXPECT_EQ(step.Execute(), app::ProcedureStepStatus::Complete);
  // The shipped settings have no app key: the SDK is not started, the callback is.
  EXPECT_EQ(SdkCalls(), (std::vector<std::string>{"RegisterLogCallback"}));
  EXPECT_TRUE(Crasheye::CurrentSetup().appId.empty());
  EXPECT_FLOAT_EQ(fill->fillAmount(), 0.1f);
  Crasheye::Reset();
  VT::UIHelper::ResetForTests();
}

TEST(CrasheyeInitStepTest, WithAKeyTheSdkStartsWithItsLinesFilterAndHookInOrder) {
  Crasheye::Reset();
  // Passing the key here goes round the shipped settings, which have none. StartSdk has to precede
  // SwitchOn for the recorded order to match.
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
