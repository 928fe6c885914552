// Fuzz target of bundle opening: any bytes as a bundle file either open or
// give a done request without bundle; an opened bundle hands out every asset
// it can make (templates, shaders, collections, data and text assets) and
// unloads with them. Built as the libFuzzer target with clang, and run over
// the seed corpus (the sample bundles) by the regression driver with any
// compiler.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/engine/AssetBundle.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "resources/ShaderManager.h"

namespace {

const std::string& ScratchFile() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("bundle-fuzz-" + std::to_string(::getpid()) + ".ab")).string();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using platform::engine::AssetBundle;
  // Templates are engine objects: an engine runs the frames the loads end in.
  static platform::engine::Engine* engine = [] {
    platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    res::RegisterBundleAssetKinds();
    return new platform::engine::Engine();
  }();
  {
    std::ofstream out(ScratchFile(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  auto request = AssetBundle::LoadFromFileAsync(ScratchFile());
  for (int frame = 0; frame < 4 && request && !request->isDone(); ++frame) engine->RunFrame(0.02f);
  if (!request || !request->isDone()) {
    std::fprintf(stderr, "a bundle load did not end\n");
    std::abort();
  }
  if (AssetBundle* bundle = request->assetBundle()) {
    for (const auto& asset : bundle->LoadAllAssets("")) {
      if (!asset || asset->destroyed) std::abort();
    }
    for (const std::string& name : bundle->GetAllAssetNames()) (void)bundle->LoadAsset(name, "");
    (void)bundle->GetAllScenePaths();
    auto kept = bundle->LoadAllAssets("");
    request->UnloadBundle(true);
    for (const auto& asset : kept) {
      if (!asset->destroyed) {
        std::fprintf(stderr, "an asset outlived its bundle's Unload(true)\n");
        std::abort();
      }
    }
    engine->RunFrame(0.02f);
  }
  std::filesystem::remove(ScratchFile());
  return 0;
}
