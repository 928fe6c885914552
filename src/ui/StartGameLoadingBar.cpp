#include "ui/StartGameLoadingBar.h"

#include "framework/events/EventManager.h"

namespace ui {
namespace {
constexpr int kLoadingProgressEvent = 6;
}  // namespace

StartGameLoadingBar& StartGameLoadingBar::Instance() {
  static StartGameLoadingBar instance;
  return instance;
}

void StartGameLoadingBar::ShowResourceLoadingBG(bool bShow) {
  // Showing twice must not make the handler run twice.
  if (bShow == m_isShown) return;
  m_isShown = bShow;
  const fw::EventHandler<float, float> handler(this, &StartGameLoadingBar::OnProgress);
  if (bShow) {
    fw::EventManager::AddListener(kLoadingProgressEvent, handler);
  } else {
    fw::EventManager::RemoveListener(kLoadingProgressEvent, handler);
  }
}

// The bar only moves forward: a late, smaller report must not pull it back.
void StartGameLoadingBar::OnProgress(float /*weight*/, float fraction) {
  if (m_isShown && fraction > m_fillAmount) m_fillAmount = fraction;
}

}  // namespace ui
