/*
 * Teaches the engine to load the HUD, camera and control components from scene files and to copy
 * them. Most registrations join a type name to two functions: a reader that fills a component from
 * its file fields, and a copier that carries the same settings to another instance. Plain values
 * are assigned in the copier, while object and component references mostly go through CopyRemap. A
 * new field therefore needs a line in both functions, or it is lost either on load or on copy.
 * RegisterHudComponents is the single way in and does the work once.
 */
#include "presentation/HudRegistration.h"

#include <functional>
#include <string>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LineRenderer.h"
#include "platform/engine/SceneFile.h"
#include "presentation/BattleCanvas.h"
#include "presentation/BattleControlUI.h"
#include "presentation/JoyStick.h"
#include "presentation/ThrowAiming.h"
#include "presentation/TutorialMask.h"
#include "presentation/CameraFocus.h"
#include "presentation/CameraFollowers.h"
#include "presentation/DamageNumber.h"

namespace view {
namespace {

using platform::engine::ComponentFields;
using platform::engine::CopyRemap;
using platform::engine::GameObject;
using platform::engine::SceneFile;

// An object of the file's tree by its path below the root, set once resolved.
template <class C>
void ObjectAt(const ComponentFields& f, const std::string& path, C& component,
              std::function<void(C&, GameObject*)> set) {
  // The component is held by reference object and not by raw pointer because the path is resolved
  // later. If the component is gone by then, the setter is skipped.
  ObjectRef<C> holder(&component);
  SceneFile::ResolveLater(f.object(), path, [holder, set](GameObject* target) {
    if (C* c = holder.Get()) set(*c, target);
  });
}

// Shows the pattern used throughout: Ref takes the component and a member pointer for a link to
// another component, while Get writes a plain value straight into the field.
void RegisterDamageNumber() {
  platform::engine::RegisterComponentFields<DamageNumber>(
      "DamageNumber",
      [](DamageNumber& d, const ComponentFields& f) {
        f.Ref("MoveProxy", d, &DamageNumber::MoveProxy);
        f.Ref("Label", d, &DamageNumber::Label);
        f.Ref("OwnRect", d, &DamageNumber::OwnRect);
        f.Ref("Animator", d, &DamageNumber::Animator);
        f.Ref("Icon", d, &DamageNumber::Icon);
        f.Get("ExitTrigger", d.ExitTrigger);
        f.Get("BoxSize", d.BoxSize);
      },
      [](const DamageNumber& from, DamageNumber& to) {
        // The five links go through CopyRemap::Of and are not assigned directly, unlike the two
        // plain values after them.
        to.MoveProxy = CopyRemap::Of(from.MoveProxy);
        to.Label = CopyRemap::Of(from.Label);
        to.OwnRect = CopyRemap::Of(from.OwnRect);
        to.Animator = CopyRemap::Of(from.Animator);
        to.Icon = CopyRemap::Of(from.Icon);
        to.ExitTrigger = from.ExitTrigger;
        to.BoxSize = from.BoxSize;
      });
}

void RegisterBattleCanvas() {
  platform::engine::RegisterComponentFields<BattleCanvas>(
      "BattleCanvas",
      [](BattleCanvas& c, const ComponentFields& f) {
        f.Ref("hpBarParent", c, &BattleCanvas::hpBarParent);
        f.Ref("hpBarParent2", c, &BattleCanvas::hpBarParent2);
        f.Ref("damageNumParent", c, &BattleCanvas::damageNumParent);
        f.Get("DamageTextRandRange", c.DamageTextRandRange);
        f.Get("MaxDamageTextNum", c.MaxDamageTextNum);
        f.Get("CheckDamageTextOverlap", c.CheckDamageTextOverlap);
        // The panel is a game object, not a component, so the file gives it as a path and ObjectAt
        // fills the field later. Until then, and when the key is absent, the field keeps the value
        // it had.
        if (f.Has("battleControlUI")) {
          std::string path;
          f.Get("battleControlUI", path);
          ObjectAt<BattleCanvas>(f, path, c, [](BattleCanvas& canvas, GameObject* found) { canvas.battleControlUI = found; });
        }
        // Ends the whole reader when the list is absent, so a field read added below this line
        // would be skipped for such files.
        if (!f.Has("textTemplates")) return;
        const auto& list = f.Raw("textTemplates");
        // There must be exactly one address per damage type, since the index of an entry is its
        // slot in textTemplateAddresses. The loop runs over the list's own size and so relies on
        // Refuse not returning. The message spells the count out as 8 and has to change along with
        // DAMAGE_TYPE_COUNT.
        if (!list.is_array() || list.size() != BattleCanvas::DAMAGE_TYPE_COUNT) f.Refuse("textTemplates", "not 8 addresses");
        for (size_t i = 0; i < list.size(); ++i) {
          if (!list[i].is_string()) f.Refuse("textTemplates", "not 8 addresses");
          c.textTemplateAddresses[i] = list[i].get<std::string>();
        }
      },
      [](const BattleCanvas& from, BattleCanvas& to) {
        to.hpBarParent = CopyRemap::Of(from.hpBarParent);
        to.hpBarParent2 = CopyRemap::Of(from.hpBarParent2);
        to.damageNumParent = CopyRemap::Of(from.damageNumParent);
        // The templates have no file key of their own; only their addresses are read. Both are
        // copied, so a copy keeps templates that the source already has, and they are assigned as
        // they are, without CopyRemap.
        to.textTemplates = from.textTemplates;
        to.textTemplateAddresses = from.textTemplateAddresses;
        to.DamageTextRandRange = from.DamageTextRandRange;
        to.MaxDamageTextNum = from.MaxDamageTextNum;
        to.CheckDamageTextOverlap = from.CheckDamageTextOverlap;
        to.battleControlUI = CopyRemap::Of(from.battleControlUI);
      });
}

// Covers both bar types and also the engine's LineRenderer, which gets its file fields here.
void RegisterBars() {
  platform::engine::RegisterComponentFields<HpBar>(
      "HpBar",
      [](HpBar& b, const ComponentFields& f) {
        f.Ref("red", b, &HpBar::red);
        f.Ref("green", b, &HpBar::green);
        f.Ref("armor", b, &HpBar::armor);
        f.Ref("anger", b, &HpBar::anger);
        f.Ref("hpArmorSplit", b, &HpBar::hpArmorSplit);
        f.Get("AutoFadeOutTime", b.AutoFadeOutTime);
        f.Get("hpArmorSplitMaxX", b.hpArmorSplitMaxX);
      },
      [](const HpBar& from, HpBar& to) {
        // The bar's parts are links to other components, so each one goes through CopyRemap::Of;
        // the fade time and the split limit are plain numbers.
        to.red = CopyRemap::Of(from.red);
        to.green = CopyRemap::Of(from.green);
        to.armor = CopyRemap::Of(from.armor);
        to.anger = CopyRemap::Of(from.anger);
        to.hpArmorSplit = CopyRemap::Of(from.hpArmorSplit);
        to.AutoFadeOutTime = from.AutoFadeOutTime;
        to.hpArmorSplitMaxX = from.hpArmorSplitMaxX;
      });
  // Registered by name alone, with no field reader or copier given here.
  SceneFile::RegisterComponent<HpBar2>("HpBar2");
  platform::engine::RegisterComponentFields<platform::engine::LineRenderer>(
      "LineRenderer",
      [](platform::engine::LineRenderer& l, const ComponentFields& f) {
        f.Get("startWidth", l.startWidth);
        f.Get("endWidth", l.endWidth);
        f.Get("useWorldSpace", l.useWorldSpace);
        f.Get("sortingOrder", l.sortingOrder);
      },
      [](const platform::engine::LineRenderer& from, platform::engine::LineRenderer& to) {
        to.startWidth = from.startWidth;
        to.endWidth = from.endWidth;
        to.useWorldSpace = from.useWorldSpace;
        to.sortingOrder = from.sortingOrder;
        // Not among the fields read above, but still copied, so a layer name set at run time
        // carries over to the copy.
        to.sortingLayerName = from.sortingLayerName;
      });
}

// The three camera types have only plain settings here, so neither their readers nor their copiers
// handle references.
void RegisterCamera() {
  platform::engine::RegisterComponentFields<CameraFocus>(
      "CameraFocus",
      [](CameraFocus& c, const ComponentFields& f) {
        f.Get("CameraZoomSpeed", c.CameraZoomSpeed);
        f.Get("CameraMovingSpeed", c.CameraMovingSpeed);
        f.Get("CenterOffset", c.CenterOffset);
        f.Get("BoundaryOffset", c.BoundaryOffset);
        f.Get("BoundaryScaleOffset", c.BoundaryScaleOffset);
        f.Get("MinSize", c.MinSize);
        f.Get("autoSize", c.autoSize);
        f.Get("isZAxis", c.isZAxis);
      },
      [](const CameraFocus& from, CameraFocus& to) {
        // Only the tuning values carry over; the targets added through AddTarget are not copied
        // here.
        to.CameraZoomSpeed = from.CameraZoomSpeed;
        to.CameraMovingSpeed = from.CameraMovingSpeed;
        to.CenterOffset = from.CenterOffset;
        to.BoundaryOffset = from.BoundaryOffset;
        to.BoundaryScaleOffset = from.BoundaryScaleOffset;
        to.MinSize = from.MinSize;
        to.autoSize = from.autoSize;
        to.isZAxis = from.isZAxis;
      });
  // Target is neither read nor copied here; a copy receives the axes, the offset and the
  // AutoObserveCamera switch.
  platform::engine::RegisterComponentFields<FollowCamera>(
      "FollowCamera",
      [](FollowCamera& c, const ComponentFields& f) {
        f.Get("Horizontal", c.Horizontal);
        f.Get("Vertical", c.Vertical);
        f.Get("AutoObserveCamera", c.AutoObserveCamera);
        f.Get("Offset", c.Offset);
      },
      [](const FollowCamera& from, FollowCamera& to) {
        to.Horizontal = from.Horizontal;
        to.Vertical = from.Vertical;
        to.AutoObserveCamera = from.AutoObserveCamera;
        to.Offset = from.Offset;
      });
  platform::engine::RegisterComponentFields<ParallaxSprite>(
      "ParallaxSprite",
      [](ParallaxSprite& p, const ComponentFields& f) {
        f.Get("ParallaxSpeed", p.ParallaxSpeed);
        f.Get("Length", p.Length);
        f.Get("Margin", p.Margin);
        f.Get("RelayOffset", p.RelayOffset);
        f.Get("AutoObserveCamera", p.AutoObserveCamera);
      },
      [](const ParallaxSprite& from, ParallaxSprite& to) {
        // As with FollowCamera, the observed Target is left out and only the scrolling settings
        // are copied.
        to.ParallaxSpeed = from.ParallaxSpeed;
        to.Length = from.Length;
        to.Margin = from.Margin;
        to.RelayOffset = from.RelayOffset;
        to.AutoObserveCamera = from.AutoObserveCamera;
      });
}

// Registers the parts the player works with: the control panel, the stick, the throw aiming and
// the tutorial mask.
void RegisterControls() {
  platform::engine::RegisterComponentFields<BattleControlUI>(
      "BattleControlUI",
      [](BattleControlUI& b, const ComponentFields& f) {
        f.Ref("battleInfoText", b, &BattleControlUI::battleInfoText);
        f.Ref("attackInfoText", b, &BattleControlUI::attackInfoText);
        // The button template is given as a path, just like the canvas's panel, and is set through
        // ObjectAt once resolved.
        if (f.Has("templateButton")) {
          std::string path;
          f.Get("templateButton", path);
          ObjectAt<BattleControlUI>(f, path, b, [](BattleControlUI& panel, GameObject* found) { panel.templateButton = found; });
        }
      },
      [](const BattleControlUI& from, BattleControlUI& to) {
        to.battleInfoText = CopyRemap::Of(from.battleInfoText);
        to.attackInfoText = CopyRemap::Of(from.attackInfoText);
        to.templateButton = CopyRemap::Of(from.templateButton);
      });
  platform::engine::RegisterComponentFields<JoyStick>(
      "JoyStick",
      [](JoyStick& j, const ComponentFields& f) {
        f.Ref("Foundation", j, &JoyStick::Foundation);
        f.Ref("Stick", j, &JoyStick::Stick);
        f.Ref("Arrow", j, &JoyStick::Arrow);
        f.Get("InitPosition", j.InitPosition);
        f.Get("FoundationSize", j.FoundationSize);
        f.Get("StickSize", j.StickSize);
        f.Get("BoundarySize", j.BoundarySize);
        f.Get("DeadZoneThreshold", j.DeadZoneThreshold);
        f.Get("MaxDistance", j.MaxDistance);
        f.Get("IsFreeMove", j.IsFreeMove);
        f.Get("IsStaticFundation", j.IsStaticFundation);
        f.Get("IsBackToOrigin", j.IsBackToOrigin);
        f.Get("DisplayTime", j.DisplayTime);
        // The file spells the mode as one of these two words, not as a number.
        f.Enum("controlMode", j.controlMode, {"Keyboard", "Touch"});
        f.Get("StickMoveSpeed", j.StickMoveSpeed);
        f.Get("valueAddition", j.valueAddition);
      },
      [](const JoyStick& from, JoyStick& to) {
        // The three visual parts are links and are remapped; everything below them, the control
        // mode included, is a plain setting.
        to.Foundation = CopyRemap::Of(from.Foundation);
        to.Stick = CopyRemap::Of(from.Stick);
        to.Arrow = CopyRemap::Of(from.Arrow);
        to.InitPosition = from.InitPosition;
        to.FoundationSize = from.FoundationSize;
        to.StickSize = from.StickSize;
        to.BoundarySize = from.BoundarySize;
        to.DeadZoneThreshold = from.DeadZoneThreshold;
        to.MaxDistance = from.MaxDistance;
        to.IsFreeMove = from.IsFreeMove;
        to.IsStaticFundation = from.IsStaticFundation;
        to.IsBackToOrigin = from.IsBackToOrigin;
        to.DisplayTime = from.DisplayTime;
        to.controlMode = from.controlMode;
        to.StickMoveSpeed = from.StickMoveSpeed;
        to.valueAddition = from.valueAddition;
      });
  platform::engine::RegisterComponentFields<ThrowAiming>(
      "ThrowAiming",
      [](ThrowAiming& a, const ComponentFields& f) {
        f.Get("CircleMoveLerp", a.CircleMoveLerp);
        f.Get("AimingHoldTime", a.AimingHoldTime);
        f.Get("AimingHeight", a.AimingHeight);
        f.Get("AimingZ", a.AimingZ);
        f.Get("DestroyRelatedObj", a.DestroyRelatedObj);
        // Pairs each file key with the member it fills, so one loop serves all three templates. A
        // further template needs a row here and a line in the copier.
        const std::pair<const char*, ObjectRef<GameObject> ThrowAiming::*> templates[] = {
            {"CircleTemplate", &ThrowAiming::CircleTemplate},
            {"LineTemplate", &ThrowAiming::LineTemplate},
            {"JoystickTemplate", &ThrowAiming::JoystickTemplate}};
        for (const auto& [key, member] : templates) {
          // A template is optional: with its key absent, the loop moves on and the member keeps
          // its value.
          if (!f.Has(key)) continue;
          std::string path;
          f.Get(key, path);
          // The member pointer is captured by value because the table is local to the reader,
          // while the setter may run after the reader has returned.
          ObjectAt<ThrowAiming>(f, path, a, [member](ThrowAiming& aiming, GameObject* found) { aiming.*member = found; });
        }
      },
      [](const ThrowAiming& from, ThrowAiming& to) {
        // The templates were filled through paths on load; a copy takes them from the source's
        // members and does not resolve the paths again.
        to.CircleTemplate = CopyRemap::Of(from.CircleTemplate);
        to.LineTemplate = CopyRemap::Of(from.LineTemplate);
        to.JoystickTemplate = CopyRemap::Of(from.JoystickTemplate);
        to.CircleMoveLerp = from.CircleMoveLerp;
        to.AimingHoldTime = from.AimingHoldTime;
        to.AimingHeight = from.AimingHeight;
        to.AimingZ = from.AimingZ;
        to.DestroyRelatedObj = from.DestroyRelatedObj;
      });
  // MaskEvent is the one setting stored; the area given to SetMask is not part of the file fields
  // or the copy.
  platform::engine::RegisterComponentFields<TutorialMask>(
      "TutorialMask", [](TutorialMask& m, const ComponentFields& f) { f.Get("MaskEvent", m.MaskEvent); },
      [](const TutorialMask& from, TutorialMask& to) { to.MaskEvent = from.MaskEvent; });
}

}  // namespace

void RegisterHudComponents() {
  // A function static is initialised once, so later calls register nothing again. The lambda
  // returns true only to give the static a value. Should a registration throw, the static stays
  // uninitialised and the next call starts again from RegisterDamageNumber.
  static const bool registered = [] {
    RegisterDamageNumber();
    RegisterBattleCanvas();
    RegisterBars();
    RegisterCamera();
    RegisterControls();
    return true;
  }();
  (void)registered;
}

}  // namespace view
