/*
 * Counts a text or a bar's fill from the last target to a new one, reading values against a chain
 * of level thresholds. Both components parse the chain from text, then at each tween step round
 * the value down and walk the chain to find the level and the part reached within it. The last
 * target is kept as the start of the next count. Completion actions run from a tween's completion,
 * so a change made without a tween does not call them.
 */
#include "ui/JumpingNumberTextComponent.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "framework/text/Log.h"
#include "platform/engine/GameObject.h"

namespace ui {

using platform::engine::Tween;

namespace {
// Keeps empty parts: "1,,2" gives three parts, and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return parts;
}
}  // namespace

std::vector<int> ThresholdChain::Parse(const std::string& text) {
  std::vector<int> out;
  bool bad = false;
  for (const std::string& part : Split(text)) {
    int value = 0;
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    // The whole part must be consumed, so "100a" is refused. So are " 100", since from_chars skips
    // no spaces, and a number too large for int.
    if (error != std::errc() || end != part.data() + part.size() || part.empty()) {
      bad = true;
      continue;
    }
    out.push_back(value);
  }
  if (bad) {
    if (auto* log = fw::Log::Error()) log->Put("Thresholds \"{0}\" hold a part that is not an integer", text);
  }
  return out;
}

std::optional<int> ThresholdChain::Walk(const std::vector<int>& thresholds, int& v) {
  for (int t : thresholds) {
    // A value equal to the threshold still belongs to that level: 100 in "100,200,300" stays 100
    // of 100. With 700 the walk leaves 600, 400, then 100 and returns no suffix, so v changes even
    // then.
    if (t >= v) return t;
    // In 64 bits: a large negative threshold must not wrap the value round.
    const long long rest = static_cast<long long>(v) - t;
    // Here t is below v, so the rest is positive and only the upper limit needs a clamp.
    v = rest > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(rest);
  }
  return std::nullopt;
}

int ThresholdChain::Floor(float value) {
  if (std::isnan(value)) return 0;
  const float down = std::floor(value);
  // The float 2147483648 is one above the largest int, which has no exact float of its own.
  // Casting a value outside the int range is undefined, so both ends are caught first.
  if (down >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (down <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(down);
}

// JumpingNumberTextComponent ------------------------------------------------------

void JumpingNumberTextComponent::Awake() {
  mScoreSequence = Tween::NewSequence();
  // The sequence must outlive its finished tweens, because each later SetNumber appends to it.
  mScoreSequence.SetAutoKill(false);
  mScoreSequence.SetTarget(this);
  text = GetComponent<platform::gui::Text>();
}

std::string JumpingNumberTextComponent::Display(int value) const {
  if (m_strSuffix.empty() || thresholds_.empty()) return std::to_string(value);
  int v = value;
  const std::optional<int> suffix = ThresholdChain::Walk(thresholds_, v);
  // With "100,200,300", 250 shows as "150/200"; past the last level only the rest is shown, so 700
  // shows as "100".
  return suffix ? std::to_string(v) + "/" + std::to_string(*suffix) : std::to_string(v);
}

void JumpingNumberTextComponent::SetNumber(int nNewValue, const std::string& strSuffix, bool bTween, float nDur,
                                           std::function<void()> completeAction) {
  m_dur = nDur;
  m_strSuffix = strSuffix;
  m_funCompleteAction = std::move(completeAction);
  // An empty suffix leaves the earlier thresholds in place; Display checks the suffix first and
  // does not use them.
  if (!strSuffix.empty()) {
    m_szSuffixs = Split(strSuffix);
    thresholds_ = ThresholdChain::Parse(strSuffix);
  }
  newScore = nNewValue;
  if (!bTween) {
    if (platform::gui::Text* shown = text.Get()) shown->SetText(Display(newScore));
    mOldScore = newScore;
    return;
  }
  platform::engine::ObjectRef<JumpingNumberTextComponent> self(this);
  // Copied now, because mOldScore is overwritten below while the tween may still be waiting in the
  // sequence.
  const float from = static_cast<float>(mOldScore);
  platform::engine::Tweener tween = Tween::To(
      this, [from] { return from; },
      [self](float step) {
        // The tween can outlast the component, so each step goes through the reference and does
        // nothing once it is gone.
        JumpingNumberTextComponent* live = self.Get();
        if (!live) return;
        if (platform::gui::Text* shown = live->text.Get()) shown->SetText(live->Display(ThresholdChain::Floor(step)));
      },
      static_cast<float>(newScore), m_dur);
  tween.OnComplete([self] {
    JumpingNumberTextComponent* live = self.Get();
    if (live && live->m_funCompleteAction) live->m_funCompleteAction();
  });
  mScoreSequence.Append(tween);
  // The next count starts from the target, whatever is on screen now.
  mOldScore = newScore;
}

// JumpingProgressBar -------------------------------------------------------------

void JumpingProgressBar::Init() {
  progressBar = GetComponent<platform::gui::Image>();
  if (platform::gui::Image* image = progressBar.Get()) image->type = platform::gui::Image::Type::Filled;
}

void JumpingProgressBar::SetFill(float fill) {
  if (platform::gui::Image* image = progressBar.Get()) image->SetFillAmount(fill);
}

void JumpingProgressBar::SetProgressValue(float value, bool bTween, float nDur) {
  m_dur = nDur;
  newScore = value;
  if (!bTween) {
    SetFill(value);
  } else {
    platform::engine::ObjectRef<JumpingProgressBar> self(this);
    const float from = mOldScore;
    Tween::To(
        this, [from] { return from; },
        [self](float step) {
          // A step above 1 drops one whole bar: counting from 0.8 to 1.3 fills up to 1, then goes
          // on from 0 to 0.3.
          if (JumpingProgressBar* live = self.Get()) live->SetFill(step > 1.0f ? step - 1.0f : step);
        },
        value, m_dur);
  }
  mOldScore = newScore;
}

float JumpingProgressBar::MultiFill(float value) const {
  // Rounding down makes the fill move in whole units of the value.
  int v = ThresholdChain::Floor(value);
  const std::optional<int> suffix = ThresholdChain::Walk(thresholds_, v);
  // Past the last level, or with no thresholds at all, the bar is full.
  if (!suffix) return 1.0f;
  // A level of 0 has nothing to fill.
  if (*suffix == 0) return 0.0f;
  // For 250 in "100,200,300" this is 150 / 200, a fill of 0.75. A negative value under a positive
  // threshold falls below 0 and shows an empty bar.
  const float fill = static_cast<float>(v) / static_cast<float>(*suffix);
  if (!(fill > 0.0f)) return 0.0f;
  return fill < 1.0f ? fill : 1.0f;
}

void JumpingProgressBar::SetProgressMutiValue(float value, const std::string& strMutiMax, bool bTween, float nDur,
                                              std::function<void()> completeAction) {
  m_strMutiMax = strMutiMax;
  m_dur = nDur;
  newScore = value;
  m_szSuffixs = Split(strMutiMax);
  // Must be set before either branch below, since MultiFill reads it.
  thresholds_ = ThresholdChain::Parse(strMutiMax);
  m_funCompleteAction = std::move(completeAction);
  if (!bTween) {
    SetFill(MultiFill(value));
  } else {
    platform::engine::ObjectRef<JumpingProgressBar> self(this);
    const float from = mOldScore;
    Tween::To(
        this, [from] { return from; },
        [self](float step) {
          JumpingProgressBar* live = self.Get();
          if (!live) return;
          live->SetFill(live->MultiFill(step));
          // The second walk serves only the log line and is skipped when debug logging is off.
          if (auto* log = fw::Log::Debug()) {
            int v = ThresholdChain::Floor(step);
            const std::optional<int> suffix = ThresholdChain::Walk(live->thresholds_, v);
            log->Put("JumpingProgressBar {0}.{1}  {2}", v, suffix ? std::to_string(*suffix) : std::string(),
                     live->m_strMutiMax);
          }
        },
        value, m_dur)
        .OnComplete([self] {
          JumpingProgressBar* live = self.Get();
          if (live && live->m_funCompleteAction) live->m_funCompleteAction();
        });
  }
  mOldScore = newScore;
}

}  // namespace ui
