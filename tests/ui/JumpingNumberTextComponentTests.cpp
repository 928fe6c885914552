// The counters: the threshold chain's display and fill, tweens appended to
// the text's kept sequence, and thresholds that are not integers or are 0.
#include "ui/JumpingNumberTextComponent.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ui {
namespace {

using platform::engine::GameObject;

class CounterTest : public ::testing::Test {
 protected:
  // The destructor body runs before engine and the other members are destroyed, so tweens a test
  // left queued are killed while the engine still exists.
  ~CounterTest() override { platform::engine::Tween::KillAll(false); }
  JumpingNumberTextComponent* MakeCounter() {
    GameObject* object = GameObject::Create("Counter");
    shown = object->AddComponent<platform::gui::Text>();
    return object->AddComponent<JumpingNumberTextComponent>();
  }
  JumpingProgressBar* MakeBar() {
    GameObject* object = GameObject::Create("Bar");
    bar = object->AddComponent<platform::gui::Image>();
    return object->AddComponent<JumpingProgressBar>();
  }
  platform::engine::Engine engine;
  platform::gui::Text* shown = nullptr;
  platform::gui::Image* bar = nullptr;
};

TEST_F(CounterTest, ValuesThroughTheChainWithoutTween) {
  struct Row {
    int value;
    const char* thresholds;
    const char* text;
    float fill;
  };
  // In the first row the first level takes 100 and the remaining 150 counts towards 200, a fill of
  // 0.75. A value of 700 uses up all three levels (600), so the 100 left over is shown without a
  // level and the bar is full.
  const Row rows[] = {
      {250, "100,200,300", "150/200", 0.75f},
      {50, "100,200,300", "50/100", 0.5f},
      {700, "100,200,300", "100", 1.0f},
      {42, "", "42", 1.0f},
      {250, "100,abc,200", "150/200", 0.75f},  // the part that is no integer is skipped
      {0, "0,100", "0/0", 0.0f},               // a level of 0 fills nothing
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.value) + " " + row.thresholds);
    JumpingNumberTextComponent* counter = MakeCounter();
    // No frame runs in this test: without a tween, the text and the fill must be final when the
    // call returns.
    counter->SetNumber(row.value, row.thresholds, false, 0.5f);
    EXPECT_EQ(shown->text(), row.text);
    // With an empty chain the text alone is checked; the row's fill is not compared.
    if (*row.thresholds == '\0') continue;
    JumpingProgressBar* progress = MakeBar();
    progress->SetProgressMutiValue(static_cast<float>(row.value), row.thresholds, false, 0.5f);
    EXPECT_FLOAT_EQ(bar->fillAmount(), row.fill);
    EXPECT_EQ(bar->type, platform::gui::Image::Type::Filled);
  }
}

TEST_F(CounterTest, ATweenedCountRunsAfterWhatTheSequenceStillPlaysAndCallsBack) {
  JumpingNumberTextComponent* counter = MakeCounter();
  counter->SetNumber(100, "", false, 0.5f);
  int done = 0;
  counter->SetNumber(200, "", true, 0.5f, [&] { ++done; });
  EXPECT_EQ(counter->mOldScore, 200) << "the target at once";
  engine.RunFrame(0.25f);
  const int halfway = std::stoi(shown->text());
  EXPECT_GT(halfway, 100);
  EXPECT_LT(halfway, 200);
  // The first tween still has 0.25 s to run, so this one counts from 200 starting at 0.5 s and
  // ends at 1.0 s. If it replaced the first one, the text would not stop at 200 and the first
  // callback would be lost.
  counter->SetNumber(300, "", true, 0.5f, [&] { ++done; });  // queued after the first
  engine.RunFrame(0.25f);
  EXPECT_EQ(shown->text(), "200");
  EXPECT_EQ(done, 1);
  engine.RunFrame(0.25f);
  EXPECT_GT(std::stoi(shown->text()), 200);
  engine.RunFrame(0.25f);
  EXPECT_EQ(shown->text(), "300");
  EXPECT_EQ(done, 2);
}

TEST_F(CounterTest, ABarPastOneShowsTheOverflowAtTheEnd) {
  JumpingProgressBar* progress = MakeBar();
  progress->SetProgressValue(1.25f, true, 0.5f);
  engine.RunFrame(0.25f);
  engine.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
}

TEST(ThresholdChain, FloorSaturatesToTheIntegerRange) {
  EXPECT_EQ(ThresholdChain::Floor(2.7f), 2);
  // Rounding goes down, not towards zero. Converting a float outside the int range is undefined in
  // C++, so the values below must be caught before the cast, and NaN needs a result of its own.
  EXPECT_EQ(ThresholdChain::Floor(-0.5f), -1);
  EXPECT_EQ(ThresholdChain::Floor(1e20f), std::numeric_limits<int>::max());
  EXPECT_EQ(ThresholdChain::Floor(-1e20f), std::numeric_limits<int>::min());
  EXPECT_EQ(ThresholdChain::Floor(std::numeric_limits<float>::quiet_NaN()), 0);
}

}  // namespace
}  // namespace ui
