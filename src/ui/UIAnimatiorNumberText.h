// Shows an integer on its object's text and counts from the last settled
// number to a new one over a duration of scaled game time. A component on
// its object; main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"

namespace ui {

class UIAnimatiorNumberText : public platform::engine::Component {
 public:
  float m_fDuration = 1.0f;
  int m_nCurAudioStep = -1;
  int m_nLastNumber = 0;
  int m_nToNumber = 0;
  float m_fLastDeltaTime = -1.0f;
  bool m_bRunning = false;
  platform::engine::ObjectRef<platform::gui::Text> m_text;
  std::string m_stringBuilder;
  // Kept for the scripts; the widget plays nothing.
  std::shared_ptr<platform::engine::AudioClip> m_audioClip;

  // A negative duration means m_fDuration; the first call, or one under a
  // thousandth of a second, shows the number at once.
  void SetNumber(int nNumber, float fDuration = -1.0f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Show(int value);
  void Settle(int value);
};

}  // namespace ui
