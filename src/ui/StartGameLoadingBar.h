// The process-wide start loading bar: the fill of its bar and its text, and,
// while its background is shown, a listener of boot progress (numbered event 6)
// that moves the fill up to the reported fraction. This build draws nothing;
// the bar keeps its state for whoever presents it. Main thread.
#pragma once

#include <string>

namespace ui {

class StartGameLoadingBar {
 public:
  static StartGameLoadingBar& Instance();

  // Shows or hides the background and starts or stops following event 6.
  void ShowResourceLoadingBG(bool bShow);
  void SetResourceLoadingProcess(float fProcess) { m_fillAmount = fProcess; }
  void SetLoadText(const std::string& strText) { m_text = strText; }

  float fillAmount() const { return m_fillAmount; }
  const std::string& text() const { return m_text; }
  bool isShown() const { return m_isShown; }

 private:
  StartGameLoadingBar() = default;
  void OnProgress(float weight, float fraction);

  float m_fillAmount = 0.0f;
  std::string m_text;
  bool m_isShown = false;
};

}  // namespace ui
