/*
 * Checks the shader manager against a small bundle of shaders, variant collections and an optional
 * warm-up manifest. LoadAll starts the load, and frames carry it to ready or failed. Once ready,
 * shaders are found by name and the listed collections can be warmed. The manager is shared
 * between tests, so the fixture resets it before and after each one.
 */
#include "resources/ShaderManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BundleFixture.h"
#include "framework/text/Log.h"
#include "resources/ResourceManager.h"

namespace res {
namespace {

using platform::engine::ShaderVariantCollection;

constexpr const char* kShaderKey = "Assets/ResourcesAb/Shader";

class ShaderManagerTest : public test::BundleFixture {
 protected:
  void SetUp() override {
    BundleFixture::SetUp();
    ShaderManager::ResetForTests();
    // Names the shader bundle but writes no file for it. Each test decides whether "shader.ab"
    // exists, by calling ShaderBundle or not.
    Manifest({{kShaderKey, "shader.ab", {}}});
  }
  // The manager is reset before the bundle fixture is taken down, the reverse of the order in
  // SetUp.
  void TearDown() override {
    ShaderManager::ResetForTests();
    BundleFixture::TearDown();
  }
  // Two shader files share the name "QXN2/Same", to test which one a lookup by name gives. The
  // collections hold one and two variants, and the optional manifest also lists one that the
  // bundle does not contain.
  void ShaderBundle(bool withManifest) {
    std::vector<qor::test::ZipEntry> entries = {
        {"assets/resourcesab/shader/first.shader", "Shader \"QXN2/Same\" { first }"},
        {"assets/resourcesab/shader/second.shader", "Shader \"QXN2/Same\" { second }"},
        {"assets/resourcesab/shader/other.shader", "Shader \"QXN2/Other\" {}"},
        {"assets/resourcesab/shader/one.shadervariants", R"({"variants": [{"shader": "QXN2/Same"}]})"},
        {"assets/resourcesab/shader/two.shadervariants",
         R"({"variants": [{"shader": "QXN2/Same"}, {"shader": "QXN2/Other"}]})"}};
    if (withManifest) {
      entries.push_back({"assets/resourcesab/shader/svcwarmupmanifest.asset",
                         R"({"$type": "SVCWarmUpManifest", "SVCList": ["one.shadervariants", "missing.shadervariants", "two.shadervariants"]})"});
    }
    Bundle("shader.ab", entries);
    // Comes last, after the bundle has been written, so a test can call LoadAll straight after
    // ShaderBundle.
    ResourceManager::Instance()->Initialize("manifest.bin", nullptr);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(0.02f);
  }
  ShaderManager& shaders() { return ShaderManager::Instance(); }
};

TEST_F(ShaderManagerTest, IndexesShadersByNameAndWarmsTheListedCollections) {
  ShaderBundle(true);
  // Another holder of the shader bundle's operation keeps its callback.
  auto other = ResourceManager::Instance()->LoadAssetAsync(kShaderKey, "AssetBundle");
  int otherCalls = 0;
  other->AddCompleted([&](AssetOperation&) { ++otherCalls; });
  shaders().LoadAll();
  EXPECT_FALSE(shaders().IsReady()) << "outstanding";
  Frames(6);
  ASSERT_TRUE(shaders().IsReady());
  EXPECT_EQ(otherCalls, 1);

  EXPECT_EQ(shaders().GetShaderByName(""), nullptr);
  EXPECT_EQ(shaders().GetShaderByName("QXN2/Unknown"), nullptr);
  ASSERT_NE(shaders().GetShaderByName("QXN2/Same"), nullptr);
  EXPECT_NE(shaders().GetShaderByName("QXN2/Same")->source().find("first"), std::string::npos) << "the first wins";
  ASSERT_NE(shaders().GetAllShaders(), nullptr);
  // The full list keeps both shaders named "QXN2/Same" as well as "QXN2/Other", hence 3, although
  // a lookup by name can reach only two of them.
  EXPECT_EQ(shaders().GetAllShaders()->size(), 3u);
  ASSERT_NE(shaders().GetSVCList(), nullptr);
  const std::vector<std::string> listed = {"one.shadervariants", "missing.shadervariants", "two.shadervariants"};
  EXPECT_EQ(*shaders().GetSVCList(), listed);

  // Set to zero here so that only the calls below are counted. "one" warms 1 variant and "two"
  // warms 2, which gives 2 calls and 3 variants; the missing and the unlisted names add nothing.
  ShaderVariantCollection::ResetCountsForTests();
  for (const std::string& name : listed) shaders().WarmUpSVC(name);
  shaders().WarmUpSVC("never.listed");
  EXPECT_EQ(ShaderVariantCollection::warmUpCalls(), 2) << "the missing one is stored as none and skipped";
  EXPECT_EQ(ShaderVariantCollection::warmedVariants(), 3);

  // A soft restart empties the index and the list, not the manifest asset:
  // the next load warms the same list again.
  shaders().Clear();
  EXPECT_FALSE(shaders().IsReady());
  EXPECT_EQ(shaders().GetShaderByName("QXN2/Other"), nullptr);
  // After Clear the list exists but is empty, whereas a manager that never found a manifest
  // answers null, as the next test shows. Callers have to allow for both.
  EXPECT_TRUE(shaders().GetSVCList()->empty());
  shaders().LoadAll();
  Frames(3);
  ASSERT_TRUE(shaders().IsReady());
  EXPECT_NE(shaders().GetShaderByName("QXN2/Other"), nullptr);
  EXPECT_EQ(*shaders().GetSVCList(), listed);
}

// The warm-up manifest is optional: without one the shaders are still indexed and the manager
// still becomes ready.
TEST_F(ShaderManagerTest, WithoutAManifestItIsReadyAndTheListStaysAsItWas) {
  ShaderBundle(false);
  shaders().LoadAll();
  Frames(6);
  EXPECT_TRUE(shaders().IsReady());
  EXPECT_EQ(shaders().GetSVCList(), nullptr);
  EXPECT_NE(shaders().GetShaderByName("QXN2/Other"), nullptr);
}

TEST_F(ShaderManagerTest, AFailedShaderBundleIsCountedFailedAndNeverReady) {
  // Called directly because ShaderBundle, which otherwise does it, would also write the bundle
  // file.
  ResourceManager::Instance()->Initialize("manifest.bin", nullptr);  // no shader.ab on disk
  fw::Log::SetGlobalLevel(127);
  shaders().LoadAll();
  Frames(8);
  EXPECT_FALSE(shaders().IsReady());
  // A failed load has its own flag, so a caller waiting on IsReady alone would wait forever.
  EXPECT_TRUE(shaders().failed());
  Frames(3);  // nothing raised frame after frame
  EXPECT_FALSE(shaders().IsReady());
}

}  // namespace
}  // namespace res
