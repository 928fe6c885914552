// Binders and their holders in a real interpreter: what a screen's table
// holds after binding, renaming, moving, copying and destroying widgets, the
// refused second binds, nested holders and unbinding once the interpreter is
// gone.
#include "ui/UIBinder.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/Registration.h"
#include "support/ScriptFixture.h"
#include "ui/LanguageService.h"
#include "ui/UILua.h"
#include "ui/UIPanel.h"
#include "ui/UIRegistration.h"

namespace ui {
namespace {

using platform::engine::Debug;
using platform::engine::GameObject;
using platform::engine::LogType;
using platform::gui::Button;
using platform::gui::Image;
using platform::gui::RectTransform;
using platform::gui::Text;

class UIBinderTest : public fw::test::ScriptTest {
 protected:
  // Runs once for the suite, before the first test: component registration is shared by the
  // process, while the script registrations in SetUp belong to each test's own interpreter.
  static void SetUpTestSuite() {
    platform::gui::RegisterComponents();
    RegisterUiComponents();
  }
  void SetUp() override {
    ScriptTest::SetUp();
    platform::gui::RegisterGuiLua(*env);
    RegisterUiLua(*env);
    // Keeps errors only, so the tests can count refused binds without other log lines getting in
    // the way.
    Debug::SetSink([this](LogType type, std::string_view message) {
      if (type == LogType::Error) errors.emplace_back(message);
    });
  }
  // The sink captures this fixture and is static, so it must go before the fixture does.
  void TearDown() override { Debug::SetSink(nullptr); }

  // Makes a child of parent with a RectTransform, the widget W and its binder B, in that order, so
  // the widget is there when the binder is added. The object's name matters: it becomes the
  // field's name in the bound table.
  template <class W, class B>
  W* Widget(const std::string& name, GameObject* parent) {
    GameObject* object = GameObject::Create(name);
    object->SetParent(parent);
    auto* rect = object->AddComponent<RectTransform>();
    W* widget = nullptr;
    // The object already has its RectTransform at this point, so that one is returned instead of
    // adding another.
    if constexpr (std::is_same_v<W, RectTransform>) {
      widget = rect;
    } else {
      widget = object->template AddComponent<W>();
    }
    object->template AddComponent<B>();
    return widget;
  }
  void Frame() { engine.RunFrame(0.02f); }
  // Returns void because ASSERT_TRUE leaves the function with a bare return. A failure ends only
  // this helper, not the calling test.
  template <class T>
  void Global(const char* name, T* object) {
    ASSERT_TRUE(env->SetGlobal(name, object).ok());
  }

  platform::engine::Engine engine;
  std::vector<std::string> errors;
};

// A screen: a title, two buttons named "Ok" (the second inside a group), an
// inactive image, a rect that moves and an image that is renamed.
class ScreenTest : public UIBinderTest {
 protected:
  // The order of creation is the hierarchy order the tests rely on: Title, Ok, Group with its own
  // Ok, Hidden, Mover, Renamed. Binding comes last, when the widgets and their names are in place.
  void SetUp() override {
    UIBinderTest::SetUp();
    root = GameObject::Create("Screen");
    root->AddComponent<RectTransform>();
    panel = root->AddComponent<UIPanel>();
    title = Widget<Text, UITextBinder>("Title", root);
    firstOk = Widget<Button, UIButtonBinder>("Ok", root);
    GameObject* group = GameObject::Create("Group");
    group->SetParent(root);
    secondOk = Widget<Button, UIButtonBinder>("Ok", group);
    hidden = Widget<Image, UIImageBinder>("Hidden", root);
    hidden->gameObject()->SetActive(false);
    mover = Widget<RectTransform, UIRectTransformBinder>("Mover", root);
    renamed = Widget<Image, UIImageBinder>("Renamed", root);
    Global("panel", panel);
    Global("title", title);
    Global("firstOk", firstOk);
    Global("secondOk", secondOk);
    Global("hidden", hidden);
    Global("mover", mover);
    ASSERT_TRUE(Run("view = {}; panel:BindLua(view)"));
  }

  GameObject* root = nullptr;
  UIPanel* panel = nullptr;
  Text* title = nullptr;
  Button* firstOk = nullptr;
  Button* secondOk = nullptr;
  Image* hidden = nullptr;
  RectTransform* mover = nullptr;
  Image* renamed = nullptr;
};

TEST_F(ScreenTest, EveryWidgetIsAFieldNamedLikeItsObjectAndTheLastAlikeNameWins) {
  // The script compares fields with the globals set in SetUp, so it checks that both sides refer
  // to the same widget, not just that a field exists.
  EXPECT_TRUE(Run(R"(
    assert(view.Title == title, "the title")
    assert(view.Ok == secondOk and view.Ok ~= firstOk, "the later Ok in hierarchy order")
    assert(view.Hidden == hidden, "an inactive widget is bound too")
    assert(view.Mover == mover and view.Renamed ~= nil)
    view.Ok.onClick:AddListener(function() clicked = true end)
    view.Ok.onClick:Invoke()
    assert(clicked)
  )"));
  EXPECT_TRUE(errors.empty());
}

TEST_F(ScreenTest, UnbindingEitherAlikeNamedWidgetClearsTheField) {
  // The field holds secondOk at this point. UnBind clears by name without checking whose widget is
  // there, so unbinding the first button removes the second one's field too.
  firstOk->GetComponent<UIButtonBinder>()->UnBind();
  EXPECT_TRUE(Run("assert(view.Ok == nil and view.Title ~= nil)"));
  EXPECT_FALSE(firstOk->GetComponent<UIButtonBinder>()->bindTable);
  EXPECT_TRUE(secondOk->GetComponent<UIButtonBinder>()->bindTable) << "the other binder stays bound";
}

TEST_F(ScreenTest, ARenamedWidgetLeavesItsOldFieldAndClearsTheNewName) {
  ASSERT_TRUE(Run("view.Fresh = 'kept by the script'"));
  // Unbinding uses the object's name at that moment, not the name it was bound under. It therefore
  // clears Fresh, which the script had set itself, and leaves Renamed behind.
  renamed->gameObject()->SetName("Fresh");
  panel->UnBindLua();
  EXPECT_TRUE(Run(R"(
    assert(view.Renamed ~= nil, "the old name's field stays")
    assert(view.Fresh == nil, "the new name's field is cleared")
    assert(view.Title == nil and view.Ok == nil and view.Hidden == nil and view.Mover == nil)
  )"));
}

TEST_F(ScreenTest, ASecondBindIsRefusedWithOneLineAndChangesNothing) {
  ASSERT_TRUE(Run("other = {}; panel:BindLua(other)"));
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 tests for a prefix; the rest of the line is a table address that differs
  // between runs.
  EXPECT_EQ(errors[0].rfind("UIPanel is alreay bind to table table: 0x", 0), 0u) << errors[0];
  // The same refusal one level down: a single binder that is already bound also keeps its first
  // table.
  ASSERT_TRUE(Run("binder = title.gameObject:GetComponent('UITextBinder'); binder:Bind(other)"));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[1].rfind("can not bind to table table: ", 0), 0u) << errors[1];
  EXPECT_NE(errors[1].find(",because UIBinder is alreay bind to the table table: "), std::string::npos) << errors[1];
  EXPECT_TRUE(Run(R"(
    assert(next(other) == nil, "the refused table gets nothing")
    assert(view.Title == title and binder.bindID == "Title" and binder.bindUI == title)
  )"));
}

TEST_F(ScreenTest, AMovedWidgetKeepsItsField) {
  GameObject* elsewhere = GameObject::Create("Elsewhere");
  // Elsewhere lies outside the panel's hierarchy. The binding was made once by BindLua and is not
  // undone by a change of parent.
  mover->gameObject()->SetParent(elsewhere);
  EXPECT_TRUE(Run("assert(view.Mover == mover)"));
  EXPECT_TRUE(mover->GetComponent<UIRectTransformBinder>()->bindTable);
}

TEST_F(ScreenTest, ACloneIntoTheSourceTableReplacesItsFields) {
  // The raw string needs its own delimiter because "Title(Clone)" contains a parenthesis followed
  // by a quote, which would end a plain one. CloneUI copies the object beside its source and binds
  // the copy's binders into the given table, overwriting fields of the same name.
  ASSERT_TRUE(Run(R"lua(
    group = secondOk.transform.parent
    copy = ui.UIBinderHelper.CloneUI(group, view)
    assert(copy.parent == group.parent, "a sibling of the source")
    local copiedOk = copy:GetChild(0).gameObject:GetComponent("Button")
    assert(view.Ok == copiedOk and copiedOk ~= secondOk, "the copy's Ok replaces the source's")
    assert(view.Title == title, "fields the copy has no widget for stay")
    titleCopy = ui.UIBinderHelper.CloneUI(title.transform, view)
    assert(view["Title(Clone)"] == titleCopy.gameObject:GetComponent("Text"), "a copied root binds under its copy's name")
  )lua"));
  EXPECT_TRUE(errors.empty()) << "a copy's binders start unbound, whatever the source's state";
  // The six children made in SetUp plus two copies; Group(Clone) was made first and sits at index
  // 6, Title(Clone) at 7.
  ASSERT_EQ(root->childCount(), 8);
  EXPECT_EQ(root->GetChild(6)->name(), "Group(Clone)");
}

TEST_F(ScreenTest, AFieldLeftOnADestroyedWidgetRaisesWhenUsed) {
  // The inactive image's binder never woke, so nothing clears its field.
  GameObject::Destroy(hidden->gameObject());
  Frame();
  // Runs the script through DoString because a failure is expected: the field is still there, but
  // using the destroyed widget raises an error.
  auto result = env->DoString("return view.Hidden.color");
  ASSERT_FALSE(result.ok());
  GameObject::Destroy(title->gameObject());
  Frame();
  EXPECT_TRUE(Run("assert(view.Title == nil, 'a woken binder clears its field when destroyed')"));
}

TEST_F(ScreenTest, ABindAfterItsWidgetWasReplacedGivesTheNewWidget) {
  // The panel has to be unbound first, since a panel that is still bound refuses another BindLua.
  panel->UnBindLua();
  GameObject* object = renamed->gameObject();
  // Destroys only the Image; the object and its binder stay. The frame that follows lets the
  // destruction happen before the new Image is added.
  platform::engine::Object::Destroy(renamed);
  Frame();
  Global("fresh", object->AddComponent<Image>());
  EXPECT_TRUE(Run(R"(
    panel:BindLua(view)
    assert(view.Renamed == fresh, "the widget there now, not the one the binder first bound")
    assert(view.Title == title, "the others as before")
  )"));
}

TEST_F(ScreenTest, UnbindingAfterTheInterpreterIsGoneOnlyForgetsTheTable) {
  // Closes the interpreter while the panel and binders still refer to its table. Unbinding must
  // then drop the reference without touching the table's fields.
  env.reset();
  panel->UnBindLua();
  EXPECT_FALSE(secondOk->GetComponent<UIButtonBinder>()->bindTable);
  // Destroying the widgets makes woken binders unbind once more, which must also work without an
  // interpreter.
  GameObject::Destroy(root);
  Frame();
  EXPECT_TRUE(errors.empty());
}

TEST_F(UIBinderTest, ANestedHolderBoundLaterFindsItsBindersTakenAndLogsOncePerBinder) {
  GameObject* outer = GameObject::Create("Outer");
  outer->AddComponent<RectTransform>();
  auto* outerPanel = outer->AddComponent<UIPanel>();
  GameObject* cell = GameObject::Create("Cell");
  cell->SetParent(outer);
  cell->AddComponent<RectTransform>();
  auto* item = cell->AddComponent<UIItemPanel>();
  Widget<Text, UITextBinder>("Label", cell);
  Widget<Image, UIImageBinder>("Icon", cell);
  Global("outerPanel", outerPanel);
  Global("item", item);
  // The outer panel reaches down into the cell and binds Label and Icon first. When the item binds
  // later both are refused, which gives two errors and leaves cellView empty. Binding the item
  // first would change who gets the fields.
  ASSERT_TRUE(Run("outerView = {}; outerPanel:BindLua(outerView); cellView = {}; item:BindLua(cellView)"));
  EXPECT_EQ(errors.size(), 2u);
  EXPECT_TRUE(Run("assert(outerView.Label and outerView.Icon and next(cellView) == nil)"));
}

TEST_F(UIBinderTest, APanelGetsACanvasWhenItStarts) {
  GameObject* screen = GameObject::Create("Screen");
  screen->AddComponent<RectTransform>();
  screen->AddComponent<UIPanel>();
  // The canvas is added when the panel starts, which takes a frame; nothing in this test adds one
  // itself.
  Frame();
  EXPECT_NE(screen->GetComponent<platform::gui::Canvas>(), nullptr);
}

TEST_F(UIBinderTest, ATextBinderGivesItsTextTheLanguageFontUnlessItKeepsItsOwn) {
  LanguageService::ResetForTests();
  // The length of 4 is needed because the literal begins with a zero byte, where a plain C string
  // would end.
  auto font = platform::gui::Font::Read("Fonts/Face.ttf", std::string("\0\1\0\0", 4) + "glyph outlines");
  // The font must be held before the binders are added: a binder on an active object sets it at
  // once, and no frame runs in this test.
  LanguageService::HoldFontForTests(font);
  GameObject* plain = GameObject::Create("Plain");
  auto* plainText = plain->AddComponent<Text>();
  plain->AddComponent<UITextBinder>();
  GameObject* custom = GameObject::Create("Custom");
  auto* customText = custom->AddComponent<Text>();
  // A binder made inactive takes its authored flag before it wakes.
  custom->SetActive(false);
  custom->AddComponent<UITextBinder>()->CustomFont = true;
  custom->SetActive(true);
  EXPECT_EQ(plainText->font, font);
  EXPECT_EQ(customText->font, nullptr);
  // The language service is shared by the process, so the held font must not reach later tests.
  LanguageService::ResetForTests();
}

}  // namespace
}  // namespace ui
