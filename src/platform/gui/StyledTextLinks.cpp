/*
 * Finds the link spans of a styled text and tells which one a screen point hits. The scan walks
 * the raw text from left to right, measures the visible text before and inside each span, and
 * places the rectangles on the top line of the graphic's rect. The hit test brings the point into
 * that same local space and tries them in order. Nothing is cached, so each hit test scans and
 * measures again.
 */
#include <string_view>

#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"

namespace platform::gui {

namespace {

// The text with every tag (a run from '<' to the next '>') taken out.
std::string Visible(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '<') {
      const std::size_t close = text.find('>', i);
      // A '<' with no '>' after it is kept as ordinary text.
      if (close != std::string_view::npos) {
        // Stops on the '>' itself; the loop's increment then steps past it.
        i = close;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

}  // namespace

std::vector<StyledText::LinkInfo> StyledText::links() const {
  std::vector<LinkInfo> found;
  if (!font) return found;
  const auto* rect = rectTransform();
  const Rect box = rect ? rect->rect() : Rect{};
  const int size = static_cast<int>(fontSize);
  const auto style = static_cast<FontStyle>(fontStyle);
  const float line = static_cast<float>(font->GetLineHeight(size));
  static constexpr std::string_view kOpen = "<link=\"";
  static constexpr std::string_view kClose = "</link>";
  std::size_t at = 0;
  while ((at = text_.find(kOpen, at)) != std::string::npos) {
    const std::size_t idEnd = text_.find("\">", at + kOpen.size());
    if (idEnd == std::string::npos) break;
    const std::size_t close = text_.find(kClose, idEnd + 2);
    if (close == std::string::npos) break;
    LinkInfo link;
    // With the opening tag at 0 and the id "ab", idEnd is 9: the id is the 2 characters from 7,
    // and the link's text starts at 11.
    link.id = text_.substr(at + kOpen.size(), idEnd - at - kOpen.size());
    link.text = Visible(std::string_view(text_).substr(idEnd + 2, close - idEnd - 2));
    const float x = static_cast<float>(font->MeasureAdvance(Visible(std::string_view(text_).substr(0, at)), size, style));
    const float width = static_cast<float>(font->MeasureAdvance(link.text, size, style));
    // The rect's y is its bottom edge: a box 100 high with a line of 20 puts the link's bottom at
    // box.y + 80.
    link.rect = Rect{box.x + x, box.y + box.height - line, width, line};
    found.push_back(std::move(link));
    at = close + kClose.size();
  }
  return found;
}

int StyledText::FindIntersectingLink(Vector2 screenPoint, const engine::Camera* camera) const {
  const auto* rect = rectTransform();
  if (!rect) return -1;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, screenPoint, camera, local)) return -1;
  const auto found = links();
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Rect& r = found[i].rect;
    // Edges count as inside, so a point on the border between two links goes to the earlier one.
    if (local.x >= r.x && local.x <= r.x + r.width && local.y >= r.y && local.y <= r.y + r.height)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace platform::gui
