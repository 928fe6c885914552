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

// What a selectable shows for each of its states.
struct ColorBlock {
  Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1.0f};
  Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1.0f};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
};
struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
};
struct AnimationTriggers {
  std::string normalTrigger = "Normal";
  std::string highlightedTrigger = "Highlighted";
  std::string pressedTrigger = "Pressed";
  std::string selectedTrigger = "Selected";
  std::string disabledTrigger = "Disabled";
};

// Something the pointer can press and the event system select. Its state is
// worked out again at each event that may change it (pointer, selection,
// interactable, enabling), and DoStateTransition runs on each change.
class Selectable : public engine::Component, public IPointerDownHandler, public IPointerUpHandler,
                   public IPointerEnterHandler, public IPointerExitHandler, public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class Transition : int { None = 0, ColorTint = 1, SpriteSwap = 2, Animation = 3 };
  enum class SelectionState : int { Normal = 0, Highlighted = 1, Pressed = 2, Selected = 3, Disabled = 4 };

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable, active and enabled, and no canvas group above forbids it.
  bool IsInteractable() const;
  engine::ObjectRef<Graphic> targetGraphic;
  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;
  AnimationTriggers animationTriggers;
  bool isPointerDown() const { return pointerDown_; }
  bool isPointerInside() const { return pointerInside_; }
  bool hasSelection() const { return selected_; }
  // Disabled when not interactable, else pressed while pressed, else
  // selected while selected, else highlighted while hovered, else normal.
  SelectionState currentSelectionState() const;
  // The tint the colour transition last gave the target graphic.
  Color transitionTint() const { return tint_; }
  // The sprite the sprite transition shows instead (null: the image's own).
  const std::shared_ptr<Sprite>& transitionSprite() const { return swapped_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerUp(PointerEventData& eventData) override;
  void OnPointerEnter(PointerEventData& eventData) override;
  void OnPointerExit(PointerEventData& eventData) override;
  void OnSelect() override;
  void OnDeselect() override;

  std::string ReportState() const override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Shows the state by the transition kind; subclasses add or replace.
  virtual void DoStateTransition(SelectionState state, bool instant);
  // Works the state out and runs the transition when it changed.
  void EvaluateAndTransition();

 private:
  bool interactable_ = true;
  bool pointerDown_ = false;
  bool pointerInside_ = false;
  bool selected_ = false;
  bool shown_ = false;  // a transition has run since enabling
  SelectionState lastState_ = SelectionState::Normal;
  Color tint_ = Color::white();
  std::shared_ptr<Sprite> swapped_;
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
  // A <link="id">...</link> span: its id, its visible text and the rectangle
  // its characters take in the graphic's own space, on one line of the font's
  // advances from the rect's upper-left corner (other tags take no room).
  struct LinkInfo {
    std::string id;
    std::string text;
    Rect rect;
  };

  const std::string& text() const { return text_; }
  void SetText(std::string value);
  // The links of the text as it stands; none without a font.
  std::vector<LinkInfo> links() const;
  // The index of the link under the screen point (seen through the camera,
  // none for an overlay), or -1.
  int FindIntersectingLink(Vector2 screenPoint, const engine::Camera* camera) const;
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

// Content moved inside a view (the viewport, else its own rect) on its axes
// by drags, the wheel and its own motion: after a drag it coasts (velocity
// times decelerationRate per second, stopping below 1) and, when elastic,
// springs back inside over `elasticity` seconds, critically damped. Bounds
// are the content's corners in the view's space; content smaller than the
// view counts as view-sized about its pivot. Its motion runs on unscaled
// time. The handlers, LateUpdate and the setters are virtual for the list
// views built on it.
class ScrollRect : public engine::Component, public IInitializePotentialDragHandler, public IBeginDragHandler,
                   public IDragHandler, public IEndDragHandler, public IScrollHandler {
 public:
  enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  // Auto-hide shows a scrollbar only while the content overflows its axis;
  // the viewport is not resized for a hidden bar.
  enum class ScrollbarVisibility : int { Permanent = 0, AutoHide = 1, AutoHideAndExpandViewport = 2 };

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
  ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
  ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
  Vector2 velocity;
  UIEvent<Vector2> onValueChanged;

  // 0 at the content's left or bottom edge, 1 at its right or top; 0 when
  // the content fits the view on that axis.
  Vector2 normalizedPosition() const;
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetNormalizedPosition(Vector2 value);
  void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
  void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
  // Moves the content so that the axis (0 x, 1 y) stands at `value`; a fitting
  // content does not move.
  virtual void SetNormalizedPosition(float value, int axis);
  // The content's anchored position, on the enabled axes only.
  virtual void SetContentAnchoredPosition(Vector2 position);
  void StopMovement() { velocity = {}; }
  bool isDragging() const { return dragging_; }
  RectTransform* viewRect() const;
  // The content's bounds in the view's space, and the view's own.
  Rect ContentBounds() const;
  Rect ViewBounds() const;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  // Runs at the first LateUpdate after the content's bounds changed (a layout
  // pass or a move from outside).
  virtual void LayoutComplete() {}

  std::string ReportState() const override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;
  // How far the content, moved by `delta`, lies beyond the view's edges
  // (zero when unrestricted).
  Vector2 CalculateOffset(Vector2 delta) const;
  // The shown part of an overshoot `overStretching` of a view `viewSize` long.
  static float RubberDelta(float overStretching, float viewSize);
  // The same from bounds in hand.
  Vector2 OffsetOf(const Rect& bounds, const Rect& view, Vector2 delta) const;
  static Vector2 NormalizedOf(const Rect& bounds, const Rect& view);

 private:
  void UpdateScrollbars(Vector2 offset, const Rect& bounds, const Rect& view, Vector2 normalized);
  bool dragging_ = false;
  bool scrolling_ = false;
  Vector2 pointerStartLocalCursor_;
  Vector2 contentStartPosition_;
  Vector2 prevPosition_;
  Rect prevContentBounds_, prevViewBounds_;
  bool hasPrev_ = false;
};

}  // namespace platform::gui
