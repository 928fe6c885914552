// What the engine's bundles make of their entries, read through the kinds the
// resources register (".asset" data assets).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BundleFixture.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Shader.h"
#include "resources/ShaderManager.h"

namespace res {
namespace {

using platform::engine::AssetBundle;
using platform::engine::AssetBundleCreateRequest;
using platform::engine::BundleAsset;
using platform::engine::Shader;
using platform::engine::ShaderVariantCollection;
using platform::engine::TemplateAsset;

// Gives each test a fresh "mixed.ab" holding one or more entries of every kind tested, along with
// some that cannot be turned into an asset.
class BundleAssetKindsTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    RegisterBundleAssetKinds();
    // The order of the entries matters: b.shader stands before a.shader, so archive order can be
    // told from alphabetical order. The mixed case of the scene path and the lower case of the
    // others serve the lookup checks.
    Bundle("mixed.ab",
           {{"assets/resourcesab/shader/b.shader", "Shader \"QXN2/B\" { Pass {} }"},
            {"assets/resourcesab/ui/main.prefab", R"({"objects": [{"name": "Main", "children": [{"name": "Title"}]}]})"},
            {"assets/resourcesab/shader/a.shader", "  Shader \"QXN2/A\" {}"},
            {"assets/resourcesab/shader/ui.shadervariants",
             R"({"variants": [{"shader": "QXN2/A", "keywords": ["X"]}, {"shader": "QXN2/A"}, {"shader": "QXN2/B"}]})"},
            {"assets/resourcesab/shader/svcwarmupmanifest.asset",
             R"({"$type": "SVCWarmUpManifest", "SplitUnit": 2, "SVCList": ["ui.shadervariants"]})"},
            {"Assets/ResourcesAb/Scenes/Hall.scene", R"({"objects": [{"name": "HallRoot"}]})"},
            {"assets/resourcesab/shader/broken.shader", "no name here"},
            {"assets/resourcesab/misc/notes.md", "unknown kind"}});
  }
  // Loading is asynchronous, so a frame is run before the request is returned; its bundle can be
  // read from then on. The request has to be kept, since unloading goes through it.
  std::shared_ptr<AssetBundleCreateRequest> Open() {
    auto request = AssetBundle::LoadFromFileAsync((Root() / "mixed.ab").string());
    engine_.RunFrame(0.02f);
    return request;
  }
};

TEST_F(BundleAssetKindsTest, EntriesBecomeAssetsOfTheirKindInArchiveOrder) {
  platform::engine::LogCapture log;
  auto request = Open();
  AssetBundle* bundle = request->assetBundle();
  ASSERT_NE(bundle, nullptr);

  std::vector<std::string> names;
  // The names come from the shader text and not from the file names, and leading blanks before the
  // word Shader do no harm.
  for (const auto& asset : bundle->LoadAllAssets(Shader::kKind)) names.push_back(asset->name);
  EXPECT_EQ(names, (std::vector<std::string>{"QXN2/B", "QXN2/A"})) << "the nameless shader is skipped";

  // A bare file name in another case finds the entry, and an empty kind accepts whatever kind it
  // has.
  auto collection = std::dynamic_pointer_cast<ShaderVariantCollection>(bundle->LoadAsset("UI.shadervariants", ""));
  ASSERT_NE(collection, nullptr);
  // Three variants are listed, two of them for QXN2/A, so there are three variants but two
  // distinct shaders.
  EXPECT_EQ(collection->variantCount(), 3);
  EXPECT_EQ(collection->shaderCount(), 2);
  // The counter is static and may already have been raised by other tests, so only the difference
  // is checked.
  const int calls = ShaderVariantCollection::warmUpCalls();
  collection->WarmUp();
  EXPECT_TRUE(collection->isWarmedUp());
  EXPECT_EQ(ShaderVariantCollection::warmUpCalls(), calls + 1);

  auto manifest = std::dynamic_pointer_cast<SVCWarmUpManifest>(
      bundle->LoadAsset("Assets/ResourcesAb/Shader/SVCWarmUpManifest.asset", SVCWarmUpManifest::kKind));
  ASSERT_NE(manifest, nullptr);
  EXPECT_EQ(manifest->SplitUnit, 2);
  EXPECT_EQ(manifest->SVCList, std::vector<std::string>{"ui.shadervariants"});
  EXPECT_EQ(bundle->LoadAsset("svcwarmupmanifest.asset", "TextAsset"), nullptr) << "a kind that differs";

  auto made = std::dynamic_pointer_cast<TemplateAsset>(bundle->LoadAsset("main.prefab", TemplateAsset::kKind));
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->gameObject(), nullptr);
  EXPECT_EQ(made->gameObject()->name(), "Main");
  EXPECT_EQ(bundle->LoadAsset("MAIN.PREFAB", ""), made) << "one template per entry";
  // An entry of an unknown kind yields null even though no kind was asked for.
  EXPECT_EQ(bundle->LoadAsset("notes.md", ""), nullptr);
  EXPECT_EQ(bundle->LoadAsset("Hall.scene", ""), nullptr) << "scenes load through the engine";
  EXPECT_EQ(bundle->GetAllScenePaths(), std::vector<std::string>{"Assets/ResourcesAb/Scenes/Hall.scene"});
}

TEST_F(BundleAssetKindsTest, UnloadingWithObjectsDestroysWhatWasHandedOutAndItsScenes) {
  auto request = Open();
  AssetBundle* bundle = request->assetBundle();
  ASSERT_NE(bundle, nullptr);
  // Opening the bundle is enough to register its scene, under the file name without folder or
  // extension.
  EXPECT_TRUE(engine_.IsSceneRegistered("Hall"));
  auto made = std::dynamic_pointer_cast<TemplateAsset>(bundle->LoadAsset("main.prefab", ""));
  auto shader = bundle->LoadAsset("a.shader", "");
  ASSERT_TRUE(made && shader);
  request->UnloadBundle(true);
  // The test's own shared pointers keep the asset records alive, so they can still be read after
  // the unload: the template has lost its object, and the shader is marked destroyed with its name
  // emptied.
  EXPECT_EQ(made->gameObject(), nullptr);
  EXPECT_TRUE(shader->destroyed);
  EXPECT_TRUE(shader->name.empty());
  EXPECT_FALSE(engine_.IsSceneRegistered("Hall"));
  EXPECT_EQ(request->assetBundle(), nullptr);

  // Without objects the assets stay for their holders.
  auto again = AssetBundle::LoadFromFileAsync((Root() / "mixed.ab").string());
  // The same file can be opened again once the first bundle has been unloaded.
  engine_.RunFrame(0.02f);
  ASSERT_NE(again->assetBundle(), nullptr);
  auto kept = std::dynamic_pointer_cast<TemplateAsset>(again->assetBundle()->LoadAsset("main.prefab", ""));
  again->UnloadBundle(false);
  // The template was handed out before the unload and still has its object, the opposite of what
  // UnloadBundle(true) left above.
  ASSERT_NE(kept->gameObject(), nullptr);
  EXPECT_EQ(kept->gameObject()->name(), "Main");
}

TEST(ShaderPropertyIds, NamesAreNumberedByFirstUse) {
  // The numbering is static, so it has to be reset for the ids to start from 1. "_Zeta" is asked
  // for first and gets 1, which shows that the alphabet plays no part.
  Shader::ResetPropertyIdsForTests();
  const int first = Shader::PropertyToID("_Zeta");
  const int second = Shader::PropertyToID("_Alpha");
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
  EXPECT_EQ(Shader::PropertyToID("_Zeta"), first);
}

}  // namespace
}  // namespace res
