/*
 * Builds the text by which an animator and a video player report their state, adding optional
 * parts only when they apply.
 */
#include "platform/gui/Animator.h"

#include "platform/engine/ShortestNumber.h"

namespace platform::gui {

std::string Animator::ReportState() const {
  // Indexed by UpdateMode's number, so the order must follow the enum.
  static constexpr const char* kModes[] = {"normal", "physics", "unscaled"};
  std::string out = "controller=" + (runtimeAnimatorController ? runtimeAnimatorController->name() : std::string("none"));
  out += std::string(" update=") + kModes[static_cast<int>(updateMode)];
  if (speed != 1.0f) out += " speed=" + engine::ShortestNumber(speed);
  // The set is ordered, so triggers print by name, not in firing order.
  for (const std::string& trigger : triggers_) out += " trigger=" + trigger;
  return out;
}

std::string VideoPlayer::ReportState() const {
  std::string out = "url=\"" + url + "\"";
  if (targetTexture) out += " target=" + std::to_string(targetTexture->width()) + "x" + std::to_string(targetTexture->height());
  if (playing_) out += " playing";
  if (isLooping) out += " loop";
  return out;
}

}  // namespace platform::gui
