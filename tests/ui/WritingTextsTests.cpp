// The typewriter: characters by time, colour groups whole, the cursor never
// inside a tag or a surrogate pair, Complete and the done function.
#include "ui/WritingTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"
#include "framework/text/Utf16.h"
#include "platform/gui/Registration.h"

namespace ui {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::VirtualClock;

// Text still to be typed stays in the string between these two tags, where an alpha of zero hides
// it. After one step "abc" reads "a" + kKey + "bc" + kEnd.
const std::string kKey = "<color=#00000000>";
const std::string kEnd = "</color>";

class WritingTextsTest : public ::testing::Test {
 protected:
  WritingTextsTest() : engine(std::make_unique<VirtualClock>()) {
    platform::gui::RegisterComponents();
    GameObject* object = GameObject::Create("Typed");
    object->AddComponent<platform::gui::RectTransform>();
    text = object->AddComponent<platform::gui::Text>();
    text->SetText("before");
    // The writer is handed no pointer to the text, so both components have to sit on the same
    // object.
    writer = object->AddComponent<WritingTexts>();
  }
  // The texts shown after each frame of `dt` until typing stops.
  std::vector<std::string> TypeOut(float dt, int maxFrames = 100) {
    std::vector<std::string> shown;
    std::string last = text->text();
    // The frame limit ends the loop even if typing never stops.
    for (int i = 0; i < maxFrames && writer->typing(); ++i) {
      engine.RunFrame(dt);
      // Only changes are recorded, so a frame that types nothing adds no entry, and the fully
      // hidden text set by Begin is not in the list.
      if (text->text() != last) shown.push_back(last = text->text());
    }
    return shown;
  }
  Engine engine;
  platform::gui::Text* text = nullptr;
  WritingTexts* writer = nullptr;
  int done = 0;
};

TEST_F(WritingTextsTest, OneMoreCharacterEveryTenthOfASecond) {
  // Three characters in 0.3 s make 0.1 s each, about five frames of 0.02 s. The limit of 20
  // frames, 0.4 s, leaves room for rounding.
  writer->Begin("abc", 0.3f, [this] { ++done; });
  EXPECT_EQ(text->text(), kKey + "abc" + kEnd);
  EXPECT_TRUE(text->supportRichText);
  std::vector<std::string> shown;
  for (int frame = 0; frame < 20 && writer->typing(); ++frame) {
    const std::string before = text->text();
    engine.RunFrame(0.02f);
    if (text->text() != before) shown.push_back(text->text());
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"a" + kKey + "bc" + kEnd, "ab" + kKey + "c" + kEnd, "abc"}));
  EXPECT_EQ(done, 1);
}

TEST_F(WritingTextsTest, NothingToTypeOrNoTime) {
  // An empty message leaves the old text and does not call done, while a zero duration shows
  // everything and calls done inside Begin, before any frame runs.
  writer->Begin("", 1.0f, [this] { ++done; });
  EXPECT_EQ(text->text(), "before");
  EXPECT_EQ(done, 0);
  writer->Begin("now", 0.0f, [this] { ++done; });
  EXPECT_EQ(text->text(), "now");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(writer->typing());
}

TEST_F(WritingTextsTest, CursorStepsOverMarkup) {
  struct Case {
    const char* name;
    std::string message;
    std::vector<std::string> shown;
  };
  const std::string smile = "\xF0\x9F\x98\x80";
  // Colour tags in the hidden tail are masked, "<color=" as "|color!" and "</color>" as
  // "|@color|", since a nested colour would override the transparent one.
  const std::vector<Case> cases = {
      {"a colour group shows whole and the cursor goes on after its closing tag",
       "ab<color=#f00>cd</color>ef",
       {"a" + kKey + "b|color!#f00>cd|@color|ef" + kEnd, "ab<color=#f00>cd</color>" + kKey + "ef" + kEnd,
        "ab<color=#f00>cd</color>e" + kKey + "f" + kEnd, "ab<color=#f00>cd</color>ef"}},
      {"an unclosed bold tag is stepped over, never split",
       "a<b>cd",
       {"a" + kKey + "<b>cd" + kEnd, "a<b>" + kKey + "cd" + kEnd, "a<b>c" + kKey + "d" + kEnd, "a<b>cd"}},
      {"a message holding a mask's own text keeps it",
       "<color=#f00>|color!#</color>",
       {"<color=#f00>|color!#</color>"}},
      {"a surrogate pair is one step",
       "a" + smile + "b",
       {"a" + kKey + smile + "b" + kEnd, "a" + smile + kKey + "b" + kEnd, "a" + smile + "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    done = 0;
    // Time is shared out by UTF-16 units: "a", the smile and "b" are four units, so 0.4 s, yet
    // show in three steps.
    writer->Begin(c.message, 0.1f * static_cast<float>(fw::Utf8ToUtf16(c.message)->size()), [this] { ++done; });
    EXPECT_EQ(TypeOut(0.1f), c.shown);
    EXPECT_EQ(done, 1);
  }
}

TEST_F(WritingTextsTest, CompleteShowsTheColouredTextAtOnce) {
  writer->Complete();
  EXPECT_EQ(text->text(), "before");
  // These 24 units over 10 s take about 0.42 s each, so one frame of 0.5 s leaves Complete to act
  // midway.
  writer->Begin("x<color=#0f0>yy</color>z", 10.0f, [this] { ++done; });
  engine.RunFrame(0.5f);
  writer->Complete();
  EXPECT_EQ(text->text(), "x<color=#0f0>yy</color>z");
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(writer->typing());
  writer->Complete();
  EXPECT_EQ(done, 1);
}

TEST_F(WritingTextsTest, TheDoneFunctionMayBeginTheNextMessage) {
  writer->Begin("ab", 0.2f, [this] {
    ++done;
    // Begin runs inside the done call, so the writer must not clear its typing state afterwards,
    // or the second message would be lost and done would stay at 1.
    writer->Begin("second", 0.6f, [this] { ++done; });
  });
  TypeOut(0.1f);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(text->text(), "second");
}

}  // namespace
}  // namespace ui
