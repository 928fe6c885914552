// A number text and a filled bar that count to a new value, with an optional
// chain of level thresholds ("100,200,300": 250 is 150 of the level of 200).
// The text's tweens join its one kept sequence, so a new count runs after
// what still plays; the bar starts a tween of its own each time. Both run on
// the engine's scaled time. Components on their objects; main thread only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/gui/Graphic.h"

namespace ui {

// The thresholds of a comma-separated text and the walk through them.
struct ThresholdChain {
  // The integer parts; a part that is no integer is skipped, the text logged
  // once per parse.
  static std::vector<int> Parse(const std::string& text);
  // For each threshold t in order: t >= v ends the walk with t as the suffix;
  // else v -= t. No suffix when none takes v.
  static std::optional<int> Walk(const std::vector<int>& thresholds, int& v);
  // Rounded down, saturated to the 32-bit range (NaN gives 0).
  static int Floor(float value);
};

class JumpingNumberTextComponent : public platform::engine::Component {
 public:
  platform::engine::ObjectRef<platform::gui::Text> text;
  platform::engine::Sequence mScoreSequence;
  int mOldScore = 0;
  int newScore = 0;
  std::string m_strSuffix;
  std::vector<std::string> m_szSuffixs;
  float m_dur = 0.5f;
  std::function<void()> m_funCompleteAction;

  void SetNumber(int nNewValue, const std::string& strSuffix, bool bTween, float nDur,
                 std::function<void()> completeAction = nullptr);
  // The text for a value by the display rule.
  std::string Display(int value) const;

 protected:
  void Awake() override;
  void OnDestroy() override { mScoreSequence.Kill(); }

 private:
  std::vector<int> thresholds_;
};

class JumpingProgressBar : public platform::engine::Component {
 public:
  float mOldScore = 0.0f;
  float newScore = 0.0f;
  platform::engine::ObjectRef<platform::gui::Image> progressBar;
  std::vector<std::string> m_szSuffixs;
  float m_dur = 0.8f;
  std::function<void()> m_funCompleteAction;
  std::string m_strMutiMax;

  // Takes the image of its object and makes it filled (the scripts may run it again).
  void Init();
  void SetProgressValue(float value, bool bTween, float nDur);
  void SetProgressMutiValue(float value, const std::string& strMutiMax, bool bTween, float nDur,
                            std::function<void()> completeAction = nullptr);
  // The fill for a value inside the level chain, in [0, 1].
  float MultiFill(float value) const;

 protected:
  void Awake() override { Init(); }

 private:
  void SetFill(float fill);
  std::vector<int> thresholds_;
};

}  // namespace ui
