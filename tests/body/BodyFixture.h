// A running engine for composed bodies: a virtual clock with fixed frames, a
// content catalog of the test's own pictures (real PNG files on disk), the
// sample hero skeleton read from the content, a global configuration made in
// code, the skin cache in a temporary folder and the native ASTC compressor.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "body/BodyData.h"
#include "body/BodyMergeManager.h"
#include "body/PngFixture.h"
#include "framework/text/Log.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/native/GameLibrary.h"
#include "platform/skeleton/AttachmentTools.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/SkeletonJson.h"

namespace body::test {

namespace fs = std::filesystem;

// Adapts the native compressor to the signature the merge manager takes. The const_cast is there
// because the native function asks for a mutable pointer. A null record becomes nullopt; otherwise
// the bytes are copied into a vector before the record is freed, so the result never points into
// native memory.
inline std::optional<std::vector<std::uint8_t>> NativeAstc(std::span<const std::uint8_t> pixels, int width,
                                                            int height) {
  auto* record = platform::native::CompressToAstc(const_cast<std::uint8_t*>(pixels.data()), width, height);
  if (!record) return std::nullopt;
  const auto* data = static_cast<const std::uint8_t*>(record->Data);
  std::vector<std::uint8_t> out(data, data + record->Length);
  platform::native::FreeAstcBytes(record);
  return out;
}

// Reads in binary so that PNG bytes arrive unchanged. A file that cannot be opened yields an empty
// string, not an error.
inline std::string ReadContent(const std::string& address) {
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/" + address, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The sample hero skeleton of the content, read once.
inline std::shared_ptr<const platform::skeleton::SkeletonData> HeroData() {
  // The function-local static runs the loader on the first call only; later heroes in the process
  // share the same constant data.
  static const auto data = [] {
    const std::string address = "Assets/Art/Characters/Hero/hero.json";
    return std::shared_ptr<const platform::skeleton::SkeletonData>(
        platform::skeleton::SkeletonJson::Read(address, ReadContent(address), [](const std::string& png) {
          const std::string bytes = ReadContent(png);
          auto texture = std::make_shared<platform::engine::Texture2D>(1, 1);
          texture->LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
          return texture;
        }));
  }();
  return data;
}

// Matches any part of a message, so callers can leave out text that varies. An empty log gives
// false.
inline bool Logged(const platform::engine::LogCapture& log, const std::string& part) {
  for (const auto& e : log.Entries())
    if (e.message.find(part) != std::string::npos) return true;
  return false;
}

// Base for tests that need composed bodies. A derived test adds its pictures, opens the catalog,
// makes bodies and then steps frames by hand; nothing advances between Frame calls except the
// compression worker.
class BodyTest : public ::testing::Test {
 protected:
  // A power of two is exact in binary floating point, so adding frame times gathers no rounding
  // error: 256 frames make exactly one second.
  static constexpr float kFrame = 1.0f / 256.0f;

  BodyTest() : engine(std::make_unique<platform::engine::Engine>(std::make_unique<platform::engine::VirtualClock>())) {
    // The process id separates test programs running side by side, and the counter separates tests
    // within one process.
    root = fs::temp_directory_path() / ("body-" + std::to_string(::getpid()) + "-" + std::to_string(++s_runs));
    // A reused process id could meet a folder left by an aborted run, so it is emptied first.
    fs::remove_all(root);
    fs::create_directories(root / "content");
    platform::engine::Application::SetPaths({root.string(), root.string(), root.string(), root.string()});
    fw::Log::SetGlobalLevel(127);
    platform::skeleton::RegisterSkeletonComponents();
    platform::skeleton::SkeletonHolder::ClearDataCache();
    BodyMergeManager::SetCompressor(&NativeAstc);

    config = std::make_shared<GameLogic::GlobalGameConfig>();
    represent = std::make_shared<view::RepresentConfig>();
    represent->mergeSkinStepGapFrame = 1;
    // Equal to 2048 x 2048, far above the 44 x 39 + 61 x 53 = 4949 of the two hats. A test about
    // the limit lowers it itself.
    represent->mergeSkinAreaLimit = 4194304.0f;
    // The configuration shares these objects with the fixture, so a test that changes represent or
    // bodyConfig later changes what the global configuration holds.
    config->representConfig = represent;
    bodyConfig = std::make_shared<BodyConfigAsset>();
    bodyConfig->skinMergeMat.shader = "Spine/SkinMerge";
    config->bodyElemConfig = bodyConfig;
    auto* object = platform::engine::GameObject::Create("ConfigManager");
    // Kept inactive until globalGameConfig is set, so the component first becomes active with its
    // configuration in place.
    object->SetActive(false);
    object->AddComponent<GameLogic::ConfigManager>()->globalGameConfig = config;
    object->SetActive(true);
  }
  ~BodyTest() override {
    // Waits until the worker has finished before the engine and the compressor function are taken
    // away. The instance is fetched anew on each pass, and a null one ends the wait.
    while (BodyMergeManager* manager = BodyMergeManager::Instance()) {
      if (manager->IsCompressFinish()) break;
      std::this_thread::yield();
    }
    engine.reset();
    BodyMergeManager::SetCompressor(nullptr);
    platform::skeleton::AttachmentTools::ClearCache();
    // The catalog is a singleton and still points into the temporary folder, so it is reopened on
    // the regular content before that folder is deleted.
    platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
    fs::remove_all(root);
  }

  // A picture at a content address of the test's catalog.
  void AddPicture(const std::string& address, int width, int height, std::uint8_t tag = 7) {
    // Four bytes per pixel, all set to the tag, alpha included. The cast comes first so that the
    // whole product is computed as size_t; 80 x 80 gives 25600 bytes.
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4, tag);
    const fs::path file = root / "content" / address;
    fs::create_directories(file.parent_path());
    const auto png = EncodePng(width, height, rgba);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // catalog can be opened.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                static_cast<std::streamsize>(png.size()));
    Listed(address);
  }
  // A later file of the same address replaces the earlier one.
  void Listed(const std::string& address) {
    // Keeps each address once, so overwriting a picture does not put it in the catalog twice.
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) addresses.push_back(address);
  }
  // Every picture the element table names for ids -1, 1 and 2 (male and
  // female art), each `side` pixels square.
  void AddElementPictures(int side, int prof = 1) {
    // 32 rows, two genders and three ids make 192 calls but fewer files, since equipment rows
    // ignore the gender and some names ignore the id. Weapon pictures exist only for the given
    // profession.
    for (const auto& row : bodyElementDesc().rows())
      for (int gender : {0, 1})
        for (int id : {-1, 1, 2}) AddPicture(row.FormatStrings(gender, id, prof).attachFileName, side, side);
  }
  // Writes the address list as JSON and opens it. Addresses are inserted unescaped, so they must
  // not contain quotes or backslashes. Pictures added afterwards stay unlisted until this is
  // called again.
  void OpenCatalog() {
    std::string text = "{\"assets\": [";
    // The comma goes before each entry except the first, so no trailing comma can break the JSON;
    // an empty list is valid too.
    for (std::size_t i = 0; i < addresses.size(); ++i)
      text += (i ? ",\n" : "\n") + std::string("{\"address\": \"") + addresses[i] + "\"}";
    text += "]}";
    std::ofstream(root / "content" / "catalog.json") << text;
    platform::content::Catalog::Instance().Open(root / "content");
  }

  // A skeleton object showing the sample hero.
  platform::skeleton::SkeletonAnimation* MakeHero(const std::string& name = "hero") {
    auto* object = platform::engine::GameObject::Create(name);
    auto* animation = object->AddComponent<platform::skeleton::SkeletonAnimation>();
    animation->SetSkeletonData(HeroData());
    return animation;
  }
  std::shared_ptr<BodyData> MakeBody(int gender = 0, const std::string& heroId = "hero") {
    auto body = BodyData::Create(HeroProf::Sword, gender, MakeHero(heroId));
    // The id names the skin's cache file, so bodies made with the same id in one test can find
    // each other's cached skin. It is set before the default elements are applied.
    body->HeroId = heroId;
    body->SetDefault();
    return body;
  }

  // Needs an existing instance, as the pointer is dereferenced directly. Each call copies the step
  // gap from represent, so a changed value takes effect only once a test calls this again.
  BodyMergeManager& Manager() {
    auto* manager = BodyMergeManager::Instance();
    manager->STEP_GAP_FRAME = represent->mergeSkinStepGapFrame;
    return *manager;
  }
  // Compression takes real time while the clock is virtual. Waiting here keeps the number of
  // frames a merge needs independent of machine speed.
  void WaitForWorker() {
    if (auto* manager = BodyMergeManager::Instance())
      while (!manager->IsCompressFinish()) std::this_thread::yield();
  }
  // One frame: the catalog completes what was asked before it.
  void Frame() {
    // The first wait covers work started since the last frame, the second work started inside
    // RunFrame, so the next step finds it finished.
    WaitForWorker();
    // Ticking before the engine frame means a picture requested during RunFrame arrives in the
    // next Frame, not in this one.
    platform::content::Catalog::Instance().Tick();
    engine->RunFrame(kFrame);
    WaitForWorker();
    ++frames;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Frames until `done` holds (at most `limit`); whether it did.
  template <class F>
  bool FramesUntil(F done, int limit = 2000) {
    // The condition is tested before each frame, so one that already holds costs no frame. The
    // check after the loop catches a condition met by the very last frame.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }

  std::unique_ptr<platform::engine::Engine> engine;
  fs::path root;
  std::vector<std::string> addresses;
  std::shared_ptr<GameLogic::GlobalGameConfig> config;
  std::shared_ptr<view::RepresentConfig> represent;
  std::shared_ptr<BodyConfigAsset> bodyConfig;
  int frames = 0;
  // Inline, so test files including this header share one counter. It is incremented before use,
  // and the first folder ends in -1.
  static inline int s_runs = 0;
};

}  // namespace body::test
