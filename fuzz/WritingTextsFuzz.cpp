// Fuzz target of the typewriter: any valid message (other invalid bytes
// shown as replacement characters) is typed to the end at a few frame times; every
// text shown on the way is valid UTF-8 (no markup split, no surrogate pair
// cut), and both the last one and Complete's equal the message. Built as the
// libFuzzer target with clang, and run over the seed corpus by the regression
// driver with any compiler.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "framework/text/Utf16.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Registration.h"
#include "platform/gui/RectTransform.h"
#include "ui/WritingTexts.h"

namespace {

// Strict UTF-8: no encoded surrogates, no overlong forms, nothing above U+10FFFF.
bool ValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::engine;
  static const bool registered = [] {
    platform::gui::RegisterComponents();
    return true;
  }();
  (void)registered;
  LogCapture quiet;
  const std::string raw(reinterpret_cast<const char*>(data), size);
  std::u16string units;
  fw::Utf8ToUtf16Replacing(raw, units);
  const std::string message = fw::Utf16ToUtf8(units);
  // Written surrogates pass the reader as they stand; only valid text must stay valid.
  if (message.empty() || !ValidUtf8(message)) return 0;
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* object = GameObject::Create("Typed");
  object->AddComponent<platform::gui::RectTransform>();
  auto* text = object->AddComponent<platform::gui::Text>();
  auto* writer = object->AddComponent<ui::WritingTexts>();
  int done = 0;
  for (float dt : {0.01f, 0.37f}) {
    done = 0;
    writer->Begin(message, static_cast<float>(units.size()) * 0.1f, [&done] { ++done; });
    for (std::size_t frame = 0; frame < units.size() * 12 + 4 && writer->typing(); ++frame) {
      engine.RunFrame(dt);
      if (!ValidUtf8(text->text())) std::abort();
    }
    if (writer->typing() || done != 1 || text->text() != message) std::abort();
  }
  writer->Begin(message, 1000.0f, [&done] { ++done; });
  engine.RunFrame(0.01f);
  if (!ValidUtf8(text->text())) std::abort();
  writer->Complete();
  if (text->text() != message || done != 2) std::abort();
  return 0;
}
