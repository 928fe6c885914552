// The PNG reader: any bytes, into a texture and as a sprite file. A file that
// does not read leaves the texture as it was and is refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>

#include "platform/engine/Texture2D.h"
#include "platform/gui/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::engine::Texture2D texture(2, 2);
  std::string error;
  if (!texture.LoadImage(std::span<const std::uint8_t>(data, size), &error)) {
    if (error.empty() || texture.width() != 2 || texture.height() != 2) std::abort();
  } else if (texture.width() < 1 || texture.height() < 1 || texture.width() > 8192 || texture.height() > 8192) {
    std::abort();
  }
  try {
    (void)platform::gui::DecodeSprite("Fuzz/Sprite.png", std::string(reinterpret_cast<const char*>(data), size));
  } catch (const std::exception&) {
  }
  return 0;
}
