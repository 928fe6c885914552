// Fitting a rectangle to the screen's ratio once, and waiting while a size
// it divides by is 0.
#include "ui/ScaleByScreenFitter.h"

#include <gtest/gtest.h>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace ui {
namespace {

using platform::engine::GameObject;
using platform::engine::Screen;
using platform::engine::Vector2;
using platform::gui::RectTransform;

class FitterTest : public ::testing::Test {
 protected:
  // The resolution is static state shared by the whole process, so each test hands the next one a
  // 1920 x 1080 screen.
  ~FitterTest() override { Screen::SetResolution(1920, 1080); }
  RectTransform* MakeRect(Vector2 size) {
    GameObject* object = GameObject::Create("Panel");
    auto* rect = object->AddComponent<platform::gui::RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }
  platform::engine::Engine engine;
};

TEST_F(FitterTest, ScaleByScreenOnAFourByThreeAndAWideScreen) {
  struct Row {
    int width, height;
    float scale;
  };
  // On 2048 x 1536 the scale is (16/9) / (4/3) = 1.333. 2400 x 1080 is 2.22 wide, above 16/9, and
  // the scale stays 1 instead of shrinking.
  for (const Row& row : {Row{2048, 1536, (16.0f / 9.0f) / (4.0f / 3.0f)}, Row{2400, 1080, 1.0f}}) {
    Screen::SetResolution(row.width, row.height);
    RectTransform* rect = MakeRect({1920, 1080});
    auto* fitter = rect->gameObject()->AddComponent<ScaleByScreenFitter>();
    engine.RunFrame(0.02f);
    EXPECT_FLOAT_EQ(rect->transform().localScale.x, row.scale);
    EXPECT_TRUE(fitter->m_Done);
    // This fitter switches itself off once done; SizeByScreenFitter stays enabled and relies on
    // m_Done.
    EXPECT_FALSE(fitter->enabled());
  }
}

TEST_F(FitterTest, SizeByScreenGrowsBothSidesOnANarrowerScreen) {
  Screen::SetResolution(2048, 1536);
  RectTransform* rect = MakeRect({1920, 1080});
  auto* fitter = rect->gameObject()->AddComponent<SizeByScreenFitter>();
  fitter->ToRescale = true;
  engine.RunFrame(0.02f);
  // 1.3333 / 1.7778 = 0.75, so both sides are divided by 0.75: 1920 becomes 2560 and 1080 becomes
  // 1440.
  const float ratio = (2048.0f / 1536.0f) / (1920.0f / 1080.0f);
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, 1920.0f / ratio);
  EXPECT_FLOAT_EQ(rect->sizeDelta().y, 1080.0f / ratio);
  EXPECT_TRUE(fitter->enabled()) << "kept enabled";
  // Fitted once: a later frame does not fit again.
  engine.RunFrame(0.02f);
  // A second fit would divide by 0.75 again and give 3413 instead of 2560.
  EXPECT_FLOAT_EQ(rect->sizeDelta().x, 1920.0f / ratio);
}

TEST_F(FitterTest, AZeroSizeOrReferenceWaitsUntilBothAreAboveZero) {
  RectTransform* rect = MakeRect({1920, 0});
  auto* sized = rect->gameObject()->AddComponent<SizeByScreenFitter>();
  auto* scaled = MakeRect({1920, 1080})->gameObject()->AddComponent<ScaleByScreenFitter>();
  // Each fitter gets a different zero: a height of 0 in the rect here, a width of 0 in the
  // reference there.
  scaled->ReferenceResolution = {0, 1080};
  engine.RunFrame(0.02f);
  EXPECT_FALSE(sized->m_Done);
  EXPECT_FALSE(scaled->m_Done);
  EXPECT_EQ(rect->sizeDelta(), Vector2(1920, 0));
  // Waiting is not final: the fitter tries again on the next frame and finishes once the height is
  // set.
  rect->SetSizeDelta({1920, 1080});
  engine.RunFrame(0.02f);
  EXPECT_TRUE(sized->m_Done);
}

}  // namespace
}  // namespace ui
