// The UI's script bindings in a real interpreter: components by name, rect
// fields, widget values and click listeners, and handles outliving their
// objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GuiFixture.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/gui/GuiLua.h"
#include "platform/gui/Widgets.h"
#include "platform/lua/LuaEnv.h"

namespace platform::gui {
namespace {

using engine::GameObject;

// Each test gets a fresh interpreter with the vectors and the UI's types bound, and puts a
// GameObject into it as a global handle. Lua chunks then find components by name and change them,
// and the C++ side checks both the components themselves and the globals the chunk left behind.
// Run is for chunks that must succeed; a chunk expected to fail goes straight to DoString so its
// result can be examined.
class GuiLuaTest : public GuiTest {
 protected:
  GuiLuaTest() : lua(lua::LuaEnv::Create()) {
    // The engine's vectors are bound by the framework in the client.
    lua->Class<Vector2>("platform.engine.Vector2")
        .Constructor<float, float>()
        .Property("x", &Vector2::x)
        .Property("y", &Vector2::y);
    lua->Class<Vector3>("platform.engine.Vector3")
        .Constructor<float, float, float>()
        .Property("x", &Vector3::x)
        .Property("y", &Vector3::y)
        .Property("z", &Vector3::z);
    RegisterGuiLua(*lua);
  }
  void Run(const std::string& chunk) {
    auto result = lua->DoString(chunk);
    // A fatal assertion returns from Run only, so the calling test still goes on to its own checks
    // after a failed chunk.
    ASSERT_TRUE(result.ok()) << result.error().message;
  }
  std::unique_ptr<lua::LuaEnv> lua;
};

TEST_F(GuiLuaTest, ScriptsBuildAndDriveWidgetsByName) {
  GameObject* panel = GameObject::Create("Panel");
  ASSERT_TRUE(lua->SetGlobal("panel", engine::GameObjectHandle{panel}).ok());
  // The last lookup runs in pcall because an unregistered name raises; its error is kept for the
  // check below while the chunk itself still succeeds. "Slider" is a known type that the panel
  // lacks, so that lookup gives nil instead of an error.
  Run(R"(
    local rect = panel:AddComponent("RectTransform")
    rect.sizeDelta = platform.engine.Vector2.New(400, 300)
    panel.layer = 5
    local button = panel:AddComponent("Button")
    clicks = 0
    button.onClick:AddListener(function() clicks = clicks + 1 end)
    local text = panel:AddComponent("Text")
    text.text = "hello"
    text.color = platform.engine.Color.New(1, 0, 0, 1)
    width = panel:GetComponent("RectTransform").rect.width
    missing = panel:GetComponent("Slider")
    local ok, err = pcall(function() return panel:GetComponent("Nothing") end)
    unknownError = err
  )");
  EXPECT_EQ(panel->layer(), 5);
  EXPECT_FLOAT_EQ(lua->GetGlobal<float>("width").value(), 400);
  EXPECT_EQ(lua->GetGlobal<std::optional<int>>("missing").value(), std::nullopt);
  EXPECT_NE(lua->GetGlobal<std::string>("unknownError").value().find("no component is registered as 'Nothing'"),
            std::string::npos);
  auto* text = panel->GetComponent<Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "hello");
  EXPECT_EQ(text->color(), engine::Color(1, 0, 0, 1));
  // Invoked from C++, the event still runs the Lua closure, taking the global from 0 to 1.
  panel->GetComponent<Button>()->onClick.Invoke();
  EXPECT_EQ(lua->GetGlobal<int>("clicks").value(), 1);
}

TEST_F(GuiLuaTest, AHandleToADestroyedWidgetRaises) {
  GameObject* object = GameObject::Create("Toggle");
  object->AddComponent<RectTransform>();
  auto* toggle = object->AddComponent<Toggle>();
  ASSERT_TRUE(lua->SetGlobal("object", engine::GameObjectHandle{object}).ok());
  // seen starts as nil, so reading false afterwards proves that the listener ran and was passed
  // the new value.
  Run(R"(
    toggle = object:GetComponent("Toggle")
    seen = nil
    toggle.onValueChanged:AddListener(function(on) seen = on end)
    toggle.isOn = false
    parentOf = toggle.transform.parent
  )");
  EXPECT_FALSE(toggle->isOn());
  EXPECT_EQ(lua->GetGlobal<bool>("seen").value(), false);
  engine::Object::Destroy(object);
  // The frame lets the destruction finish. The script's toggle and object globals are still set,
  // so the next two chunks use handles whose targets are gone and must get an error back.
  engine.RunFrame(0.02f);
  auto used = lua->DoString("toggle.isOn = true");
  EXPECT_FALSE(used.ok());
  auto viaObject = lua->DoString("return object.layer");
  EXPECT_FALSE(viaObject.ok());
}

}  // namespace
}  // namespace platform::gui
