/*
 * Tests the boot steps that load resources, first one at a time and then together in one
 * procedure. The shader step is called by hand over small bundles built for the test, the
 * first-load step over the shipped content with a slowed load, and the last test compares two full
 * boots. Bundles, shaders, search paths and application paths are held in static state, so the
 * tests reset them before and after use. The shader step is judged mainly by its log lines, which
 * StepLines extracts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/boot/ProcedureManager.h"
#include "app/boot/StartupSteps.h"
#include "framework/text/Log.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Shader.h"
#include "resources/BundleFixture.h"
#include "resources/BundleManager.h"
#include "resources/PathManager.h"
#include "resources/ResourceManager.h"
#include "resources/ShaderManager.h"
#include "support/TempFolder.h"

namespace app {
namespace {

using platform::engine::Application;
using platform::engine::LogCapture;
using platform::engine::ShaderVariantCollection;
using Status = ProcedureStepStatus;

// The step's own lines (and the warm-up's), from their marker on, so that
// the logger's prefix does not matter.
std::vector<std::string> StepLines(const LogCapture& log) {
  std::vector<std::string> lines;
  for (const auto& entry : log.Entries()) {
    for (const char* marker : {"ShaderInitStep", "WarmUp SVCFile"}) {
      const std::size_t at = entry.message.find(marker);
      if (at == std::string::npos) continue;
      std::string line = entry.message.substr(at);
      // Drops the closing colour tag and what follows it, leaving text that can be compared
      // exactly.
      if (const std::size_t end = line.find("</color>"); end != std::string::npos) line.resize(end);
      lines.push_back(line);
    }
  }
  return lines;
}

class ShaderStepTest : public res::test::BundleFixture {
 protected:
  void SetUp() override {
    // The base is set up first and taken down last, so the shader manager is reset while the
    // bundle fixture is still in place.
    BundleFixture::SetUp();
    res::ShaderManager::ResetForTests();
    fw::Log::SetGlobalLevel(127);
  }
  void TearDown() override {
    res::ShaderManager::ResetForTests();
    BundleFixture::TearDown();
  }
};

// Four collections: Continue on the first call, on each loading call, on the
// call that takes the list, on four warm-up calls and on eight idle calls;
// Complete on the call after them.
TEST_F(ShaderStepTest, FourCollectionsWarmOnePerCallThenIdleTwiceAsLong) {
  std::vector<qor::test::ZipEntry> entries = {{"assets/resourcesab/shader/a.shader", "Shader \"QXN2/A\" {}"}};
  std::string list;
  for (const char* name : {"c1", "c2", "c3", "c4"}) {
    entries.push_back({std::string("assets/resourcesab/shader/") + name + ".shadervariants",
                       R"({"variants": [{"shader": "QXN2/A"}]})"});
    // Builds the body of a JSON array, with a comma before each name but the first. The order of
    // the names is the order in which the warm-up is expected below.
    list += std::string(list.empty() ? "" : ", ") + "\"" + name + ".shadervariants\"";
  }
  entries.push_back({"assets/resourcesab/shader/svcwarmupmanifest.asset",
                     R"({"$type": "SVCWarmUpManifest", "SVCList": [)" + list + "]}"});
  Manifest({{res::ShaderManager::kShaderBundlePath, "shader.ab", {}}});
  Bundle("shader.ab", entries);
  // Comes after the manifest and the bundle are written, because it reads the manifest by name.
  res::ResourceManager::Instance()->Initialize("manifest.bin", nullptr);

  LogCapture log;
  ShaderVariantCollection::ResetCountsForTests();
  ShaderManagerInitStep step;
  std::vector<Status> answers;
  // One call per frame, as in a real boot. The limit of 40 stops the test if the step never
  // finishes; a good run takes 15 calls plus those spent loading.
  for (int call = 0; call < 40; ++call) {
    answers.push_back(step.Execute());
    if (answers.back() != Status::Continue) break;
    engine_.RunFrame(0.02f);
  }
  ASSERT_EQ(answers.back(), Status::Complete);
  EXPECT_TRUE(step.isReady);
  EXPECT_EQ(step.TotalProgress, 4);
  // Four warm-ups and eight idle calls. The count runs past the total of 4 on purpose: a procedure
  // caps it there, so the reported progress holds still while the step idles.
  EXPECT_EQ(step.CurrentProgress, 12);
  EXPECT_EQ(ShaderVariantCollection::warmUpCalls(), 4);

  const std::vector<std::string> lines = StepLines(log);
  std::size_t loading = 0;
  // The number of loading calls depends on how long the bundle takes, so it is counted from the
  // log and then used in the expected values instead of being fixed.
  for (const std::string& line : lines) loading += line == "ShaderInitStep........Loading Shader";
  ASSERT_GE(loading, 1u);
  EXPECT_EQ(answers.size(), 1 + loading + 1 + 4 + 8 + 1);
  std::vector<std::string> expected = {"ShaderInitStep........Start"};
  expected.insert(expected.end(), loading, "ShaderInitStep........Loading Shader");
  expected.push_back("ShaderInitStep........Loading SVC List");
  const char* percents[] = {"0.25", "0.5", "0.75", "1"};
  for (int i = 0; i < 4; ++i) {
    expected.push_back("WarmUp SVCFile ->c" + std::to_string(i + 1) + ".shadervariants");
    expected.push_back(std::string("ShaderInitStep........Current Percent ") + percents[i]);
  }
  // Done follows the last percentage directly, which shows that the idle calls log nothing.
  expected.push_back("ShaderInitStep........Done");
  EXPECT_EQ(lines, expected);
}

// A shader bundle that cannot load fails the step instead of holding the
// boot for ever.
TEST_F(ShaderStepTest, AShaderBundleThatCannotLoadFailsTheStep) {
  Manifest({{res::ShaderManager::kShaderBundlePath, "shader.ab", {}}});  // no shader.ab on disk
  res::ResourceManager::Instance()->Initialize("manifest.bin", nullptr);
  ShaderManagerInitStep step;
  Status answer = Status::Continue;
  // Bounded, so a step that kept answering Continue would fail the check below and not hang the
  // test.
  for (int call = 0; call < 20 && answer == Status::Continue; ++call) {
    answer = step.Execute();
    engine_.RunFrame(0.02f);
  }
  EXPECT_EQ(answer, Status::Failed);
  EXPECT_FALSE(res::ShaderManager::Instance().IsReady());
}

// The shipped "FirstLoadResAb" names two bundles: the step continues while
// either load runs, here the second one taking longer, and completes once
// both are done.
TEST(FirstLoadStepTest, ContinuesUntilBothNamedBundlesAreDone) {
  app::test::TempFolder temp;
  platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
  Application::SetPlatform(platform::engine::RuntimePlatform::Android);
  Application::SetPaths({CLIENT_CONTENT_DIR, (temp.path() / "persistent").string(), CLIENT_CONTENT_DIR,
                         (temp.path() / "cache").string()});
  res::PathManager::ResetResSearchPaths();
  res::BundleManager::ResetForTests();
  {
    platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
    auto shader = res::BundleManager::GetAssetBundleCreateRequest("shader.ab");  // one frame
    // Applies to requests made from here on. The step asks for the second bundle on its first
    // call, so that load takes three frames: Continue on calls one to three, Complete on the
    // fourth.
    platform::engine::AssetBundle::SetLoadFrames(3);
    FirstLoadResourceManagerInitStep step;
    std::vector<Status> answers{step.Execute()};
    for (int frame = 0; frame < 6 && answers.back() == Status::Continue; ++frame) {
      engine.RunFrame(0.02f);
      answers.push_back(step.Execute());
    }
    // The setting is static, so it is put back before the assertion below can leave the test
    // early.
    platform::engine::AssetBundle::SetLoadFrames(1);
    EXPECT_EQ(answers, (std::vector<Status>{Status::Continue, Status::Continue, Status::Continue, Status::Complete}));
    EXPECT_TRUE(shader->isDone());
    ASSERT_NE(shader->assetBundle(), nullptr) << "the shipped bundle opened";
    EXPECT_TRUE(res::BundleManager::IsRequestCached("ui_common.ab"));
    // Still inside the block, so the bundles are released while the engine is alive; the paths are
    // cleared only after it is gone.
    res::BundleManager::ResetForTests();
  }
  Application::SetPaths({});
  res::PathManager::ResetResSearchPaths();
}

// What one boot over the shipped content saw.
struct BootRun {
  std::vector<std::string> lines;
  std::vector<std::string> warmed;
  std::vector<int> propertyIds;
  int frames = 0;
  // Counted from 1, so that 0 can mean the moment was never seen.
  int firstLoadFrames = 0;
};

// The resource, first-load and shader steps in one procedure over content/,
// with the manifest first copied to the persistent root as the game's
// update does.
BootRun BootOverTheSampleBundles() {
  app::test::TempFolder temp;
  platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
  Application::SetPlatform(platform::engine::RuntimePlatform::Android);
  Application::SetPaths({CLIENT_CONTENT_DIR, (temp.path() / "persistent").string(), CLIENT_CONTENT_DIR,
                         (temp.path() / "cache").string()});
  res::PathManager::ResetResSearchPaths();
  res::BundleManager::ResetForTests();
  res::ShaderManager::ResetForTests();
  // Numbering starts again for each boot; otherwise ids handed out by the first could change what
  // the second one gets, and the comparison would mean nothing.
  platform::engine::Shader::ResetPropertyIdsForTests();
  ShaderVariantCollection::ResetCountsForTests();
  // copy_file does not create parent folders, and the manifest has to be in place before the first
  // step runs.
  std::filesystem::create_directories(temp.path() / "persistent" / "Android");
  std::filesystem::copy_file(std::filesystem::path(CLIENT_CONTENT_DIR) / "Android" / "manifest.bin",
                             temp.path() / "persistent" / "Android" / "manifest.bin");

  BootRun run;
  {
    platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
    LogCapture log;
    ProcedureManager& procedures = ProcedureManager::Instance();
    procedures.Init();
    Procedure* procedure = procedures.AddProcedure();
    // With equal priorities the steps run in the order they are added, which matters here: the
    // manifest must be read before the bundles it names can be loaded.
    procedure->AddStep<ResourceManagerInitStep>(1, 0);
    procedure->AddStep<FirstLoadResourceManagerInitStep>(1, 0);
    procedure->AddStep<ShaderManagerInitStep>(1, 0);
    // Stops when the queue is empty or after 60 frames, so a boot that hangs still returns and is
    // caught by the checks on its lines.
    for (; run.frames < 60 && procedures.Count() > 0; ++run.frames) {
      engine.RunFrame(0.02f);
      if (run.firstLoadFrames == 0 && res::BundleManager::IsRequestCached("ui_common.ab") &&
          res::ResourceManager::Instance()->inited()) {
        // The loop has not yet counted the current frame, hence the added one.
        run.firstLoadFrames = run.frames + 1;
      }
    }
    run.lines = StepLines(log);
    res::ShaderManager& shaders = res::ShaderManager::Instance();
    for (const auto& shader : *shaders.GetAllShaders()) {
      // The names are looked up in the order the manager lists its shaders, so a different load
      // order could show up as different ids.
      run.propertyIds.push_back(platform::engine::Shader::PropertyToID(shader->name));
    }
    const res::ShaderPropertyDef& ids = res::ShaderPropertyDef::Get();
    run.propertyIds.insert(run.propertyIds.end(), {ids.GlobalBrightness, ids.GlobalLightInReduce});
    for (const std::string& line : run.lines) {
      // The prefix is 17 characters long, so only the collection's file name is kept.
      if (line.starts_with("WarmUp SVCFile ->")) run.warmed.push_back(line.substr(17));
    }
    // Holds for each boot separately, as the counter was reset above. It has to be an EXPECT: the
    // ASSERT macros return without a value and cannot be used in a function that returns one.
    EXPECT_EQ(ShaderVariantCollection::warmUpCalls(), 2);
    procedures.Init();
    // Procedures and resources are let go while the engine they ran under still exists.
    res::ResourceManager::Instance()->Clear();
  }
  res::ShaderManager::ResetForTests();
  res::BundleManager::ResetForTests();
  Application::SetPaths({});
  res::PathManager::ResetResSearchPaths();
  return run;
}

// Over the sample bundles the boot's resource steps read the manifest, wait
// for the two bundles "FirstLoadResAb" names, load the shader bundle and warm
// its two collections; a second boot logs the same lines, warms in the same
// order and numbers the same properties.
TEST(ResourceStepsBootTest, TheSampleShaderBundleLoadsAndWarmsTheSameWayEachBoot) {
  fw::Log::SetGlobalLevel(127);
  const BootRun first = BootOverTheSampleBundles();
  for (const std::string& line : first.lines) std::cout << "boot: " << line << "\n";
  // Has to stop the test here, since front() and back() on an empty vector are undefined.
  ASSERT_FALSE(first.lines.empty());
  EXPECT_EQ(first.lines.front(), "ShaderInitStep........Start");
  EXPECT_EQ(first.lines.back(), "ShaderInitStep........Done");
  EXPECT_EQ(first.warmed, (std::vector<std::string>{"QXN2_UI.shadervariants", "QXN2_Battle.shadervariants"}));
  EXPECT_GT(first.firstLoadFrames, 0) << "the first-load step asked for the named bundles";
  EXPECT_EQ(first.propertyIds.size(), 5u) << "three shaders and two global properties";

  const BootRun second = BootOverTheSampleBundles();
  EXPECT_EQ(second.lines, first.lines);
  EXPECT_EQ(second.warmed, first.warmed);
  EXPECT_EQ(second.propertyIds, first.propertyIds);
  // Even the frame count has to agree, so a load left cached by the first boot would show as a
  // shorter second one.
  EXPECT_EQ(second.frames, first.frames);
  fw::Log::SetGlobalLevel(127);
}

}  // namespace
}  // namespace app
