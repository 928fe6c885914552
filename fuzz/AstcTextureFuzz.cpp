// Fuzz target of the ASTC texture file reader: any bytes either give a texture
// whose block data the file really holds, or none. Aborts when a texture comes
// back with a size its bytes cannot fill or with data that differs from the
// file's. Built as the libFuzzer target with clang, and run over the seed
// corpus by the regression driver with any compiler.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"
#include "resources/qorUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Refusals are logged as errors: keep the terminal quiet.
  static const bool quiet = [] {
    platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    return true;
  }();
  (void)quiet;
  const qor::qorUtil::Bytes file(data, data + size);
  auto texture = qor::qorUtil::AstcFileToTexture(&file);
  if (!texture) return 0;
  const std::int64_t w = texture->width();
  const std::int64_t h = texture->height();
  const std::int64_t needed = ((w + 4) / 5) * ((h + 4) / 5) * 16;
  auto raw = texture->GetRawTextureData();
  if (w <= 0 || h <= 0 || size < 20 || static_cast<std::int64_t>(size) - 20 < needed ||
      static_cast<std::int64_t>(raw.size()) != needed || !std::equal(raw.begin(), raw.end(), file.begin() + 16)) {
    std::abort();
  }
  return 0;
}
