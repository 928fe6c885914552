// The start-up bars and message box over the sample root canvas: the start
// bar's fill following event 6 forward only, hides that wait for the fill,
// one listener however often shown, lookups made again for a new canvas; the
// progress bar's tweens and its listener's end; the loader's budget, shown
// value and drawing; the message box and the free-storage gate; the
// scripts' eight dispatcher entry points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/VT_Exceptions.h"
#include "framework/events/EventManager.h"
#include "framework/events/LuaToCsEventDispatcher.h"
#include "platform/android/Android.h"
#include "platform/engine/Debug.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/Widgets.h"
#include "support/ScriptFixture.h"
#include "ui/LoadProgressBar.h"
#include "ui/StartGameLoadingBar.h"
#include "ui/UILua.h"
#include "ui/UIMessageBox.h"
#include "ui/UIProgressBar.h"
#include "StartupUiFixture.h"

namespace ui {
namespace {

using platform::engine::Debug;
using platform::engine::GameObject;
using platform::engine::LogType;
using platform::gui::Image;
using platform::gui::Slider;
using platform::gui::Text;

// Sends event 6, which carries two floats. The tests here vary only the second, the fraction from
// 0 to 1.
void Progress(float fraction) { fw::EventManager::Dispatcher<float, float>(6, 1.0f, fraction); }

class StartBarTest : public test::StartupUiTest {
 protected:
  StartBarTest() { BuildRoot(); }
  // Looks the image up on each call, so after DestroyRoot and a new BuildRoot it returns the new
  // canvas's image, not a pointer to the old one.
  Image* Fill() { return ChildComponent<Image>("UIBg/Item1/LoadingProcessBar"); }
  StartGameLoadingBar& bar = StartGameLoadingBar::Instance();
};

TEST_F(StartBarTest, TheSecondTextIsShown) {
  bar.SetLoadText("one");
  bar.SetLoadText("two");
  EXPECT_EQ(ChildComponent<Text>("UIBg/Item1/Text")->text(), "two");
}

TEST_F(StartBarTest, TheFillFollowsEventSixForwardOnlyWhileShown) {
  Progress(0.5f);
  // Time has to pass before the check: a fill that was wrongly started would still read 0 without
  // any frames.
  RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(Fill()->fillAmount(), 0.0f);  // hidden: not listening
  bar.ShowResourceLoadingBG(true);
  EXPECT_TRUE(Child("UIBg")->activeSelf());
  // Each row is the reported fraction and the fill expected after it. The 0.4 comes after 0.5 and
  // is dropped, so the fill stays at 0.5.
  for (const auto& [fraction, shown] : std::vector<std::pair<float, float>>{{0.2f, 0.2f}, {0.5f, 0.5f}, {0.4f, 0.5f}}) {
    Progress(fraction);
    // 0.4 seconds is enough for the fill's tween to end, so the value is compared at rest.
    RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(Fill()->fillAmount(), shown) << fraction;
  }
}

TEST_F(StartBarTest, ANewReportCompletesTheRunningFillFirst) {
  bar.ShowResourceLoadingBG(true);
  Progress(0.4f);
  engine.RunFrame(0.05f);
  Progress(0.8f);  // the 0.4 tween ends at once, the new one starts from there
  // No frame has run since the second report, so the exact 0.4 can come only from completing the
  // first tween, not from its normal progress.
  EXPECT_FLOAT_EQ(Fill()->fillAmount(), 0.4f);
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(Fill()->fillAmount(), 0.8f);
}

TEST_F(StartBarTest, AHideWhileFillingWaitsForTheTween) {
  bar.ShowResourceLoadingBG(true);
  Progress(0.6f);
  engine.RunFrame(0.1f);
  // The hide is remembered, not dropped: the background stays active until the tween ends, and
  // then closes without another call.
  bar.ShowResourceLoadingBG(false);
  EXPECT_TRUE(Child("UIBg")->activeSelf());
  EXPECT_TRUE(bar.isFilling());
  RunSeconds(0.4f);
  EXPECT_FALSE(bar.isFilling());
  EXPECT_FALSE(Child("UIBg")->activeSelf());
  // The tween was left to reach its target; the hide did not cut it short.
  EXPECT_FLOAT_EQ(Fill()->fillAmount(), 0.6f);
}

TEST_F(StartBarTest, ShowShowHideStopsListening) {
  bar.ShowResourceLoadingBG(true);
  bar.ShowResourceLoadingBG(true);
  bar.ShowResourceLoadingBG(false);
  // Shows are not counted, so one hide ends the listening after two shows.
  EXPECT_FALSE(bar.isListening());
  bar.ShowResourceLoadingBG(true);
  Progress(0.3f);
  RunSeconds(0.4f);
  // Listening starts again after a hide, so the earlier shows and hide leave no state that blocks
  // a later show.
  EXPECT_FLOAT_EQ(Fill()->fillAmount(), 0.3f);
}

TEST_F(StartBarTest, ElementsShowByPathAndTheEmptyPathIsTheBackground) {
  bar.ShowLoadingBGElem("", true);
  EXPECT_TRUE(Child("UIBg")->activeSelf());
  bar.ShowLoadingBGElem("Image/Tip_bkg", false);
  EXPECT_FALSE(Child("UIBg/Image/Tip_bkg")->activeSelf());
  bar.ShowLoadingBGElem("No/Such", true);  // nothing
}

TEST_F(StartBarTest, ACanvasDestroyedMidFillLeavesNothingStuckAndTheNewOneIsFound) {
  bar.ShowResourceLoadingBG(true);
  Progress(0.9f);
  engine.RunFrame(0.05f);
  // Runs a frame of its own, so the canvas is gone while the 0.9 tween is still under way.
  DestroyRoot();
  RunSeconds(0.4f);  // the tween's image is gone: nothing is written
  // The helper caches what it finds. Without this reset the lookups below could go on using the
  // destroyed canvas.
  VT::UIHelper::ResetForTests();
  BuildRoot();
  bar.SetLoadText("again");
  EXPECT_EQ(ChildComponent<Text>("UIBg/Item1/Text")->text(), "again");
  // 0.1 is below the 0.9 reported to the lost canvas, so this also checks that old progress does
  // not hold back the new image.
  bar.SetResourceLoadingProcess(0.1f);
  EXPECT_FLOAT_EQ(Fill()->fillAmount(), 0.1f);
  // The lost tween does not hold the new background open.
  bar.ShowResourceLoadingBG(true);
  // If the lost tween still counted as running, this hide would wait for it, as in
  // AHideWhileFillingWaitsForTheTween, and the background would stay active.
  bar.ShowResourceLoadingBG(false);
  EXPECT_FALSE(Child("UIBg")->activeSelf());
}

// Uses a plain TEST with its own engine, because the StartBarTest fixture builds a canvas before
// each test body.
TEST(StartBarHeadlessTest, WithoutACanvasNothingChanges) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  VT::UIHelper::ResetForTests();
  auto& bar = StartGameLoadingBar::Instance();
  bar.SetResourceLoadingProcess(0.1f);
  bar.SetLoadText("text");
  bar.ShowResourceLoadingBG(true);
  Progress(1.0f);
  engine.RunFrame(0.5f);
  // With no background to activate, the show does not take effect, and the hide that follows must
  // cope with that.
  EXPECT_FALSE(bar.isShown());
  bar.ShowResourceLoadingBG(false);
}

class ProgressBarTest : public test::StartupUiTest {
 protected:
  ProgressBarTest() { BuildRoot(); }
  Slider* slider() { return ChildComponent<Slider>("UIProgressBar/Slider"); }
};

TEST_F(ProgressBarTest, TheInstanceIsTheRootsBarAndFollowsEventSixOnceInitialised) {
  UIProgressBar* bar = UIProgressBar::Instance();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->gameObject()->name(), "UIProgressBar");
  Progress(0.7f);
  // The bar exists but has not been initialised, so the report is not heard. Unlike the start bar,
  // it needs Init rather than a show.
  EXPECT_FLOAT_EQ(slider()->value(), 0.0f);
  bar->Init();
  // A repeated Init must be harmless.
  bar->Init();
  Progress(0.7f);
  // Read without running a frame: a report sets the slider at once, while the start bar tweens
  // towards it.
  EXPECT_FLOAT_EQ(slider()->value(), 0.7f);
}

TEST_F(ProgressBarTest, FillsClampedAndClearsAnimations) {
  UIProgressBar* bar = UIProgressBar::Instance();
  // The target is clamped to the slider's range: 1.5 ends at 1, and -2 below ends at 0.
  bar->FillProcess(1.5f, 0.3f);
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(slider()->value(), 1.0f);
  bar->SetProcess(-2.0f);
  EXPECT_FLOAT_EQ(slider()->value(), 0.0f);
  bar->SetTitle("title");
  bar->FillProcess(1.0f, 1.0f);
  engine.RunFrame(0.5f);
  // Half of the one-second tween has run. Completing it would jump to 1, and leaving it running
  // would reach 1 during the next second; a final 0 rules out both.
  bar->Reset();  // the tween is killed, not completed
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(slider()->value(), 0.0f);
  EXPECT_EQ(ChildComponent<Text>("UIProgressBar/Title")->text(), "");
}

TEST_F(ProgressBarTest, VisibleChangesTheObjectOnlyWhenItDiffers) {
  UIProgressBar* bar = UIProgressBar::Instance();
  bar->SetVisible(false);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  bar->SetVisible(false);
  bar->SetVisible(true);
  EXPECT_TRUE(bar->gameObject()->activeSelf());
}

TEST_F(ProgressBarTest, ADestroyedBarNoLongerListens) {
  UIProgressBar* bar = UIProgressBar::Instance();
  bar->Init();
  // Leaves a tween running when the bar is destroyed, so the frames below also check that it no
  // longer touches the slider.
  bar->FillProcess(1.0f, 1.0f);
  DestroyRoot();
  Progress(0.5f);  // would reach freed memory were it still listening
  RunSeconds(1.2f);
  EXPECT_EQ(UIProgressBar::Instance(), nullptr);
}

TEST(LoadProgressBarTest, BudgetsAreRefusedWhenTakenOrTooLarge) {
  LoadProgressBar& loader = LoadProgressBar::Instance();
  // The loader is process-wide and this test has no fixture to clean up after it, so it clears the
  // modules before and after.
  loader.Clear();
  loader.AllocPrecent(1, 60);
  // The modules share a budget of 100: 100 - 60 leaves 40, so the request for 50 below is refused.
  EXPECT_EQ(loader.GetLessPrecent(), 40);
  try {
    loader.AllocPrecent(2, 50);
    ADD_FAILURE() << "over budget accepted";
  } catch (const VT_Exceptions::VT_GameException& e) {
    // The whole text is compared, spelling included, so any change to the message breaks this
    // test.
    EXPECT_STREQ(e.what(), "Percent range only 40 left,you offer is 50");
  }
  try {
    loader.AllocPrecent(1, 10);
    ADD_FAILURE() << "a key taken twice";
  } catch (const VT_Exceptions::VT_GameException& e) {
    EXPECT_STREQ(e.what(), "has alloc ths key:1");
  }
  // Neither refused call took anything: the second module was not added and the first keeps its
  // 60.
  EXPECT_EQ(loader.GetLessPrecent(), 40);
  loader.Clear();
}

TEST(LoadProgressBarTest, SharesSpeedsAndFinishing) {
  LoadProgressBar& loader = LoadProgressBar::Instance();
  loader.Clear();
  // An empty loader counts as unfinished, so a caller that polls before modules are registered
  // does not take the load for complete.
  EXPECT_FALSE(loader.IsAllFinish());  // no module yet
  loader.AllocPrecent(1, 30, 0.2f);
  loader.AllocCount(1, 200);
  loader.FinishCount(1, 100);
  loader.AllocCount(9, 5);  // unknown keys are ignored
  // Module 1 has finished 100 of 200 counts, half of its budget of 30, which gives 15. The 0.2 is
  // the fake speed of the module still loading.
  EXPECT_EQ(loader.GetPercent(), (std::pair<float, float>{15.0f, 0.2f}));
  EXPECT_FALSE(loader.IsAllFinish());
  loader.AllocPrecent(2, 0);  // a budget of 0 is finished
  loader.SetFinishPercent(1, 100.0f);
  // Module 1 now gives its full 30 and module 2 adds 0. With no module left to load, the speed is
  // 0.
  EXPECT_EQ(loader.GetPercent(), (std::pair<float, float>{30.0f, 0.0f}));
  EXPECT_TRUE(loader.IsAllFinish());
  loader.Clear();
}

TEST(LoadProgressBarTest, TheShownValueChasesTheRealOne) {
  // A first step with a real value above 99 sets the shown value exactly;
  // the counts are then lowered to the real value under test.
  LoadProgressBar& loader = LoadProgressBar::Instance();
  // Each row gives the shown value before the step, the real value, the creep speed and the shown
  // value after one Update. In the second row half the gap is only 0.025, so the minimum of 0.1
  // applies and the shown value passes the real one: 10.1 against 10.05.
  const struct {
    float shown, real, fakeSpeed, next;
  } cases[] = {
      {10.0f, 11.0f, 0.0f, 10.5f},   // half the gap
      {10.0f, 10.05f, 0.0f, 10.1f},  // at least 0.1
      {15.0f, 15.0f, 0.2f, 15.2f},   // not below: creeps by the fake speed
  };
  for (const auto& c : cases) {
    loader.Clear();
    loader.AllocPrecent(1, 100, c.fakeSpeed);
    // 100000 counts for a budget of 100 make 1000 counts worth one percent.
    loader.AllocCount(1, 100000);
    // Shown value from a first chase step: 0 + (2 x shown - 0) x 0.5 = shown.
    loader.FinishCount(1, 2.0f * c.shown * 1000.0f);
    loader.ShowLoader();
    loader.Update();
    // Checks the starting point before the step under test; a wrong start would make the next
    // comparison meaningless.
    ASSERT_FLOAT_EQ(loader.virualPercent(), c.shown);
    // FinishCount adds to what is finished, so a negative count lowers it. In the first row 20000
    // counts are finished, and (11 - 20) x 1000 = -9000 leaves 11000, or 11 percent.
    loader.FinishCount(1, (c.real - 2.0f * c.shown) * 1000.0f);
    loader.Update();
    EXPECT_NEAR(loader.virualPercent(), c.next, 1e-4f) << c.shown << " -> " << c.real;
  }
  loader.Clear();
  loader.AllocPrecent(1, 100);
  loader.AllocCount(1, 1000);
  loader.FinishCount(1, 995.0f);
  loader.ShowLoader();
  loader.Update();
  // Half the gap from 0 would have shown 49.75. Above 99 the chase is skipped, so the shown value
  // does not lag behind a load that is nearly done.
  EXPECT_FLOAT_EQ(loader.virualPercent(), 99.5f);  // above 99: taken as it is
  loader.Clear();
}

class LoaderDrawTest : public test::StartupUiTest {
 protected:
  LoaderDrawTest() { BuildRoot(); }
};

TEST_F(LoaderDrawTest, TheFirstUpdateShowsTheLoaderAndDrawsTextAndWidth) {
  LoadProgressBar& loader = LoadProgressBar::Instance();
  loader.Init();
  // Init empties the bar; the full width below therefore comes from the Update.
  EXPECT_FLOAT_EQ(ChildComponent<platform::gui::RectTransform>("UILoadingCanvas/UIResLoader/Panel/UIProgress/Image")
                      ->rect()
                      .width,
                  0.0f);
  loader.AllocPrecent(1, 100);
  loader.AllocCount(1, 4);
  // 4 of 4 is 100 percent, above the limit of 99, so a single Update draws the end value without a
  // chase.
  loader.FinishCount(1, 4);
  loader.Update();
  EXPECT_TRUE(Child("UIBg")->activeSelf());
  EXPECT_TRUE(Child("UILoadingCanvas/UIResLoader")->activeSelf());
  // The tip is hidden while the loader is up, and HideLoader brings it back.
  EXPECT_FALSE(Child("UIBg/Image/Tip_bkg")->activeSelf());
  EXPECT_EQ(ChildComponent<Text>("UILoadingCanvas/UIResLoader/Panel/TextProgress")->text(),
            "Resource checking...(100%)");
  // The frame is 604 wide: the bar takes its width less 4 at 100 percent.
  EXPECT_FLOAT_EQ(ChildComponent<platform::gui::RectTransform>("UILoadingCanvas/UIResLoader/Panel/UIProgress/Image")
                      ->rect()
                      .width,
                  600.0f);
  loader.UpdateLoader(37.9f);
  EXPECT_EQ(ChildComponent<Text>("UILoadingCanvas/UIResLoader/Panel/TextProgress")->text(),
            "Resource checking...(37%)");
  loader.HideLoader();
  EXPECT_FALSE(Child("UIBg")->activeSelf());
  EXPECT_FALSE(Child("UILoadingCanvas/UIResLoader")->activeSelf());
  EXPECT_TRUE(Child("UIBg/Image/Tip_bkg")->activeSelf());
}

TEST_F(LoaderDrawTest, SetFinishPercentTweensTheStartFillToTheFraction) {
  LoadProgressBar& loader = LoadProgressBar::Instance();
  loader.AllocPrecent(1, 50);
  loader.AllocCount(1, 10);
  loader.SetFinishPercent(1, 40.0f);
  // 40 percent of a budget of 50 adds 20 to the total.
  EXPECT_EQ(loader.GetPercent().first, 20.0f);
  RunSeconds(0.6f);
  // The start bar gets the module's own fraction, 0.4, not its share of the total, 0.2.
  EXPECT_FLOAT_EQ(ChildComponent<Image>("UIBg/Item1/LoadingProcessBar")->fillAmount(), 0.4f);
  loader.SetFinishPercent(1, 250.0f);
  RunSeconds(0.6f);
  // A percentage above 100 is clamped before it reaches the fill, so 250 gives 1.0 and not 2.5.
  EXPECT_FLOAT_EQ(ChildComponent<Image>("UIBg/Item1/LoadingProcessBar")->fillAmount(), 1.0f);
}

class MessageBoxTest : public test::StartupUiTest {
 protected:
  MessageBoxTest() {
    // The sink and the quit hook are static and capture this fixture, so the destructor must clear
    // both before the fixture's memory goes away.
    Debug::SetSink([this](LogType type, std::string_view message) { logs.emplace_back(type, std::string(message)); });
    VT::UIHelper::QuitApplication = [this] { ++quits; };
  }
  ~MessageBoxTest() override {
    Debug::SetSink(nullptr);
    VT::UIHelper::QuitApplication = nullptr;
    VT::UIHelper::DefaultConfigGetInt = nullptr;
    VT::UIHelper::DefaultConfigGetLanString = nullptr;
    platform::android::StorageBudget::Clear();
    // The callback is kept outside the fixture and may hold a reference to a local of the finished
    // test body. Showing with a null callback replaces it.
    UIMessageBox::Show("", "", nullptr);
  }
  GameObject* Panel() { return Child("UIMessageBox/Panel"); }
  // Invokes the button's event directly, with no pointer input or hit test, so it also works while
  // the panel is hidden.
  void Click() { ChildComponent<platform::gui::Button>("UIMessageBox/Panel/Confirm")->onClick.Invoke(); }
  // Needs both the type and the whole text to match; a line logged with another type does not
  // count.
  bool Logged(LogType type, const std::string& text) const {
    for (const auto& [t, m] : logs) {
      if (t == type && m == text) return true;
    }
    return false;
  }
  std::vector<std::pair<LogType, std::string>> logs;
  int quits = 0;
};

TEST_F(MessageBoxTest, AShowBeforeTheBoxIsThereKeepsItsCallback) {
  int calls = 0;
  UIMessageBox::Show("early", "", [&calls] { ++calls; });
  EXPECT_TRUE(UIMessageBox::hasCallback());
  BuildRoot();
  UIMessageBox::Show("now", "Go", [&calls] { ++calls; });
  EXPECT_EQ(ChildComponent<Text>("UIMessageBox/Panel/Message")->text(), "now");
  EXPECT_EQ(ChildComponent<Text>("UIMessageBox/Panel/Confirm/BtnText")->text(), "Go");
  Click();
  // Both shows add to the same counter, so 1 means that the later callback replaced the early one
  // instead of joining it.
  EXPECT_EQ(calls, 1);
}

TEST_F(MessageBoxTest, AClickLeavesTheBoxOpenAndASecondShowAddsNoListener) {
  BuildRoot();
  int calls = 0;
  UIMessageBox::Show("a", "", [&calls] { ++calls; });
  engine.RunFrame(0.02f);
  // Replaces the message and callback of a box that is already open. A second listener on the
  // button would make the click below count 2.
  UIMessageBox::Show("b", "", [&calls] { ++calls; });
  engine.RunFrame(0.02f);
  EXPECT_EQ(ChildComponent<Text>("UIMessageBox/Panel/Confirm/BtnText")->text(), "确定");
  Click();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(Panel()->activeSelf());
  UIMessageBox::Close();
  EXPECT_FALSE(Panel()->activeSelf());
}

TEST(MessageBoxUnitTest, UnitsInGigabytesFrom1024) {
  // From 1024 up the value is divided by 1024 and given one decimal: 1536 / 1024 = 1.5. Below that
  // the fraction is cut, so 1023.9 reads 1023M and does not round up to 1024M.
  const std::pair<float, const char*> cases[] = {
      {1536.0f, "1.5G"}, {700.9f, "700M"}, {1024.0f, "1.0G"}, {1023.9f, "1023M"}, {0.0f, "0M"}};
  for (const auto& [megabytes, text] : cases) EXPECT_EQ(UIMessageBox::GetUnit(megabytes), text) << megabytes;
}

TEST_F(MessageBoxTest, TheFreeStorageGateShowsOnlyWhenStorageIsShortAndQuits) {
  BuildRoot();
  // Supplies a text for the storage label only; other keys get the caller's fallback. {0} is
  // filled with the free size and {1} with the needed size.
  VT::UIHelper::DefaultConfigGetLanString = [](std::string_view key, std::string_view fallback) {
    return key == UIMessageBox::kRequireFreeMemoryLabel ? std::string("Not enough storage: {0} free, {1} needed")
                                                         : std::string(fallback);
  };
  // 64 bits are needed: 2000000 x 1048576 is about 2.1 x 10^12, far beyond a 32-bit integer.
  constexpr std::int64_t kMegabyte = 1024 * 1024;
  // Without "RequireFreeMemory" a terabyte is asked for: 500 MB is short.
  platform::android::StorageBudget::Set(500 * kMegabyte);
  EXPECT_TRUE(UIMessageBox::ShowFreeMemoryBox());
  engine.RunFrame(0.02f);
  // The needed 1048576 MB is 1024 x 1024 MB, so it reads 1024.0G; the free 500 MB is below 1024
  // and stays in megabytes.
  EXPECT_EQ(ChildComponent<Text>("UIMessageBox/Panel/Message")->text(), "Not enough storage: 500M free, 1024.0G needed");
  EXPECT_TRUE(Logged(LogType::Log, "begin ShowFreeMemoryBox..."));
  EXPECT_TRUE(Logged(LogType::Warning, "Require Memeory 1048576 mb!FreeMemory Size is 500 mb."));
  Click();
  // Confirming goes through the QuitApplication hook, which only counts here, so the test process
  // lives on.
  EXPECT_EQ(quits, 1);
  // A click leaves the box open, so it must be closed here for the hidden panel below to prove
  // anything.
  UIMessageBox::Close();

  // Leaves only the second check's lines for Logged to find.
  logs.clear();
  platform::android::StorageBudget::Set(2000000 * kMegabyte);
  EXPECT_FALSE(UIMessageBox::ShowFreeMemoryBox());
  EXPECT_FALSE(Panel()->activeSelf());
  // The sizes are logged as a warning even when there is enough storage and no box is shown.
  EXPECT_TRUE(Logged(LogType::Warning, "Require Memeory 1048576 mb!FreeMemory Size is 2000000 mb."));
}

class DispatcherScriptTest : public fw::test::ScriptTest {
 protected:
  void SetUp() override {
    // The base set-up must come first, because the two registrations below write into env.
    ScriptTest::SetUp();
    platform::gui::RegisterGuiLua(*env);
    RegisterUiLua(*env);
  }
};

TEST_F(DispatcherScriptTest, TheEightEntryPointsReachTheBars) {
  // The test already derives from the script fixture, so the canvas fixture is used as a local
  // object. The empty TestBody makes the class concrete, and the using lines make its protected
  // helpers public. Its destructor hides the bar and clears the loader.
  struct Root : test::StartupUiTest {
    void TestBody() override {}
    using StartupUiTest::BuildRoot;
    using StartupUiTest::ChildComponent;
    using StartupUiTest::RunSeconds;
  } root;
  root.BuildRoot();
  // The order matters: the background must be shown before StartGameLoadingProcess reports, or the
  // bar would not be listening. The reported 0.75 is above the 0.25 set directly, so it passes the
  // forward-only rule.
  ASSERT_TRUE(Run(R"(
    local D = fw.LuaToCsEventDispatcher
    D.ShowStartGameLoadingProcess(true)
    D.ShowGameLoadingUIElem("Image/Tip_bkg", false)
    D.SetResourceLoadingProcess(0.25)
    D.SetResourceLoadingText("from the scripts")
    D.SetUIProcessBarVisible(true)
    D.SetUIProcessBarTitle("title")
    D.SetUIProcessBarValue(0.5, false, 0)
    D.StartGameLoadingProcess(0, 0.75, 1)
  )"));
  root.RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(root.ChildComponent<Image>("UIBg/Item1/LoadingProcessBar")->fillAmount(), 0.75f);
  EXPECT_EQ(root.ChildComponent<Text>("UIBg/Item1/Text")->text(), "from the scripts");
  EXPECT_EQ(root.ChildComponent<Text>("UIProgressBar/Title")->text(), "title");
  // With false as its second argument the value is set without an animation; the call below passes
  // true and fills over 0.2 seconds.
  EXPECT_FLOAT_EQ(root.ChildComponent<Slider>("UIProgressBar/Slider")->value(), 0.5f);
  ASSERT_TRUE(Run("fw.LuaToCsEventDispatcher.SetUIProcessBarValue(1, true, 0.2)"));
  root.RunSeconds(0.3f);
  EXPECT_FLOAT_EQ(root.ChildComponent<Slider>("UIProgressBar/Slider")->value(), 1.0f);
  ASSERT_TRUE(Run("fw.LuaToCsEventDispatcher.ShowStartGameLoadingProcess(false)"));
}

}  // namespace
}  // namespace ui
