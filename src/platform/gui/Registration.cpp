/*
 * Registers the UI components with the engine under the names scene data uses, each with a copier
 * and, for those that take settings from a scene, a reader. Readers pull named fields into the
 * component, and copiers carry the settings from one instance to another. Shared helpers handle
 * the part that graphics, selectables, input fields and layout groups have in common, and the
 * readers and copiers of the concrete types call them before or after their own fields. References
 * to other components are given to the readers as member pointers and pass through CopyRemap in
 * the copiers. RegisterComponents does all of it once, on its first call.
 */
#include "platform/gui/Registration.h"

#include "platform/gui/EventTrigger.h"

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Animator.h"
#include "platform/gui/Assets.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"

namespace platform::gui {

using engine::CopyRemap;
using engine::GameObject;
using engine::ObjectRef;
using engine::SceneFile;
using engine::SceneFileError;
using nlohmann::json;

namespace {

using Fields = engine::ComponentFields;

// T has to be named at each call, as it cannot be deduced from a lambda through std::function. A
// null `read` becomes an empty function, for components that take no fields.
template <class T>
void Register(const char* name, std::function<void(T&, const Fields&)> read,
              std::function<void(const T& from, T& to)> copy) {
  engine::RegisterComponentFields<T>(name, std::move(read), std::move(copy));
}

// Enum is handed only the target and the names, so a name's place in the list has to stand for its
// enumerator. Keep this order in step with the enum; layout groups, texts and text meshes all
// share it.
constexpr const char* kTextAnchors[] = {"UpperLeft",  "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
// Shared by the slider and the scrollbar; a name's position matters here as it does above.
constexpr const char* kDirections[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};

void ReadGraphic(Graphic& g, const Fields& f) {
  // The colour sits behind a setter, so it is read into a local. Starting from the current value
  // means that a Get which writes nothing leaves the colour as it was. The other readers treat
  // their accessor-backed fields the same way.
  engine::Color color = g.color();
  f.Get("color", color);
  g.SetColor(color);
  f.Get("raycastTarget", g.raycastTarget);
  // Assigned only when an asset came back, so the component otherwise keeps the material it has.
  if (auto material = f.Asset<Material>("material")) g.material = std::move(material);
}

void CopyGraphic(const Graphic& from, Graphic& to) {
  to.SetColor(from.color());
  to.raycastTarget = from.raycastTarget;
  to.material = from.material;
}

// Reads the part common to the interactive widgets. Their own readers call this, so a field added
// here reaches buttons, toggles, sliders, scrollbars, dropdowns and both kinds of input field.
void ReadSelectable(Selectable& s, const Fields& f) {
  bool interactable = s.interactable();
  f.Get("interactable", interactable);
  s.SetInteractable(interactable);
  f.Enum("transition", s.transition, {"None", "ColorTint", "SpriteSwap", "Animation"});
  // Passed as the component and a member pointer rather than as a value, which allows the member
  // to be filled after this reader has returned.
  f.Ref<Graphic>("targetGraphic", s, &Selectable::targetGraphic);
}

void CopySelectable(const Selectable& from, Selectable& to) {
  to.SetInteractable(from.interactable());
  to.transition = from.transition;
  // A plain assignment would leave the copy pointing at the original's graphic. Every component
  // reference in the copiers goes through CopyRemap::Of for this reason.
  to.targetGraphic = CopyRemap::Of(from.targetGraphic);
}

void ReadInputField(InputField& i, const Fields& f) {
  ReadSelectable(i, f);
  f.Get("characterLimit", i.characterLimit);
  f.Enum("contentType", i.contentType,
         {"Standard", "Autocorrected", "IntegerNumber", "DecimalNumber", "Alphanumeric", "Name", "EmailAddress",
          "Password", "Pin", "Custom"});
  f.Get("readOnly", i.readOnly);
  f.Ref<Text>("textComponent", i, &InputField::textComponent);
  f.Ref<Graphic>("placeholder", i, &InputField::placeholder);
  // Starts empty, not from the current text as ReadText does. It is set last, once the character
  // limit and content type are in place, so that a setter which looks at them sees this field's
  // own.
  std::string text;
  f.Get("text", text);
  i.SetTextWithoutNotify(text);
}

// Also serves StyledInputField, through its base. The text again follows the limit and the content
// type.
void CopyInputField(const InputField& from, InputField& to) {
  CopySelectable(from, to);
  to.characterLimit = from.characterLimit;
  to.contentType = from.contentType;
  to.readOnly = from.readOnly;
  to.textComponent = CopyRemap::Of(from.textComponent);
  to.placeholder = CopyRemap::Of(from.placeholder);
  to.SetTextWithoutNotify(from.text());
}

}  // namespace

// Stands outside the unnamed namespace and so can be linked to from other sources; a change of
// signature may reach beyond this one.
void ReadLayoutGroup(HorizontalOrVerticalLayoutGroup& g, const Fields& f) {
  if (f.Has("padding")) {
    // Padding is held as whole numbers but read as one vector, with x, y, z and w standing for
    // left, right, top and bottom. It starts from the current padding.
    engine::Vector4 p(static_cast<float>(g.padding.left), static_cast<float>(g.padding.right),
                      static_cast<float>(g.padding.top), static_cast<float>(g.padding.bottom));
    f.Get("padding", p);
    // The casts cut toward zero: 2.9 becomes 2 and -2.9 becomes -2.
    g.padding = {static_cast<int>(p.x), static_cast<int>(p.y), static_cast<int>(p.z), static_cast<int>(p.w)};
  }
  f.Get("spacing", g.spacing);
  f.Enum("childAlignment", g.childAlignment, kTextAnchors);
  f.Get("childControlWidth", g.childControlWidth);
  f.Get("childControlHeight", g.childControlHeight);
  f.Get("childForceExpandWidth", g.childForceExpandWidth);
  f.Get("childForceExpandHeight", g.childForceExpandHeight);
}

// Must list the same members as ReadLayoutGroup, or a setting read from a scene would be lost in
// copies.
void CopyLayoutGroup(const HorizontalOrVerticalLayoutGroup& from, HorizontalOrVerticalLayoutGroup& to) {
  to.padding = from.padding;
  to.spacing = from.spacing;
  to.childAlignment = from.childAlignment;
  to.childControlWidth = from.childControlWidth;
  to.childControlHeight = from.childControlHeight;
  to.childForceExpandWidth = from.childForceExpandWidth;
  to.childForceExpandHeight = from.childForceExpandHeight;
}

namespace {

void ReadText(Text& t, const Fields& f) {
  ReadGraphic(t, f);
  std::string text = t.text();
  f.Get("text", text);
  t.SetText(text);
  f.Get("fontSize", t.fontSize);
  f.Enum("alignment", t.alignment, kTextAnchors);
  f.Get("richText", t.supportRichText);
  // Without a font asset the text keeps the font it already has.
  if (auto font = f.Asset<Font>("font")) t.font = std::move(font);
}

}  // namespace

// The static's initialiser runs on the first call alone, and the language makes concurrent first
// calls wait for it. If a registration throws, the static stays uninitialised and the next call
// starts again from the top.
void RegisterComponents() {
  static const bool registered = [] {
    RegisterDecoders();
    Register<RectTransform>(
        "RectTransform",
        [](RectTransform& r, const Fields& f) {
          // Each shape setter keeps the anchored position, so the object moves as the fields
          // arrive. In a parent from -100 to 100, going from anchors 0.5 to 1 with pivot 0.5 takes
          // the reference point from 0 to 50 after the first setter and to 100 after the second.
          // In between the anchors are crossed, which the arithmetic allows.
          Vector2 v = r.anchorMin();
          f.Get("anchorMin", v);
          r.SetAnchorMin(v);
          v = r.anchorMax();
          f.Get("anchorMax", v);
          r.SetAnchorMax(v);
          v = r.pivot();
          f.Get("pivot", v);
          r.SetPivot(v);
          v = r.sizeDelta();
          f.Get("sizeDelta", v);
          r.SetSizeDelta(v);
          // Written last, straight against the final reference point. Set earlier, it would be
          // carried through each shape setter by a subtraction and an addition and could pick up
          // rounding.
          v = r.anchoredPosition();
          f.Get("anchoredPosition", v);
          r.SetAnchoredPosition(v);
        },
        [](const RectTransform& from, RectTransform& to) { to.CopyShapeFrom(from); });
    Register<Canvas>(
        "Canvas",
        [](Canvas& c, const Fields& f) {
          // The canvas and scaler modes use short lower-case names in scene data, unlike the enums
          // of the other components.
          f.Enum("renderMode", c.renderMode, {"overlay", "camera", "world"});
          f.Ref<engine::Camera>("camera", c, &Canvas::worldCamera);
          f.Get("planeDistance", c.planeDistance);
          f.Get("sortingOrder", c.sortingOrder);
          f.Get("overrideSorting", c.overrideSorting);
          std::string layer = c.sortingLayerName();
          f.Get("sortingLayer", layer);
          c.SetSortingLayerName(layer);
        },
        [](const Canvas& from, Canvas& to) {
          to.renderMode = from.renderMode;
          to.worldCamera = CopyRemap::Of(from.worldCamera);
          to.planeDistance = from.planeDistance;
          to.sortingOrder = from.sortingOrder;
          to.overrideSorting = from.overrideSorting;
          // The scale factor is not among the fields read above, so only a copy carries it over.
          to.scaleFactor = from.scaleFactor;
          to.SetSortingLayerName(from.sortingLayerName());
        });
    Register<CanvasScaler>(
        "CanvasScaler",
        [](CanvasScaler& s, const Fields& f) {
          f.Enum("scaleMode", s.uiScaleMode, {"constant", "screen", "physical"});
          f.Get("scaleFactor", s.scaleFactor);
          f.Get("referenceResolution", s.referenceResolution);
          f.Enum("screenMatchMode", s.screenMatchMode, {"match", "expand", "shrink"});
          f.Get("match", s.matchWidthOrHeight);
        },
        [](const CanvasScaler& from, CanvasScaler& to) {
          to.uiScaleMode = from.uiScaleMode;
          to.scaleFactor = from.scaleFactor;
          to.referenceResolution = from.referenceResolution;
          to.screenMatchMode = from.screenMatchMode;
          to.matchWidthOrHeight = from.matchWidthOrHeight;
        });
    // No reader: nothing is taken from the scene's fields, but a flag set in code still has to
    // reach copies.
    Register<GraphicRaycaster>("GraphicRaycaster", nullptr, [](const GraphicRaycaster& from, GraphicRaycaster& to) {
      to.ignoreReversedGraphics = from.ignoreReversedGraphics;
    });
    Register<CanvasGroup>(
        "CanvasGroup",
        [](CanvasGroup& g, const Fields& f) {
          f.Get("alpha", g.alpha);
          f.Get("interactable", g.interactable);
          f.Get("blocksRaycasts", g.blocksRaycasts);
          f.Get("ignoreParentGroups", g.ignoreParentGroups);
        },
        [](const CanvasGroup& from, CanvasGroup& to) {
          to.alpha = from.alpha;
          to.interactable = from.interactable;
          to.blocksRaycasts = from.blocksRaycasts;
          to.ignoreParentGroups = from.ignoreParentGroups;
        });
    Register<CanvasRenderer>("CanvasRenderer", nullptr,
                             [](const CanvasRenderer& from, CanvasRenderer& to) { to.SetAlpha(from.GetAlpha()); });
    Register<EventSystem>(
        "EventSystem", [](EventSystem& e, const Fields& f) { f.Get("pixelDragThreshold", e.pixelDragThreshold); },
        [](const EventSystem& from, EventSystem& to) { to.pixelDragThreshold = from.pixelDragThreshold; });
    Register<Image>(
        "Image",
        [](Image& i, const Fields& f) {
          ReadGraphic(i, f);
          if (auto sprite = f.Asset<Sprite>("sprite")) i.SetSprite(std::move(sprite));
          f.Enum("type", i.type, {"Simple", "Sliced", "Tiled", "Filled"});
          f.Enum("fillMethod", i.fillMethod, {"Horizontal", "Vertical", "Radial90", "Radial180", "Radial360"});
          // The fill amount sits behind a setter, so it goes through a local that starts from the
          // current amount.
          float fill = i.fillAmount();
          f.Get("fillAmount", fill);
          i.SetFillAmount(fill);
          f.Get("preserveAspect", i.preserveAspect);
        },
        [](const Image& from, Image& to) {
          CopyGraphic(from, to);
          to.SetSprite(from.sprite());
          to.type = from.type;
          to.fillMethod = from.fillMethod;
          // Not read from a scene, so a fill origin set in code travels by copy alone.
          to.fillOrigin = from.fillOrigin;
          to.preserveAspect = from.preserveAspect;
          to.SetFillAmount(from.fillAmount());
        });
    Register<RawImage>(
        "RawImage",
        [](RawImage& r, const Fields& f) {
          ReadGraphic(r, f);
          if (f.Has("uvRect")) {
            // The last two numbers are a width and a height, not a far corner: 0.5, 0, 0.5, 1 is
            // the right half of the texture.
            engine::Vector4 uv(r.uvRect.x, r.uvRect.y, r.uvRect.width, r.uvRect.height);
            f.Get("uvRect", uv);
            r.uvRect = Rect(uv.x, uv.y, uv.z, uv.w);
          }
        },
        [](const RawImage& from, RawImage& to) {
          CopyGraphic(from, to);
          // Neither texture has a field in the reader; copying them hands on what was assigned in
          // code.
          to.texture = from.texture;
          to.renderTexture = from.renderTexture;
          to.uvRect = from.uvRect;
        });
    Register<Text>("Text", &ReadText, [](const Text& from, Text& to) {
      CopyGraphic(from, to);
      to.SetText(from.text());
      to.font = from.font;
      to.fontSize = from.fontSize;
      to.alignment = from.alignment;
      to.supportRichText = from.supportRichText;
    });
    // Does not go through ReadGraphic: its text and colour are plain members, which Get can fill
    // without a local.
    Register<TextMesh>(
        "TextMesh",
        [](TextMesh& t, const Fields& f) {
          f.Get("text", t.text);
          f.Get("fontSize", t.fontSize);
          f.Get("characterSize", t.characterSize);
          f.Get("color", t.color);
          f.Enum("anchor", t.anchor, kTextAnchors);
          if (auto font = f.Asset<Font>("font")) t.font = std::move(font);
        },
        [](const TextMesh& from, TextMesh& to) {
          to.text = from.text;
          to.font = from.font;
          to.fontSize = from.fontSize;
          to.characterSize = from.characterSize;
          to.anchor = from.anchor;
          to.color = from.color;
        });
    Register<Outline>(
        "Outline",
        [](Outline& o, const Fields& f) {
          f.Get("effectColor", o.effectColor);
          f.Get("effectDistance", o.effectDistance);
          f.Get("useGraphicAlpha", o.useGraphicAlpha);
        },
        [](const Outline& from, Outline& to) {
          to.effectColor = from.effectColor;
          to.effectDistance = from.effectDistance;
          to.useGraphicAlpha = from.useGraphicAlpha;
        });
    Register<Mask>(
        "Mask", [](Mask& m, const Fields& f) { f.Get("showMaskGraphic", m.showMaskGraphic); },
        [](const Mask& from, Mask& to) { to.showMaskGraphic = from.showMaskGraphic; });
    Register<RectMask2D>(
        "RectMask2D", [](RectMask2D& m, const Fields& f) { f.Get("padding", m.padding); },
        [](const RectMask2D& from, RectMask2D& to) { to.padding = from.padding; });
    Register<Selectable>("Selectable", &ReadSelectable, &CopySelectable);
    // The triggers are set in code rather than read from fields. The list is assigned whole,
    // replacing what the copy had.
    Register<EventTrigger>("EventTrigger", nullptr,
                           [](const EventTrigger& from, EventTrigger& to) { to.triggers = from.triggers; });
    // A button adds no fields of its own to the selectable part.
    Register<Button>("Button", [](Button& b, const Fields& f) { ReadSelectable(b, f); },
                     [](const Button& from, Button& to) { CopySelectable(from, to); });
    Register<ToggleGroup>(
        "ToggleGroup", [](ToggleGroup& g, const Fields& f) { f.Get("allowSwitchOff", g.allowSwitchOff); },
        [](const ToggleGroup& from, ToggleGroup& to) { to.allowSwitchOff = from.allowSwitchOff; });
    Register<Toggle>(
        "Toggle",
        [](Toggle& t, const Fields& f) {
          ReadSelectable(t, f);
          bool on = t.isOn();
          f.Get("isOn", on);
          t.SetIsOnWithoutNotify(on);
          f.Ref<Graphic>("graphic", t, &Toggle::graphic);
          if (f.Has("group")) {
            // Checked first, since get<std::string> on any other kind of value throws the json
            // library's own error instead of this refusal.
            if (!f.Raw("group").is_string()) f.Refuse("group", "not a path");
            // The callback may run after the toggle is gone, so it holds an ObjectRef instead of a
            // bare pointer or reference and does nothing when that comes back null.
            ObjectRef<Toggle> holder(&t);
            // The group is named by path and may belong to an object that is not built yet, so the
            // lookup is put off. A path that finds no object, or one without a ToggleGroup, sets
            // the group to null.
            SceneFile::ResolveLater(*t.gameObject(), f.Raw("group").get<std::string>(), [holder](GameObject* target) {
              if (Toggle* toggle = holder.Get()) toggle->SetGroup(target ? target->GetComponent<ToggleGroup>() : nullptr);
            });
          }
        },
        [](const Toggle& from, Toggle& to) {
          CopySelectable(from, to);
          to.graphic = CopyRemap::Of(from.graphic);
          to.SetIsOnWithoutNotify(from.isOn());
          to.SetGroup(CopyRemap::Of(from.group()));
        });
    Register<Slider>(
        "Slider",
        [](Slider& s, const Fields& f) {
          ReadSelectable(s, f);
          f.Ref<RectTransform>("fillRect", s, &Slider::fillRect);
          f.Ref<RectTransform>("handleRect", s, &Slider::handleRect);
          f.Enum("direction", s.direction, kDirections);
          // All four values are taken before any setter runs. If changing the range alters the
          // slider's value, the one remembered here is still what gets applied at the end.
          float min = s.minValue(), max = s.maxValue(), value = s.value();
          bool whole = s.wholeNumbers();
          f.Get("minValue", min);
          f.Get("maxValue", max);
          f.Get("wholeNumbers", whole);
          f.Get("value", value);
          // The range and the whole-number rule go in before the value. A setter that clamps would
          // cut a value of 5 meant for 0 to 10 if the range still ended at 1.
          s.SetMinValue(min);
          s.SetMaxValue(max);
          s.SetWholeNumbers(whole);
          s.SetValueWithoutNotify(value);
        },
        [](const Slider& from, Slider& to) {
          CopySelectable(from, to);
          to.fillRect = CopyRemap::Of(from.fillRect);
          to.handleRect = CopyRemap::Of(from.handleRect);
          to.direction = from.direction;
          // The same order as in the reader, for the same reason.
          to.SetMinValue(from.minValue());
          to.SetMaxValue(from.maxValue());
          to.SetWholeNumbers(from.wholeNumbers());
          to.SetValueWithoutNotify(from.value());
        });
    Register<Scrollbar>(
        "Scrollbar",
        [](Scrollbar& s, const Fields& f) {
          ReadSelectable(s, f);
          f.Ref<RectTransform>("handleRect", s, &Scrollbar::handleRect);
          f.Enum("direction", s.direction, kDirections);
          // Read before the value is set, so that a setter which snaps to steps finds the right
          // number of them.
          f.Get("numberOfSteps", s.numberOfSteps);
          float size = s.size(), value = s.value();
          f.Get("size", size);
          f.Get("value", value);
          s.SetSize(size);
          s.SetValueWithoutNotify(value);
        },
        [](const Scrollbar& from, Scrollbar& to) {
          CopySelectable(from, to);
          to.handleRect = CopyRemap::Of(from.handleRect);
          to.direction = from.direction;
          to.numberOfSteps = from.numberOfSteps;
          to.SetSize(from.size());
          to.SetValueWithoutNotify(from.value());
        });
    Register<Dropdown>(
        "Dropdown",
        [](Dropdown& d, const Fields& f) {
          ReadSelectable(d, f);
          f.Ref<Text>("captionText", d, &Dropdown::captionText);
          f.Ref<Image>("captionImage", d, &Dropdown::captionImage);
          if (f.Has("options")) {
            const json& options = f.Raw("options");
            if (!options.is_array()) f.Refuse("options", "not an array of texts");
            std::vector<std::string> texts;
            for (const json& option : options) {
              // Every entry is checked before it is taken, and the texts are gathered first, so a
              // refusal that throws leaves the dropdown's options untouched.
              if (!option.is_string()) f.Refuse("options", "not an array of texts");
              texts.push_back(option.get<std::string>());
            }
            d.AddOptions(texts);
          }
          // The value is an index into the options, so they are added first: a value of 2 needs
          // three of them.
          int value = d.value();
          f.Get("value", value);
          d.SetValueWithoutNotify(value);
        },
        [](const Dropdown& from, Dropdown& to) {
          CopySelectable(from, to);
          to.captionText = CopyRemap::Of(from.captionText);
          to.captionImage = CopyRemap::Of(from.captionImage);
          // Replaces the whole list, where the reader adds to what is there; the value follows
          // once its options exist.
          to.options = from.options;
          to.SetValueWithoutNotify(from.value());
        });
    Register<InputField>("InputField", &ReadInputField, &CopyInputField);
    Register<StyledText>(
        "StyledText",
        [](StyledText& t, const Fields& f) {
          ReadGraphic(t, f);
          std::string text = t.text();
          f.Get("text", text);
          t.SetText(text);
          f.Get("fontSize", t.fontSize);
          // Read as a plain value through Get, while the alignment below is read by name.
          f.Get("fontStyle", t.fontStyle);
          f.Enum("alignment", t.alignment, kTextAnchors);
          f.Get("richText", t.richText);
          if (auto font = f.Asset<Font>("font")) t.font = std::move(font);
        },
        [](const StyledText& from, StyledText& to) {
          CopyGraphic(from, to);
          to.SetText(from.text());
          to.font = from.font;
          to.fontSize = from.fontSize;
          to.fontStyle = from.fontStyle;
          to.alignment = from.alignment;
          to.richText = from.richText;
        });
    Register<StyledInputField>(
        "StyledInputField",
        [](StyledInputField& i, const Fields& f) {
          // The scene's textComponent names the styled text here, not the base class's member of
          // that name. This is why the reader repeats the input field's fields instead of calling
          // ReadInputField; it takes no content type.
          f.Ref<StyledText>("textComponent", i, &StyledInputField::styledTextComponent);
          ReadSelectable(i, f);
          f.Get("characterLimit", i.characterLimit);
          f.Get("readOnly", i.readOnly);
          f.Ref<Graphic>("placeholder", i, &InputField::placeholder);
          std::string text;
          f.Get("text", text);
          i.SetTextWithoutNotify(text);
        },
        [](const StyledInputField& from, StyledInputField& to) {
          // Set before CopyInputField, whose last step sets the text, so the styled component is
          // already in place by then. That call also copies the base members the reader leaves
          // alone.
          to.styledTextComponent = CopyRemap::Of(from.styledTextComponent);
          CopyInputField(from, to);
        });
    Register<ScrollRect>(
        "ScrollRect",
        [](ScrollRect& s, const Fields& f) {
          f.Ref<RectTransform>("content", s, &ScrollRect::content);
          f.Ref<RectTransform>("viewport", s, &ScrollRect::viewport);
          f.Ref<Scrollbar>("horizontalScrollbar", s, &ScrollRect::horizontalScrollbar);
          f.Ref<Scrollbar>("verticalScrollbar", s, &ScrollRect::verticalScrollbar);
          f.Get("horizontal", s.horizontal);
          f.Get("vertical", s.vertical);
          f.Enum("movementType", s.movementType, {"Unrestricted", "Elastic", "Clamped"});
          f.Get("elasticity", s.elasticity);
          f.Get("inertia", s.inertia);
          f.Get("decelerationRate", s.decelerationRate);
          f.Get("scrollSensitivity", s.scrollSensitivity);
          // Both axes take the same three names; change the two lists together.
          f.Enum("horizontalScrollbarVisibility", s.horizontalScrollbarVisibility,
                 {"Permanent", "AutoHide", "AutoHideAndExpandViewport"});
          f.Enum("verticalScrollbarVisibility", s.verticalScrollbarVisibility,
                 {"Permanent", "AutoHide", "AutoHideAndExpandViewport"});
        },
        [](const ScrollRect& from, ScrollRect& to) {
          // Without the remap a copied scroll view would refer to the original's content, viewport
          // and scrollbars.
          to.content = CopyRemap::Of(from.content);
          to.viewport = CopyRemap::Of(from.viewport);
          to.horizontalScrollbar = CopyRemap::Of(from.horizontalScrollbar);
          to.verticalScrollbar = CopyRemap::Of(from.verticalScrollbar);
          to.horizontal = from.horizontal;
          to.vertical = from.vertical;
          to.movementType = from.movementType;
          to.elasticity = from.elasticity;
          to.inertia = from.inertia;
          to.decelerationRate = from.decelerationRate;
          to.scrollSensitivity = from.scrollSensitivity;
          to.horizontalScrollbarVisibility = from.horizontalScrollbarVisibility;
          to.verticalScrollbarVisibility = from.verticalScrollbarVisibility;
        });
    // The two layout groups differ only in name and type; their fields are handled through the
    // common base.
    Register<HorizontalLayoutGroup>(
        "HorizontalLayoutGroup", [](HorizontalLayoutGroup& g, const Fields& f) { ReadLayoutGroup(g, f); },
        [](const HorizontalLayoutGroup& from, HorizontalLayoutGroup& to) { CopyLayoutGroup(from, to); });
    Register<VerticalLayoutGroup>(
        "VerticalLayoutGroup", [](VerticalLayoutGroup& g, const Fields& f) { ReadLayoutGroup(g, f); },
        [](const VerticalLayoutGroup& from, VerticalLayoutGroup& to) { CopyLayoutGroup(from, to); });
    Register<LayoutElement>(
        "LayoutElement",
        [](LayoutElement& e, const Fields& f) {
          f.Get("ignoreLayout", e.ignoreLayout);
          // The names in quotes belong to the scene data and differ from the members they fill, as
          // with layoutPriority and priority. A member can be renamed freely, while a changed
          // string stops matching existing scenes.
          f.Get("minWidth", e.minWidthValue);
          f.Get("minHeight", e.minHeightValue);
          f.Get("preferredWidth", e.preferredWidthValue);
          f.Get("preferredHeight", e.preferredHeightValue);
          f.Get("flexibleWidth", e.flexibleWidthValue);
          f.Get("flexibleHeight", e.flexibleHeightValue);
          f.Get("layoutPriority", e.priority);
        },
        [](const LayoutElement& from, LayoutElement& to) {
          to.ignoreLayout = from.ignoreLayout;
          to.minWidthValue = from.minWidthValue;
          to.minHeightValue = from.minHeightValue;
          to.preferredWidthValue = from.preferredWidthValue;
          to.preferredHeightValue = from.preferredHeightValue;
          to.flexibleWidthValue = from.flexibleWidthValue;
          to.flexibleHeightValue = from.flexibleHeightValue;
          to.priority = from.priority;
        });
    Register<ContentSizeFitter>(
        "ContentSizeFitter",
        [](ContentSizeFitter& c, const Fields& f) {
          // Both axes take the same names in the same order, which has to follow the enum.
          f.Enum("horizontalFit", c.horizontalFit, {"Unconstrained", "MinSize", "PreferredSize"});
          f.Enum("verticalFit", c.verticalFit, {"Unconstrained", "MinSize", "PreferredSize"});
        },
        [](const ContentSizeFitter& from, ContentSizeFitter& to) {
          to.horizontalFit = from.horizontalFit;
          to.verticalFit = from.verticalFit;
        });
    Register<Animator>(
        "Animator",
        [](Animator& a, const Fields& f) {
          if (auto controller = f.Asset<AnimatorController>("controller")) a.runtimeAnimatorController = std::move(controller);
          f.Enum("updateMode", a.updateMode, {"Normal", "AnimatePhysics", "UnscaledTime"});
          f.Get("speed", a.speed);
        },
        [](const Animator& from, Animator& to) {
          // Copies the settings alone; nothing about how far an animation has played is handed
          // over.
          to.runtimeAnimatorController = from.runtimeAnimatorController;
          to.updateMode = from.updateMode;
          to.speed = from.speed;
        });
    Register<VideoPlayer>(
        "VideoPlayer",
        [](VideoPlayer& v, const Fields& f) {
          f.Get("url", v.url);
          f.Get("isLooping", v.isLooping);
          f.Get("playOnAwake", v.playOnAwake);
          if (f.Has("targetTexture")) {
            // The field gives a size, not a path: 640 by 360 makes a new render texture of that
            // many pixels, with fractions cut off. The 1 by 1 start keeps the size positive if Get
            // writes nothing.
            Vector2 size(1, 1);
            f.Get("targetTexture", size);
            v.targetTexture = std::make_shared<engine::RenderTexture>(static_cast<int>(size.x), static_cast<int>(size.y));
          }
        },
        [](const VideoPlayer& from, VideoPlayer& to) {
          to.url = from.url;
          to.isLooping = from.isLooping;
          to.playOnAwake = from.playOnAwake;
          // Shares the pointer, so the original and the copy hold the same render texture, whereas
          // each player read from a scene gets one of its own.
          to.targetTexture = from.targetTexture;
        });
    // The value carries no meaning; it only gives the static something to be initialised with.
    return true;
  }();
  (void)registered;
}

}  // namespace platform::gui
