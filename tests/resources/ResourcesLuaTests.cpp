// The scripts' resource loader and engine handles, in a real interpreter over
// a catalog of real files.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "resources/ResourceLoader.h"
#include "resources/ResourcesLua.h"
#include "support/ScriptFixture.h"
#include "support/TempFolder.h"

namespace res {
namespace {

// Gives each test a script environment over a temporary folder holding one prefab, one text and
// the catalog that lists both. The engine member is declared after the folder, so it is destroyed
// first, while the folder object still exists.
class ResourcesLuaTest : public fw::test::ScriptTest {
 protected:
  ResourcesLuaTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {}
  void SetUp() override {
    ScriptTest::SetUp();
    RegisterResourcesLua(*env);
    app::test::WriteText(folder.path() / "catalog.json", R"({"assets": [
        {"address": "Assets/ResourcesAb/Prefabs/Marker.prefab"}, {"address": "Assets/Config/T.json"}]})");
    app::test::WriteText(folder.path() / "Assets/ResourcesAb/Prefabs/Marker.prefab",
                         R"({"objects": [{"name": "Marker", "children": [{"name": "A"}, {"name": "B"}]}]})");
    app::test::WriteText(folder.path() / "Assets/Config/T.json", "text");
    // The catalog is opened only once its files are written. It is a shared instance, as is the
    // text store, so both are set again for each test.
    platform::content::Catalog::Instance().Open(folder.path());
    ResourceLoader::ResetTextStore();
    platform::engine::Application::SetPaths({"/data", "/persistent", "/streaming", "/cache"});
  }
  void TearDown() override { ResourceLoader::ResetTextStore(); }

  app::test::TempFolder folder;
  platform::engine::Engine engine;
};

// The globals set by the callbacks (made, referenced) carry over to the next Run, which is how one
// script starts the loads and a later one checks them. The two calls cover both forms of
// Instantiate: an address with a pose, and an asset reference without one.
TEST_F(ResourcesLuaTest, ScriptsInstantiateAndHoldWeakHandles) {
  ASSERT_TRUE(Run(R"(
    local Loader = res.ResourceLoader
    Loader.Instantiate("Assets/ResourcesAb/Prefabs/Marker.prefab", platform.engine.Vector3.New(0, 0, 0),
      platform.engine.Quaternion.New(0, 0, 0, 1), function(copy) made = copy end)
    Loader.Instantiate(platform.content.AssetReference.New("Assets/ResourcesAb/Prefabs/Marker.prefab"),
      function(copy) referenced = copy end)
  )"));
  // The copies are checked only after this tick, as the callbacks need not have run when
  // Instantiate returns.
  platform::content::Catalog::Instance().Tick();
  ASSERT_TRUE(Run(R"lua(
    assert(made.name == "Marker(Clone)" and made.childCount == 2 and made.activeSelf)
    assert(referenced.name == "Marker(Clone)")
    made:SetActive(false)
    assert(not made.activeSelf)
    id = made:GetInstanceID()
  )lua"));
  auto id = env->GetGlobal<int>("id");
  ASSERT_TRUE(id.ok());
  // The id leads from the script's handle back to the engine's object. The cast gives null for an
  // unknown id or another kind of object, and the assert then stops before Destroy.
  auto* object = dynamic_cast<platform::engine::GameObject*>(engine.FindObjectFromInstanceID(id.value()));
  ASSERT_NE(object, nullptr);
  platform::engine::Object::Destroy(object);
  // Destroy is followed by a frame before the handle is used again, so that the removal has taken
  // effect. The script still holds made, and reading its name must raise an error rather than
  // reach the dead object.
  engine.RunFrame(0.02f);
  auto used = env->DoString("return made.name");
  ASSERT_FALSE(used.ok());
  EXPECT_NE(used.error().message.find("the GameObject is destroyed"), std::string::npos);
}

// LoadTextAsset and TextAssetExist take the path below "Assets/", while PreloadTextAssets and
// IsAssetExist take the full address: "Config/T.json" is found as "Assets/Config/T.json". The
// callback for an empty name must run before IsResourcesExist returns, since the same script
// asserts its result on the next line.
TEST_F(ResourcesLuaTest, AMissingTextRaisesALuaErrorAfterItsLogLine) {
  platform::engine::LogCapture log;
  ASSERT_TRUE(Run(R"(
    res.ResourceLoader.PreloadTextAssets({"Assets/Config/T.json"})
    assert(res.ResourceLoader.LoadTextAsset("Config/T.json") == "text")
    assert(res.ResourceLoader.TextAssetExist("Config/T.json"))
    assert(res.ResourceLoader.IsAssetExist("Assets/Config/T.json"))
    assert(not res.ResourceLoader.IsAssetExist(""))
    res.ResourceLoader.IsResourcesExist("", function(found) refused = not found end)
    assert(refused)
    assert(platform.engine.Application.persistentDataPath == "/persistent")
    assert(platform.engine.Application.temporaryCachePath == "/cache")
  )"));
  // DoString is used here because the error itself is wanted. Its message names the full address,
  // with "Assets/" put before the path asked for.
  auto missing = env->DoString(R"(return res.ResourceLoader.LoadTextAsset("Config/None.json"))");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("Can't find textAsset:Assets/Config/None.json"), std::string::npos);
  bool logged = false;
  for (const auto& entry : log.Entries()) logged |= entry.message.find("Can't find textAsset:") != std::string::npos;
  EXPECT_TRUE(logged);
}

}  // namespace
}  // namespace res
