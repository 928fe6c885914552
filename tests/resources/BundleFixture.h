// Bundles and "manifest.bin" in a temporary persistent root, for the bundle
// and resource manager tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "ZipFixture.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "resources/BundleManager.h"
#include "resources/PathManager.h"
#include "support/TempFolder.h"

namespace res::test {

using platform::engine::Application;
using platform::engine::RuntimePlatform;

// Bundles and "manifest.bin" in "<persistent>/Android", an engine to run
// frames, and a manager emptied before and after.
class BundleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::SetPlatform(RuntimePlatform::Android);
    Application::SetPaths({(temp_.path() / "data").string(), (temp_.path() / "persistent").string(),
                           (temp_.path() / "streaming").string(), (temp_.path() / "cache").string()});
    PathManager::ResetResSearchPaths();
    BundleManager::ResetForTests();
    std::filesystem::create_directories(Root());
  }
  void TearDown() override {
    BundleManager::ResetForTests();
    Application::SetPaths({});
    PathManager::ResetResSearchPaths();
  }

  std::filesystem::path Root() const { return temp_.path() / "persistent" / "Android"; }
  void Bundle(const std::string& file) {
    qor::test::MakeZip((Root() / file).string(), {{"assets/resourcesab/" + file + ".txt", "x"}});
  }
  void Bundle(const std::string& file, const std::vector<qor::test::ZipEntry>& entries) {
    qor::test::MakeZip((Root() / file).string(), entries);
  }
  void Manifest(const std::vector<std::tuple<std::string, std::string, std::vector<std::string>>>& rows) {
    BundleManifest manifest;
    for (const auto& [key, file, deps] : rows) manifest.Add(key, {file, deps});
    ASSERT_TRUE(BundleManifest::WriteMainfest(Root() / "manifest.bin", manifest));
    ASSERT_TRUE(BundleManager::Init("manifest.bin"));
  }
  // What a frame does for the bundles: the manager's update, then the
  // engine's frame end, where file loads complete.
  void Frame() {
    BundleManager::UpdateBundles();
    engine_.RunFrame(0.02f);
  }

  app::test::TempFolder temp_;
  platform::engine::Engine engine_;
};

}  // namespace res::test
