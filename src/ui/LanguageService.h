// The localized-text service's hook for fonts: the entry scenes set
// DefaultFontLoader to a loader over the content; the text service calls it
// with a font's name and gets the font (or none) on a later frame.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/gui/Assets.h"

namespace ui {

// A font asset as the content holds it: a TrueType file's bytes.
using Font = platform::gui::Font;

class LanguageService {
 public:
  using FontCallback = std::function<void(std::shared_ptr<Font>)>;
  static inline std::function<void(const std::string& fontName, FontCallback callback)> DefaultFontLoader;
};

}  // namespace ui
