// The sample panel of the client widgets as the client reads it: its notice
// band, typewriter and APNG player wired by path, and the sample script that
// drives it at least compiles.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Registration.h"
#include "support/ScriptFixture.h"
#include "ui/ApngPlayer.h"
#include "ui/CommonButton.h"
#include "ui/RollNotice.h"
#include "ui/UIRegistration.h"
#include "platform/engine/TrailRenderer.h"
#include "ui/WritingTexts.h"

namespace ui {
namespace {

using platform::engine::GameObject;

// Reads in binary so that the bytes arrive unchanged. A file that cannot be opened gives an empty
// string rather than an error, so callers have to check for that where it matters.
std::string Read(const std::string& path) {
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/" + path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The base class supplies the script environment and Run, used by the compile test; the engine is
// added for building the panel's objects.
class ClientWidgetsPanelTest : public fw::test::ScriptTest {
 protected:
  platform::engine::Engine engine;
};

TEST_F(ClientWidgetsPanelTest, ThePanelWiresItsWidgetsByPath) {
  // Both sets of components are registered before the file is parsed and built, so that the names
  // in it can be turned into components.
  platform::gui::RegisterComponents();
  RegisterUiComponents();
  const std::string path = "Assets/ResourcesAb/UI/ClientWidgetsPanel.prefab";
  const auto file = platform::engine::SceneFile::Parse(path, Read(path));
  // The panel is built as a template and then copied, the two steps that make the reference check
  // below meaningful.
  GameObject* panel = platform::engine::Object::Instantiate(file.BuildTemplate());
  ASSERT_NE(panel, nullptr);
  auto* band = panel->transform().Find("Band")->gameObject()->GetComponent<RollNotice>();
  ASSERT_NE(band, nullptr);
  ASSERT_EQ(band->templateList.size(), 2u);
  EXPECT_EQ(band->templateList[1].Get()->name(), "Long");
  // The copy's references are to its own objects, not to the template's.
  EXPECT_EQ(band->templateList[1].Get()->transform().parent(), &band->transform());
  EXPECT_EQ(band->speed, 2000);
  auto* typed = panel->transform().Find("Typed")->gameObject()->GetComponent<WritingTexts>();
  ASSERT_NE(typed, nullptr);
  // The reference must lead to the text on the same object of this copy, so the pointers are
  // compared and not just checked for null. The APNG player's image is checked the same way.
  EXPECT_EQ(typed->m_Text.Get(), typed->GetComponent<platform::gui::Text>());
  auto* apng = panel->transform().Find("Apng")->gameObject()->GetComponent<ApngPlayer>();
  ASSERT_NE(apng, nullptr);
  EXPECT_EQ(apng->m_Texture.Get(), apng->GetComponent<platform::gui::RawImage>());
  EXPECT_NE(panel->transform().Find("Press")->gameObject()->GetComponent<UICommonButtonBinder>(), nullptr);
  // Loads straight from the content folder, and the frame count shows that the animation was
  // decoded rather than read as one still picture.
  apng->Load(std::string(CLIENT_CONTENT_DIR) + "/Assets/ResourcesAb/UI/Apng/Loading.png");
  EXPECT_EQ(apng->handle()->frames().size(), 4u);
  for (const char* model : {"Assets/ResourcesAb/Prefabs/SampleModel.prefab", "Assets/ResourcesAb/Prefabs/SampleModelB.prefab"}) {
    const auto modelFile = platform::engine::SceneFile::Parse(model, Read(model));
    GameObject* made = modelFile.BuildTemplate();
    ASSERT_NE(made, nullptr) << model;
    // The search runs on the template itself without a copy, and passing true lets it count
    // inactive children as well.
    EXPECT_NE(made->GetComponentInChildren<platform::engine::SkinnedMeshRenderer>(true), nullptr) << model;
  }
}

TEST_F(ClientWidgetsPanelTest, TheSampleScriptsCompile) {
  for (const char* script : {"Assets/Lua/Framework/ClientWidgetsSample.lua", "Assets/Lua/Framework/Main.lua"}) {
    const std::string source = Read(script);
    // An unreadable file would read as empty, and an empty chunk is valid Lua, so without this
    // check a missing script would count as compiled.
    ASSERT_FALSE(source.empty()) << script;
    ASSERT_TRUE(env->SetGlobal("source", source).ok());
    // In Lua, load only compiles: on a syntax error it returns nil and a message, which assert
    // turns into a failure. The chunk is never called, so the script's own effects do not happen
    // here. Passing the text as a global avoids quoting it inside another script.
    EXPECT_TRUE(Run("assert(load(source))")) << script;
  }
}

}  // namespace
}  // namespace ui
