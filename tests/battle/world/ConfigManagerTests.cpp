/*
 * Checks how the global configuration is held, derived from and loaded. The manager tests wake a
 * component inside a small engine and look at the instance it registers and the view rotation it
 * computes. The loading tests write a one-asset catalog to a temporary folder, start a load and
 * then tick the catalog, which is when the result arrives. Catalog and class registry are shared
 * by the whole process, so the fixture undoes its injected failures after each test.
 */
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "battle/world/ConfigAssetVariable.h"
#include "config/GameConfigAsset.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {
namespace {

// Two sibling classes with the same base, so reading one as the other has to fail on the exact
// class.
struct BuffAsset : GameConfigAsset {};
struct EntityObjectAsset : GameConfigAsset {};

class ConfigManagerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    RegisterBattleConfigClasses();
    fw::ClassRegistry::Register<BuffAsset, GameConfigAsset>("ConfigManagerTest.BuffAsset");
    fw::ClassRegistry::Register<EntityObjectAsset, GameConfigAsset>("ConfigManagerTest.EntityObjectAsset");
  }
  ~ConfigManagerTest() override {
    // A failure left in the shared catalog would also hit the next test that loads the same
    // address.
    platform::content::Catalog::Instance().ClearInjectedFailures();
    std::filesystem::remove_all(root);
  }

  // Writes one asset and a catalog that lists only it, then opens the folder. The address has to
  // lie directly under Assets, the only directory made here. Both streams are temporaries, so the
  // files are closed before the catalog reads them.
  void WriteContent(const std::string& address, const std::string& text) {
    std::filesystem::create_directories(root / "Assets");
    std::ofstream(root / address) << text;
    std::ofstream(root / "catalog.json") << R"({"assets": [{"address": ")" + address + R"("}]})";
    platform::content::Catalog::Instance().Open(root);
  }

  // The process id keeps test processes running at the same time out of each other's folders.
  std::filesystem::path root = std::filesystem::temp_directory_path() / ("config_manager_test_" + std::to_string(::getpid()));
  platform::engine::LogCapture log;
};

TEST_F(ConfigManagerTest, TheViewRotationOfARatioIsItsArcSineAboutMinusX) {
  const auto q = ConfigManager::SceneRotation(0.70721f);
  // 45 degrees about (-1, 0, 0).
  EXPECT_NEAR(q.x, -std::sin(22.5 * 3.14159265 / 180.0), 1e-4);
  // A quaternion stores half the angle, hence 22.5 for a turn of 45 degrees: x is about -0.3827
  // and w about 0.9239. The ratio is only close to the sine of 45 degrees, which the tolerance
  // allows for.
  EXPECT_NEAR(q.w, std::cos(22.5 * 3.14159265 / 180.0), 1e-4);
  EXPECT_EQ(q.y, 0.0f);
  EXPECT_EQ(q.z, 0.0f);
}

TEST_F(ConfigManagerTest, AVariableReadAsAnotherAssetClassGivesNull) {
  ConfigAssetVariable variable;
  variable.config = std::make_shared<BuffAsset>();
  EXPECT_EQ(variable.GetConfig<EntityObjectAsset>(), nullptr);
  EXPECT_NE(variable.GetConfig<BuffAsset>(), nullptr);
  // A variable with no asset at all gives null too.
  EXPECT_EQ(ConfigAssetVariable{}.GetConfig<BuffAsset>(), nullptr);
}

TEST_F(ConfigManagerTest, TheManagerHoldsTheGlobalConfigAndDerivesTheViewRotation) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  EXPECT_EQ(ConfigManager::Instance(), nullptr);
  auto* object = platform::engine::GameObject::Create("Config");
  // Made inactive before the component is added, so that the configuration can be assigned before
  // the manager wakes and derives its values from it.
  object->SetActive(false);
  auto* manager = object->AddComponent<ConfigManager>();
  manager->globalGameConfig = fw::AssetReader::Read<GlobalGameConfig>(
      "global.json", R"({"$type": "GameLogic.GlobalGameConfig", "minPhysicalMoveStep": 0.02,
          "representConfig": {"$type": "GameLogic.RepresentConfig", "sceneYZratio": 0.70721}})");
  ASSERT_TRUE(manager->globalGameConfig);
  // Waking registers the instance and fills in the scene rotation that is checked below.
  object->SetActive(true);
  EXPECT_EQ(ConfigManager::Instance(), manager);
  ASSERT_NE(manager->GetRepresentConfig(), nullptr);
  EXPECT_EQ(manager->representConfig()->SceneYZratioR, ConfigManager::SceneRotation(0.70721f));
  EXPECT_EQ(manager->globalGameConfig->minPhysicalMoveStep, 0.02f);
  // A configuration that was not assigned reads as null.
  EXPECT_EQ(manager->bodyElemConfig(), nullptr);
  EXPECT_EQ(log.Entries().back().message, "ConfigManager Inited");
  platform::engine::Object::Destroy(object);
  // Destruction takes effect with the frame, and only then is the instance cleared.
  engine.RunFrame(0.02f);
  EXPECT_EQ(ConfigManager::Instance(), nullptr);
}

TEST_F(ConfigManagerTest, LoadConfigHandsTheLoadedDataToTheCallbackOnceLoaded) {
  WriteContent("Assets/Global.json",
               R"({"data": {"$type": "GameLogic.GlobalGameConfig", "minPhysicalMoveStep": 0.5}})");
  std::optional<float> step;
  ConfigManager::LoadConfig<fw::AssetRef<GlobalGameConfig>>(
      "Assets/Global.json", [&](const fw::AssetRef<GlobalGameConfig>& c) { step = c->minPhysicalMoveStep; });
  // Without a callback the asset loads and nothing is called.
  ConfigManager::LoadConfig<fw::AssetRef<GlobalGameConfig>>("Assets/Global.json");
  // Starting a load must not call back at once; the result waits for the catalog's tick.
  EXPECT_FALSE(step);
  platform::content::Catalog::Instance().Tick();
  EXPECT_EQ(step, 0.5f);
  // Both loads must have given their handles back by now, including the one without a callback.
  EXPECT_EQ(platform::content::Catalog::Instance().LiveHandleCount(), 0u);
}

TEST_F(ConfigManagerTest, AFailedLoadIsLoggedWithItsAddressAndCallsNothing) {
  WriteContent("Assets/Global.json", "{}");
  // The file itself exists, so the injected reason is the only cause of failure and must turn up
  // in the message after the address.
  platform::content::Catalog::Instance().InjectFailure("Assets/Global.json", "disk gone");
  bool called = false;
  ConfigManager::LoadConfig<fw::AssetRef<GlobalGameConfig>>("Assets/Global.json",
                                                            [&](const fw::AssetRef<GlobalGameConfig>&) { called = true; });
  platform::content::Catalog::Instance().Tick();
  EXPECT_FALSE(called);
  ASSERT_FALSE(log.Entries().empty());
  EXPECT_EQ(log.Entries().back().message, "ConfigManager.LoadConfig Assets/Global.json: disk gone");
}

}  // namespace
}  // namespace GameLogic
