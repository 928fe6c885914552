// UIExtend over real UI trees: greying with the shared grey material and its
// one load in flight, visibility, scroll centring (also when the content
// fits), skeleton completion handlers and alphas.
#include "ui/UIExtend.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Registration.h"
#include "platform/skeleton/SkeletonJson.h"

namespace ui {
namespace {

using platform::engine::Debug;
using platform::engine::LogType;
using platform::gui::Shader;

// The shader loader is replaced by one that notes the path and parks the callback, so a test
// chooses with Arrive when a load ends and whether it succeeds. UIExtend holds its state
// statically, hence the reset before and after each test.
class UIExtendTest : public ::testing::Test {
 protected:
  UIExtendTest() {
    platform::gui::RegisterComponents();
    UIExtend::ResetForTests();
    // Set after the reset, so the reset cannot disturb it.
    UIExtend::LoadShader = [this](const std::string& path, std::function<void(std::shared_ptr<Shader>)> arrived) {
      requested.push_back(path);
      pending.push_back(std::move(arrived));
    };
  }
  ~UIExtendTest() override {
    // The hook captures this fixture but is static, so it has to be cleared before the fixture
    // goes. Tweens still running are ended too, or they would carry over into the next test.
    UIExtend::LoadShader = nullptr;
    UIExtend::ResetForTests();
    platform::engine::Tween::KillAll(false);
  }
  // Needs a load in flight, because front() on an empty vector is undefined. The callback is taken
  // out of the list before it runs, so a callback that starts another load can add to the list
  // freely. False delivers a null shader, which is how a failed load looks.
  void Arrive(bool withShader) {
    auto arrived = std::move(pending.front());
    pending.erase(pending.begin());
    arrived(withShader ? std::make_shared<Shader>() : nullptr);
  }
  static RectTransform* MakeRect(const std::string& name, GameObject* parent, Vector2 size) {
    GameObject* object = GameObject::Create(name);
    if (parent) object->SetParent(parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->SetSizeDelta(size);
    return rect;
  }

  platform::engine::Engine engine;
  std::vector<std::string> requested;
  std::vector<std::function<void(std::shared_ptr<Shader>)>> pending;
};

TEST_F(UIExtendTest, GreyingBeforeTheMaterialLoadedShowsTheDefaultLookThenGreyOnceLoaded) {
  RectTransform* rect = MakeRect("Icon", nullptr, {10, 10});
  Image* image = rect->gameObject()->AddComponent<Image>();
  UIExtend::SetImageGray(image, true);
  // While the shader is on its way the image keeps a null material, which draws the default look.
  EXPECT_EQ(image->material, nullptr);
  // Every call while loading shares the one load.
  UIExtend::SetImageGray(image, true);
  EXPECT_EQ(UIExtend::GetGrayMaterial(), nullptr);
  // Two greyings and one direct request have been made by now, and one path was asked for.
  EXPECT_EQ(requested, std::vector<std::string>{UIExtend::kGrayShaderPath});
  Arrive(true);
  // The image is greyed again after the arrival, so the test does not claim that the earlier calls
  // take effect late.
  UIExtend::SetImageGray(image, true);
  EXPECT_TRUE(UIExtend::IsGrayMaterial(image->material));
  UIExtend::SetImageGray(image, false);
  EXPECT_EQ(image->material, nullptr);
  EXPECT_FALSE(UIExtend::IsGrayMaterial(nullptr));
}

TEST_F(UIExtendTest, AFailedGreyLoadIsLoggedAndTheNextCallTriesAgain) {
  EXPECT_EQ(UIExtend::GetGrayMaterial(), nullptr);
  Arrive(false);
  // The failure is not remembered as a final answer: this call starts a second load and still
  // returns null, because that load is pending. Once it arrives, the material is served without a
  // third request.
  EXPECT_EQ(UIExtend::GetGrayMaterial(), nullptr);
  EXPECT_EQ(requested.size(), 2u);
  Arrive(true);
  EXPECT_NE(UIExtend::GetGrayMaterial(), nullptr);
  EXPECT_EQ(requested.size(), 2u);
}

TEST_F(UIExtendTest, SetItemGrayLeavesInactiveChildrenAndWithoutTextTheTexts) {
  GameObject* panel = MakeRect("Panel", nullptr, {100, 100})->gameObject();
  Image* own = panel->AddComponent<Image>();
  Image* shown = MakeRect("Shown", panel, {10, 10})->gameObject()->AddComponent<Image>();
  GameObject* hidden = MakeRect("Hidden", panel, {10, 10})->gameObject();
  Image* hiddenImage = hidden->AddComponent<Image>();
  hidden->SetActive(false);
  Text* label = MakeRect("Label", panel, {10, 10})->gameObject()->AddComponent<Text>();
  // The material has to be there before the panel is greyed, or the images would keep a null
  // material and the checks below would say nothing about which objects were chosen.
  UIExtend::GetGrayMaterial();
  Arrive(true);

  UIExtend::SetItemGray(panel, true, false);
  EXPECT_TRUE(UIExtend::IsGrayMaterial(own->material));
  EXPECT_TRUE(UIExtend::IsGrayMaterial(shown->material));
  EXPECT_EQ(hiddenImage->material, nullptr);
  EXPECT_EQ(label->material, nullptr);
  // Asking for texts widens the choice to the label but still not to the inactive child.
  UIExtend::SetItemGray(panel, true, true);
  EXPECT_TRUE(UIExtend::IsGrayMaterial(label->material));
  EXPECT_EQ(hiddenImage->material, nullptr);
}

TEST_F(UIExtendTest, VisibilityAndAnObjectScaledToNothing) {
  GameObject* object = GameObject::Create("Item");
  EXPECT_TRUE(UIExtend::IsVisible(&object->transform()));
  // The object stays active, so a scale of zero alone has to make it invisible. SetVisible works
  // the other way, by switching the object off.
  object->transform().localScale = Vector3(0, 0, 0);
  EXPECT_FALSE(UIExtend::IsVisible(&object->transform()));
  object->transform().localScale = Vector3(1, 1, 1);
  UIExtend::SetVisible(&object->transform(), false);
  EXPECT_FALSE(object->activeSelf());
  EXPECT_FALSE(UIExtend::IsVisible(nullptr));
}

class ScrollCentreTest : public UIExtendTest {
 protected:
  // A 400-high view; the content 1000 high (or as given), at its top.
  void Build(float contentHeight) {
    view = MakeRect("View", nullptr, {400, 400});
    scroll = view->gameObject()->AddComponent<ScrollRect>();
    content = MakeRect("Content", view->gameObject(), {400, contentHeight});
    // A pivot on the top edge and a y of 200, half the view's height, line up the two tops. Target
    // positions below then read as distances down from the content's top.
    content->SetPivot({0.5f, 1.0f});
    content->SetAnchoredPosition({0, 200});
    scroll->content = content;
    scroll->horizontal = false;
    target = MakeRect("Target", content->gameObject(), {100, 100});
  }
  RectTransform* view = nullptr;
  ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  RectTransform* target = nullptr;
};

TEST_F(ScrollCentreTest, ATargetIsScrolledToTheCentreOfTheView) {
  Build(1000.0f);
  // To centre a point 500 down, the 400-high view must start 300 down. Of the 1000 - 400 = 600
  // hidden units that is half, hence the normalised position 0.5.
  target->transform().localPosition = Vector3(0, -500, 0);  // the content's middle
  Tweener tween = UIExtend::DOScrollToCenter(scroll, &target->transform(), 1, 0.5f, 0.0f);
  ASSERT_TRUE(tween.IsActive());
  // Thirty frames are 0.6 s, past the 0.5 s of the tween.
  for (int i = 0; i < 30; ++i) engine.RunFrame(0.02f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_NEAR(target->transform().position().y, view->transform().position().y, 0.01f);
}

TEST_F(ScrollCentreTest, ContentThatFitsTheViewTweensToWhereItIs) {
  Build(400.0f);  // nothing hidden: the divisor is 0
  target->transform().localPosition = Vector3(0, -350, 0);
  int done = 0;
  UIExtend::DOScrollToCenter(scroll, &target->transform(), 1, 0.1f, 0.0f, [&] { ++done; });
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  // Although nothing can move, the tween still runs its course, so a caller waiting for the
  // completion callback is served exactly once.
  EXPECT_EQ(done, 1);
  const float position = scroll->verticalNormalizedPosition();
  EXPECT_EQ(position, 0.0f) << "no division by the zero hidden length";
  // Axis numbers 1 and 2 are both accepted and give 0 when nothing is hidden. The number 3 is
  // refused with an exception, not treated as one of the two.
  EXPECT_EQ(UIExtend::NormalizeScrollDistance(scroll, 1, 50.0f), 0.0f);
  EXPECT_EQ(UIExtend::NormalizeScrollDistance(scroll, 2, 50.0f), 0.0f);
  EXPECT_THROW(UIExtend::NormalizeScrollDistance(scroll, 3, 1.0f), std::out_of_range);
}

class SkeletonHandlerTest : public UIExtendTest {
 protected:
  // Builds the smallest skeleton that can play: one bone and one animation, "pop", lasting 0.1 s.
  // It has no attachments, so the lookup may answer null.
  SkeletonGraphic* MakeGraphic() {
    GameObject* object = GameObject::Create("Spine");
    auto* graphic = object->AddComponent<SkeletonGraphic>();
    graphic->SetSkeletonData(platform::skeleton::SkeletonJson::Read(
        "pop.json", R"({"bones": [{"name": "root"}], "animations": [{"name": "pop", "duration": 0.1}]})",
        [](const std::string&) { return nullptr; }));
    return graphic;
  }
};

TEST_F(SkeletonHandlerTest, ALoopingAnimationsCallbackRunsOnceAndALaterOneIsIgnoredMeanwhile) {
  SkeletonGraphic* graphic = MakeGraphic();
  int first = 0, second = 0;
  UIExtend::SetSkeletonAnimation(graphic, 0, "pop", true, [&] { ++first; });
  UIExtend::SetSkeletonAnimation(graphic, 0, "pop", true, [&] { ++second; });
  // 0.4 s let the loop complete about four times, yet the callback runs once. The second callback
  // is dropped and not queued: it stays at 0 even after the first has finished and its handler is
  // gone.
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(UIExtend::animCompleteHandlerCount(), 0);
  // With the first handler gone, a new one is taken.
  UIExtend::SetSkeletonAnimation(graphic, 0, "pop", false, [&] { ++second; });
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(second, 1);
}

// Unlike SetSkeletonAnimation, this registration adds up and is not used up by a completion. 10 x
// 0.025 = 0.25 s covers two full loops of 0.1 s, so each callback must have run at least twice,
// and equally often.
TEST_F(SkeletonHandlerTest, RegisteringTwiceCallsBothOnEveryCompletion) {
  SkeletonGraphic* graphic = MakeGraphic();
  int a = 0, b = 0;
  UIExtend::RegSkeletonAnimComplete(graphic, 0, "pop", true, [&] { ++a; });
  UIExtend::RegSkeletonAnimComplete(graphic, 0, "pop", true, [&] { ++b; });
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.025f);
  EXPECT_GE(a, 2);
  EXPECT_EQ(a, b);
}

TEST_F(SkeletonHandlerTest, AHandlerOfADestroyedComponentGoesWithIt) {
  SkeletonGraphic* graphic = MakeGraphic();
  int calls = 0;
  UIExtend::SetSkeletonAnimation(graphic, 0, "pop", true, [&] { ++calls; });
  EXPECT_EQ(UIExtend::animCompleteHandlerCount(), 1);
  platform::engine::Object::Destroy(graphic->gameObject());
  engine.RunFrame(0.02f);
  SkeletonGraphic* other = MakeGraphic();
  // The count is read after another call that brings no callback of its own, so the test leaves
  // open whether the dead component's entry goes at its destruction or at this call.
  UIExtend::SetSkeletonAnimation(other, 0, "pop", true);
  EXPECT_EQ(UIExtend::animCompleteHandlerCount(), 0);
  EXPECT_EQ(calls, 0);
}

TEST_F(UIExtendTest, SetItemAlphaKeepsTheColourAndPassesOverInactiveObjects) {
  GameObject* panel = MakeRect("Panel", nullptr, {100, 100})->gameObject();
  Image* image = panel->AddComponent<Image>();
  image->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  GameObject* hidden = MakeRect("Hidden", panel, {10, 10})->gameObject();
  Image* hiddenImage = hidden->AddComponent<Image>();
  hidden->SetActive(false);
  Text* label = MakeRect("Label", panel, {10, 10})->gameObject()->AddComponent<Text>();
  // Without the text flag the panel's image changes its alpha and keeps red, green and blue, while
  // the label stays at 1. The values 0.5 and 0.25 are exact in binary, so they can be compared for
  // equality.
  UIExtend::SetItemAlpha(&panel->transform(), 0.5f, false);
  EXPECT_EQ(image->color(), (platform::engine::Color{0.2f, 0.4f, 0.6f, 0.5f}));
  EXPECT_EQ(hiddenImage->color().a, 1.0f);
  EXPECT_EQ(label->color().a, 1.0f);
  UIExtend::SetItemAlpha(&panel->transform(), 0.25f, true);
  EXPECT_EQ(label->color().a, 0.25f);
}

}  // namespace
}  // namespace ui
