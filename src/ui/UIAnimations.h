// Small tween-driven widget animations: a blinking image alpha, a punched
// scale, a relative rotation and a counting number text. Each keeps one tween
// bound to itself (killed with it, without callbacks); with autoPauseAnim a
// playing animation pauses while its object is disabled and resumes after,
// except the rotation, which restarts. Tweens run on the engine's scaled
// time. Components on their objects; main thread only.
#pragma once

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/gui/Graphic.h"
#include "ui/ScriptEvent.h"

namespace ui {

// Linear from (0, 0) to (1, 1).
platform::engine::AnimationCurve LinearCurve();

class UIBlinkAnimation : public platform::engine::Component {
 public:
  bool autoPauseAnim = true;
  float duration = 2.0f;
  platform::engine::AnimationCurve curve = LinearCurve();
  float minAlpha = 0.0f;
  float maxAlpha = 1.0f;
  bool loop = false;
  bool defaultBlink = false;
  bool playing = false;
  platform::engine::ObjectRef<platform::gui::Image> image;
  platform::engine::Color originColor;
  // The fade down and back up as one timeline (a yoyo of it plays it back).
  platform::engine::Tweener sequence;

  void Play();
  void Stop();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { sequence.Kill(); }
};

class UIPunchAnimation : public platform::engine::Component {
 public:
  bool autoPauseAnim = true;
  float duration = 0.2f;
  platform::engine::Vector3 punchScale{0.3f, 0.3f, 0.0f};
  int vibrato = 1;
  float elasticity = 0.0f;
  bool loop = false;
  ScriptEvent<> OnAnimComplete;
  platform::engine::Vector3 originLocalScale{1, 1, 1};
  platform::engine::Tweener tween;
  bool playing = false;

  void Play();
  void Stop();

 protected:
  void Awake() override { originLocalScale = transform().localScale; }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { tween.Kill(); }
};

class UIRotateAnimation : public platform::engine::Component {
 public:
  bool autoPauseAnim = true;
  float duration = 1.0f;
  platform::engine::Vector3 rotation{0, 0, -360};
  platform::engine::AnimationCurve curve = LinearCurve();
  bool loop = false;
  bool defaultRotate = false;
  ScriptEvent<> OnAnimComplete;
  platform::engine::Tweener tween;
  bool playing = false;

  void Play();
  void Stop();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override { tween.Kill(); }
};

class UINumberScrollAnimation : public platform::engine::Component {
 public:
  bool autoEndAnim = true;
  float duration = 1.0f;
  platform::engine::AnimationCurve curve = LinearCurve();
  float precision = 0.0001f;
  float delta = 10.0f;
  ScriptEvent<> OnAnimComplete;
  float tmpEndValue = 0.0f;
  platform::engine::ObjectRef<platform::gui::Text> text;
  platform::engine::Tweener tween;
  bool playing = false;

  // Magnitudes compared: Play(5, -5) does nothing.
  void Play(float startValue, float endValue);
  void Stop();

 protected:
  void Awake() override { text = GetComponent<platform::gui::Text>(); }
  void OnDisable() override;
  void OnDestroy() override { tween.Kill(); }

 private:
  void Show(float value, bool rounded);
};

}  // namespace ui
