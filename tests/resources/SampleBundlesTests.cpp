#include "SampleBundles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "resources/BundleManager.h"
#include "resources/PathManager.h"
#include "resources/ResourceManager.h"
#include "support/TempFolder.h"

namespace res {
namespace {

using platform::engine::Application;

// The committed sample bundles are what their sources give: the same entries
// in the same order with the same times and bytes, and the same manifest.
// CLIENT_WRITE_SAMPLE_BUNDLES=1 writes them anew first.
TEST(SampleBundlesTest, RebuildingTheSourcesGivesTheCommittedBundles) {
  const test::SampleBundleSet set = test::ReadSampleBundleSources();
  if (const char* write = std::getenv("CLIENT_WRITE_SAMPLE_BUNDLES"); write && std::string(write) == "1") {
    test::WriteSampleBundles(set, test::SampleBundleFolder());
  }
  app::test::TempFolder temp;
  test::WriteSampleBundles(set, temp.path());
  ASSERT_EQ(set.bundles.size(), 4u);
  for (const auto& [file, entries] : set.bundles) {
    SCOPED_TRACE(file);
    const std::vector<test::ArchiveEntry> committed = test::ReadArchive(test::SampleBundleFolder() / file);
    const std::vector<test::ArchiveEntry> rebuilt = test::ReadArchive(temp.path() / file);
    ASSERT_EQ(rebuilt.size(), committed.size());
    for (std::size_t i = 0; i < rebuilt.size(); ++i) {
      EXPECT_EQ(rebuilt[i].name, committed[i].name);
      EXPECT_EQ(rebuilt[i].dosDate, committed[i].dosDate);
      EXPECT_TRUE(rebuilt[i].bytes == committed[i].bytes) << rebuilt[i].name;
    }
  }
  EXPECT_EQ(test::FileBytes(temp.path() / "manifest.bin"), test::FileBytes(test::SampleBundleFolder() / "manifest.bin"));
  // A second build of the same sources is the same, byte for byte.
  app::test::TempFolder again;
  test::WriteSampleBundles(set, again.path());
  for (const auto& [file, entries] : set.bundles) {
    EXPECT_EQ(test::FileBytes(again.path() / file), test::FileBytes(temp.path() / file)) << file;
  }
}

// Over the shipped content: the manifest copied to the persistent root, the
// bundles found where the bundle path falls back. The view loads after its
// two dependencies and theirs (the shader bundle), and a missing picture
// resolves to the substitute's bundle.
TEST(SampleBundlesTest, TheViewLoadsWithItsDependenciesOutOfTheSampleBundles) {
  app::test::TempFolder temp;
  platform::engine::Engine engine;
  Application::SetPlatform(platform::engine::RuntimePlatform::Android);
  Application::SetPaths({CLIENT_CONTENT_DIR, (temp.path() / "persistent").string(), CLIENT_CONTENT_DIR,
                         (temp.path() / "cache").string()});
  PathManager::ResetResSearchPaths();
  BundleManager::ResetForTests();
  std::filesystem::create_directories(temp.path() / "persistent" / "Android");
  std::filesystem::copy_file(test::SampleBundleFolder() / "manifest.bin",
                             temp.path() / "persistent" / "Android" / "manifest.bin");
  bool read = false;
  ResourceManager::Instance()->Initialize("manifest.bin", [&](bool ok) { read = ok; });
  ASSERT_TRUE(read);
  EXPECT_EQ(BundleManager::GetAssetBundleName("Assets/ResourcesAb/UI/Nope.png"), "textures.ab");
  EXPECT_EQ(BundleManager::GetAssetBundleName("Assets/ResourcesAb/UI/Common/CommonButton.prefab"), "ui_common.ab");

  auto operation = ResourceManager::Instance()->LoadAssetAsync("Assets/ResourcesAb/UI/Main/MainView.prefab", "GameObject");
  for (int i = 0; i < 12 && !operation->isCompleted; ++i) engine.RunFrame(0.02f);
  ASSERT_TRUE(operation->isCompleted);
  auto& loaded = static_cast<BundleAssetOperation&>(*operation);
  ASSERT_FALSE(loaded.error().has_value()) << *loaded.error();
  auto view = std::dynamic_pointer_cast<platform::engine::TemplateAsset>(loaded.asset());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->gameObject(), nullptr);
  EXPECT_EQ(view->gameObject()->name(), "MainView");
  EXPECT_EQ(view->gameObject()->childCount(), 1);
  for (const char* file : {"shader.ab", "textures.ab", "ui_common.ab", "ui_main.ab"}) {
    EXPECT_TRUE(BundleManager::IsRequestCached(file)) << file;
  }
  ASSERT_EQ(loaded.bundle()->dependencies.size(), 2u);
  EXPECT_EQ(loaded.bundle()->dependencies[0]->url, "ui_common");
  EXPECT_EQ(loaded.bundle()->dependencies[1]->url, "textures");

  ResourceManager::Instance()->UnloadAsset(operation);
  ResourceManager::Instance()->Clear();
  BundleManager::ResetForTests();
  Application::SetPaths({});
  PathManager::ResetResSearchPaths();
}

}  // namespace
}  // namespace res
