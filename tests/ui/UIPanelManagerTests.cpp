// Panel layers: nodes made on first use and keeping their first sorting,
// panels re-parented with their anchored position, the anchor presets, the
// registered layers and the phone inset; and the language labels.
#include "ui/UIPanelManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "ui/LanguageService.h"
#include "ui/UIExtend.h"
#include "ui/UITextLanguage.h"

namespace ui {
namespace {

using platform::engine::GameObject;
using platform::engine::Quaternion;
using platform::engine::Screen;
using platform::engine::Vector2;
using platform::gui::Canvas;
using platform::gui::RectTransform;
using Alignment = UIExtend::TransformAlignment;

// Failures are reported at these two lines and not at the caller, so the label, and a SCOPED_TRACE
// in the loops, tell which check failed. The comparison allows for float rounding.
void ExpectVector(Vector2 actual, Vector2 expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.x, expected.x) << what;
  EXPECT_FLOAT_EQ(actual.y, expected.y) << what;
}

// Builds a 1920 by 1080 root object carrying the panel manager, on which the tests create layers,
// add panels and then inspect the resulting nodes. The layer map and the screen resolution are
// static and outlive a test, so the destructor puts both back; without that a layer named Main
// from one test would be found by the next. The label tests further down use a smaller fixture
// that resets the language service instead.
class UIPanelManagerTest : public ::testing::Test {
 protected:
  UIPanelManagerTest() {
    GameObject* root = GameObject::Create("UIRoot");
    root->AddComponent<RectTransform>()->SetSizeDelta({1920, 1080});
    manager = root->AddComponent<UIPanelManager>();
  }
  // This body runs before the engine member is destroyed, so the map lets go of its nodes while
  // the engine still exists.
  ~UIPanelManagerTest() override {
    UIPanelManager::layersNode.clear();
    Screen::SetResolution(1920, 1080);
  }
  // Anchors from (0, 0) to (1, 1) tie the panel's size to its parent's, which lets a test read the
  // layer's size from the panel.
  static RectTransform* Panel(const std::string& name) {
    GameObject* panel = GameObject::Create(name);
    auto* rect = panel->AddComponent<RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    return rect;
  }

  platform::engine::Engine engine;
  // Points at a component of the UIRoot object and does not own it; once that object is destroyed
  // the pointer must not be used.
  UIPanelManager* manager = nullptr;
};

TEST_F(UIPanelManagerTest, ALayerTakesTheSortingOfItsFirstPanel) {
  RectTransform* first = Panel("First");
  RectTransform* second = Panel("Second");
  manager->AddPanelToLayer("Main", 10, "", first->gameObject());
  // The layer exists by now, so the 99 is ignored and the canvas keeps the 10 it was made with.
  manager->AddPanelToLayer("Main", 99, "", second->gameObject());
  GameObject* node = UIPanelManager::layersNode.at("Main").Get();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->parent(), manager->gameObject());
  auto* canvas = node->GetComponent<Canvas>();
  EXPECT_TRUE(canvas->overrideSorting);
  EXPECT_EQ(canvas->sortingOrder, 10);
  EXPECT_EQ(canvas->sortingLayerName(), "Default") << "an empty sorting layer name leaves the default";
  EXPECT_NE(node->GetComponent<platform::gui::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(node->childCount(), 2);
  EXPECT_EQ(node->GetChild(1), second->gameObject());
  EXPECT_EQ(second->gameObject()->layer(), 5) << "the node's engine layer, UI";
  // The width passes down from the root through the layer node: 1920 only comes out if the node
  // stretches over the root and the panel over the node.
  EXPECT_FLOAT_EQ(second->rect().width, 1920) << "a stretched panel fills its layer";
}

TEST_F(UIPanelManagerTest, APanelKeepsItsAnchoredPositionAndLosesItsRotation) {
  GameObject* panel = GameObject::Create("Panel");
  auto* rect = panel->AddComponent<RectTransform>();
  rect->SetAnchoredPosition({100, 50});
  // A turn of 30 degrees gives w = cos(15°), about 0.966, so the 1.0 expected below shows that the
  // rotation was really reset.
  panel->transform().localRotation = Quaternion::Euler(0, 0, 30);
  manager->AddPanelToLayer("Pop", 5, "", panel);
  ExpectVector(rect->anchoredPosition(), {100, 50}, "anchored position");
  EXPECT_FLOAT_EQ(panel->transform().localRotation.w, 1.0f);
}

TEST_F(UIPanelManagerTest, NoPanelIsRefusedAndALayerNodeThatWentIsMadeAgain) {
  // A null panel is turned away before the layer is made, so the map stays empty.
  manager->AddPanelToLayer("Main", 1, "", nullptr);
  EXPECT_TRUE(UIPanelManager::layersNode.empty());
  GameObject* node = manager->CreatePanelLayer("Main", 1, "");
  // The second call finds the existing node and returns it; its order of 2 has no effect.
  EXPECT_EQ(manager->CreatePanelLayer("Main", 2, ""), node);
  // The id is taken now because the node pointer can't be followed once the object is gone.
  // Comparing ids also avoids being fooled by a new node at the same address.
  const int firstId = node->GetInstanceID();
  GameObject::Destroy(node);
  // Destruction takes effect with the frame, after which the map's entry no longer leads to a live
  // node and the next call has to build a new one with its own order, 2.
  engine.RunFrame(0.02f);
  GameObject* again = manager->CreatePanelLayer("Main", 2, "");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again->GetInstanceID(), firstId);
  EXPECT_EQ(again->GetComponent<Canvas>()->sortingOrder, 2);
}

TEST_F(UIPanelManagerTest, ACustomLayerIsRegisteredAsItStandsAndOnlyOnce) {
  GameObject* custom = GameObject::Create("Custom");
  manager->BindCustomLayer("Top", custom);
  // Binding null is skipped quietly and adds no entry, so the map holds just Top.
  manager->BindCustomLayer("Nothing", nullptr);
  EXPECT_EQ(UIPanelManager::layersNode.size(), 1u);
  // A custom node is registered untouched: unlike a node from CreatePanelLayer it is given no
  // canvas.
  EXPECT_EQ(custom->GetComponent<Canvas>(), nullptr);
  // A taken name throws and leaves the first node registered, as the following check confirms.
  EXPECT_THROW(manager->BindCustomLayer("Top", GameObject::Create("Other")), std::runtime_error);
  EXPECT_EQ(UIPanelManager::layersNode.at("Top").Get(), custom);
  RectTransform* panel = Panel("Panel");
  manager->AddPanelToLayer("Top", 0, "", panel->gameObject());
  EXPECT_EQ(panel->gameObject()->parent(), custom);
}

TEST_F(UIPanelManagerTest, AddChildAppliesItsPresetAndZeroOffsets) {
  GameObject* parent = GameObject::Create("Parent");
  parent->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
  struct Case {
    Alignment alignment;
    Vector2 anchorMin, anchorMax, pivot;
  };
  // None and the undefined value 40 keep the anchors and pivot the child came with. The named
  // presets set them, as with RightMiddle, where both anchors and the pivot land on (1, 0.5).
  const Case cases[] = {
      {Alignment::None, {0.2f, 0.3f}, {0.2f, 0.3f}, {0.1f, 0.9f}},
      {Alignment::LeftTop, {0, 1}, {0, 1}, {0, 1}},
      {Alignment::RightMiddle, {1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
      {Alignment::BottomStrech, {0, 0}, {1, 0}, {0.5f, 0}},
      {Alignment::StrechStrech, {0, 0}, {1, 1}, {0.5f, 0.5f}},
      {static_cast<Alignment>(40), {0.2f, 0.3f}, {0.2f, 0.3f}, {0.1f, 0.9f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.alignment));
    GameObject* child = GameObject::Create("Child");
    auto* rect = child->AddComponent<RectTransform>();
    // These starting values match none of the presets, so a value that was left alone can be told
    // from one that was written. The size and scale below serve the same end: 50 by 60 must become
    // zero and 2 must become 1.
    rect->SetAnchorMin({0.2f, 0.3f});
    rect->SetAnchorMax({0.2f, 0.3f});
    rect->SetPivot({0.1f, 0.9f});
    rect->SetSizeDelta({50, 60});
    child->transform().localScale = {2, 2, 2};
    UIExtend::AddChild(&parent->transform(), &child->transform(), c.alignment);
    EXPECT_EQ(child->parent(), parent);
    ExpectVector(rect->anchorMin(), c.anchorMin, "anchorMin");
    ExpectVector(rect->anchorMax(), c.anchorMax, "anchorMax");
    ExpectVector(rect->pivot(), c.pivot, "pivot");
    // The position is (0.5, 0.5) for each case, even those that apply no preset.
    ExpectVector(rect->anchoredPosition(), {0.5f, 0.5f}, "anchored position");
    EXPECT_FLOAT_EQ(child->transform().localScale.x, 1);
    // The offsets are set before the anchored position moves the rect.
    ExpectVector(rect->sizeDelta(), {0, 0}, "size beyond the anchors");
  }
  // Without a RectTransform there is nothing to anchor, so the stretch preset is ignored and the
  // scale stays at 2.
  GameObject* plain = GameObject::Create("Plain");
  plain->transform().localScale = {2, 2, 2};
  UIExtend::AddChild(&parent->transform(), &plain->transform(), Alignment::StrechStrech);
  EXPECT_EQ(plain->parent(), parent);
  EXPECT_FLOAT_EQ(plain->transform().localScale.x, 2) << "a plain transform only changes its parent";
}

TEST_F(UIPanelManagerTest, ElongatedPhonesInsetTheLayerPerOrientation) {
  struct Case {
    int width, height;
    Vector2 offsetMin, offsetMax;
  };
  // The aspect is the short side over the long one in percent, rounded up: 1080 / 2340 is 46.15,
  // so 47, and 1080 / 1920 is 56.25, so 57. The inset applies at 47 and no longer at 56. In
  // portrait, an offsetMax of -80 in y pulls the top edge down by 80.
  const Case cases[] = {
      {1080, 2340, {0, 0}, {0, -80}},    // portrait, aspect 47
      {2340, 1080, {-80, -80}, {0, 0}},  // landscape
      {1080, 1920, {0, 0}, {0, 0}},      // 16:9: no inset
      {1536, 2048, {0, 0}, {0, 0}},      // 4:3
      {1080, 1950, {0, 0}, {0, 0}},      // aspect 56: no inset
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Screen::SetResolution(c.width, c.height);
    // The name carries the resolution so that each case gets a new node; a shared name would
    // return the earlier node with its offsets already changed.
    GameObject* node = manager->CreatePanelLayer("L" + std::to_string(c.width) + "x" + std::to_string(c.height), 0, "");
    manager->FixFullScreenPhone(node);
    auto* rect = node->GetComponent<RectTransform>();
    const bool applies = UIPanelManager::FixFullScreenPhoneApplies(c.width, c.height);
    ExpectVector(rect->offsetMin(), applies ? c.offsetMin : Vector2{0, 0}, "offsetMin");
    ExpectVector(rect->offsetMax(), applies ? c.offsetMax : Vector2{0, 0}, "offsetMax");
  }
  // The loop takes the predicate's answer as given when it picks the expected offsets, so the
  // answers themselves are pinned here.
  EXPECT_TRUE(UIPanelManager::FixFullScreenPhoneApplies(1080, 2340));
  EXPECT_TRUE(UIPanelManager::FixFullScreenPhoneApplies(2340, 1080));
  EXPECT_FALSE(UIPanelManager::FixFullScreenPhoneApplies(1080, 1920));
  EXPECT_FALSE(UIPanelManager::FixFullScreenPhoneApplies(1536, 2048));
  EXPECT_FALSE(UIPanelManager::FixFullScreenPhoneApplies(1080, 1950));  // 55.38 rounds up to 56
}

TEST_F(UIPanelManagerTest, ADestroyedManagerTakesItsLayersWithIt) {
  manager->CreatePanelLayer("Main", 0, "");
  // The frame carries out the destruction. The map must be empty through the manager's own
  // cleanup, before the fixture's destructor clears it.
  GameObject::Destroy(manager->gameObject());
  engine.RunFrame(0.02f);
  EXPECT_TRUE(UIPanelManager::layersNode.empty());
}

// The language service is static, so it is reset on both sides of a test: no language or listener
// from elsewhere reaches these labels, and none of theirs stays behind.
class UITextLanguageTest : public ::testing::Test {
 protected:
  UITextLanguageTest() { LanguageService::ResetForTests(); }
  ~UITextLanguageTest() override { LanguageService::ResetForTests(); }
  platform::engine::Engine engine;
};

TEST_F(UITextLanguageTest, ALabelShowsItsKeysTextOrTheKeyAndFollowsTheChangeEvent) {
  GameObject* keyed = GameObject::Create("Keyed");
  // Adding the component to an active object would show its text at once, while the key is still
  // empty. Switching the object off first leaves time to set the key, and activation then reads
  // it.
  keyed->SetActive(false);
  auto* label = keyed->AddComponent<UITextLanguage>();
  label->mKey = "Label_Start";
  keyed->SetActive(true);
  auto* text = keyed->GetComponent<platform::gui::Text>();
  ASSERT_NE(text, nullptr) << "a text is added to an object without a label";
  EXPECT_EQ(text->text(), "Label_Start") << "a missing text shows the key";

  GameObject* empty = GameObject::Create("Empty");
  auto* mesh = empty->AddComponent<platform::gui::TextMesh>();
  mesh->text = "authored";
  // This object is active, so the authored text is replaced during the call, with no frame needed.
  empty->AddComponent<UITextLanguage>();
  EXPECT_EQ(mesh->text, "") << "an empty key shows the empty text, on the mesh when there is no text";
  EXPECT_EQ(empty->GetComponent<platform::gui::Text>(), nullptr);

  // Changing the key does nothing visible by itself; the label looks its key up again when the
  // change event arrives.
  label->mKey = "Other";
  LanguageService::OnLanguageChangeDelegate.Invoke("en");
  EXPECT_EQ(text->text(), "Other");
  GameObject::Destroy(keyed);
  // The frame completes the destruction, during which the label has to leave the event; a listener
  // left behind would be called on a destroyed component.
  engine.RunFrame(0.02f);
  LanguageService::OnLanguageChangeDelegate.Invoke("en");  // nothing left to reach the destroyed label
}

}  // namespace
}  // namespace ui
