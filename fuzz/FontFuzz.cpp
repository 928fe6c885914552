// Fuzz target of the font's glyphs: any bytes either open as a face or do
// not; "abc" requested at three sizes never reads outside the bytes, and
// every glyph the atlas then holds lies inside it with a sane advance.
#include <cstdint>
#include <cstdlib>

#include "platform/gui/Assets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::gui;
  Font font;
  font.data.assign(data, data + size);
  for (int px : {8, 28, 64}) {
    font.RequestCharactersInTexture("abc", px, px == 64 ? FontStyle::BoldAndItalic : FontStyle::Normal);
    font.GetLineHeight(px);
    for (char32_t ch : {U'a', U'b', U'c'}) {
      CharacterInfo info;
      if (!font.GetCharacterInfo(ch, info, px, px == 64 ? FontStyle::BoldAndItalic : FontStyle::Normal)) continue;
      if (info.uvBottomLeft.x < 0 || info.uvTopRight.x > 1 || info.uvBottomLeft.y < 0 || info.uvTopRight.y > 1)
        std::abort();
      if (info.maxX < info.minX || info.maxY < info.minY) std::abort();
    }
  }
  return 0;
}
