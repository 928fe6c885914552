/*
 * Runs the state and value logic of the widgets. Pointer and selection events set flags on a
 * selectable, which then works out one state from them and shows it if it differs from the last.
 * Toggle, slider, scrollbar, dropdown and input field each funnel their setters into a private
 * Set, which stores the new value before raising the change event, so a listener that reads the
 * widget sees the new value. Visuals are pushed to other objects through references that may be
 * empty, hence the test before each use.
 */
#include "platform/gui/Widgets.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/gui/Animator.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/TreeDump.h"

namespace platform::gui {

using engine::GameObject;
using engine::ShortestNumber;

namespace {

// Cut to `limit` UTF-8 code points (0: no limit), never inside one.
std::string CutToCodePoints(std::string text, int limit) {
  if (limit <= 0) return text;
  int points = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Bytes of the form 10xxxxxx continue a code point and are not counted. The cut falls on the
    // first byte of the point after the limit: with limit 2, an "a", a two-byte letter and a "b"
    // are cut at byte 3.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (points == limit) {
      text.resize(i);
      break;
    }
    ++points;
  }
  return text;
}

std::string SelectableState(const Selectable& s) { return s.interactable() ? "" : "not-interactable"; }

std::string Join(std::string a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

}  // namespace

// Climbs from this object to the root and asks the enabled canvas groups on the way. The first
// group that forbids use decides for false; the first that ignores its parents ends the climb with
// true.
bool Selectable::IsInteractable() const {
  if (!interactable_ || !isActiveAndEnabled()) return false;
  for (const GameObject* at = gameObject(); at; at = at->parent()) {
    std::vector<CanvasGroup*> groups;
    at->GetComponents<CanvasGroup>(groups);
    for (CanvasGroup* group : groups) {
      if (!group->enabled()) continue;
      // Tested before ignoreParentGroups, so a group that ignores its parents can still forbid by
      // its own flag.
      if (!group->interactable) return false;
      if (group->ignoreParentGroups) return true;
    }
  }
  return true;
}

void Selectable::SetInteractable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // A selectable that may no longer be used gives up the selection.
  if (!value) {
    EventSystem* system = EventSystem::current();
    // The flag is already false here, so if the deselection leads back into OnDeselect, that
    // evaluates to Disabled, and the call below finds nothing left to change.
    if (system && system->currentSelectedGameObject() == gameObject()) system->SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransition();
}

Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  // The hover flag is not consulted, so a press dragged off the widget stays Pressed until the
  // button is released.
  if (pointerDown_) return SelectionState::Pressed;
  if (selected_) return SelectionState::Selected;
  if (pointerInside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition() {
  // An inactive widget shows no transitions; its flags may still change, and OnEnable evaluates
  // them afresh.
  if (!isActiveAndEnabled()) return;
  const SelectionState state = currentSelectionState();
  // While shown_ is false the transition runs even if the state equals the last one, so the first
  // evaluation after enabling is always shown.
  if (shown_ && state == lastState_) return;
  shown_ = true;
  // Stored before the transition runs, so a nested evaluation that arrives at the same state
  // returns at once.
  lastState_ = state;
  DoStateTransition(state, false);
}

// Shows one state by the chosen transition kind. The caller has already filtered out unchanged
// states, so this applies whatever it is given.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
  (void)instant;
  switch (transition) {
    case Transition::None: return;
    case Transition::ColorTint: {
      const Color* pick = &colors.normalColor;
      switch (state) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted: pick = &colors.highlightedColor; break;
        case SelectionState::Pressed: pick = &colors.pressedColor; break;
        case SelectionState::Selected: pick = &colors.selectedColor; break;
        case SelectionState::Disabled: pick = &colors.disabledColor; break;
      }
      const float m = colors.colorMultiplier;
      // The multiplier scales alpha too, and nothing is clamped: the default disabled alpha of
      // 0.5019608 with a multiplier of 2 gives about 1.004.
      tint_ = {pick->r * m, pick->g * m, pick->b * m, pick->a * m};
      return;
    }
    case Transition::SpriteSwap: {
      // A state whose sprite is unset yields null, the same as Normal, and so falls back to the
      // image's own sprite.
      switch (state) {
        case SelectionState::Normal: swapped_ = nullptr; break;
        case SelectionState::Highlighted: swapped_ = spriteState.highlightedSprite; break;
        case SelectionState::Pressed: swapped_ = spriteState.pressedSprite; break;
        case SelectionState::Selected: swapped_ = spriteState.selectedSprite; break;
        case SelectionState::Disabled: swapped_ = spriteState.disabledSprite; break;
      }
      // A target that is not an Image fails the cast; the choice is then only readable through
      // transitionSprite.
      if (auto* image = dynamic_cast<Image*>(targetGraphic.Get())) image->overrideSprite = swapped_;
      return;
    }
    case Transition::Animation: {
      Animator* animator = GetComponent<Animator>();
      if (!animator || !animator->isActiveAndEnabled()) return;
      const AnimationTriggers& t = animationTriggers;
      // All five are reset first, so that a trigger set for an earlier state and not yet consumed
      // does not remain beside the new one.
      for (const std::string* name : {&t.normalTrigger, &t.highlightedTrigger, &t.pressedTrigger, &t.selectedTrigger,
                                      &t.disabledTrigger})
        animator->ResetTrigger(*name);
      const std::string* pick = &t.normalTrigger;
      switch (state) {
        case SelectionState::Normal: break;
        case SelectionState::Highlighted: pick = &t.highlightedTrigger; break;
        case SelectionState::Pressed: pick = &t.pressedTrigger; break;
        case SelectionState::Selected: pick = &t.selectedTrigger; break;
        case SelectionState::Disabled: pick = &t.disabledTrigger; break;
      }
      animator->SetTrigger(*pick);
      return;
    }
  }
}

void Selectable::OnEnable() {
  // Forces the current state to be shown again, whatever was shown before the widget was disabled.
  shown_ = false;
  EvaluateAndTransition();
}

// Drops the pointer flags, because the matching release or exit may not arrive while disabled; a
// flag left set would show a press or hover that is over. The selection flag is left to OnSelect
// and OnDeselect.
void Selectable::OnDisable() {
  pointerDown_ = false;
  pointerInside_ = false;
  shown_ = false;
  if (transition == Transition::SpriteSwap) {
    swapped_ = nullptr;
    if (auto* image = dynamic_cast<Image*>(targetGraphic.Get())) image->overrideSprite = nullptr;
  }
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  // Down first, so that the selection it makes shows as the press.
  pointerDown_ = true;
  // The press is recorded even when the widget cannot be used. It then shows as Disabled, and
  // turns to Pressed if the widget becomes interactable while the button is held.
  if (IsInteractable()) {
    if (EventSystem* system = EventSystem::current()) system->SetSelectedGameObject(gameObject());
  }
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  // Releasing another button does not end the press.
  if (eventData.button != 0) return;
  pointerDown_ = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData& eventData) {
  (void)eventData;
  pointerInside_ = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData& eventData) {
  (void)eventData;
  pointerInside_ = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect() {
  selected_ = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect() {
  selected_ = false;
  EvaluateAndTransition();
}

std::string Selectable::ReportState() const { return SelectableState(*this); }

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnSubmit() {
  if (IsInteractable()) onClick.Invoke();
}

std::string Button::ReportState() const {
  return Join(SelectableState(*this), "listeners=" + std::to_string(onClick.GetListenerCount()));
}

void Toggle::SetIsOn(bool value) { Set(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Set(value, false); }

// Every change of the toggle by its own setters, click or submit comes through here: first the
// group's veto, then the new state, then the other members, and this toggle's event last.
void Toggle::Set(bool value, bool notify) {
  if (isOn_ == value) return;
  ToggleGroup* joined = group_.Get();
  // A group that may not be left empty keeps its last "on" member on.
  if (!value && joined && joined->isActiveAndEnabled() && !joined->allowSwitchOff) {
    const auto on = joined->ActiveToggles();
    // With A the only member on, turning A off changes nothing and raises nothing; turning B on is
    // the way to get A off.
    if (on.size() == 1 && on.front() == this) return;
  }
  isOn_ = value;
  // The graphic is shown and hidden by its alpha alone; its red, green and blue are kept.
  if (Graphic* shown = graphic.Get()) shown->SetColor({shown->color().r, shown->color().g, shown->color().b, value ? 1.0f : 0.0f});
  // The others go off before this toggle's own event: switching from A to B raises A's false, then
  // B's true.
  if (value && joined) joined->NotifyToggleOn(*this, notify);
  if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
  ToggleGroup* old = group_.Get();
  if (old == group) return;
  // Leaving also sweeps out references whose toggle is gone, so the list does not collect dead
  // members.
  if (old) std::erase_if(old->toggles_, [this](const engine::ObjectRef<Toggle>& t) { return t.Get() == this || !t.Get(); });
  group_ = group;
  if (!group) return;
  // Asked before joining; afterwards a toggle that is on would find itself and be switched off for
  // no reason.
  const bool anotherOn = group->AnyTogglesOn();
  group->toggles_.emplace_back(this);
  // This toggle and another are both on now, so the veto in Set, which needs exactly one, does not
  // stop it.
  if (isOn_ && anotherOn) Set(false, true);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  SetIsOn(!isOn_);
}

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

std::string Toggle::ReportState() const {
  std::string out = Join(SelectableState(*this), std::string("on=") + (isOn_ ? "true" : "false"));
  if (ToggleGroup* joined = group_.Get()) out += " group=" + joined->name();
  return out;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
  std::vector<Toggle*> out;
  for (const auto& held : toggles_) {
    Toggle* toggle = held.Get();
    if (toggle && toggle->isOn()) out.push_back(toggle);
  }
  return out;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool sendCallback) {
  // Walks a copy, because a listener may make a toggle join or leave the group, which would
  // invalidate iterators into toggles_.
  for (const auto& held : std::vector<engine::ObjectRef<Toggle>>(toggles_)) {
    Toggle* toggle = held.Get();
    if (!toggle || toggle == &on || !toggle->isOn()) continue;
    // Off without the group's veto: another member is on now.
    toggle->isOn_ = false;
    if (sendCallback) toggle->onValueChanged.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
  const bool allowed = allowSwitchOff;
  // Lifted for the loop, or Set would refuse to turn off the last member that is on; the earlier
  // setting is put back afterwards.
  allowSwitchOff = true;
  for (Toggle* toggle : ActiveToggles()) toggle->Set(false, sendCallback);
  allowSwitchOff = allowed;
}

std::string ToggleGroup::ReportState() const {
  // Counts only live members, since references to toggles that are gone can stay in the list for a
  // while.
  std::string out = "members=" + std::to_string(std::count_if(toggles_.begin(), toggles_.end(), [](const auto& t) { return t.Get() != nullptr; }));
  if (allowSwitchOff) out += " switch-off";
  return out;
}

void Slider::SetMinValue(float value) {
  minValue_ = value;
  // Brings the value into the new range and raises the event if it moved: in 0..10 with value 3, a
  // minimum of 5 makes it 5.
  Set(value_, true);
  // Needed even when the value stays, since Set then returns early although the value's place in
  // the range has shifted: 5 is at 0.5 of 0..10 but at 0.25 of 0..20.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  maxValue_ = value;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
  wholeNumbers_ = value;
  Set(value_, true);
  UpdateVisuals();
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: 8 in a range from 10 to 0 gives -2
  // / -10 = 0.2.
  if (maxValue_ == minValue_) return 0.0f;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(minValue_ + (maxValue_ - minValue_) * value); }

void Slider::Set(float value, bool notify) {
  // The ends may be given in reverse, while std::clamp requires its low bound not to exceed its
  // high one.
  const float low = std::min(minValue_, maxValue_);
  const float high = std::max(minValue_, maxValue_);
  float clamped = std::clamp(value, low, high);
  if (wholeNumbers_) clamped = std::round(clamped);
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

// Writes the value into the anchors of the fill and the handle, as fractions of their parents. The
// direction and both references are plain fields, so a change to one shows only when this next
// runs.
void Slider::UpdateVisuals() {
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  const float n = normalizedValue();
  // At 0.25 the fill spans 0 to 0.25 of the axis, or 0.75 to 1 when reversed; across the axis it
  // keeps the full 0 to 1.
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 min(0, 0), max(1, 1);
    if (axis == 0) {
      (reversed ? min.x : max.x) = reversed ? 1.0f - n : n;
    } else {
      (reversed ? min.y : max.y) = reversed ? 1.0f - n : n;
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 min(0, 0), max(1, 1);
    const float at = reversed ? 1.0f - n : n;
    if (axis == 0) {
      // Both anchors meet at one point on the axis, so the handle moves with the value without
      // being stretched along it.
      min.x = max.x = at;
    } else {
      min.y = max.y = at;
    }
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
  }
}

std::string Slider::ReportState() const {
  return Join(SelectableState(*this), "value=" + ShortestNumber(value_) + " range=" + ShortestNumber(minValue_) + ".." +
                                          ShortestNumber(maxValue_) + (wholeNumbers_ ? " whole" : ""));
}

void Scrollbar::SetValue(float value) { Set(value, true); }
void Scrollbar::SetValueWithoutNotify(float value) { Set(value, false); }

// Changes only the handle's length, not the value, so no event is raised.
void Scrollbar::SetSize(float value) {
  size_ = std::clamp(value, 0.0f, 1.0f);
  UpdateVisuals();
}

void Scrollbar::Set(float value, bool notify) {
  float clamped = std::clamp(value, 0.0f, 1.0f);
  // Five steps leave four gaps: 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. A single step would
  // divide by zero, so it counts as continuous.
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    clamped = std::round(clamped * steps) / steps;
  }
  if (clamped == value_) return;
  value_ = clamped;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(value_);
}

void Scrollbar::UpdateVisuals() {
  RectTransform* handle = handleRect.Get();
  if (!handle) return;
  const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
  const int axis = direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
  // The handle travels only the room it does not fill. With size 0.2, value 0.5 starts it at 0.4;
  // reversed, value 0.25 starts it at 0.75 * 0.8 = 0.6.
  const float start = reversed ? (1.0f - value_) * (1.0f - size_) : value_ * (1.0f - size_);
  Vector2 min(0, 0), max(1, 1);
  if (axis == 0) {
    min.x = start;
    max.x = start + size_;
  } else {
    min.y = start;
    max.y = start + size_;
  }
  handle->SetAnchorMin(min);
  handle->SetAnchorMax(max);
}

std::string Scrollbar::ReportState() const {
  return Join(SelectableState(*this), "value=" + ShortestNumber(value_) + " size=" + ShortestNumber(size_));
}

void Dropdown::SetValue(int value) { Set(value, true); }
void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

void Dropdown::Set(int value, bool notify) {
  const int last = static_cast<int>(options.size()) - 1;
  // Without options the index is 0, since clamping to an upper bound of -1 would break
  // std::clamp's precondition.
  value = last < 0 ? 0 : std::clamp(value, 0, last);
  if (value == value_) {
    // The same index may now stand for another text or sprite, as options is open to direct edits,
    // so the caption is refreshed without an event.
    RefreshShownValue();
    return;
  }
  value_ = value;
  RefreshShownValue();
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) options.push_back({text, nullptr});
  // The index does not move, but an empty dropdown at 0 now has a first option to show.
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  // Goes back to the first index without raising onValueChanged.
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  // The index can lie past the end after options was shortened directly; the caption is then
  // blanked rather than read out of bounds.
  const OptionData* shown = value_ >= 0 && value_ < static_cast<int>(options.size()) ? &options[static_cast<size_t>(value_)] : nullptr;
  if (Text* caption = captionText.Get()) caption->SetText(shown ? shown->text : std::string());
  if (Image* image = captionImage.Get()) image->SetSprite(shown ? shown->image : nullptr);
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0 || !IsInteractable()) return;
  expanded_ ? Hide() : Show();
}

std::string Dropdown::ReportState() const {
  std::string out = Join(SelectableState(*this), "value=" + std::to_string(value_) + " options=" + std::to_string(options.size()));
  if (expanded_) out += " expanded";
  return out;
}

void InputField::SetText(std::string value) { Set(std::move(value), true); }
void InputField::SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }

void InputField::Set(std::string value, bool notify) {
  // Cut before the comparison: with limit 3 and text "abc", setting "abcd" is no change and raises
  // nothing. A new limit takes effect at the next set.
  value = CutToCodePoints(std::move(value), characterLimit);
  if (value == text_) return;
  text_ = std::move(value);
  // A virtual call, by which StyledInputField updates its own text component as well.
  ShowText();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::ShowText() {
  if (Text* shown = textComponent.Get()) shown->SetText(contentType == ContentType::Password || contentType == ContentType::Pin
                                                           ? std::string(text_.size(), '*')
                                                           : text_);
  // The placeholder is enabled only while the text is empty.
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the event, so a listener that calls this again returns at once and onEndEdit is
  // raised once per focus.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  // No check for interactable here: ActivateInputField tests that and readOnly itself, and a click
  // that fails the test leaves the field unfocused.
  ActivateInputField();
}

void InputField::OnSubmit() {
  if (!IsInteractable()) return;
  // Submit is raised before the end of editing, and the latter follows only if the field had
  // focus.
  onSubmit.Invoke(text_);
  DeactivateInputField();
}

std::string InputField::ReportState() const {
  std::string out = Join(SelectableState(*this), "text=" + DumpQuoted(text_));
  if (characterLimit > 0) out += " limit=" + std::to_string(characterLimit);
  if (focused_) out += " focused";
  return out;
}

void StyledText::SetText(std::string value) {
  // An equal text returns early, so setting the same text each frame does not mark the vertices
  // dirty.
  if (text_ == value) return;
  text_ = std::move(value);
  SetVerticesDirty();
}

void StyledText::OnPopulateMesh(VertexHelper& mesh) {
  // An empty text adds nothing to the mesh.
  if (!text_.empty()) Graphic::OnPopulateMesh(mesh);
}

std::string StyledText::ReportState() const {
  return ColorReport() + " text=" + DumpQuoted(text_) + " font=" + (font ? font->name() : std::string("none")) +
         " size=" + ShortestNumber(fontSize);
}

void StyledInputField::ShowText() {
  // The base call is still needed, since it updates the placeholder and any plain text component.
  InputField::ShowText();
  if (StyledText* shown = styledTextComponent.Get()) shown->SetText(text());
}

}  // namespace platform::gui
