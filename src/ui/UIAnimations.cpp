/*
 * Drives four widget effects, a blink, a punch, a spin and a counting number, each through a
 * single tween that Play replaces and Stop kills. The playing flag, not the tween, is what the
 * enable and disable handlers consult, so it must stay set across a pause. Tween callbacks hold an
 * ObjectRef to the component and check it on every call. Finite runs clear the flag on completion;
 * the blink is the one effect that raises no completion event.
 */
#include "ui/UIAnimations.h"

#include <cmath>

#include "framework/text/Format.h"

namespace ui {

using platform::engine::AnimationCurve;
using platform::engine::Color;
using platform::engine::LoopType;
using platform::engine::ObjectRef;
using platform::engine::Quaternion;
using platform::engine::Tween;
using platform::engine::Vector3;

AnimationCurve LinearCurve() {
  AnimationCurve curve;
  curve.keys = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
  return curve;
}

// UIBlinkAnimation -----------------------------------------------------------------

void UIBlinkAnimation::Awake() {
  image = GetComponent<platform::gui::Image>();
  if (auto* img = image.Get()) originColor = img->color();
}

void UIBlinkAnimation::Play() {
  sequence.Kill();
  playing = true;
  auto* img = image.Get();
  if (!img) return;
  // Starts from the captured colour at maxAlpha, matching the value the timeline gives at u = 0,
  // so no jump shows on the first step.
  img->SetColor(Color{originColor.r, originColor.g, originColor.b, maxAlpha});
  ObjectRef<UIBlinkAnimation> self(this);
  // u runs over the whole timeline: down to minAlpha in its first half, back in its second.
  sequence = Tween::To(
      this, [] { return 0.0f; },
      [self](float u) {
        UIBlinkAnimation* blink = self.Get();
        auto* target = blink ? blink->image.Get() : nullptr;
        if (!target) return;
        // With maxAlpha 1 and minAlpha 0, u = 0.25 gives 0.5, u = 0.5 gives 0 and u = 0.75 gives
        // 0.5 again. The ease curve acts on u, so it shapes the whole down-and-up run rather than
        // each half.
        const float a = u < 0.5f ? blink->maxAlpha + (blink->minAlpha - blink->maxAlpha) * (u / 0.5f)
                                 : blink->minAlpha + (blink->maxAlpha - blink->minAlpha) * ((u - 0.5f) / 0.5f);
        // Reads the current colour back and replaces only alpha, so a tint applied by other code
        // during the blink survives until Stop.
        Color colour = target->color();
        colour.a = a;
        target->SetColor(colour);
      },
      1.0f, duration);
  sequence.SetEase(curve);
  sequence.OnComplete([self] {
    if (auto* blink = self.Get()) blink->playing = false;
  });
  // An endless loop never completes, so playing stays true until Stop.
  if (loop) sequence.SetLoops(-1, LoopType::Yoyo);
}

void UIBlinkAnimation::Stop() {
  sequence.Kill();
  playing = false;
  // Puts back the colour captured in Awake, its own alpha included, which may differ from
  // maxAlpha.
  if (auto* img = image.Get()) img->SetColor(originColor);
}

void UIBlinkAnimation::OnEnable() {
  // defaultBlink takes precedence over resuming: each enable starts the blink anew, even when a
  // paused one exists.
  if (defaultBlink) {
    Play();
    return;
  }
  if (autoPauseAnim && playing && sequence.IsActive() && !sequence.IsPlaying()) sequence.Play();
}

void UIBlinkAnimation::OnDisable() {
  if (autoPauseAnim && playing) sequence.Pause();
}

// UIPunchAnimation -----------------------------------------------------------------

void UIPunchAnimation::Play() {
  tween.Kill();
  playing = true;
  // A killed punch may leave the scale part way. Resetting it first keeps repeated calls from
  // building each punch on the offset of the last.
  transform().localScale = originLocalScale;
  ObjectRef<UIPunchAnimation> self(this);
  tween = Tween::Punch(
      this, [self] { return self.Get() ? self.Get()->transform().localScale : Vector3{1, 1, 1}; },
      [self](Vector3 scale) {
        if (auto* punch = self.Get()) punch->transform().localScale = scale;
      },
      punchScale, duration, vibrato, elasticity);
  // Looping runs return before the completion handler is attached, so OnAnimComplete is raised for
  // finite punches only.
  if (loop) {
    tween.SetLoops(-1);
    return;
  }
  tween.OnComplete([self] {
    auto* punch = self.Get();
    if (!punch) return;
    punch->playing = false;
    punch->OnAnimComplete.Invoke();
  });
}

void UIPunchAnimation::Stop() {
  tween.Kill();
  playing = false;
}

void UIPunchAnimation::OnEnable() {
  if (autoPauseAnim && playing && tween.IsActive() && !tween.IsPlaying()) tween.Play();
}

void UIPunchAnimation::OnDisable() {
  if (autoPauseAnim && playing) tween.Pause();
}

// UIRotateAnimation ----------------------------------------------------------------

void UIRotateAnimation::Awake() { transform().localRotation = Quaternion::identity(); }

void UIRotateAnimation::Play() {
  tween.Kill();
  playing = true;
  tween = Tween::RotateBy(gameObject(), rotation, duration);
  tween.SetEase(curve);
  ObjectRef<UIRotateAnimation> self(this);
  if (loop) {
    tween.SetLoops(-1);
    return;
  }
  tween.OnComplete([self] {
    auto* rotate = self.Get();
    if (!rotate) return;
    rotate->playing = false;
    rotate->OnAnimComplete.Invoke();
  });
}

void UIRotateAnimation::Stop() {
  tween.Kill();
  playing = false;
}

void UIRotateAnimation::OnEnable() {
  // OnDisable has killed the tween and reset the rotation, so there is nothing to resume; playing,
  // still set, is what tells this handler to start over.
  if (defaultRotate || (autoPauseAnim && playing)) Play();
}

void UIRotateAnimation::OnDisable() {
  if (!autoPauseAnim || !playing) return;
  // Restarted, not resumed, at the next enable: `playing` stays set.
  tween.Kill();
  transform().localRotation = Quaternion::identity();
}

// UINumberScrollAnimation ----------------------------------------------------------

void UINumberScrollAnimation::Show(float value, bool rounded) {
  auto* label = text.Get();
  if (!label) return;
  // Floor goes towards the lower number, not towards zero: 2.7 shows as 2 and -2.5 as -3.
  label->SetText(fw::ShortestFloat(rounded ? std::floor(value) : value));
}

void UINumberScrollAnimation::Play(float startValue, float endValue) {
  tween.Kill();
  const float d = std::abs(std::abs(startValue) - std::abs(endValue));
  if (d < precision) return;
  // With the default delta of 10, going from 100 to 105 gives d = 5 and shows 105 at once without
  // a tween, while 0 to 50 counts.
  if (d < delta) {
    Show(endValue, true);
    return;
  }
  // Remembered so that OnDisable can show the final number when it cuts the count short.
  tmpEndValue = endValue;
  playing = true;
  ObjectRef<UINumberScrollAnimation> self(this);
  tween = Tween::To(
      this, [startValue] { return startValue; },
      [self](float value) {
        if (auto* scroll = self.Get()) scroll->Show(value, true);
      },
      endValue, duration);
  tween.SetEase(curve);
  tween.OnComplete([self] {
    auto* scroll = self.Get();
    if (!scroll) return;
    scroll->playing = false;
    scroll->OnAnimComplete.Invoke();
  });
}

void UINumberScrollAnimation::Stop() {
  tween.Kill();
  playing = false;
}

void UINumberScrollAnimation::OnDisable() {
  // Unlike the other effects, a count is finished here rather than paused: the text jumps to its
  // end value and OnAnimComplete is not raised.
  if (!autoEndAnim || !playing) return;
  tween.Kill();
  playing = false;
  Show(tmpEndValue, false);
}

}  // namespace ui
