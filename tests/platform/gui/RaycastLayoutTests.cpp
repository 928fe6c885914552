// Raycasts through canvases, masks and groups; layout groups; copies of a
// template's scroll view; events and widgets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GuiFixture.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "platform/gui/TreeDump.h"
#include "platform/gui/Widgets.h"

namespace platform::gui {
namespace {

using engine::GameObject;

class RaycastLayoutTest : public GuiTest {
 protected:
  // A root overlay canvas with a raycaster.
  GameObject* MakeCanvas(const std::string& name, int order) {
    GameObject* root = GameObject::Create(name);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = order;
    root->AddComponent<GraphicRaycaster>();
    return root;
  }
  // A full-parent image.
  Image* MakeImage(const std::string& name, GameObject* parent, Vector2 size = {400, 400}) {
    RectTransform* rect = MakeRect(name, parent, size);
    return rect->gameObject()->AddComponent<Image>();
  }
  std::vector<std::string> HitsAt(Vector2 point) {
    PointerEventData data;
    data.position = point;
    std::vector<RaycastResult> results;
    system->RaycastAll(data, results);
    std::vector<std::string> names;
    for (const RaycastResult& r : results) names.push_back(r.gameObject->name());
    return names;
  }
  EventSystem* system = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
};

TEST_F(RaycastLayoutTest, RaycastOrderBySortingThenDepthThroughMasksAndGroups) {
  GameObject* low = MakeCanvas("Low", 0);
  GameObject* high = MakeCanvas("High", 5);
  MakeImage("LowBack", low);
  MakeImage("LowFront", low);
  // A nested canvas that sorts on its own, above both roots.
  RectTransform* nested = MakeRect("Nested", low, {400, 400});
  auto* nestedCanvas = nested->gameObject()->AddComponent<Canvas>();
  nestedCanvas->overrideSorting = true;
  nestedCanvas->sortingOrder = 10;
  MakeImage("NestedImage", nested->gameObject());
  MakeImage("HighImage", high);
  // A mask that leaves the point outside, and a group that lets rays through.
  RectTransform* masked = MakeRect("Masked", high, {20, 20});
  masked->gameObject()->AddComponent<Mask>();
  MakeImage("Clipped", masked->gameObject());
  RectTransform* group = MakeRect("Group", high, {400, 400});
  group->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  MakeImage("Unblocking", group->gameObject());
  MakeImage("NoTarget", high)->raycastTarget = false;
  engine.RunFrame(0.02f);

  const Vector2 point(960 + 100, 540 + 100);
  EXPECT_EQ(HitsAt(point), (std::vector<std::string>{"NestedImage", "HighImage", "LowFront", "LowBack"}));
  // Inside the mask the clipped image is the front of its canvas.
  EXPECT_EQ(HitsAt({965, 545}).at(1), "Clipped");
  EXPECT_TRUE(system->IsPointerOverUI(point));
  EXPECT_FALSE(system->IsPointerOverUI({10, 10}));
  // A sibling moved last comes in front.
  low->GetChild(0)->transform().SetAsLastSibling();
  EXPECT_EQ(HitsAt(point), (std::vector<std::string>{"NestedImage", "HighImage", "LowBack", "LowFront"}));
  // Beside the image the non-blocking group lets through, one under a group
  // of its own that ignores those above is hit.
  Image* ignoring = MakeImage("Ignoring", group->gameObject());
  ignoring->gameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
  EXPECT_EQ(HitsAt(point),
            (std::vector<std::string>{"NestedImage", "Ignoring", "HighImage", "LowBack", "LowFront"}));
  // The graphics right under a switched-off canvas are under no canvas at
  // all: passed over (the nested canvas still answers for its own).
  low->GetComponent<Canvas>()->SetEnabled(false);
  EXPECT_EQ(HitsAt(point), (std::vector<std::string>{"NestedImage", "Ignoring", "HighImage"}));
}

// Each raycaster hands its hits over in its own order; the canvases below
// them may sort in between another raycaster's hits, or not at all in order.
TEST_F(RaycastLayoutTest, RaycastersHitsComeOutInOneOrderHoweverTheyInterleave) {
  GameObject* a = MakeCanvas("A", 30);
  GameObject* b = MakeCanvas("B", 10);
  GameObject* c = MakeCanvas("C", 20);
  MakeImage("A1", a);
  RectTransform* nested = MakeRect("N", a, {400, 400});
  auto* nestedCanvas = nested->gameObject()->AddComponent<Canvas>();
  nestedCanvas->overrideSorting = true;
  nestedCanvas->sortingOrder = 15;
  MakeImage("N1", nested->gameObject());
  // Drawn over the nested canvas within A, but sorted above it by A's order.
  MakeImage("A2", a);
  MakeImage("B1", b);
  MakeImage("C1", c);
  engine.RunFrame(0.02f);
  const Vector2 point(960 + 100, 540 + 100);
  EXPECT_EQ(HitsAt(point), (std::vector<std::string>{"A2", "A1", "C1", "N1", "B1"}));
  // Without the nested canvas each raycaster's hits lie apart from the others'.
  nested->gameObject()->SetActive(false);
  EXPECT_EQ(HitsAt(point), (std::vector<std::string>{"A2", "A1", "C1", "B1"}));
  // Already in order as the raycasters come.
  b->GetComponent<Canvas>()->sortingOrder = 20;
  c->GetComponent<Canvas>()->sortingOrder = 10;
  EXPECT_EQ(HitsAt(point), (std::vector<std::string>{"A2", "A1", "B1", "C1"}));
}

TEST_F(RaycastLayoutTest, EventsReachTheFirstHandlerUpTheHierarchy) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  RectTransform* buttonRect = MakeRect("Button", canvas);
  auto* button = buttonRect->gameObject()->AddComponent<Button>();
  Image* label = MakeImage("Label", buttonRect->gameObject());
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  button->onClick.AddListener([] { throw std::runtime_error("a failing listener"); });
  button->onClick.AddListener([&] { ++clicks; });
  engine.RunFrame(0.02f);
  PointerEventData data;
  GameObject* handler = ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(
      label->gameObject(), [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  EXPECT_EQ(handler, button->gameObject());
  EXPECT_EQ(clicks, 2) << "the others run past a failing listener";
  button->SetInteractable(false);
  ExecuteEvents::ExecuteHierarchy<IPointerClickHandler>(label->gameObject(),
                                                        [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(ExecuteEvents::GetEventHandler<IDragHandler>(label->gameObject()), nullptr);

  // Selection moves with deselect and select.
  auto* toggleA = MakeRect("A", canvas)->gameObject()->AddComponent<Toggle>();
  system->SetSelectedGameObject(toggleA->gameObject());
  EXPECT_TRUE(toggleA->hasSelection());
  system->SetSelectedGameObject(nullptr);
  EXPECT_FALSE(toggleA->hasSelection());
  EXPECT_EQ(EventSystem::current(), system);
}

TEST_F(RaycastLayoutTest, WidgetsClampAndNotify) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  auto* group = canvas->AddComponent<ToggleGroup>();
  auto* a = MakeRect("A", canvas)->gameObject()->AddComponent<Toggle>();
  auto* b = MakeRect("B", canvas)->gameObject()->AddComponent<Toggle>();
  a->SetGroup(group);
  b->SetGroup(group);
  EXPECT_TRUE(a->isOn());
  EXPECT_FALSE(b->isOn()) << "joining a group with an \"on\" member turns off";
  std::vector<bool> seen;
  a->onValueChanged.AddListener([&](bool on) { seen.push_back(on); });
  b->SetIsOn(true);
  EXPECT_FALSE(a->isOn());
  b->SetIsOn(false);
  EXPECT_TRUE(b->isOn()) << "the last member on stays on";
  EXPECT_EQ(seen, std::vector<bool>{false});

  auto* slider = MakeRect("Slider", canvas)->gameObject()->AddComponent<Slider>();
  std::vector<float> values;
  slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValue(3.6f);
  slider->SetValue(42);
  slider->SetValueWithoutNotify(1);
  EXPECT_EQ(values, (std::vector<float>{4, 10}));
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.1f);

  auto* input = MakeRect("Input", canvas)->gameObject()->AddComponent<InputField>();
  input->characterLimit = 3;
  input->SetText("h\xC3\xA9llo");
  EXPECT_EQ(input->text(), "h\xC3\xA9l") << "cut by code points, never inside one";
}

TEST_F(RaycastLayoutTest, AVerticalGroupsGoldenDump) {
  RectTransform* list = MakeRect("List", nullptr, {200, 300});
  auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
  group->padding = {10, 10, 20, 0};
  group->spacing = 5;
  group->childForceExpandHeight = false;
  for (const char* name : {"First", "Second", "Hidden", "Loose", "Third"}) {
    RectTransform* item = MakeRect(name, list->gameObject(), {50, 50});
    auto* element = item->gameObject()->AddComponent<LayoutElement>();
    element->preferredHeightValue = 40;
    if (std::string(name) == "Hidden") item->gameObject()->SetActive(false);
    if (std::string(name) == "Loose") element->ignoreLayout = true;
  }
  list->gameObject()->GetChild(4)->GetComponent<LayoutElement>()->flexibleHeightValue = 0;
  LayoutRebuilder::ForceRebuildLayoutImmediate(*list);
  EXPECT_EQ(DumpTree(*list->gameObject()),
            "List anchors=0.5,0.5..0.5,0.5 pivot=0.5,0.5 pos=0,0 size=200,300 corners=(-100,-150) (-100,150) (100,150) (100,-150)\n"
            "  - VerticalLayoutGroup padding=10,10,20,0 align=0 spacing=5 control=wh expand=w-\n"
            "  First anchors=0,1..0,1 pivot=0.5,0.5 pos=100,-40 size=180,40 corners=(-90,90) (-90,130) (90,130) (90,90)\n"
            "    - LayoutElement prefH=40\n"
            "  Second anchors=0,1..0,1 pivot=0.5,0.5 pos=100,-85 size=180,40 corners=(-90,45) (-90,85) (90,85) (90,45)\n"
            "    - LayoutElement prefH=40\n"
            "  Hidden [inactive] anchors=0.5,0.5..0.5,0.5 pivot=0.5,0.5 pos=0,0 size=50,50 corners=(-25,-25) (-25,25) (25,25) (25,-25)\n"
            "    - LayoutElement prefH=40\n"
            "  Loose anchors=0.5,0.5..0.5,0.5 pivot=0.5,0.5 pos=0,0 size=50,50 corners=(-25,-25) (-25,25) (25,25) (25,-25)\n"
            "    - LayoutElement ignore prefH=40\n"
            "  Third anchors=0,1..0,1 pivot=0.5,0.5 pos=100,-130 size=180,40 corners=(-90,0) (-90,40) (90,40) (90,0)\n"
            "    - LayoutElement prefH=40 flexH=0\n");
  // A content size fitter takes the group's preferred height: 20 + 3 * 40 + 2 * 5.
  auto* fitter = list->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  engine.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(list->rect().height, 150);
}

// A layout element whose answer is its own, not a field's.
class TallElement : public LayoutElement {
 public:
  float height = 70;
  float preferredHeight() const override { return height; }
};

// A rebuild of the tree laid out last takes what it gathered of the tree
// then: each change between the two rebuilds must still reach the second,
// which lays the tree out as a rebuild that gathers it anew does (its twin's,
// which the same steps laid out before another tree).
TEST_F(RaycastLayoutTest, ARebuildAgainFollowsWhatChangedSinceTheLast) {
  using Change = void (*)(GameObject& list);
  const struct {
    const char* what;
    Change change;
  } changes[] = {
      {"nothing", [](GameObject&) {}},
      {"a child ignores layout", [](GameObject& l) { l.GetChild(1)->GetComponent<LayoutElement>()->ignoreLayout = true; }},
      {"a child deactivated", [](GameObject& l) { l.GetChild(0)->SetActive(false); }},
      {"an element disabled", [](GameObject& l) { l.GetChild(2)->GetComponent<LayoutElement>()->SetEnabled(false); }},
      {"a child moved first", [](GameObject& l) { l.GetChild(2)->transform().SetAsFirstSibling(); }},
      {"a child added",
       [](GameObject& l) {
         MakeRect("Added", &l, {10, 10})->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 15;
       }},
      {"a child destroyed", [](GameObject& l) { engine::Object::DestroyImmediate(l.GetChild(1)); }},
      {"an element's own answer changed", [](GameObject& l) { l.GetChild(3)->GetComponent<TallElement>()->height = 35; }},
      {"an element's field changed",
       [](GameObject& l) { l.GetChild(0)->GetComponent<LayoutElement>()->preferredHeightValue = 55; }},
  };
  const auto makeList = [](const std::string& name) {
    RectTransform* list = MakeRect(name, nullptr, {200, 400});
    auto* group = list->gameObject()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 5;
    group->childForceExpandHeight = false;
    for (const char* item : {"A", "B", "C"})
      MakeRect(item, list->gameObject(), {50, 50})->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 40;
    MakeRect("Tall", list->gameObject(), {50, 50})->gameObject()->AddComponent<TallElement>();
    return list;
  };
  for (const auto& row : changes) {
    SCOPED_TRACE(row.what);
    RectTransform* fresh = makeList("List");
    RectTransform* again = makeList("List");
    LayoutRebuilder::ForceRebuildLayoutImmediate(*fresh);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*again);
    row.change(*fresh->gameObject());
    row.change(*again->gameObject());
    LayoutRebuilder::ForceRebuildLayoutImmediate(*again);
    LayoutRebuilder::ForceRebuildLayoutImmediate(*fresh);
    EXPECT_EQ(DumpTree(*again->gameObject()), DumpTree(*fresh->gameObject()));
    engine::Object::DestroyImmediate(again->gameObject());
    engine::Object::DestroyImmediate(fresh->gameObject());
  }
}

// A controller whose pass rebuilds another tree at once, as a handler may.
class RebuildsAnother : public engine::Component, public ILayoutController {
 public:
  RectTransform* other = nullptr;
  void SetLayoutHorizontal() override {
    if (other) LayoutRebuilder::ForceRebuildLayoutImmediate(*other);
  }
  void SetLayoutVertical() override {}
};

// The inner rebuild runs on lists of its own; the outer one goes on through
// its nested group and its later passes as before.
TEST_F(RaycastLayoutTest, ARebuildStartedInsideAnotherLeavesBothLaidOut) {
  RectTransform* outer = MakeRect("Outer", nullptr, {200, 100});
  outer->gameObject()->AddComponent<HorizontalLayoutGroup>();
  RectTransform* row = MakeRect("Row", outer->gameObject(), {10, 10});
  row->gameObject()->AddComponent<VerticalLayoutGroup>();
  RectTransform* cell = MakeRect("Cell", row->gameObject(), {10, 10});
  cell->gameObject()->AddComponent<LayoutElement>()->preferredHeightValue = 30;
  RectTransform* side = MakeRect("Side", outer->gameObject(), {10, 10});
  RectTransform* other = MakeRect("Other", nullptr, {50, 60});
  other->gameObject()->AddComponent<VerticalLayoutGroup>();
  RectTransform* item = MakeRect("Item", other->gameObject(), {10, 10});
  side->gameObject()->AddComponent<RebuildsAnother>()->other = other;
  LayoutRebuilder::ForceRebuildLayoutImmediate(*outer);
  // Two children sharing 200 x 100; the cell fills its row: 30 preferred
  // and the 70 left, as the only flexible child.
  EXPECT_EQ(row->rect().size(), Vector2(100, 100));
  EXPECT_EQ(side->rect().size(), Vector2(100, 100));
  EXPECT_EQ(cell->rect().size(), Vector2(100, 100));
  EXPECT_EQ(item->rect().size(), Vector2(50, 60));
}

TEST_F(RaycastLayoutTest, ACopiedScrollViewPointsAtItsOwnContent) {
  const engine::SceneFile file = engine::SceneFile::Parse("Assets/ScrollView.prefab", R"({"objects": [
    {"name": "ScrollView", "rect": {"sizeDelta": [300, 200]},
     "components": [{"$type": "ScrollRect", "content": "Viewport/Content", "viewport": "Viewport", "horizontal": false,
                     "movementType": "Clamped"}, "Image"],
     "children": [
       {"name": "Viewport", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        "components": ["RectMask2D"],
        "children": [{"name": "Content", "rect": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
                                                 "sizeDelta": [0, 600]}}]}]}]})");
  GameObject* prefab = file.BuildTemplate();
  ASSERT_NE(prefab, nullptr);
  auto* original = prefab->GetComponent<ScrollRect>();
  ASSERT_NE(original->content.Get(), nullptr);
  EXPECT_EQ(original->content.Get()->name(), "Content");

  GameObject* copy = engine::Object::Instantiate(prefab);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "ScrollView(Clone)");
  auto* scroll = copy->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  RectTransform* content = scroll->content.Get();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->gameObject()->root(), copy) << "the copy's content, not the template's";
  EXPECT_EQ(scroll->viewport.Get()->gameObject()->parent(), copy);
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(content->rect().size(), Vector2(300, 600));

  // Clamped scrolling stays inside the content.
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);
  // The content follows the pointer from where the drag began.
  PointerEventData drag;
  drag.position = {10, 10};
  scroll->OnBeginDrag(drag);
  drag.position = {60, 160};
  scroll->OnDrag(drag);
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0) << "no horizontal axis";
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 150);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.625f);
  drag.position = {60, 1160};
  scroll->OnDrag(drag);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400);
  scroll->SetVerticalNormalizedPosition(1);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

// Destroys its object from its own Update, after marking its graphics.
class SelfDestroyer : public engine::Component {
 protected:
  void Update() override {
    GetComponent<Image>()->SetColor({0, 0, 0, 1});
    if (auto* rect = GetComponent<RectTransform>()) LayoutRebuilder::MarkLayoutForRebuild(*rect);
    engine::Object::Destroy(gameObject());
  }
};

TEST_F(RaycastLayoutTest, ACopyDestroyedMidFrameIsPassedOverByTheRebuild) {
  GameObject* canvas = MakeCanvas("Canvas", 0);
  Image* image = MakeImage("Panel", canvas);
  image->gameObject()->AddComponent<VerticalLayoutGroup>();
  MakeImage("Row", image->gameObject());
  GameObject* copy = engine::Object::Instantiate(image->gameObject(), canvas->transform().position(),
                                                 engine::Quaternion::identity(), canvas);
  ASSERT_NE(copy, nullptr);
  copy->AddComponent<SelfDestroyer>();
  const engine::ObjectRef<GameObject> held(copy);
  engine.RunFrame(0.02f);
  EXPECT_EQ(held.Get(), nullptr) << "freed at the end of its frame";
  engine.RunFrame(0.02f);
  EXPECT_EQ(HitsAt({960, 540}).size(), 2u) << "the original and its row";
}

TEST_F(RaycastLayoutTest, TemplateFieldsAreRefusedWhole) {
  EXPECT_THROW(
      engine::SceneFile::Parse("Assets/Bad.prefab", R"({"objects": [{"name": "X", "components": [{"$type": "Image", "color": "red"}]}]})")
          .BuildTemplate(),
      engine::SceneFileError);
  EXPECT_THROW(engine::SceneFile::Parse("Assets/Bad.prefab",
                                        R"({"objects": [{"name": "X", "components": [{"$type": "Canvas", "renderMode": "sideways"}]}]})")
                   .BuildTemplate(),
               engine::SceneFileError);
}

}  // namespace
}  // namespace platform::gui
