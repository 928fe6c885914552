// The list widgets: destruction at once, the list item, the centred
// selector's motion frame by frame, the nested scroll views' routing, the
// list and grid views' geometry and recycling, the table view's rows,
// window, pools and scrolls, and the script controller in a real Lua state.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/Layout.h"
#include "platform/gui/MagneticScrollRect.h"
#include "platform/gui/PointerInput.h"
#include "platform/gui/Widgets.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Registration.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"
#include "ui/ListView.h"
#include "ui/ListViewItem.h"
#include "ui/LuaTableViewController.h"
#include "ui/ScrollExtensions.h"
#include "ui/TableView.h"
#include "ui/UICenterSelectedList.h"
#include "ui/UILua.h"
#include "ui/UIPanel.h"
#include "ui/UIRegistration.h"

namespace ui {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Object;
using platform::engine::Vector2;
using platform::gui::PointerEventData;
using platform::gui::RectTransform;

bool Logged(const platform::engine::LogCapture& log, const std::string& text) {
  for (const auto& entry : log.Entries())
    if (entry.message.find(text) != std::string::npos) return true;
  return false;
}

// Counts log entries that contain the text; an entry that holds it twice still counts once.
int CountLogged(const platform::engine::LogCapture& log, const std::string& text) {
  int n = 0;
  for (const auto& entry : log.Entries())
    if (entry.message.find(text) != std::string::npos) ++n;
  return n;
}

// With no parent the object stays a root. The size is set last, after any parent is in place.
GameObject* RectObject(const std::string& name, GameObject* parent, Vector2 size) {
  GameObject* o = GameObject::Create(name);
  auto* rect = o->AddComponent<RectTransform>();
  if (parent) o->transform().SetParent(&parent->transform(), false);
  rect->SetSizeDelta(size);
  return o;
}

// ---- destruction at once ----

class Recorder : public platform::engine::Component {
 public:
  // With no list set nothing is recorded, which lets the same class serve as the killer below.
  std::vector<std::string>* events = nullptr;
  GameObject* destroyOnUpdate = nullptr;

 protected:
  void Update() override {
    // This is a raw pointer that is not cleared when its object dies. The test resets it after the
    // first frame, because the next Update would otherwise pass a dangling pointer to
    // DestroyImmediate.
    if (destroyOnUpdate) Object::DestroyImmediate(destroyOnUpdate);
  }
  void OnDisable() override {
    if (events) events->push_back(name() + " disable");
  }
  void OnDestroy() override {
    if (events) events->push_back(name() + " destroy");
  }
};

TEST(DestroyImmediateTest, UnlinksRunsCallbacksAtOnceAndKeepsAWalkSafe) {
  Engine engine;
  std::vector<std::string> events;
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
  child->SetParent(parent);
  GameObject* grandchild = GameObject::Create("Grandchild");
  grandchild->SetParent(child);
  child->AddComponent<Recorder>()->events = &events;
  grandchild->AddComponent<Recorder>()->events = &events;
  platform::engine::ObjectRef<GameObject> ref(child);
  // A component that destroys an object walked later in the same pass.
  GameObject* killer = GameObject::Create("Killer");
  killer->AddComponent<Recorder>()->destroyOnUpdate = child;
  engine.RunFrame(0.02f);
  EXPECT_EQ(parent->childCount(), 0);
  EXPECT_EQ(ref.Get(), nullptr);
  // Each object gets its disable and then its destroy before the walk goes down to its children,
  // so the child is finished before the grandchild begins. The events are in the list once the
  // frame ends, and the second frame adds nothing to them.
  EXPECT_EQ(events, (std::vector<std::string>{"Child disable", "Child destroy", "Grandchild disable",
                                              "Grandchild destroy"}));
  killer->GetComponent<Recorder>()->destroyOnUpdate = nullptr;
  engine.RunFrame(0.02f);
  EXPECT_EQ(events.size(), 4u);
}

// ---- list item ----

class ListScriptTest : public fw::test::ScriptTest {
 protected:
  // The registrations below use env, so the base set-up has to come first.
  void SetUp() override {
    ScriptTest::SetUp();
    fw::Log::SetGlobalLevel(127);
    platform::gui::RegisterComponents();
    RegisterUiComponents();
    platform::gui::RegisterGuiLua(*env);
    RegisterUiLua(*env);
  }
  // Takes any Lua expression, stores its value in the global __t and reads it back as a table.
  // Each call overwrites __t, yet calls such as Init(Table("ctl"), Table("Cls"), ...) hold two
  // results at once, so a returned handle must not depend on the global. An expression that is not
  // a table fails at value().
  platform::lua::LuaTable Table(const std::string& global) {
    EXPECT_TRUE(Run("__t = " + global));
    return env->GetGlobal<platform::lua::LuaTable>("__t").value();
  }
  Engine engine;
  platform::engine::LogCapture log;
};

TEST_F(ListScriptTest, ListItemBuildsItsViewCallsOnDestroyAndReleasesIt) {
  ASSERT_TRUE(Run(R"(
    seen = {}
    ViewClass = { new = function() return { reg_ui = {}, OnDestroy = function(v) seen.destroyed = v end } end }
    Bare = { new = function() return {} end }
    weak = setmetatable({}, { __mode = "v" })
  )"));
  GameObject* item = RectObject("Item", nullptr, {10, 10});
  auto* listItem = item->AddComponent<ListViewItem>();
  listItem->InitLuaItemView(Table("ViewClass"));
  ASSERT_TRUE(listItem->luaItemView());
  EXPECT_NE(item->GetComponent<UIItemPanel>(), nullptr);
  // The view goes through a global into a weak table, and the global is then cleared. From here on
  // the item alone should keep the view alive, so a collection after the item's death shows
  // whether it let go.
  env->SetGlobal("view", listItem->luaItemView());
  ASSERT_TRUE(Run("weak[1] = view; view = nil"));
  // No controller table: a click does nothing.
  PointerEventData click;
  listItem->OnPointerClick(click);
  Object::DestroyImmediate(item);
  ASSERT_TRUE(Run(R"(
    assert(seen.destroyed ~= nil)
    seen.destroyed = nil
    collectgarbage("collect")
    assert(weak[1] == nil, "the item view is still referenced")
  )"));
  // A class without reg_ui and without OnDestroy still gets its panel. The missing callback is
  // reported when the item is destroyed and does not stop the destruction.
  GameObject* bare = RectObject("Bare", nullptr, {10, 10});
  auto* bareItem = bare->AddComponent<ListViewItem>();
  bareItem->InitLuaItemView(Table("Bare"));
  EXPECT_NE(bare->GetComponent<UIItemPanel>(), nullptr);
  Object::DestroyImmediate(bare);
  EXPECT_TRUE(Logged(log, "No found callback: OnDestroy"));
}

// ---- centred selector ----

class CentredListTest : public ListScriptTest {
 protected:
  // The template and the layout are set before InitBase, which builds the list from them. Items
  // are 100 wide in a view of 500, so item i is centred at an offset of -(50 + 100 i).
  UICenterSelectedList* MakeList(int count) {
    GameObject* list = RectObject("List", nullptr, {500, 100});
    templ = GameObject::CreateTemplate("Item");
    templ->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
    auto* c = list->AddComponent<UICenterSelectedList>();
    c->itemTemplate = templ;
    c->m_layout = UICenterSelectedList::Layout::Horizontal;
    c->InitBase(count);
    return c;
  }
  GameObject* templ = nullptr;
};

TEST_F(CentredListTest, AFlickCoastsLosingFortyPerFrameThenSettlesOnTheNearestItem) {
  UICenterSelectedList* list = MakeList(12);
  ASSERT_TRUE(Run("ends = {} ctl = { onEnd = function(self, i) ends[#ends + 1] = i end }"));
  list->m_luaTable = Table("ctl");
  list->m_onScrollEndCallbackAction = env->GetGlobal<platform::lua::LuaTable>("ctl").value()
                                          .Get<platform::lua::LuaFunction>("onEnd").value();
  // The first frame centres item 0, the position that the drag below starts from.
  engine.RunFrame(0.02f);
  // Centred on item 0 (offset -50); now flick left by 200 after dragging 30.
  const float start = list->m_scrollCur;
  EXPECT_EQ(start, -50.0f);
  PointerEventData e;
  list->OnBeginDrag(e);
  e.delta = {-30, 0};
  list->OnDrag(e);
  engine.RunFrame(0.02f);
  EXPECT_EQ(list->m_scrollCur, -80.0f);
  e.delta = {-200, 0};
  // The last movement of 200 becomes the coasting speed. Nothing moves in this call; the first
  // step is taken in the next frame.
  list->OnEndDrag(e);
  struct Frame {
    float cur;
    float speed;
  };
  // Each frame first moves by the current speed and then takes 40 off it: -80 - 200 = -280 with
  // 160 left, then -440 with 120 left, until the list stands at -680 with no speed.
  const Frame frames[] = {{-280, -160}, {-440, -120}, {-560, -80}, {-640, -40}, {-680, 0}};
  for (const Frame& f : frames) {
    engine.RunFrame(0.02f);
    EXPECT_EQ(list->m_scrollCur, f.cur);
    EXPECT_EQ(list->m_scrollSpeed, f.speed);
  }
  // No target is chosen while the list coasts; -1 says so, and the search begins in the frame
  // after the speed has reached 0.
  EXPECT_EQ(list->GetTargetIndex(), -1);
  // Settling: the nearest item is 6 (centre at 650 + 30 = 680 → -680 + 650 = -30
  // for item 6, +70 for item 7): the distance halves each frame.
  engine.RunFrame(0.02f);
  // The index counts from 0 here, while the script's callback gets it counted from 1, which is why
  // the same item is 7 in the check at the end.
  EXPECT_EQ(list->GetTargetIndex(), 6);
  EXPECT_EQ(list->m_scrollTarget, -650.0f);
  EXPECT_EQ(list->m_scrollCur, -665.0f);
  for (int i = 0; i < 20; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(list->m_scrollCur, -650.0f);
  // The first frame announced item 1 at rest; the flick ends once, on 7.
  ASSERT_TRUE(Run("assert(#ends == 2 and ends[1] == 1 and ends[2] == 7, tostring(ends[2]))"));
}

TEST_F(CentredListTest, RefreshBuildsTenAndTiesGoToTheLowerIndex) {
  UICenterSelectedList* list = MakeList(3);
  // The list was set up with 3 items, yet after Refresh the content has ten children, so the
  // checks below do not run on a list of three.
  list->Refresh();
  EXPECT_EQ(list->m_content.Get()->childCount(), 10);
  // Halfway between items 1 and 2: -(150 + 250) / 2.
  list->m_scrollCur = -200;
  // Clearing the target and the speed makes the next frame search again. At -200 both -150 and
  // -250 are 50 away, and the lower index wins, so a tie cannot make the list swing between two
  // items.
  list->m_targetIndex = -1;
  list->m_scrollSpeed = 0;
  engine.RunFrame(0.02f);
  EXPECT_EQ(list->GetTargetIndex(), 1);
}

TEST_F(CentredListTest, AFailingScrollItemCallbackIsLoggedAndTheOtherItemsGoOn) {
  UICenterSelectedList* list = MakeList(12);
  // The error text carries i, which shows that item 0 reaches the script as 1.
  ASSERT_TRUE(Run("ctl = { onScroll = function(self, view, i, value) error('no view for ' .. i) end }"));
  list->m_luaTable = Table("ctl");
  list->m_onScrollItemCallbackAction = Table("ctl").Get<platform::lua::LuaFunction>("onScroll").value();
  // Item 0 is centred and the target: its callback fails at the first
  // notification; the items after it are still shown or hidden.
  engine.RunFrame(0.02f);
  EXPECT_TRUE(Logged(log, "Error "));
  EXPECT_TRUE(Logged(log, "no view for 1"));
  GameObject* content = list->m_content.Get();
  // Item 3 lies exactly 300 from the centre and is already hidden, so the limit itself is
  // excluded. If the failing callback broke off the loop, the items from 3 on would still be
  // active.
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(content->GetChild(i)->activeSelf(), i < 3) << "item " << i;  // centres 0, 100, 200 within 300
}

// The selector inside a canvas, its items each holding a scroll view on both
// axes: a stroke of the real pointer over frames reaches the list through the
// item's scroll view and coasts on the release's movement.
TEST_F(CentredListTest, APointerStrokeOverANestedScrollViewMovesTheSelector) {
  // The pointer's state is static and shared between tests, so it is cleared here and again at the
  // end.
  platform::gui::PointerInput::Reset();
  GameObject* canvas = RectObject("Canvas", nullptr, {0, 0});
  canvas->AddComponent<platform::gui::Canvas>();
  canvas->AddComponent<platform::gui::GraphicRaycaster>();
  GameObject::Create("EventSystem")->AddComponent<platform::gui::EventSystem>();
  GameObject* object = RectObject("List", canvas, {500, 100});
  templ = GameObject::CreateTemplate("Item");
  templ->AddComponent<RectTransform>()->SetSizeDelta({100, 100});
  templ->AddComponent<ListViewItem>();
  GameObject* inner = RectObject("Inner", templ, {100, 100});
  inner->AddComponent<platform::gui::Image>();
  // With both axes on, a drag that is longer along one axis is handed to the container, as the
  // table in MagneticRoutingTest shows. The purely horizontal stroke below therefore reaches the
  // list although it starts on this inner view.
  inner->AddComponent<MagneticScrollRectChild>();  // both axes on
  auto* list = object->AddComponent<UICenterSelectedList>();
  list->itemTemplate = templ;
  list->m_layout = UICenterSelectedList::Layout::Horizontal;
  list->InitBase(12);
  engine.RunFrame(0.02f);
  ASSERT_EQ(list->m_scrollCur, -50.0f);
  using platform::gui::PointerInput;
  PointerInput::PointerDown({960, 540});
  engine.RunFrame(0.02f);
  PointerInput::PointerMove({930, 540});
  engine.RunFrame(0.02f);
  EXPECT_EQ(list->m_scrollCur, -80.0f);
  // Released 200 further on: it coasts 200, 160, ... 40 and settles on item 6.
  PointerInput::PointerUp({730, 540});
  // The release lies 200 left of the last move, so this frame goes from -80 to -280, the same
  // first step as in the flick test. The thirty frames after it cover the rest of the coasting and
  // the halving towards -650.
  engine.RunFrame(0.02f);
  EXPECT_EQ(list->m_scrollCur, -280.0f);
  for (int i = 0; i < 30; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(list->GetTargetIndex(), 6);
  EXPECT_EQ(list->m_scrollCur, -650.0f);
  PointerInput::Reset();
}

// ---- nested scroll views ----

class RecordingMagnetic : public platform::gui::MagneticScrollRect {
 public:
  // The overrides record the calls and do not pass them to the base class, so the container does
  // not scroll while its routing is tested.
  std::vector<std::string> seen;
  void OnBeginDrag(PointerEventData&) override { seen.push_back("begin"); }
  void OnDrag(PointerEventData&) override { seen.push_back("drag"); }
  void OnEndDrag(PointerEventData&) override { seen.push_back("end"); }
  void OnScroll(PointerEventData&) override { seen.push_back("scroll"); }
  void OnPointerDown(PointerEventData&) override { seen.push_back("down"); }
  void OnPointerUp(PointerEventData&) override { seen.push_back("up"); }
};

TEST(MagneticRoutingTest, DrawsOffTheCrossAxisDragsToTheContainers) {
  Engine engine;
  struct Case {
    bool horizontal, vertical;
    Vector2 delta;
    bool routed;
  };
  // A child with one axis keeps drags that run mainly along it and hands on the others. With both
  // axes on, either longer direction is handed on and the even (5, 5) stays. With neither axis on,
  // even (5, 5) goes to the container.
  const Case cases[] = {
      {false, true, {10, 3}, true},  {false, true, {3, 10}, false}, {true, false, {3, 10}, true},
      {true, false, {10, 3}, false}, {true, true, {10, 3}, true},   {true, true, {3, 10}, true},
      {true, true, {5, 5}, false},   {false, false, {5, 5}, true},
  };
  for (const Case& c : cases) {
    GameObject* outer = RectObject("Outer", nullptr, {400, 400});
    auto* magnetic = outer->AddComponent<RecordingMagnetic>();
    // This object has no scroll view, so the child has to search beyond its direct parent to find
    // the container.
    GameObject* middle = RectObject("Middle", outer, {300, 300});
    GameObject* inner = RectObject("Inner", middle, {200, 200});
    auto* child = inner->AddComponent<MagneticScrollRectChild>();
    // The child's own object is never its parent.
    inner->AddComponent<RecordingMagnetic>();
    child->horizontal = c.horizontal;
    child->vertical = c.vertical;
    PointerEventData e;
    // The container is looked up when a drag begins, so this press reaches nobody. If it did,
    // "down" would come before "begin" in the list compared below.
    child->OnPointerDown(e);  // no parent known yet
    e.delta = c.delta;
    child->OnBeginDrag(e);
    child->OnDrag(e);
    child->OnEndDrag(e);
    EXPECT_EQ(child->m_parentMagneticScrollRect.Get(), magnetic);
    const std::vector<std::string> routed{"begin", "drag", "end"};
    EXPECT_EQ(magnetic->seen, c.routed ? routed : std::vector<std::string>{})
        << c.horizontal << c.vertical << " " << c.delta.x << "," << c.delta.y;
    // Once the container is known it hears of the release in every case, including those whose
    // drag the child kept for itself.
    child->OnPointerUp(e);
    EXPECT_EQ(magnetic->seen.back(), "up");
    Object::DestroyImmediate(outer);
  }
}

TEST(ScrollRectExTest, IdleLateUpdateIsSkippedAndAProgrammaticMoveRunsItOnce) {
  Engine engine;
  GameObject* view = RectObject("View", nullptr, {100, 100});
  GameObject* content = RectObject("Content", view, {100, 1000});
  auto* plain = view->AddComponent<platform::gui::ScrollRect>();
  plain->content = content->GetComponent<RectTransform>();
  plain->horizontal = false;
  plain->elasticity = 0.5f;
  using Visibility = platform::gui::ScrollRect::ScrollbarVisibility;
  plain->horizontalScrollbarVisibility = Visibility::AutoHideAndExpandViewport;
  auto* hBar = RectObject("HBar", nullptr, {100, 10})->AddComponent<platform::gui::Scrollbar>();
  auto* vBar = RectObject("VBar", nullptr, {10, 100})->AddComponent<platform::gui::Scrollbar>();
  plain->horizontalScrollbar = hBar;
  plain->verticalScrollbar = vBar;
  // The old component gives way to the new one on the same object: asking for a ScrollRect now
  // returns ex, and plain is not used again after this line. The checks below list what is carried
  // over and what starts from the new component's own default.
  ScrollRectEx* ex = ScrollRectEx::ReplaceScrollRect(plain);
  ASSERT_NE(ex, nullptr);
  EXPECT_EQ(view->GetComponent<platform::gui::ScrollRect>(), ex);
  EXPECT_EQ(ex->content.Get(), content->GetComponent<RectTransform>());
  EXPECT_FALSE(ex->horizontal);
  EXPECT_EQ(ex->elasticity, 0.1f);  // not copied
  EXPECT_EQ(ex->horizontalScrollbar.Get(), hBar);
  EXPECT_EQ(ex->verticalScrollbar.Get(), vBar);
  EXPECT_EQ(ex->horizontalScrollbarVisibility, Visibility::AutoHideAndExpandViewport);
  EXPECT_EQ(ex->verticalScrollbarVisibility, Visibility::Permanent);
  engine.RunFrame(0.02f);
  // Started: both bars hide themselves unless the content overflows their axis.
  EXPECT_EQ(ex->horizontalScrollbarVisibility, Visibility::AutoHide);
  EXPECT_EQ(ex->verticalScrollbarVisibility, Visibility::AutoHide);
  // The content is as wide as the view (100), so the horizontal bar hides. It is 1000 high in a
  // view of 100, so the vertical bar stays.
  EXPECT_FALSE(hBar->gameObject()->activeSelf());
  EXPECT_TRUE(vBar->gameObject()->activeSelf());
  const int first = ex->lateUpdatesRun();
  for (int i = 0; i < 5; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(ex->lateUpdatesRun(), first);
  // Moves axis 1, the vertical one, without any drag. Two frames follow and the counter rises by
  // one: the first does the work and the second finds the view idle again.
  ex->SetNormalizedPosition(0.5f, 1);
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  EXPECT_EQ(ex->lateUpdatesRun(), first + 1);
}

// ---- list and grid views ----

class ListViewTest : public ListScriptTest {
 protected:
  template <class V>
  V* MakeView(Vector2 viewSize, Vector2 itemSize, ListViewBase::Layout layout) {
    GameObject* view = RectObject("View", nullptr, viewSize);
    view->GetComponent<RectTransform>()->SetAnchorMin({0.5f, 0.5f});
    view->GetComponent<RectTransform>()->SetAnchorMax({0.5f, 0.5f});
    view->AddComponent<platform::gui::ScrollRect>();
    templ = GameObject::CreateTemplate("Row");
    templ->AddComponent<RectTransform>()->SetSizeDelta(itemSize);
    // The scroll view is added before this component, and the template and layout are set before
    // the tests call Init, which reads them.
    auto* v = view->AddComponent<V>();
    v->itemTemplate = templ;
    v->layout = layout;
    return v;
  }
  GameObject* templ = nullptr;
};

TEST_F(ListViewTest, ListGeometryAcrossLayoutsAlignmentsAndArcs) {
  ASSERT_TRUE(Run("ctl = {} Cls = { new = function() return {} end }"));
  struct Case {
    ListViewBase::Layout layout;
    ListView::Alignment alignment;
    int index;
    Vector2 at;
  };
  using L = ListViewBase::Layout;
  using A = ListView::Alignment;
  // View 300 x 200, items 100 x 50, spacing (10, 5), 10 rows.
  const Case cases[] = {
      {L::Vertical, A::Left, 0, {-100, 247.5f}},
      {L::Vertical, A::Mid, 2, {0, 247.5f - 110}},
      {L::Vertical, A::Right, 1, {100, 247.5f - 55}},
      {L::Horizontal, A::Top, 0, {50 - 545, -75}},
      {L::Horizontal, A::Bottom, 3, {50 - 545 + 330, 75}},
  };
  for (const Case& c : cases) {
    auto* v = MakeView<ListView>({300, 200}, {100, 50}, c.layout);
    v->spacing = {10, 5};
    v->alignment = c.alignment;
    v->Init(Table("ctl"), Table("Cls"), "", "");
    v->SetNum(10, true);
    const Vector2 content = v->GetContentSize();
    if (c.layout == L::Vertical) {
      EXPECT_EQ(content.y, 50 * 10 + 5 * 9);
    } else {
      EXPECT_EQ(content.x, 100 * 10 + 10 * 9);
    }
    // Positions are measured from the content's middle. Ten rows of 50 with nine gaps of 5 make
    // 545, so row 0 sits at 272.5 - 25 = 247.5 and each further row 55 lower. Across, a 100 wide
    // item at the left edge of the 300 view sits at -(300 - 100) / 2 = -100. The horizontal layout
    // works the same way with 1090 and a step of 110.
    const Vector2 at = v->GetItemAnchorPos(c.index);
    EXPECT_FLOAT_EQ(at.x, c.at.x) << static_cast<int>(c.alignment);
    EXPECT_FLOAT_EQ(at.y, c.at.y) << static_cast<int>(c.alignment);
    Object::DestroyImmediate(v->gameObject());
  }
  // Arcs: m = 4 (even, the fall less one step) and m = 5; m = 1 has none.
  struct Arc {
    int m, k;
    float offset;
  };
  // With m = 5 and a height of 40 the peak is at k = 2, and one place further on the offset is 20.
  // With m = 4 the peak is also at k = 2, but the offset is back at 0 by k = 3. A single item gets
  // no offset.
  const Arc arcs[] = {{4, 0, 0}, {4, 2, 40}, {4, 3, 0}, {5, 2, 40}, {5, 3, 20}, {1, 0, 0}};
  for (const Arc& a : arcs) {
    auto* v = MakeView<ListView>({300, 200}, {100, 50}, L::Vertical);
    v->Init(Table("ctl"), Table("Cls"), "", "");
    v->ArcHeight = 40;
    // Set by hand after Init, so ArcOffset can be checked for a chosen m without filling a list of
    // matching size.
    v->m_maxContentShowItemNum = a.m;
    EXPECT_FLOAT_EQ(v->ArcOffset(a.k), a.offset) << a.m << " " << a.k;
    Object::DestroyImmediate(v->gameObject());
  }
}

TEST_F(ListViewTest, ScrollingRecyclesOnlyEnteringRowsLastInFirstOut) {
  ASSERT_TRUE(Run(R"(
    fills = {}
    ctl = { fill = function(self, view, i) fills[#fills + 1] = i end }
    Cls = { new = function() return { reg_ui = {} } end }
  )"));
  auto* v = MakeView<ListView>({100, 300}, {100, 100}, ListViewBase::Layout::Vertical);
  v->Init(Table("ctl"), Table("Cls"), "fill", "");
  ASSERT_TRUE(v->inited());
  v->SetNum(100, true);
  EXPECT_EQ(v->activeItemCount(), 5);  // 3 shown + 2
  ASSERT_TRUE(Run("assert(#fills == 5) fills = {}"));
  auto* content = v->content.Get();
  for (int step = 1; step <= 20; ++step) {
    content->SetAnchoredPosition({0, 100.0f * static_cast<float>(step)});
    // Called directly, as the scroll view would after a move, so no frame is needed between steps.
    // Step 1 brings in row 5, which the script sees as 6, and step 20 brings in row 24, seen as
    // 25.
    v->OnValueChanged({});
    EXPECT_LE(v->activeItemCount(), v->GetCurrentShowItemNum());
  }
  // The five items of the first fill serve all twenty steps. A sixth would mean that an entering
  // row was served before the leaving one had given its item back.
  EXPECT_EQ(v->itemsMade(), 5);
  // Each step one row left and one entered: only the entering ones filled.
  ASSERT_TRUE(Run("assert(#fills == 20, #fills) assert(fills[1] == 6 and fills[20] == 25)"));
  EXPECT_NE(v->GetItemObject(21), nullptr);
  EXPECT_EQ(v->GetItemObject(21)->name(), "Row_21");
  // A count below the start index shows the first rows again.
  v->SetNum(3, false);
  EXPECT_EQ(v->GetStartIndex(), 0);
  // GotoPage(7) with a page of 3 goes to row 7 (index 6): y = 600.
  v->SetNum(100, true);
  content->SetAnchoredPosition({0, 0});
  // The smooth part of the work is left to the engine, so one frame runs before the position is
  // read.
  v->GotoPage(7);
  engine.RunFrame(0.02f);
  EXPECT_NEAR(content->anchoredPosition().y, 600, 0.01);
}

TEST_F(ListViewTest, GridGeometryAndTooSmallGrids) {
  ASSERT_TRUE(Run("ctl = {} Cls = { new = function() return {} end }"));
  auto* g = MakeView<GridView>({430, 300}, {100, 50}, ListViewBase::Layout::Vertical);
  g->spacing = {10, 10};
  g->padding = {5, 7};
  g->Init(Table("ctl"), Table("Cls"), "", "");
  EXPECT_EQ(g->numPerRow, 3);
  EXPECT_EQ(g->numPerColumn, 5);
  g->SetNum(10, true);
  // Ten items at three per row need four rows: 2 * 7 of padding, 4 * 50 of cells and 3 * 10 of
  // gaps make 244.
  EXPECT_FLOAT_EQ(g->GetContentSize().y, 2 * 7 + 50 * 4 + 10 * 3);
  EXPECT_EQ(g->GetMaxShowItemNum(), 3 * (6 + 2));
  const Vector2 at = g->GetItemAnchorPos(4);  // column 1, row 1
  // Item 4 is in column 4 % 3 = 1 and row 4 / 3 = 1. Across that gives 5 + 110 - 165 = -50, and
  // down 122 - 25 - 60 - 7 = 30, both from the content's middle.
  EXPECT_FLOAT_EQ(at.x, 5 + 110 - (430 - 100) / 2.0f);
  EXPECT_FLOAT_EQ(at.y, (244 / 2.0f - 25) - 60 - 7);
  auto* tiny = MakeView<GridView>({50, 300}, {100, 50}, ListViewBase::Layout::Vertical);
  tiny->padding = {4, 6};
  tiny->Init(Table("ctl"), Table("Cls"), "", "");
  EXPECT_TRUE(Logged(log, "ScrollRect size is too small to contain even one item"));
  tiny->SetNum(10, true);
  EXPECT_EQ(tiny->activeItemCount(), 0);
  // Not one cell of 100 fits into a width of 50, so there are no rows, and the content is just its
  // padding, 2 * 6.
  EXPECT_FLOAT_EQ(tiny->GetContentSize().y, 12);
  // A zero step gives no start index.
  auto* flat = MakeView<ListView>({100, 300}, {100, 0}, ListViewBase::Layout::Vertical);
  flat->Init(Table("ctl"), Table("Cls"), "", "");
  flat->SetNum(10, true);
  EXPECT_EQ(flat->GetStartIndex(), 0);
  EXPECT_EQ(flat->GetMaxShowItemNum(), 0);
  // Nothing is checked after this call; it just has to return when there is no step to turn a page
  // into a position.
  flat->GotoPage(3);
}

TEST_F(ListViewTest, MissingCallbackLeavesTheViewUninitialisedAndUnInitTearsDown) {
  ASSERT_TRUE(Run(R"(
    ctl = { fill = function(self, view, i) if i == 2 then target:UnInit() end end }
    Cls = { new = function() return { reg_ui = {} } end }
  )"));
  auto* v = MakeView<ListView>({100, 300}, {100, 100}, ListViewBase::Layout::Vertical);
  // The callback names are looked up during Init, and one that is not found stops it. The view
  // stays usable: the next Init, with an empty name for no callback, goes through.
  v->Init(Table("ctl"), Table("Cls"), "fill", "nope");
  EXPECT_FALSE(v->inited());
  EXPECT_TRUE(Logged(log, "no found callback: nope"));
  v->Init(Table("ctl"), Table("Cls"), "fill", "");
  ASSERT_TRUE(v->inited());
  env->SetGlobal("target", static_cast<ListViewBase*>(v));
  // The fill for row 2 calls UnInit while this SetNum is still filling, so the loop has to notice
  // that the content under it is gone and stop.
  v->SetNum(50, true);
  EXPECT_FALSE(v->inited());
  EXPECT_EQ(v->content.Get(), nullptr);
  // The items filled before the teardown had item views; the rest none.
  EXPECT_EQ(CountLogged(log, "No found callback: OnDestroy"), 2);
}

// An empty type that gives the script class test.KillHook something to be bound to; no object of
// it is made.
struct KillHook {};
// Kept at namespace scope because the Kill lambda captures nothing. The reference gives null once
// the object is gone.
platform::engine::ObjectRef<GameObject> g_victim;

TEST_F(ListViewTest, EmptyListsScrollSwitchesAndTeardownsFromCallbacks) {
  ASSERT_TRUE(Run(R"(
    ctl = {
      fill = function(self, view, i)
        if mode == "setnum" and i == 2 then mode = nil target:SetNum(3, true) end
        if mode == "kill" and i == 2 then mode = nil others() end
      end,
    }
    Cls = { new = function() return { reg_ui = {}, OnDestroy = function(v) destroyed = (destroyed or 0) + 1 end } end }
  )"));
  auto* v = MakeView<ListView>({100, 300}, {100, 100}, ListViewBase::Layout::Vertical);
  v->Init(Table("ctl"), Table("Cls"), "fill", "");
  v->SetNum(0, true);
  // Setting 0 with a reload also switches the scroll view's axis off, and it takes a reload with
  // rows to switch it on again.
  EXPECT_EQ(v->GetContentSize().y, 0);
  EXPECT_FALSE(v->scrollRect.Get()->vertical);
  v->SetNum(10, false);  // without reload, scrolling stays off
  EXPECT_FALSE(v->scrollRect.Get()->vertical);
  v->SetNum(10, true);
  EXPECT_TRUE(v->scrollRect.Get()->vertical);
  // A fill that sets the count again ends the refresh that called it.
  env->SetGlobal("target", static_cast<ListViewBase*>(v));
  ASSERT_TRUE(Run("mode = 'setnum'"));
  // The fill for row 2 asks for 3 rows while the refresh for 50 is still running. The outer
  // refresh must end there, or it would go on filling rows beyond the new count. The script clears
  // mode first, so the inner refresh does not ask again.
  v->SetNum(50, true);
  EXPECT_EQ(v->GetNum(), 3);
  EXPECT_EQ(v->activeItemCount(), 3);
  // An item destroyed from a fill leaves the view sound.
  GameObject* first = v->GetItemObject(1);
  ASSERT_NE(first, nullptr);
  platform::engine::ObjectRef<GameObject> firstRef(first);
  g_victim = first;
  env->Class<KillHook>("test.KillHook").Function("Kill", [] { Object::DestroyImmediate(g_victim.Get()); });
  ASSERT_TRUE(Run("mode = 'kill' others = function() test.KillHook.Kill() end"));
  // The first call destroys row 1's object in the middle of its own refresh, from the fill of row
  // 2. The second then has to refresh a view that has lost one of its items.
  v->SetNum(3, true);
  v->SetNum(3, true);
  EXPECT_EQ(firstRef.Get(), nullptr);
  // The view destroyed mid-scroll: its scroll view's late events find nothing.
  auto* content = v->content.Get();
  content->SetAnchoredPosition({0, 150});
  // This destroys the list component alone, not its object, so the scroll view lives on and can
  // still report the move made just before. The two frames give those reports time to come.
  Object::DestroyImmediate(v);
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
}

// ---- table view ----

class NativeCell : public TableViewCell {
 public:
  int displayed = 0;
  void SetHighlighted() override {}
  void SetSelected() override {}
  void Display() override { ++displayed; }
};

// Row count and heights both come from sizes, so a test changes the table by editing that list and
// reloading. Cells are not made here: the view is asked for one under the identifier and takes it
// from its pool or makes it from the registered template.
class NativeSource : public ITableViewDataSource {
 public:
  std::vector<float> sizes;
  std::string identifier = "cell";
  int NumberOfRowsInTableView(TableView&) override { return static_cast<int>(sizes.size()); }
  float SizeForRowInTableView(TableView&, int row) override { return sizes[static_cast<std::size_t>(row)]; }
  TableViewCell* CellForRowInTableView(TableView& view, int row) override {
    return view.ReusableCellForRow(identifier, row, {});
  }
};

class TableViewTest : public ::testing::Test {
 protected:
  TableView* MakeTable(float height, int rows, float rowSize, float spacing = 10) {
    platform::engine::SceneFile::RegisterComponent<NativeCell>("NativeCell");
    GameObject* object = RectObject("Table", nullptr, {200, height});
    // The object is inactive while the table is added, so the spacing is already set when the
    // component wakes.
    object->SetActive(false);
    auto* table = object->AddComponent<TableView>();
    table->interItemSpacing = spacing;
    object->SetActive(true);
    templ = GameObject::CreateTemplate("CellTemplate");
    templ->AddComponent<RectTransform>()->SetSizeDelta({200, rowSize});
    templ->AddComponent<NativeCell>();
    // The template and the data source must both be in place before ReloadData, which asks the
    // source for sizes and cells and needs the template to make them. Rows of 100 with the default
    // spacing of 10 start 110 apart.
    table->RegisterPrefabForCellReuseIdentifier(templ, "cell");
    source.sizes.assign(static_cast<std::size_t>(rows), rowSize);
    table->SetDataSource(&source);
    table->ReloadData();
    return table;
  }
  Engine engine;
  NativeSource source;
  GameObject* templ = nullptr;
};

TEST(CellSizesTest, SumsAndLookUps) {
  CellSizes sizes;
  sizes.SetRowsCount(3);
  const float stored[] = {110, 60, 110};
  for (int r = 0; r < 3; ++r) sizes.SetSizeForRow(stored[r], r);
  // Sizes that are not positive are ignored, so row 1 stays at 60 and the sums are 110, 170 and
  // 280.
  sizes.SetSizeForRow(-5, 1);  // not positive: kept
  EXPECT_EQ(sizes.GetCumulativeRowSize(0), 110);
  EXPECT_EQ(sizes.GetCumulativeRowSize(2), 280);
  EXPECT_EQ(sizes.GetCumulativeRowSize(1), 170);
  struct Case {
    float position;
    int row;
  };
  // A position on a border belongs to the row that starts there: 110 is row 1, not row 0. A
  // position past the end gives the last row, so 500 in a total of 280 is row 2.
  const Case cases[] = {{0, 0}, {109.9f, 0}, {110, 1}, {169.9f, 1}, {170, 2}, {500, 2}};
  for (const Case& c : cases) EXPECT_EQ(sizes.FindIndexOfRowAtPosition(c.position), c.row) << c.position;
  // Adds rows 1 and 2, 60 + 110. The next line expects nothing from {2, 1}, so the second number
  // acts as an end here and not as a count, which would have given row 2's 110.
  EXPECT_EQ(sizes.SumWithRange({1, 3}), 170);
  EXPECT_EQ(sizes.SumWithRange({2, 1}), 0);
  // An empty range has no last row, so asking for one throws instead of returning the row before
  // the first.
  EXPECT_THROW(RangeExtension::Last({4, 0}), std::logic_error);
}

TEST_F(TableViewTest, WindowPositionsAndPooling) {
  TableView* table = MakeTable(300, 20, 100);
  // Rows 0 to 2 seen, cells up to row 3.
  EXPECT_EQ(table->VisibleRange(), (TableRange{0, 4}));
  EXPECT_EQ(table->cellsMade(), 4);
  GameObject* content = table->content()->gameObject();
  EXPECT_EQ(content->GetChild(0)->name(), "Start Place Holder");
  EXPECT_EQ(content->GetChild(content->childCount() - 1)->name(), "End Place Holder");
  // Clamped to the last row's start, and 0 below.
  table->SetPosition(1e6f);
  EXPECT_EQ(table->Position(), table->PositionForRow(19));
  table->SetPosition(-5);
  EXPECT_EQ(table->Position(), 0);
  // A move of one row refreshes at the two ends only.
  table->SetPosition(110 * 5);
  table->RefreshVisibleCells();
  const TableRange range = table->VisibleRange();
  // The window starts one view height above the position: 550 - 300 = 250 lies in row 2, which
  // spans 220 to 330. Below, it runs one row past the one seen at 850, so it holds rows 2 to 8.
  EXPECT_EQ(range.first, table->cellSizes().FindIndexOfRowAtPosition(110 * 5 - 300));
  for (int row = range.first; row < range.first + range.count; ++row)
    EXPECT_EQ(table->CellForRow(row)->RowNumber(), row);
  // The two rows that left gave their cells to two of the five that entered.
  EXPECT_EQ(table->cellsMade(), 7);
  EXPECT_EQ(table->pooledCount("cell"), 0);
  table->SetPosition(110 * 15);
  table->RefreshVisibleCells();
  EXPECT_LE(table->cellsMade(), 10);
  // A reload to 0 rows keeps the size and position.
  const float size = table->ContentSize();
  source.sizes.clear();
  table->ReloadData();
  EXPECT_TRUE(table->isEmpty());
  EXPECT_EQ(table->ContentSize(), size);
  EXPECT_TRUE(table->IsTouchBottom());
}

TEST_F(TableViewTest, AnimatedAndDampedScrollsFrameByFrame) {
  TableView* table = MakeTable(300, 50, 100);
  int done = 0;
  table->SetPosition(1000, 0.1f, [&] { ++done; });
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    engine.RunFrame(0.02f);
    seen.push_back(table->Position());
  }
  EXPECT_EQ(done, 1);
  EXPECT_EQ(table->Position(), 1000);
  // The positions may stand still but must not go back, so this holds for any easing that does not
  // overshoot.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  // Damped toward a target past the end: clamped, and it ends.
  table->DampPosition(1e6f, 0.2f, [&] { ++done; });
  // The cap of 200 frames makes a scroll that does not end fail the next check instead of hanging
  // the test.
  for (int i = 0; i < 200 && done < 2; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(done, 2);
  EXPECT_EQ(table->Position(), table->PositionForRow(49));
}

TEST_F(TableViewTest, ADampedScrollSlowsToATenthOfItsRateNearTheTarget) {
  TableView* table = MakeTable(300, 50, 100);
  engine.RunFrame(0.02f);
  int done = 0;
  table->DampPosition(1100, 0.2f, [&] { ++done; });
  // t grows by dt / time scaled by 1 - x^3, at least a tenth: the position of
  // each frame end is 1100 t of the frame before.
  const float expected[] = {110,       219.89f,   329.0113f, 436.0679f, 539.2149f, 636.2581f,
                            724.9711f, 803.4808f, 870.6119f, 926.0753f, 970.4376f, 1004.9079f,
                            1031.0404f, 1050.4585f, 1064.6616f, 1075.6616f, 1086.6616f, 1097.6615f};
  // With dt / time = 0.1 the first t is 0.1, giving 110. The second is 0.1 + 0.1 * (1 - 0.001) =
  // 0.1999, giving 219.89. Near the end the floor of a tenth applies, so the last positions are
  // 1100 * 0.1 * 0.1 = 11 apart.
  for (float at : expected) {
    engine.RunFrame(0.02f);
    EXPECT_NEAR(table->Position(), at, 0.01f);
    EXPECT_EQ(done, 0);
  }
  // t has passed 1: it lands on the target and reports once.
  engine.RunFrame(0.02f);
  EXPECT_EQ(table->Position(), 1100);
  EXPECT_EQ(done, 1);
  engine.RunFrame(0.02f);
  EXPECT_EQ(done, 1);
}

TEST_F(TableViewTest, AFastDragEndSnapsOneCellAgainstTheMotionWithInertia) {
  // Rows of 110 in a 300 view at 1130: the view's centre (1280) is nearest
  // row 11's (1260), which lies above it. A fast end (600 units/s) waits for
  // the motion to slow; the scroll view here has no inertia of its own, so
  // it stops at once and the snap starts in the next frame at that speed.
  struct Case {
    bool snapInertia;
    float velocity;
    float target;
    int frames;  // frame ends by which it rests
  };
  // The frame counts follow the damped steps of the test above. In the first case dt / time is
  // 0.02 / 0.05 = 0.4, so t runs 0.4, 0.774, 0.989 and passes 1 in the fourth frame. The last case
  // takes 19 frames, as many as the 0.2 s scroll above needs for its 18 listed positions and the
  // landing.
  const Case cases[] = {
      {true, 600, 1100, 4},    // against the motion: row 10, damped over 30 / 600 s
      {true, -600, 1210, 12},  // row 11 is already on the motion's side, over 80 / 600 s
      {false, 600, 1210, 19},  // the nearest row over snapTime
  };
  for (const Case& c : cases) {
    TableView* table = MakeTable(300, 50, 100);
    table->snap = true;
    table->snapInertia = c.snapInertia;
    table->scrollRect()->inertia = false;
    table->SetPosition(1130);
    engine.RunFrame(0.02f);
    ASSERT_EQ(table->Position(), 1130);
    table->scrollRect()->velocity = {0, c.velocity};
    table->OnEndDrag();
    int frames = 0;
    // Comparing floats for equality works because a scroll ends by landing on its target exactly.
    // The limit of 40 ends the loop when it goes elsewhere.
    while (table->Position() != c.target && frames < 40) {
      engine.RunFrame(0.02f);
      ++frames;
    }
    EXPECT_EQ(table->Position(), c.target) << c.snapInertia << " " << c.velocity;
    EXPECT_EQ(frames, c.frames) << c.snapInertia << " " << c.velocity;
    // The next case makes its own table over the same source, so this one is removed first.
    Object::DestroyImmediate(table->gameObject());
  }
}

TEST_F(TableViewTest, CellsDestroyedWhilePooledAreSkipped) {
  TableView* table = MakeTable(300, 40, 100);
  table->SetPosition(110 * 20);
  table->RefreshVisibleCells();
  // Each destruction takes the child out of the pool's list at once, so the loop below takes index
  // 0 until none is left. The table is not told, and may still hold references to cells that no
  // longer exist.
  GameObject* pool = table->poolObject();
  while (pool->childCount() > 0) Object::DestroyImmediate(pool->GetChild(0));
  table->SetPosition(0);
  table->RefreshVisibleCells();
  // Going back to the top needs cells for rows without one; a dead pool entry must be passed over
  // and a live cell found or made in its place.
  for (int row = 0; row < table->VisibleRange().count; ++row) EXPECT_NE(table->CellForRow(row), nullptr);
}

// Lists the children in sibling order, with "#" and the row number for cells and a mark for
// inactive objects, so one string comparison checks order, rows and visibility together.
std::string ChildNames(GameObject* parent) {
  std::string out;
  for (int i = 0; i < parent->childCount(); ++i) {
    GameObject* child = parent->GetChild(i);
    out += child->name();
    if (auto* cell = child->GetComponent<TableViewCell>()) out += "#" + std::to_string(cell->RowNumber());
    if (!child->activeSelf()) out += "[inactive]";
    out += i + 1 < parent->childCount() ? ", " : "";
  }
  return out;
}

TEST_F(TableViewTest, AnOverlappingRefreshKeepsRowOrderBetweenThePlaceholders) {
  TableView* table = MakeTable(300, 20, 100);
  // Position 440 looks back to 140, inside row 1, and forward to 740 in row 6 plus one more row,
  // hence rows 1 to 7. Row 0 has no cell, and the start placeholder stands in for its space.
  table->SetPosition(110 * 4);
  table->RefreshVisibleCells();
  // Rows 1 to 7: start placeholder (row 0), the cells in row order, the end one.
  EXPECT_EQ(table->VisibleRange(), (TableRange{1, 7}));
  EXPECT_EQ(ChildNames(table->content()->gameObject()),
            "Start Place Holder, CellTemplate(Clone)#1, CellTemplate(Clone)#2, CellTemplate(Clone)#3, "
            "CellTemplate(Clone)#4, CellTemplate(Clone)#5, CellTemplate(Clone)#6, CellTemplate(Clone)#7, "
            "End Place Holder");
  // At 220 the window reaches back past the start, so row 0 gets a cell and the start placeholder
  // has nothing left to stand for; it turns inactive but stays first. A cell taken from the end
  // has to be moved to the front, or the layout would show row 0 last.
  table->SetPosition(110 * 2);
  table->RefreshVisibleCells();
  // Row 0 enters at the front, rows 6 and 7 leave at the end.
  EXPECT_EQ(table->VisibleRange(), (TableRange{0, 6}));
  EXPECT_EQ(ChildNames(table->content()->gameObject()),
            "Start Place Holder[inactive], CellTemplate(Clone)#0, CellTemplate(Clone)#1, CellTemplate(Clone)#2, "
            "CellTemplate(Clone)#3, CellTemplate(Clone)#4, CellTemplate(Clone)#5, End Place Holder");
}

TEST_F(TableViewTest, AnimationFrameByFrameAndTheEndCallbacks) {
  TableView* table = MakeTable(300, 50, 100);
  // Counts the calls that matter here; the remaining overrides exist because the interface
  // requires them.
  struct Delegate final : ITableViewDelegate {
    int ends = 0, begins = 0, endDrags = 0;
    void TableViewDidHighlightCellForRow(TableView&, int) override {}
    void TableViewDidSelectCellForRow(TableView&, int) override {}
    void OnTableViewBeginDrag() override { ++begins; }
    void OnTableViewEndDrag() override { ++endDrags; }
    void OnAnimateToPositionEnd() override { ++ends; }
    std::string TableViewGetCellTypeByIndex(int) override { return "cell"; }
    platform::lua::LuaFunction TableViewGetFillCallback() override { return {}; }
    platform::lua::LuaTable TableViewCreateItemView(TableViewCell&) override { return {}; }
  } delegate;
  table->SetDelegate(&delegate);
  // At once: no end call without a callback form.
  table->SetPosition(100, 0);
  EXPECT_EQ(delegate.ends, 0);
  int called = 0;
  // The form that takes a callback reports its end even with a time of 0: the callback and the
  // delegate are both called before this returns.
  table->SetPosition(200, 0, [&] { ++called; });
  EXPECT_EQ(called, 1);
  EXPECT_EQ(delegate.ends, 1);
  // Over 0.1 s at dt 0.02: the first step at once, then one per frame end.
  table->SetPosition(0);
  engine.RunFrame(0.02f);
  // A null callback still selects the reporting form, so the delegate's count goes from 1 to 2 at
  // the end of this scroll.
  table->SetPosition(1000, 0.1f, nullptr);
  std::vector<float> seen{table->Position()};
  for (int i = 0; i < 6; ++i) {
    engine.RunFrame(0.02f);
    seen.push_back(table->Position());
  }
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0], 0);
  // The motion is even: 1000 * 0.02 / 0.1 = 200 per frame. Index 5 is left unchecked and index 6
  // must have arrived, so rounding in the summed time may shift the finish by a frame.
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(seen[static_cast<std::size_t>(i)], 200.0f * static_cast<float>(i), 0.5f) << i;
  EXPECT_EQ(seen[6], 1000);
  EXPECT_EQ(delegate.ends, 2);
  // A drag's begin stops the running scroll.
  table->SetPosition(0, 1.0f);
  engine.RunFrame(0.02f);
  const float held = table->Position();
  // The scroll has most of its second left, so if the drag's begin did not stop it, the next frame
  // would move it away from held.
  table->OnBeginDrag();
  engine.RunFrame(0.02f);
  EXPECT_EQ(table->Position(), held);
  EXPECT_EQ(delegate.begins, 1);
  // A slow drag end with snap animates to the nearest cell's start.
  table->snap = true;
  // 1130 lies between the row starts 1100 and 1210, so a snap must move it. No speed was set,
  // which makes this the slow case: the snap needs no wait for the motion to end.
  table->SetPosition(110 * 10 + 30);
  table->RefreshVisibleCells();
  table->OnEndDrag();
  for (int i = 0; i < 30; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(delegate.endDrags, 1);
  const float snapped = table->Position();
  bool onARow = false;
  for (int row = 0; row < 50; ++row) onARow = onARow || table->PositionForRow(row) == snapped;
  EXPECT_TRUE(onARow) << snapped;
  // With scrolling forbidden, nothing snaps.
  table->SetScrollDisable(true);
  // Forbidding scrolling does not stop a direct SetPosition; it stops the snap that would follow
  // the drag's end, so the position stays between two rows.
  table->SetPosition(110 * 10 + 30);
  table->OnEndDrag();
  for (int i = 0; i < 30; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(table->Position(), 110 * 10 + 30);
  // The delegate is a local object and the table outlives it, so the table must let go of it
  // before this scope ends.
  table->SetDelegate(nullptr);
}

TEST_F(TableViewTest, ContentThatFitsScrollsToTheStart) {
  TableView* table = MakeTable(3000, 3, 100);
  // Three rows with their gaps take 320 of 3000 units, yet the value is not 320: it tells how far
  // the content reaches beyond the view, so 0 or less means there is nothing to scroll.
  EXPECT_LE(table->ContentSize(), 0);
  table->SetPosition(110);
  EXPECT_EQ(table->scrollRect()->verticalNormalizedPosition(), 0.0f);  // fits: the scroll view stays
  EXPECT_FALSE(table->IsScrollEnable());
  EXPECT_TRUE(table->IsTouchBottom());
}

// ---- the script controller ----

TEST_F(ListScriptTest, ControllerDrivesTheTableByNamedFunctions) {
  ASSERT_TRUE(Run(R"(
    fills, clicks, drags, ends = {}, {}, 0, 0
    ctl = {
      fill = function(self, view, row) fills[#fills + 1] = row end,
      click = function(self, view, row) clicks[#clicks + 1] = row end,
      cellType = function(self, row) if row == 3 then return 2 end if row == 4 then return 1.5 end return 1 end,
      onDrag = function(self) drags = drags + 1 end,
      onEnd = function(self) ends = ends + 1 end,
    }
    Cls = { new = function() return { reg_ui = {} } end }
    NoReg = { new = function() return {} end }
  )"));
  GameObject* object = RectObject("Table", nullptr, {200, 300});
  // The view's own position, nearest cells are measured from, at its top.
  object->GetComponent<RectTransform>()->SetPivot({0.5f, 1});
  object->SetActive(false);
  object->AddComponent<TableView>();
  auto* controller = object->AddComponent<LuaTableViewController>();
  GameObject* a = GameObject::CreateTemplate("A");
  a->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
  a->AddComponent<LuaTableViewCell>();
  GameObject* b = GameObject::CreateTemplate("B");
  b->AddComponent<RectTransform>()->SetSizeDelta({200, 160});
  b->AddComponent<LuaTableViewCell>();
  // A template's place in the list, counted from 1, is its cell type: a answers to "1" and b to
  // "2", the identifiers looked up further down.
  controller->m_cellTemplateList = {a, b};
  object->SetActive(true);
  controller->Init(Table("ctl"), Table("Cls"), "fill", "click", "cellType");
  controller->Init(Table("ctl"), Table("NoReg"), "", "", "");  // a second Init changes nothing
  // Adding the same name twice is not folded into one: a drag's begin then calls it twice.
  // Removing it later takes away one entry, so the next drag raises the count from 2 to 3.
  controller->AddBeginDragListener("onDrag");
  controller->AddBeginDragListener("onDrag");
  controller->AddAnimToPosEndListener("onEnd");
  controller->AddEndDragListener("missing");
  EXPECT_TRUE(Logged(log, "no found callback: missing"));
  TableView* table = object->GetComponent<TableView>();
  EXPECT_EQ(table->PrefabforCellReuseIdentifier("1"), a);
  EXPECT_EQ(table->PrefabforCellReuseIdentifier("2"), b);
  controller->SetNum(30, false);
  engine.RunFrame(0.02f);  // the reload the data source asked for
  // Rows count from 0 here and from 1 in the script: this is the script's row 3, which gets type 2
  // and so the size of template b, 160, plus the spacing of 10.
  EXPECT_EQ(table->cellSizes().SizeForRow(2), 160 + 10);
  EXPECT_TRUE(Logged(log, "the cell type of row 4 is not an integer"));
  // The script answers 1.5 for this row. That is logged, and the row falls back to type "1".
  EXPECT_EQ(controller->TableViewGetCellTypeByIndex(3), "1");
  EXPECT_EQ(controller->GetCellByIndex(1)->gameObject()->name(), "Cell_1");
  ASSERT_TRUE(Run("assert(fills[1] == 1, tostring(fills[1]))"));
  // A submit on a cell takes the same way as a click, and the script gets row 0 as 1.
  table->CellForRow(0)->OnSubmit();
  ASSERT_TRUE(Run("assert(clicks[1] == 1)"));
  table->OnBeginDrag();
  ASSERT_TRUE(Run("assert(drags == 2)"));
  controller->RemoveBeginDragListener("onDrag");
  table->OnBeginDrag();
  ASSERT_TRUE(Run("assert(drags == 3)"));
  EXPECT_EQ(controller->GetClosestCellRow(), 0);
  int called = 0;
  // With a time of 0 the callback and the end listener both run before Scroll returns, so no frame
  // is needed before the checks.
  controller->Scroll(1, 0, [&] { ++called; });
  EXPECT_EQ(called, 1);
  ASSERT_TRUE(Run("assert(ends == 1)"));
  const auto cells = controller->GetVisibleCellList();
  EXPECT_EQ(static_cast<int>(cells.size()), table->VisibleRange().count);
  controller->ScrollToBottom(0);
  EXPECT_EQ(table->Position(), table->PositionForRow(29));
  // UnInit takes back the registered templates and empties the list, which is why new templates
  // can be put in and Init takes effect again, unlike the second Init above.
  controller->UnInit();
  EXPECT_EQ(table->PrefabforCellReuseIdentifier("1"), nullptr);
  EXPECT_TRUE(controller->m_cellTemplateList.empty());
  // New templates under the same types: the sizes come from them, not from
  // what the last reload looked up.
  GameObject* c = GameObject::CreateTemplate("C");
  c->AddComponent<RectTransform>()->SetSizeDelta({200, 40});
  c->AddComponent<LuaTableViewCell>();
  GameObject* d = GameObject::CreateTemplate("D");
  d->AddComponent<RectTransform>()->SetSizeDelta({200, 70});
  d->AddComponent<LuaTableViewCell>();
  controller->m_cellTemplateList = {c, d};
  controller->Init(Table("ctl"), Table("Cls"), "fill", "click", "cellType");
  controller->ReloadData();
  EXPECT_EQ(table->cellSizes().SizeForRow(0), 40 + 10);
  EXPECT_EQ(table->cellSizes().SizeForRow(2), 70 + 10);
}

TEST_F(ListScriptTest, ControllerMessagesForMissingPieces) {
  ASSERT_TRUE(Run(R"(
    ctl = { cellType = function(self, row) return 3 end }
    Nil = { new = function() return nil end }
    NoReg = { new = function() return {} end }
  )"));
  GameObject* object = RectObject("Table", nullptr, {200, 300});
  object->AddComponent<TableView>();
  auto* controller = object->AddComponent<LuaTableViewController>();
  GameObject* a = GameObject::CreateTemplate("A");
  a->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
  a->AddComponent<LuaTableViewCell>();
  controller->m_cellTemplateList = {a};
  // The type function answers 3 for every row while the list has one template, so neither the size
  // nor the cell of a row can be found. Both failures are logged, and the rows stay without cells.
  controller->Init(Table("ctl"), Table("Nil"), "", "", "cellType");
  controller->SetNum(3, true);
  EXPECT_TRUE(Logged(log, "No found cell template by cell type: 3"));
  EXPECT_TRUE(Logged(log, "TableView: no cell template for reuse identifier 3"));
  TableView* table = object->GetComponent<TableView>();
  EXPECT_EQ(table->CellForRow(0), nullptr);
  // Without a type function every row is "1"; "new" giving nothing, then no "reg_ui".
  controller->m_getCellTypeByIndexFunc = {};
  // All rows are now type "1", which has a template, so cells are made and the next thing to fail
  // is the item class, whose new returns nil.
  controller->ReloadData();
  EXPECT_TRUE(Logged(log, "No found callback: New"));
  // The class is swapped in place and the view built by hand for a cell that already exists, which
  // tests this step without another reload. A view without reg_ui is refused, so the cell is left
  // with none.
  controller->m_luaItemViewClass = Table("NoReg");
  controller->TableViewCreateItemView(*table->CellForRow(0));
  EXPECT_TRUE(Logged(log, "No found lua value: reg_ui"));
  EXPECT_FALSE(table->CellForRow(0)->luaItemView());
}

}  // namespace
}  // namespace ui
