#include "ui/UIStyledClickRichText.h"

#include "platform/engine/Debug.h"

namespace ui {

void UIStyledClickRichText::OnPointerClick(platform::gui::PointerEventData& eventData) {
  auto* styled = text.Get();
  if (!styled) return;
  // The link under the click's screen position, without a camera.
  const int index = styled->FindIntersectingLink(eventData.position, nullptr);
  if (index < 0) return;
  platform::engine::Debug::Log(styled->links()[static_cast<std::size_t>(index)].text);
}

}  // namespace ui
