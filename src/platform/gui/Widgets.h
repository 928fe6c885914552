// The interactive widgets: Selectable (interactable, its target graphic),
// Button (a click), Toggle and ToggleGroup (on/off, one of a group),
// Slider and Scrollbar (a clamped value), Dropdown (one of its options),
// InputField and the styled text's field (text with a limit), the styled
// text itself, and ScrollRect (content moved inside a viewport on its axes).
// Setting a value through its setter raises the widget's change event when
// the value changes; the Set...WithoutNotify forms raise nothing. Components
// on their objects; main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/UIEvent.h"

namespace platform::gui {

class RectTransform;

class Selectable : public engine::Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler, public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value) { interactable_ = value; }
  // Interactable, active and enabled, and no canvas group above forbids it.
  bool IsInteractable() const;
  engine::ObjectRef<Graphic> targetGraphic;
  Transition transition = Transition::ColorTint;
  bool isPointerDown() const { return pointerDown_; }
  bool hasSelection() const { return selected_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override { (void)eventData; }
  void OnPointerExit(PointerEventData& eventData) override { (void)eventData; }
  void OnSelect() override { selected_ = true; }
  void OnDeselect() override { selected_ = false; }

  std::string ReportState() const override;

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool selected_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  UIEvent<> onClick;
  // A left click while interactable.
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit() override;
  std::string ReportState() const override;
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  bool isOn() const { return isOn_; }
  void SetIsOn(bool value);
  void SetIsOnWithoutNotify(bool value);
  // Joins (or with null leaves) a group; joining one that has an "on" member
  // already turns this one off.
  void SetGroup(ToggleGroup* group);
  ToggleGroup* group() const { return group_.Get(); }
  engine::ObjectRef<Graphic> graphic;  // shown while on
  UIEvent<bool> onValueChanged;

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit() override;
  std::string ReportState() const override;

 protected:
  void OnDestroy() override { SetGroup(nullptr); }

 private:
  friend class ToggleGroup;
  void Set(bool value, bool notify);
  bool isOn_ = true;
  engine::ObjectRef<ToggleGroup> group_;
};

class ToggleGroup : public engine::Component {
 public:
  bool allowSwitchOff = false;
  // The members that are on, in joining order.
  std::vector<Toggle*> ActiveToggles() const;
  bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
  void SetAllTogglesOff(bool sendCallback = true);
  std::string ReportState() const override;

 private:
  friend class Toggle;
  void NotifyToggleOn(Toggle& toggle, bool sendCallback);
  std::vector<engine::ObjectRef<Toggle>> toggles_;
};

class Slider : public Selectable {
 public:
  enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  void SetMinValue(float value);
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  float value() const { return value_; }
  // Clamped into [min, max], rounded when whole numbers.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float normalizedValue() const;
  void SetNormalizedValue(float value);
  Direction direction = Direction::LeftToRight;
  // Stretched from the start to the value.
  engine::ObjectRef<RectTransform> fillRect;
  // Anchored at the value.
  engine::ObjectRef<RectTransform> handleRect;
  UIEvent<float> onValueChanged;

  std::string ReportState() const override;

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
};

class Scrollbar : public Selectable {
 public:
  enum class Direction : int { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
  float value() const { return value_; }
  // Clamped into [0, 1], stepped when numberOfSteps > 1.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  float size() const { return size_; }
  void SetSize(float value);
  int numberOfSteps = 0;
  Direction direction = Direction::LeftToRight;
  engine::ObjectRef<RectTransform> handleRect;
  UIEvent<float> onValueChanged;

  std::string ReportState() const override;

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  float value_ = 0.0f;
  float size_ = 0.2f;
};

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };
  std::vector<OptionData> options;
  engine::ObjectRef<Text> captionText;
  engine::ObjectRef<Image> captionImage;
  int value() const { return value_; }
  // Clamped to the options; the caption shows the chosen one.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  void RefreshShownValue();
  UIEvent<int> onValueChanged;
  bool isExpanded() const { return expanded_; }
  void Show() { expanded_ = true; }
  void Hide() { expanded_ = false; }
  void OnPointerClick(PointerEventData& eventData) override;

  std::string ReportState() const override;

 private:
  void Set(int value, bool notify);
  int value_ = 0;
  bool expanded_ = false;
};

// Text entry: the text is cut to characterLimit code points (0: no limit).
class InputField : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  enum class ContentType : int { Standard = 0, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name,
                                 EmailAddress, Password, Pin, Custom };
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  void SetTextWithoutNotify(std::string value);
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  bool readOnly = false;
  engine::ObjectRef<Text> textComponent;
  engine::ObjectRef<Graphic> placeholder;
  bool isFocused() const { return focused_; }
  void ActivateInputField() { focused_ = IsInteractable() && !readOnly; }
  void DeactivateInputField();
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;
  UIEvent<const std::string&> onSubmit;

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit() override;
  std::string ReportState() const override;

 protected:
  virtual void ShowText();

 private:
  void Set(std::string value, bool notify);
  std::string text_;
  bool focused_ = false;
};

// The styled text renderer's UI text: a graphic with a text, a size, a style
// and rich-text tags kept as given.
class StyledText : public Graphic {
 public:
  const std::string& text() const { return text_; }
  void SetText(std::string value);
  std::shared_ptr<Font> font;
  float fontSize = 36.0f;
  int fontStyle = 0;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  std::string ReportState() const override;

 protected:
  void OnPopulateMesh(VertexHelper& mesh) override;

 private:
  std::string text_;
};

// The styled text renderer's input field: an input field over a styled text.
class StyledInputField : public InputField {
 public:
  engine::ObjectRef<StyledText> styledTextComponent;

 protected:
  void ShowText() override;
};

class ScrollRect : public engine::Component, public IBeginDragHandler, public IDragHandler,
                   public IEndDragHandler, public IScrollHandler {
 public:
  enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  engine::ObjectRef<RectTransform> content;
  // Its own rect when none is set.
  engine::ObjectRef<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  engine::ObjectRef<Scrollbar> horizontalScrollbar;
  engine::ObjectRef<Scrollbar> verticalScrollbar;
  Vector2 velocity;
  UIEvent<Vector2> onValueChanged;

  // 0 at the content's left or bottom edge, 1 at its right or top; 0 when
  // the content fits the viewport on that axis.
  Vector2 normalizedPosition() const;
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetNormalizedPosition(Vector2 value);
  void SetHorizontalNormalizedPosition(float value);
  void SetVerticalNormalizedPosition(float value);
  void StopMovement() { velocity = {}; }
  RectTransform* viewRect() const;

  // Drags move the content on the enabled axes (clamped when Clamped).
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  std::string ReportState() const override;

 private:
  // The content's bounds in the viewport's space.
  Rect ContentBounds() const;
  void MoveContent(Vector2 delta);
  void ClampContent();
  bool dragging_ = false;
};

}  // namespace platform::gui
