// The start-up progress bar on the root canvas's "UIProgressBar": a slider
// with a title that the scripts drive and that follows boot progress
// (numbered event 6) once initialised, until the component goes. Engine
// component; main thread.
#pragma once

#include <string>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"

namespace ui {

class UIProgressBar : public platform::engine::Component {
 public:
  static constexpr const char* kObjectName = "UIProgressBar";

  platform::engine::ObjectRef<platform::gui::Slider> slider;
  platform::engine::ObjectRef<platform::gui::Text> title;
  // The running fill tween's id, 0 for none.
  int fillTween = 0;

  // The held bar, else the root canvas's child "UIProgressBar", else the
  // first bar among the root canvas's active descendants; none without them.
  static UIProgressBar* Instance();

  // Value 0, then follows event 6 (once, however often called).
  void Init();
  void SetVisible(bool active);
  void OnLoadingProcess(float weight, float percent);
  void SetTitle(const std::string& content);
  void SetProcess(float value);
  void FillProcess(float value, float time = 0.3f);
  void Reset();
  void ClearAnim();

  bool isListening() const { return m_listening; }

 protected:
  void OnDestroy() override;

 private:
  static inline platform::engine::ObjectRef<UIProgressBar> instance;
  bool m_listening = false;
};

}  // namespace ui

FW_TYPE_KEY(ui::UIProgressBar, "UIProgressBar");
