// The notice band in a real interpreter: the motion frame by frame, notices
// following their predecessors, the finished function, recycling and the
// cache's bound, item views and their errors, and items or bands that go
// away while notices roll.
#include "ui/RollNotice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/Registration.h"
#include "support/ScriptFixture.h"
#include "ui/UILua.h"
#include "ui/UIRegistration.h"

namespace ui {
namespace {

using platform::engine::GameObject;
using platform::engine::LogCapture;
using platform::engine::Vector2;
using platform::gui::RectTransform;
using platform::lua::LuaTable;

// Drives a RollNotice band through a running engine and a Lua panel, checking how notices enter,
// follow each other, finish and are recycled. The fixture builds the band, two inactive item
// templates and a panel table whose functions record what the band calls. A test registers that
// panel through Init, queues ids, steps frames and then compares the band's counts with the
// panel's records. Init comes after any change to the panel's functions, since the band looks them
// up there.
class RollNoticeTest : public fw::test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    platform::gui::RegisterComponents();
    RegisterUiComponents();
    platform::gui::RegisterGuiLua(*env);
    RegisterUiLua(*env);
    GameObject* band = GameObject::Create("Band");
    band->AddComponent<RectTransform>()->SetSizeDelta(Vector2{600, 40});
    notice = band->AddComponent<RollNotice>();
    for (float width : {180.0f, 80.0f}) {
      GameObject* item = GameObject::Create("Item");
      item->SetActive(false);
      item->AddComponent<RectTransform>()->SetSizeDelta(Vector2{width, 40});
      item->AddComponent<RollItem>();
      notice->templateList.emplace_back(item);
    }
    // Fill appends the id, plus "+view" when a view object came with it, so the record also shows
    // whether new gave a usable view. Finished and Active only count their calls.
    ASSERT_TRUE(Run(R"(
      panel = { filled = {}, finished = 0, activated = 0 }
      function panel.new() return { reg_ui = {} } end
      function panel.Fill(self, view, t) self.filled[#self.filled + 1] = t .. (view and "+view" or "") end
      function panel.Finished(self) self.finished = self.finished + 1 end
      function panel.Active(self) self.activated = self.activated + 1 end
    )"));
  }
  LuaTable Panel() { return env->GetGlobal<LuaTable>("panel").value(); }
  void Init() { notice->Init(Panel(), "Active", "Finished", "Fill"); }
  int Number(const char* field) { return Panel().Get<int>(field).value(); }
  std::string Filled() {
    // Joins the records in call order, for example "1+view,2+view"; a failed call gives an empty
    // string.
    auto text = env->Call<std::string>("table.concat", Panel().Get<LuaTable>("filled").value(), ",");
    return text.ok() ? text.value() : "";
  }
  // Steps are fixed at 0.02 s, so 50 frames make one second and the timings below can be counted
  // in frames.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(0.02f);
  }
  // Picks out the items in use, because the band also holds its cached ones as children.
  std::vector<RollItem*> Moving() {
    std::vector<RollItem*> items;
    for (auto* item : notice->gameObject()->GetComponentsInChildren<RollItem>())
      if (item->Prepared()) items.push_back(item);
    return items;
  }

  platform::engine::Engine engine;
  // Not owned here; the pointer must not be used once a test has destroyed the band.
  RollNotice* notice = nullptr;
};

TEST_F(RollNoticeTest, ANoticeCrossesTheBandInFourSecondsAndIsFullyShownAfterOne) {
  Init();
  EXPECT_EQ(notice->cachedCount(0), 3u);
  notice->AddNoticeList({1, 1});
  ASSERT_EQ(notice->rollingCount(), 1u);
  RollItem* first = Moving().at(0);
  auto* rect = first->RectTrans();
  EXPECT_EQ(rect->anchoredPosition().x, 600.0f);
  Frames(2);  // filled, laid out, then it moves
  int frame = 2;
  int fullyShownAt = 0;
  int completedAt = 0;
  std::vector<float> xs;
  while (frame < 400 && !completedAt) {
    ++frame;
    Frames(1);
    if (first->Prepared()) xs.push_back(rect->anchoredPosition().x);
    // The second notice starts when the first is fully in, so a rolling count of 2 marks that
    // moment.
    if (!fullyShownAt && notice->rollingCount() == 2) fullyShownAt = frame;
    // A finished item gives up its id, which is how the end of the crossing is seen.
    if (first->Id() != 1) completedAt = frame;
  }
  // 4 units a frame: 200 units (1 s) to be fully in, 800 units (4 s) to be gone.
  ASSERT_GE(xs.size(), 3u);
  EXPECT_NEAR(xs[1] - xs[2], 4.0f, 1e-3);
  // The two frames before motion are taken off: fully shown at frame 52 gives 50 * 0.02 = 1 s. The
  // tolerance allows one frame either way.
  EXPECT_NEAR(static_cast<float>(fullyShownAt - 2) * 0.02f, 1.0f, 0.021f);
  EXPECT_NEAR(static_cast<float>(completedAt - 2) * 0.02f, 4.0f, 0.021f);
  // The last recorded position may lie up to one 4-unit step short of the end.
  EXPECT_NEAR(xs.back(), -200.0f, 4.01f);
}

TEST_F(RollNoticeTest, NoticesFollowOneAnotherAndTheBandFinishesOnce) {
  Init();
  notice->AddNoticeList({1, 2, 1});
  EXPECT_EQ(notice->rollingCount(), 1u);
  EXPECT_EQ(notice->waitingCount(), 2u);
  std::vector<std::size_t> starts;
  for (int i = 0; i < 1000 && Number("finished") == 0; ++i) {
    const std::size_t waiting = notice->waitingCount();
    Frames(1);
    if (notice->waitingCount() < waiting) starts.push_back(static_cast<std::size_t>(i));
  }
  EXPECT_EQ(Number("finished"), 1);
  // The first notice started inside AddNoticeList, before the loop, so three notices give only two
  // drops in the waiting count.
  EXPECT_EQ(starts.size(), 2u);
  EXPECT_EQ(Filled(), "1+view,2+view,1+view");
  // Two more seconds on an empty band show that Finished is not repeated.
  Frames(100);
  EXPECT_EQ(Number("finished"), 1);
  EXPECT_EQ(notice->rollingCount(), 0u);
}

TEST_F(RollNoticeTest, ADisabledBandOnlyQueuesAndEnablingCallsTheActiveFunction) {
  Init();
  notice->SetEnabled(false);
  notice->AddNotice(1);
  Frames(5);
  EXPECT_EQ(notice->waitingCount(), 1u);
  EXPECT_EQ(notice->rollingCount(), 0u);
  notice->SetEnabled(true);
  EXPECT_EQ(Number("activated"), 1);
  EXPECT_EQ(notice->rollingCount(), 0u) << "enabling starts nothing by itself";
  notice->NextNotice();
  EXPECT_EQ(notice->rollingCount(), 1u);
}

TEST_F(RollNoticeTest, ClearRecyclesWithoutCompletionAndTheCacheKeepsThree) {
  Init();
  // Three plays use up the cached items of the first template and the fourth needs a new one.
  for (int i = 0; i < 4; ++i) notice->PlayNotice(1);
  EXPECT_EQ(notice->cachedCount(0), 0u);
  Frames(3);
  notice->Clear();
  EXPECT_EQ(notice->rollingCount(), 0u);
  EXPECT_EQ(notice->itemId, 0);
  // The fourth item found a full queue and was destroyed.
  Frames(1);
  EXPECT_EQ(notice->cachedCount(0), 3u);
  // Three items per template remain, counted with the inactive ones included.
  EXPECT_EQ(notice->gameObject()->GetComponentsInChildren<RollItem>(true).size(), 3u + 3u);
  // Six seconds is longer than a full crossing, so a cleared notice that still completed would
  // show up here.
  Frames(300);
  EXPECT_EQ(Number("finished"), 0);
}

TEST_F(RollNoticeTest, ItemViewsWithoutNewOrRegUiAreLoggedAndStillRun) {
  struct Case {
    const char* script;
    const char* error;
  };
  for (const Case& c : {Case{"function panel.new() end", "No found callback: New"},
                        Case{"function panel.new() return {} end", "No found lua value: reg_ui"},
                        Case{"panel.new = nil", nullptr}}) {
    SCOPED_TRACE(c.script);
    ASSERT_TRUE(Run(c.script));
    // Without this reset the second case would read "2,2".
    ASSERT_TRUE(Run("panel.filled = {}"));
    GameObject* band = GameObject::Create("Band2");
    band->AddComponent<RectTransform>()->SetSizeDelta(Vector2{600, 40});
    auto* other = band->AddComponent<RollNotice>();
    other->templateList = notice->templateList;
    LogCapture log;
    other->Init(Panel(), "", "", "Fill");
    std::size_t errors = 0;
    for (const auto& entry : log.Entries())
      if (c.error && entry.message.find(c.error) != std::string::npos) ++errors;
    // Two templates with three cached items each make six views, hence six errors; a missing new
    // function is accepted silently.
    EXPECT_EQ(errors, c.error ? 6u : 0u);
    other->AddNotice(2);
    EXPECT_EQ(Filled(), "2");
    GameObject::Destroy(band);
    Frames(1);
  }
}

TEST_F(RollNoticeTest, ASecondInitIsRefused) {
  Init();
  // Capturing starts after the first Init, so the single entry belongs to the second.
  LogCapture log;
  notice->Init(Panel(), "", "", "");
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].type, platform::engine::LogType::Error);
  EXPECT_EQ(notice->cachedCount(0), 3u);
  notice->AddNotice(1);
  EXPECT_EQ(Filled(), "1+view") << "the first Init's functions stay";
}

TEST_F(RollNoticeTest, AnItemDestroyedByOthersMidRollIsDropped) {
  Init();
  notice->AddNoticeList({1, 2});
  // After 0.2 s the first notice is not yet fully in, so the second is still waiting.
  Frames(10);
  RollItem* first = Moving().at(0);
  GameObject::Destroy(first->gameObject());
  Frames(1);
  notice->NextNotice();
  EXPECT_EQ(notice->rollingCount(), 1u) << "the gone item left, the waiting one started";
  EXPECT_EQ(notice->waitingCount(), 0u);
  for (int i = 0; i < 400 && Number("finished") == 0; ++i) Frames(1);
  EXPECT_EQ(Number("finished"), 1);
}

TEST_F(RollNoticeTest, TheScriptsMayClearFromTheirFunctions) {
  // The functions are looked up once, at Init: they read what to do from flags.
  ASSERT_TRUE(Run(R"(
    clearInFill, clearInFinished = true, false
    function panel.Fill(self) if clearInFill then band:Clear() end end
    function panel.Finished(self)
      self.finished = self.finished + 1
      if clearInFinished then clearInFinished = false band:Clear() band:AddNotice(2) end
    end
  )"));
  ASSERT_TRUE(env->SetGlobal("band", notice).ok());
  Init();
  notice->AddNoticeList({1, 1});
  Frames(300);
  EXPECT_EQ(notice->rollingCount(), 0u);
  // Finished lowers its own flag before queuing again; otherwise each finish would queue another
  // notice without end.
  ASSERT_TRUE(Run("clearInFill, clearInFinished = false, true"));
  notice->AddNotice(1);
  // Five seconds cover the first crossing of about four, leaving the notice queued by Finished
  // still under way.
  Frames(250);
  EXPECT_EQ(Number("finished"), 1);
  EXPECT_EQ(notice->rollingCount(), 1u) << "the notice queued after the clear rolls";
  Frames(250);
  EXPECT_EQ(Number("finished"), 2);
}

TEST_F(RollNoticeTest, ABandDestroyedMidRollLeavesItsItemsQuiet) {
  Init();
  notice->AddNoticeList({1, 1, 1});
  // At 1.2 s the first notice is fully in and the second has started, so the band goes away with
  // two items moving.
  Frames(60);
  GameObject::Destroy(notice->gameObject());
  Frames(300);
  EXPECT_EQ(Number("finished"), 0);
}

}  // namespace
}  // namespace ui
