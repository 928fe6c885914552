// Client widgets driven through the pointer and the frame loop: long presses
// and clicks, submit, polygon hit areas, the four animations and heroes
// dropped on heroes.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/PolygonCollider2D.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/Registration.h"
#include "ui/CommonButton.h"
#include "ui/UIAnimations.h"
#include "ui/UIStyledClickRichText.h"

namespace ui {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Object;
using platform::engine::PolygonCollider2D;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::engine::VirtualClock;
using platform::gui::PointerEventData;
using platform::gui::PointerInput;
using platform::gui::RectTransform;

// Drives widgets the way a user would: pointer calls go in at screen coordinates, pass through the
// canvas's raycaster and the event system to a widget, and frames of a chosen length move the
// virtual clock on. The pointer state is static, so it is cleared both before and after each test.
// Tests note what the widgets report, in order, and compare the whole list.
class ClientWidgetsTest : public ::testing::Test {
 protected:
  ClientWidgetsTest() : engine(std::make_unique<VirtualClock>()) {
    platform::gui::RegisterComponents();
    PointerInput::Reset();
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<platform::gui::Canvas>();
    canvas->AddComponent<platform::gui::GraphicRaycaster>();
    root = canvas;
    GameObject::Create("EventSystem")->AddComponent<platform::gui::EventSystem>();
  }
  ~ClientWidgetsTest() override { PointerInput::Reset(); }
  // A 100 x 100 object at the screen's centre.
  // Woken with its graphic (if any) already there.
  template <class T, class... With>
  T* Make(const char* name, Vector2 at = {0, 0}) {
    GameObject* object = GameObject::Create(name);
    object->SetActive(false);
    object->SetParent(root);
    // Offsets are from the screen's centre, so an object made at (-400, 0) is touched at (560,
    // 540).
    object->AddComponent<RectTransform>()->SetAnchoredPosition(at);
    (object->AddComponent<With>(), ...);
    T* made = object->template AddComponent<T>();
    object->SetActive(true);
    return made;
  }
  void Frames(int count, float dt = 0.02f) {
    for (int i = 0; i < count; ++i) engine.RunFrame(dt);
  }
  Engine engine;
  GameObject* root = nullptr;
  std::vector<std::string> heard;
};

class CommonButtonTest : public ClientWidgetsTest {
 protected:
  CommonButtonTest() {
    button = Make<CommonButton, platform::gui::Image>("Button");
    button->onClick.Add([this] { heard.push_back("click"); });
    button->onLongPress.Add([this] { heard.push_back("long"); });
    button->onLongPressCancel.Add([this] { heard.push_back("cancel"); });
    // One frame runs before any touch, so that the button has been laid out and can be hit.
    Frames(1);
  }
  CommonButton* button = nullptr;
};

// Three frames of 0.1 come to the 0.3 threshold, and a long press needs more than that, so the
// release still counts as a click.
TEST_F(CommonButtonTest, HeldExactlyTheThresholdIsStillAClick) {
  PointerInput::PointerDown({960, 540});
  Frames(3, 0.1f);
  EXPECT_FLOAT_EQ(button->pointerDownTime, 0.3f);
  PointerInput::PointerUp({960, 540});
  EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
}

TEST_F(CommonButtonTest, ALongPressFiresOnceThenCancelsOnReleaseWithoutAClick) {
  PointerInput::PointerDown({960, 540});
  Frames(3, 0.1f);
  EXPECT_TRUE(heard.empty());
  // This takes the hold to 0.32, just past the threshold, so the long press fires here while the
  // finger is still down.
  Frames(1, 0.02f);
  EXPECT_EQ(heard, (std::vector<std::string>{"long"}));
  // A further 0.4 seconds of holding must not fire it again.
  Frames(20);
  PointerInput::PointerUp({960, 540});
  EXPECT_EQ(heard, (std::vector<std::string>{"long", "cancel"}));
  // The flag stays set after the release; that is what holds back the click here and a later
  // submit.
  EXPECT_TRUE(button->isLongPressTriggered);
}

TEST_F(CommonButtonTest, ARightClickDoesNothing) {
  PointerEventData right;
  right.button = 1;
  button->OnPointerClick(right);
  EXPECT_TRUE(heard.empty());
}

TEST_F(CommonButtonTest, SubmitClicksUnlessALongPressWasTriggered) {
  button->OnSubmit();
  EXPECT_EQ(heard, (std::vector<std::string>{"click"}));
  EXPECT_NE(button->transitionTint(), button->colors.normalColor) << "shows pressed at once";
  // Ten frames are 0.2 seconds, enough for the pressed look to fade back to normal.
  Frames(10);
  EXPECT_EQ(button->transitionTint(), button->colors.normalColor);
  PointerInput::PointerDown({960, 540});
  // Held for 0.4 seconds, past the threshold, so that the flag is set before the second submit.
  Frames(20);
  PointerInput::PointerUp({960, 540});
  // Drops the long press and cancel entries, so anything left in the list would come from the
  // submit.
  heard.clear();
  button->OnSubmit();
  EXPECT_TRUE(heard.empty());
}

TEST_F(CommonButtonTest, ListenersGoByIdentityAndAButtonMayDieInItsLongPress) {
  int calls = 0;
  const int key = 0;
  // A lambda cannot be compared with another, so the address of key serves as the listener's
  // identity for Remove; its value is never used.
  button->onClick.Add([&calls] { ++calls; }, &key);
  button->onClick.Remove(&key);
  button->OnSubmit();
  EXPECT_EQ(calls, 0);
  // The button is destroyed from inside its own event. The finger then stays down for the
  // remaining frames and is lifted with no button left, and the pointer must have let go of it by
  // the end.
  button->onLongPress.Add([this] { Object::Destroy(button->gameObject()); });
  PointerInput::PointerDown({960, 540});
  Frames(20);
  PointerInput::PointerUp({960, 540});
  Frames(2);
  EXPECT_EQ(PointerInput::currentHit(), nullptr);
}

TEST_F(ClientWidgetsTest, PolygonAreasHitInsideTheirPathOnly) {
  struct Case {
    const char* name;
    Vector2 screen;
    bool hit;
  };
  // A concave "L" about the centre, under a parent turned a quarter.
  GameObject* parent = GameObject::Create("Turned");
  parent->SetParent(root);
  parent->AddComponent<RectTransform>();
  parent->transform().localRotation = platform::engine::Quaternion::Euler(0, 0, 90);
  auto* area = Make<Polygon2D4Raycast>("Area");
  // Passing false keeps the local pose, so the area takes on its parent's quarter turn instead of
  // holding its old place in the world.
  area->gameObject()->transform().SetParent(&parent->transform(), false);
  // The collider is added after the area has woken, so the area has to find it later than that.
  auto* collider = area->gameObject()->AddComponent<PolygonCollider2D>();
  // The path leaves out the quarter where x and y are both positive. A plain bounding box would
  // accept the point in that notch, so that case is the one that tells the two apart.
  collider->SetPath(0, {{-50, -50}, {50, -50}, {50, 0}, {0, 0}, {0, 50}, {-50, 50}});
  // The turn maps the local (x, y) to the screen's (-y, x) about the centre.
  const Case cases[] = {
      {"inside the foot, local (25, -25)", {960 + 25, 540 + 25}, true},
      {"inside the stem, local (-25, 25)", {960 - 25, 540 - 25}, true},
      {"in the notch of the L, local (25, 25)", {960 - 25, 540 + 25}, false},
      {"outside altogether", {960 + 80, 540}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(area->IsRaycastLocationValid(c.screen, nullptr), c.hit) << c.name;
  // The area takes hits but draws nothing: its mesh is empty even with a collider present.
  area->Rebuild();
  EXPECT_TRUE(area->mesh().vertices.empty());
  EXPECT_EQ(area->Polygon2D(), collider);
}

TEST_F(ClientWidgetsTest, ALoopedBlinkGoesBackAndForthAndPausesWhileHidden) {
  auto* blink = Make<UIBlinkAnimation, platform::gui::Image>("Blink");
  blink->loop = true;
  blink->duration = 1.0f;
  blink->Play();
  std::vector<float> alphas;
  // Sample i is taken after (i + 1) * 0.05 seconds, so indexes 9, 19 and 29 fall at 0.5, 1.0 and
  // 1.5 seconds. The loop covers five seconds, by which time a blink without looping would have
  // ended.
  for (int i = 0; i < 100; ++i) {
    Frames(1, 0.05f);
    alphas.push_back(blink->image.Get()->color().a);
  }
  EXPECT_NEAR(alphas[9], 0.0f, 1e-4) << "down at half the duration";
  EXPECT_NEAR(alphas[19], 1.0f, 1e-4) << "back up at its end";
  EXPECT_NEAR(alphas[29], 0.0f, 1e-4) << "played back";
  EXPECT_TRUE(blink->playing);
  blink->gameObject()->SetActive(false);
  const float paused = blink->image.Get()->color().a;
  // Had the blink run on while hidden, 0.35 seconds would show as a different alpha.
  Frames(7, 0.05f);
  EXPECT_EQ(blink->image.Get()->color().a, paused);
  blink->gameObject()->SetActive(true);
  Frames(1, 0.05f);
  EXPECT_NE(blink->image.Get()->color().a, paused);
  // Stopping restores full opacity, wherever in the blink it happens.
  blink->Stop();
  EXPECT_FALSE(blink->playing);
  EXPECT_EQ(blink->image.Get()->color().a, 1.0f);
}

TEST_F(ClientWidgetsTest, APunchEndsOnItsScaleAndNeverDipsBelowWithoutElasticity) {
  auto* punch = Make<UIPunchAnimation>("Punch");
  punch->vibrato = 3;
  int completed = 0;
  punch->OnAnimComplete.Add([&completed] { ++completed; });
  punch->Play();
  // The starting values lie outside the range of the scale, so the first frame's sample replaces
  // both.
  float lowest = 10;
  float highest = 0;
  for (int i = 0; i < 20; ++i) {
    Frames(1, 0.02f);
    lowest = std::min(lowest, punch->transform().localScale.x);
    highest = std::max(highest, punch->transform().localScale.x);
  }
  EXPECT_GE(lowest, 1.0f);
  EXPECT_GT(highest, 1.1f);
  EXPECT_EQ(punch->transform().localScale, (Vector3{1, 1, 1}));
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(punch->playing);
}

// Hiding puts the object back to its unturned pose but leaves it marked as playing, and showing it
// again starts the turn from the beginning.
TEST_F(ClientWidgetsTest, ARotationRestartsAfterBeingHidden) {
  auto* rotate = Make<UIRotateAnimation>("Rotate");
  rotate->duration = 1.0f;
  rotate->rotation = {0, 0, -720};
  rotate->Play();
  Frames(5, 0.05f);
  // A quarter of two whole turns back: half a turn, where a shortest-path turn would not move.
  EXPECT_NEAR(rotate->transform().localRotation.eulerAngles().z, 180.0f, 0.05f);
  rotate->gameObject()->SetActive(false);
  EXPECT_EQ(rotate->transform().localRotation, platform::engine::Quaternion::identity());
  EXPECT_TRUE(rotate->playing);
  rotate->gameObject()->SetActive(true);
  int completed = 0;
  rotate->OnAnimComplete.Add([&completed] { ++completed; });
  // Fifteen frames are 0.75 seconds. Had the 0.25 from before the hiding been kept, the turn would
  // be complete here; the six frames after it bring the fresh run to 1.05.
  Frames(15, 0.05f);
  EXPECT_EQ(completed, 0) << "a fresh second from the restart";
  Frames(6, 0.05f);
  EXPECT_EQ(completed, 1);
}

TEST_F(ClientWidgetsTest, NumberScrollsCompareMagnitudes) {
  auto* scroll = Make<UINumberScrollAnimation, platform::gui::Text>("Number");
  auto* label = scroll->text.Get();
  label->SetText("start");
  // 5 and -5 have the same magnitude, so there is nothing to count and the label keeps its text.
  scroll->Play(5, -5);
  EXPECT_EQ(label->text(), "start");
  // This short count is not animated: the end value is shown at once and nothing is left playing.
  scroll->Play(0, 7);
  EXPECT_EQ(label->text(), "7");
  EXPECT_FALSE(scroll->playing);
  scroll->Play(0, 100);
  // Half a second gives half of 100, so the count runs evenly over one second; the next 0.6
  // seconds take it past the end.
  Frames(25, 0.02f);
  EXPECT_EQ(label->text(), "50");
  Frames(30, 0.02f);
  EXPECT_EQ(label->text(), "100");
  scroll->Play(0, 12.5f);
  Frames(60, 0.02f);
  EXPECT_EQ(label->text(), "12") << "a completed count shows the end rounded down";
  scroll->Play(0, 12.5f);
  Frames(10, 0.02f);
  scroll->gameObject()->SetActive(false);
  EXPECT_EQ(label->text(), "12.5") << "disabled mid-count shows the end as it is";
}

// An animation whose object goes (at the frame's end, or at once), or which
// alone is removed, mid-tween: its tween dies with it, no completion is
// reported and nothing touches the freed object afterwards.
TEST_F(ClientWidgetsTest, AnAnimationDestroyedMidTweenStopsWithoutCompleting) {
  // The three ways differ in when the tween loses its owner: at the end of the frame, immediately,
  // or immediately with the object itself left behind.
  enum class Gone { ObjectLater, ObjectNow, AnimationNow };
  struct Case {
    const char* name;
    std::function<platform::engine::Component*(int&)> start;
  };
  const Case cases[] = {
      {"blink",
       [this](int&) {
         auto* blink = Make<UIBlinkAnimation, platform::gui::Image>("Blink");
         blink->Play();
         return blink;
       }},
      {"punch",
       [this](int& completed) {
         auto* punch = Make<UIPunchAnimation>("Punch");
         // Lengthened so that the punch is still running after the ten frames below; at its
         // default length it could be close to finished.
         punch->duration = 1.0f;
         punch->OnAnimComplete.Add([&completed] { ++completed; });
         punch->Play();
         return punch;
       }},
      {"rotate",
       [this](int& completed) {
         auto* rotate = Make<UIRotateAnimation>("Rotate");
         rotate->OnAnimComplete.Add([&completed] { ++completed; });
         rotate->Play();
         return rotate;
       }},
      {"number",
       [this](int& completed) {
         auto* scroll = Make<UINumberScrollAnimation, platform::gui::Text>("Number");
         scroll->OnAnimComplete.Add([&completed] { ++completed; });
         scroll->Play(0, 100);
         return scroll;
       }},
  };
  for (const Gone gone : {Gone::ObjectLater, Gone::ObjectNow, Gone::AnimationNow}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " gone " + std::to_string(static_cast<int>(gone)));
      // The count covers tweens from anywhere, so it is taken before the start and the checks are
      // made relative to it.
      const int running = platform::engine::Tween::RunningCount();
      int completed = 0;
      platform::engine::Component* animation = c.start(completed);
      GameObject* object = animation->gameObject();
      Frames(10, 0.02f);
      EXPECT_EQ(platform::engine::Tween::RunningCount(), running + 1) << "still mid-tween";
      // Tells afterwards whether the object is gone without touching memory that may have been
      // freed.
      const platform::engine::ObjectRef<GameObject> ref(object);
      Vector3 scale{}, euler{};
      switch (gone) {
        case Gone::ObjectLater: Object::Destroy(object); break;
        case Gone::ObjectNow: Object::DestroyImmediate(object); break;
        case Gone::AnimationNow:
          // Disabling on the way out may set the object back (the rotation
          // does); from then on nothing moves it.
          Object::DestroyImmediate(animation);
          scale = object->transform().localScale;
          euler = object->transform().localRotation.eulerAngles();
          break;
      }
      // One frame lets the deferred destruction happen. The count must drop at this point, while
      // the tween would still have time to run.
      Frames(1, 0.02f);
      EXPECT_EQ(platform::engine::Tween::RunningCount(), running) << "killed, not left to run out";
      // Two more seconds, so that a tween still alive would reach its end and report it.
      Frames(100, 0.02f);
      EXPECT_EQ(completed, 0);
      if (gone == Gone::AnimationNow) {
        ASSERT_NE(ref.Get(), nullptr) << "the object itself stays";
        EXPECT_EQ(object->transform().localScale, scale) << "the tween left with its animation";
        EXPECT_EQ(object->transform().localRotation.eulerAngles(), euler);
        Object::Destroy(object);
        Frames(1);
      } else {
        EXPECT_EQ(ref.Get(), nullptr);
      }
    }
  }
}

TEST_F(ClientWidgetsTest, AHeroDroppedOnTwoOthersReportsTheFirstHit) {
  auto* dragged = Make<UIHeroDrag, platform::gui::Image>("Dragged", {-400, 0});
  Make<UIHeroDrag, platform::gui::Image>("Below", {300, 0});
  // Made after "Below" at the same spot, so it lies in front and is the one the drop must report.
  Make<UIHeroDrag, platform::gui::Image>("Above", {300, 0});
  std::vector<std::string> seen;
  dragged->OnStartDrag.Add([&seen] { seen.push_back("start"); });
  dragged->OnFinishDrag.Add([&seen] { seen.push_back("finish"); });
  dragged->OnRaycast.Add([&seen](GameObject* hit) { seen.push_back(hit->name()); });
  dragged->OnClick.Add([&seen] { seen.push_back("click"); });
  Frames(1);
  PointerInput::PointerDown({560, 540});
  // A move of 140 pixels is enough to start the drag, and from then on the hero no longer counts
  // as clickable.
  PointerInput::PointerMove({700, 540});
  EXPECT_FALSE(dragged->clickable);
  // It follows the finger from where it was taken, without jumping to it.
  const float before = dragged->transform().position().x;
  PointerInput::PointerMove({760, 540});
  EXPECT_NEAR(dragged->transform().position().x - before, 60, 1e-3);
  // Offset 300 from the centre is screen x 1260, so the release lands on both of the other heroes.
  PointerInput::PointerMove({1260, 540});
  PointerInput::PointerUp({1260, 540});
  // One hero is reported although two lie under the drop, the finish comes before the report, and
  // no click follows a drag.
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "finish", "Above"}));
  // After the drop the hero is back at its starting place, clickable again.
  EXPECT_EQ(dragged->gameObject()->GetComponent<RectTransform>()->anchoredPosition(), (Vector2{-400, 0}));
  EXPECT_TRUE(dragged->clickable);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST_F(ClientWidgetsTest, AClickOnALinkLogsItsText) {
  // The font is read from the content folder by a lambda called on the spot, so the text gets real
  // glyph widths and its links have rectangles to aim at.
  auto font = platform::gui::Font::Read("Fonts/DejaVuSans.ttf", [] {
    std::ifstream in(CLIENT_CONTENT_DIR "/Assets/ResourcesAb/Fonts/DejaVuSans.ttf", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }());
  auto* styled = Make<platform::gui::StyledText>("Rich");
  styled->GetComponent<RectTransform>()->SetSizeDelta({400, 60});
  styled->font = font;
  styled->fontSize = 20;
  // The link has a tag nested inside it, so its text must come out as "the shop", without the
  // markup.
  styled->SetText("Go <b>to</b> <link=\"shop\">the <i>shop</i></link> now");
  auto* click = styled->gameObject()->AddComponent<UIStyledClickRichText>();
  const auto links = styled->links();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].id, "shop");
  EXPECT_EQ(links[0].text, "the shop");
  EXPECT_GT(links[0].rect.width, 0.0f);
  // The canvas places the rect's centre at the screen's; the rect starts 200 to the left.
  const Vector2 onLink{960 - 200 + links[0].rect.x + 200 + links[0].rect.width / 2, 540 + 30 - links[0].rect.height / 2};
  // Capturing starts after the text has been set up, so only messages from the two clicks are
  // counted.
  platform::engine::LogCapture log;
  PointerEventData data;
  data.position = onLink;
  click->OnPointerClick(data);
  // Five in from the left edge and five down from the top lies on the first word, outside the
  // link; the single entry checked below shows that this click logged nothing.
  data.position = {960 - 195, 540 + 25};
  click->OnPointerClick(data);
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_NE(log.Entries()[0].message.find("the shop"), std::string::npos);
  // The far bottom corner is still inside the text's rectangle but on no link, for which the
  // answer is -1 rather than an index.
  EXPECT_EQ(styled->FindIntersectingLink({960 + 199, 540 - 29}, nullptr), -1);
}

}  // namespace
}  // namespace ui
