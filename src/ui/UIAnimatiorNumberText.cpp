/*
 * Counts in Update by working out the number from the elapsed time rather than adding steps, so
 * frame rate does not affect the result. SetNumber either settles at once or records a target and
 * start time; Update then shows intermediate values until the duration has passed and settles on
 * the exact target.
 */
#include "ui/UIAnimatiorNumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Time.h"

namespace ui {

using platform::engine::Time;

void UIAnimatiorNumberText::Awake() {
  m_text = GetComponent<platform::gui::Text>();
  m_stringBuilder.reserve(10);
}

void UIAnimatiorNumberText::Show(int value) {
  m_stringBuilder.clear();
  m_stringBuilder += std::to_string(value);
  if (platform::gui::Text* text = m_text.Get()) text->SetText(m_stringBuilder);
}

void UIAnimatiorNumberText::Settle(int value) {
  Show(value);
  m_nLastNumber = value;
}

void UIAnimatiorNumberText::SetNumber(int nNumber, float fDuration) {
  const float d = fDuration < 0.0f ? m_fDuration : fDuration;
  // m_fLastDeltaTime holds the time of the latest call, not a frame delta; its negative initial
  // value marks that no number has been set yet.
  if (m_fLastDeltaTime < 0.0f || std::abs(d) < 0.001f) {
    m_bRunning = false;
    Settle(nNumber);
  } else {
    m_bRunning = true;
    if (d > 0.0f) m_fDuration = d;
    m_nToNumber = nNumber;
  }
  m_fLastDeltaTime = Time::time();
}

void UIAnimatiorNumberText::Update() {
  if (!m_bRunning) return;
  const float elapsed = Time::time() - m_fLastDeltaTime;
  // A duration of 0 (set while counting) has no way through: the target.
  if (!(m_fDuration > 0.0f) || elapsed > m_fDuration) {
    m_bRunning = false;
    m_nCurAudioStep = -1;
    Settle(m_nToNumber);
    return;
  }
  // From 10 to 20 over 1 second, 0.37 seconds in gives trunc(3.7) = 3, so 13 shows; from 20 to 10
  // it gives 17. Subtracting in double keeps far-apart integers from overflowing.
  const double shown = static_cast<double>(m_nLastNumber) +
                       std::trunc(static_cast<double>(elapsed) / m_fDuration *
                                  (static_cast<double>(m_nToNumber) - m_nLastNumber));
  // Within the two numbers, so inside the integer range.
  Show(static_cast<int>(std::clamp(shown, static_cast<double>(std::numeric_limits<int>::min()),
                                   static_cast<double>(std::numeric_limits<int>::max()))));
}

}  // namespace ui
