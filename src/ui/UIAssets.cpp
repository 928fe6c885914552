#include "ui/UIAssets.h"

#include <array>

namespace ui {

std::string AssetNameOf(std::string_view address) {
  const std::size_t slash = address.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? address : address.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

std::shared_ptr<Font> Font::Read(const std::string& address, const std::string& bytes) {
  // The sfnt versions of TrueType and OpenType outlines, and a collection.
  static constexpr std::array<std::string_view, 4> kTags = {std::string_view("\0\1\0\0", 4), "true", "OTTO", "ttcf"};
  const std::string_view head = std::string_view(bytes).substr(0, 4);
  for (std::string_view tag : kTags) {
    if (head == tag) return std::make_shared<Font>(address, bytes);
  }
  throw std::runtime_error("\"" + address + "\" is not a TrueType or OpenType font");
}

}  // namespace ui
