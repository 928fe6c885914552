// The process-wide start loading bar: the fill image and text of the loading
// background "UIBg" under the root canvas. While the background is shown it
// follows boot progress (numbered event 6), tweening the fill forward only.
// Objects are held weakly and looked up again once gone, so a root canvas
// made anew (the soft restart's) is found; without one nothing changes.
// Main thread.
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"

namespace ui {

class StartGameLoadingBar {
 public:
  static constexpr const char* kBackgroundName = "UIBg";
  static constexpr const char* kFillPath = "Item1/LoadingProcessBar";
  static constexpr const char* kTextPath = "Item1/Text";
  static constexpr float kFillSeconds = 0.3f;

  static StartGameLoadingBar& Instance();

  void Init() {}
  void SetLoadText(const std::string& strText);
  // Sets the fill at once, whatever its tween.
  void SetResourceLoadingProcess(float fProcess);
  // Shows or hides the background (a hide while the fill moves waits for its
  // end) and starts or stops following event 6, listening once however often shown.
  void ShowResourceLoadingBG(bool bShow);
  // The background itself for an empty path, else its child at `path`.
  void ShowLoadingBGElem(const std::string& path, bool show);
  // Event 6: the fill tweens up to `percent`, never down.
  void SetFinishPercent(float fWeight, float percent);

  bool isShown() const { return m_bShowLoadingBG; }
  bool isFilling() const { return m_bFilling; }
  bool isListening() const { return m_listening; }

 private:
  StartGameLoadingBar() = default;
  platform::engine::GameObject* Background();
  platform::gui::Image* Fill();
  platform::gui::Text* LoadText();

  platform::engine::ObjectRef<platform::gui::Image> m_JumpingProgress;
  platform::engine::ObjectRef<platform::gui::Text> m_LoadText;
  platform::engine::ObjectRef<platform::engine::GameObject> m_BG;
  bool m_bShowLoadingBG = false;
  bool m_bFilling = false;
  bool m_listening = false;
};

}  // namespace ui
