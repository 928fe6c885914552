// The scripts' UI loaders in a real interpreter over a catalog of real files:
// installing, reading and clearing the installable functions, and the
// localized texts.
#include "ui/UILua.h"

#include <gtest/gtest.h>

#include "platform/content/Catalog.h"
#include "platform/engine/Engine.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"
#include "resources/ResourcesLua.h"
#include "support/ScriptFixture.h"
#include "support/TempFolder.h"
#include "ui/LanguageService.h"
#include "ui/PRichText.h"
#include "ui/UIPRichTextBinder.h"
#include "ui/UIPanel.h"
#include "ui/UIRegistration.h"
#include "ui/UIResLoaderManager.h"

namespace ui {
namespace {

using platform::content::Catalog;

// Gives each test a script environment with the resource, GUI and UI bindings registered on it,
// and a temporary folder opened as the catalog. The catalog and LanguageService are process-wide,
// so SetUp points the one at this test's folder and resets the other before a script runs, and
// TearDown resets the language again. Tests start work from a script, pump it with Frames where it
// needs time, and read results back through Lua globals, which is why the scripts leave their
// result variables without the local keyword.
class UILuaTest : public fw::test::ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    res::RegisterResourcesLua(*env);
    platform::gui::RegisterGuiLua(*env);
    RegisterUiLua(*env);
    // Each address is also the file's path below the folder, so an entry here and the file written
    // for it have to change together, and both come before Open.
    app::test::WriteText(folder.path() / "catalog.json", R"({"assets": [
        {"address": "Assets/ResourcesAb/Fonts/Face.ttf"}, {"address": "Assets/ResourcesAb/UI/Panel.prefab"},
        {"address": "Assets/Config/Localization/text_en.bytes"}]})");
    // The explicit length 4 keeps the leading zero byte; built from the bare literal, this part
    // would be an empty string.
    app::test::WriteText(folder.path() / "Assets/ResourcesAb/Fonts/Face.ttf", std::string("\0\1\0\0", 4) + "glyph outlines");
    app::test::WriteText(folder.path() / "Assets/ResourcesAb/UI/Panel.prefab", R"({"objects": [{"name": "Panel"}]})");
    // A hex escape swallows each hex digit that follows it. The h and H end the escapes here, but
    // a key or text starting with a digit or a to f would need its literal split.
    app::test::WriteText(folder.path() / "Assets/Config/Localization/text_en.bytes", "\x0a\x02hi\x12\x05Hello");
    Catalog::Instance().Open(folder.path());
    LanguageService::ResetForTests();
  }
  // The extra frames run while the environment, folder and engine still exist, so work left queued
  // by a test has a chance to finish before they go.
  void TearDown() override {
    Frames(2);
    LanguageService::ResetForTests();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      Catalog::Instance().Tick();
      engine.RunFrame(0.02f);
    }
  }

  // Declared before the engine and so destroyed after it: the files are still there while the
  // engine shuts down.
  app::test::TempFolder folder;
  platform::engine::Engine engine;
};

TEST_F(UILuaTest, ScriptsInstallReadAndClearTheLoadFunctions) {
  // The script's sprite function calls done before it returns, so the callback has run by the time
  // LoadSpriteAsync hands back 42. Init then replaces the script's view function with the game's,
  // and the font wrapper passes on both the path and the id that the game's function returns.
  ASSERT_TRUE(Run(R"(
    local M = ui.UIResLoaderManager
    assert(M.spLoadDelegate == nil and M.isAssetExistDelegate == nil)
    M.spLoadDelegate = function(path, done) seen = path; done(5); return 42 end
    spriteId = M.LoadSpriteAsync("Assets/x.png", function(id, sprite) spriteGot = id .. " " .. tostring(sprite) end)
    M.viewLoadDelegate = function(path, done) done(6) end
    viewId = M.LoadViewAsync("Assets/v.prefab", function(id, view) viewGot = id .. " " .. tostring(view) end)
    M.isAssetExistDelegate = function(id) return id == "yes" end
    assert(M.IsAssetExist("yes") and not M.IsAssetExist("no"))
    M.spLoadDelegate = nil
    M.isAssetExistDelegate = nil
    assert(M.spLoadDelegate == nil and not M.IsAssetExist("yes"))

    -- The game's functions read back as callables a script may wrap.
    GameLogic.UIResLoaderManager.Init()
    local game = M.fontLoadDelegate
    local gameView = M.viewLoadDelegate
    M.fontLoadDelegate = function(path, done)
      return game(path, function(id, font) done(id, font) end)
    end
    fontId = M.LoadFontAsync("Assets/ResourcesAb/Fonts/Face.ttf", function(id, font) fontGot = id .. " " .. font.name end)
    gameView("Assets/ResourcesAb/UI/Panel.prefab", function(id, view) panelGot = id .. " " .. view.name end)
    assert(M.IsAssetExist("Assets/ResourcesAb/Fonts/Face.ttf"))
  )"));
  EXPECT_EQ(env->GetGlobal<std::string>("seen").value(), "Assets/x.png");
  EXPECT_EQ(env->GetGlobal<int>("spriteId").value(), 42);
  // The id comes from done(5), not from the returned 42, and the sprite left out of that call
  // arrives as nil.
  EXPECT_EQ(env->GetGlobal<std::string>("spriteGot").value(), "5 nil");
  EXPECT_EQ(env->GetGlobal<int>("viewId").value(), 0) << "no id answered counts as none";
  EXPECT_EQ(env->GetGlobal<std::string>("viewGot").value(), "6 nil");
  // The game's loaders deliver over later frames, so the font and panel results are read only
  // after pumping.
  Frames(3);
  EXPECT_EQ(env->GetGlobal<int>("fontId").value(), 0);
  EXPECT_EQ(env->GetGlobal<std::string>("fontGot").value(), "0 Face");
  // A view arrives as a copy of its template, hence the copy mark on the name.
  EXPECT_EQ(env->GetGlobal<std::string>("panelGot").value(), "0 Panel(Clone)");
}

TEST_F(UILuaTest, AFailingScriptFunctionAnswersNone) {
  ASSERT_TRUE(Run(R"(
    local M = ui.UIResLoaderManager
    M.materialLoadDelegate = function(path, done) error("no materials here") end
    id = M.LoadMaterialAsync("Assets/m.mat", function() called = true end)
  )"));
  EXPECT_EQ(env->GetGlobal<int>("id").value(), 0);
  // This checks that the global was never assigned: an optional holding false would count as true
  // here and fail.
  EXPECT_FALSE(env->GetGlobal<std::optional<bool>>("called").value());
}

TEST_F(UILuaTest, ScriptsReadTextsOfTheCurrentLanguage) {
  // Setting the language does not make its texts readable within the same script, so the lookup
  // still answers the fallback. One frame later the key is found.
  ASSERT_TRUE(Run(R"(
    local S = ui.LanguageService
    S.CurrentLanguage = "en"
    assert(S.GetStringByKey("hi", "?") == "?")
  )"));
  Frames(1);
  ASSERT_TRUE(Run(R"(
    local S = ui.LanguageService
    assert(S.CurrentLanguage == "en")
    assert(S.GetStringByKey("hi") == "Hello" and S.GetVlaue("hi") == "Hello")
    assert(S.IsExistStringByKey("hi") and not S.IsExistStringByKey("nope"))
    assert(S.GetStringByKey("nope") == nil)
  )"));
}

TEST_F(UILuaTest, ScriptsAskTheRichTextParserForPunctuationAndItsLog) {
  // The full stop here takes three bytes in UTF-8 yet counts as one character, while two question
  // marks are refused, so the test goes by characters and not by bytes.
  ASSERT_TRUE(Run(R"(
    local P = ui.PRichTextParser
    assert(P.IsPunctuation("。") and P.IsPunctuation("?") and P.IsPunctuation("["))
    assert(not P.IsPunctuation("a") and not P.IsPunctuation("") and not P.IsPunctuation("??"))
    assert(P.GetLog() == "为了避免不必要的性能消耗，富文本的log被屏蔽了=、=")
  )"));
}

TEST_F(UILuaTest, AScriptBindsARichTextPanelAndHearsItsLinks) {
  platform::gui::RegisterComponents();
  RegisterUiComponents();
  auto* root = platform::engine::GameObject::Create("RichPanel");
  root->AddComponent<platform::gui::RectTransform>();
  auto* panel = root->AddComponent<UIPanel>();
  auto* object = platform::engine::GameObject::Create("Rich");
  object->SetParent(root);
  object->AddComponent<platform::gui::RectTransform>()->SetSizeDelta({300, 200});
  auto* rich = object->AddComponent<PRichText>();
  object->AddComponent<UIPRichTextBinder>();
  Frames(1);
  ASSERT_TRUE(env->SetGlobal("panel", panel).ok());
  // BindLua fills the table under the object's name, Rich. A font size of 0 reads back as 1, the
  // smallest the label keeps.
  ASSERT_TRUE(Run(R"(
    local widgets = {}
    panel:BindLua(widgets)
    local r = widgets.Rich
    r.onLinkClick = function(arg) got = arg end
    r.text = "<url=shop>buy</url>"
    r.fontSize = 0
    assert(r.fontSize == 1 and r.lineCount == 1 and r.onLinkClick)
    r.fontSize = 28
    assert(r.preferredWidth > 0, "the built-in font lays the text out")
  )"));
  ASSERT_TRUE(rich->onLinkClick);
  // Calling the C++ member directly stands in for a click and shows that the Lua function was
  // stored on the component itself.
  rich->onLinkClick("shop");
  ASSERT_TRUE(Run(R"(assert(got == "shop"))"));
}

}  // namespace
}  // namespace ui
