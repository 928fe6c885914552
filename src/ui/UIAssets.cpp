/*
 * Cuts an address down to a bare name: "ui/icons/star.png" gives "star".
 */
#include "ui/UIAssets.h"

namespace ui {

std::string AssetNameOf(std::string_view address) {
  const std::size_t slash = address.find_last_of('/');
  std::string_view file = slash == std::string_view::npos ? address : address.substr(slash + 1);
  const std::size_t dot = file.find_last_of('.');
  // Only the last extension goes, so "a.b.txt" gives "a.b"; a leading dot is kept, so ".cfg" stays
  // whole.
  if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
  return std::string(file);
}

}  // namespace ui
