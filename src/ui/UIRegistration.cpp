#include "ui/UIRegistration.h"

#include <string>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "ui/UIBinder.h"
#include "ui/MoveByWorldPosition.h"
#include "ui/UIHelper.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelManager.h"
#include "ui/UITextLanguage.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::SceneFile;
using platform::engine::ComponentFields;
using platform::engine::RegisterComponentFields;

void RegisterUiComponents() {
  static const bool registered = [] {
    SceneFile::RegisterComponent<UIButtonBinder>("UIButtonBinder");
    SceneFile::RegisterComponent<UICanvasGroupBinder>("UICanvasGroupBinder");
    SceneFile::RegisterComponent<UIDropdownBinder>("UIDropdownBinder");
    SceneFile::RegisterComponent<UIImageBinder>("UIImageBinder");
    SceneFile::RegisterComponent<UIInputFieldBinder>("UIInputFieldBinder");
    SceneFile::RegisterComponent<UIMaskBinder>("UIMaskBinder");
    SceneFile::RegisterComponent<UIRawImageBinder>("UIRawImageBinder");
    SceneFile::RegisterComponent<UIRectMask2DBinder>("UIRectMask2DBinder");
    SceneFile::RegisterComponent<UIRectTransformBinder>("UIRectTransformBinder");
    SceneFile::RegisterComponent<UIScrollbarBinder>("UIScrollbarBinder");
    SceneFile::RegisterComponent<UIScrollRectBinder>("UIScrollRectBinder");
    SceneFile::RegisterComponent<UISelectableBinder>("UISelectableBinder");
    SceneFile::RegisterComponent<UISliderBinder>("UISliderBinder");
    SceneFile::RegisterComponent<UIStyledInputFieldBinder>("UIStyledInputFieldBinder");
    SceneFile::RegisterComponent<UIStyledTextBinder>("UIStyledTextBinder");
    SceneFile::RegisterComponent<UIToggleBinder>("UIToggleBinder");
    SceneFile::RegisterComponent<UIToggleGroupBinder>("UIToggleGroupBinder");
    SceneFile::RegisterComponent<UITransformBinder>("UITransformBinder");
    RegisterComponentFields<UITextBinder>(
        "UITextBinder", [](UITextBinder& b, const ComponentFields& f) { f.Get("CustomFont", b.CustomFont); },
        [](const UITextBinder& from, UITextBinder& to) { to.CustomFont = from.CustomFont; });
    SceneFile::RegisterComponent<UIPanel>("UIPanel");
    SceneFile::RegisterComponent<UIItemPanel>("UIItemPanel");
    SceneFile::RegisterComponent<UIPanelManager>("UIPanelManager");
    SceneFile::RegisterComponent<VT::InputHelper>("InputHelper");
    RegisterComponentFields<UITextLanguage>(
        "UITextLanguage", [](UITextLanguage& t, const ComponentFields& f) { f.Get("mKey", t.mKey); },
        [](const UITextLanguage& from, UITextLanguage& to) { to.mKey = from.mKey; });
    RegisterComponentFields<MoveByWorldPosition>(
        "MoveByWorldPosition",
        [](MoveByWorldPosition& m, const ComponentFields& f) {
          f.Get("StartPos", m.StartPos);
          f.Get("EndPos", m.EndPos);
          f.Get("MoveTime", m.MoveTime);
          f.Get("Acceleration", m.Acceleration);
          f.Enum("MoveType", m.MoveType, {"Lerp", "Slerp"});
        },
        [](const MoveByWorldPosition& from, MoveByWorldPosition& to) {
          to.StartPos = from.StartPos;
          to.EndPos = from.EndPos;
          to.MoveTime = from.MoveTime;
          to.Acceleration = from.Acceleration;
          to.MoveType = from.MoveType;
          to.SetCamera(from.Camera());
        });
    return true;
  }();
  (void)registered;
}

}  // namespace ui
