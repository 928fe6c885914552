#include "ui/UIRegistration.h"

#include <string>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "ui/JumpingNumberTextComponent.h"
#include "ui/ModelDrag.h"
#include "ui/NodeSwapButton.h"
#include "ui/ScaleByScreenFitter.h"
#include "ui/UIAnimatiorNumberText.h"
#include "ui/UIBinder.h"
#include "ui/UIDraggableButton.h"
#include "ui/UIEventTrigger.h"
#include "ui/UIHelper.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelManager.h"
#include "ui/UITextLanguage.h"
#include "ui/VerticalLayoutGroupWithEvent.h"

namespace ui {

using platform::engine::GameObject;

namespace {
// The widgets of buttons, counters, fitters, triggers and draggable buttons,
// as scene files name them.
void RegisterWidgetComponents() {
  using platform::engine::SceneFile;
  SceneFile::RegisterComponent<NodeSwapButton>("NodeSwapButton");
  SceneFile::RegisterComponent<SimpleButton>("SimpleButton");
  SceneFile::RegisterComponent<Empty4Raycast>("Empty4Raycast");
  SceneFile::RegisterComponent<JumpingNumberTextComponent>("JumpingNumberTextComponent");
  SceneFile::RegisterComponent<JumpingProgressBar>("JumpingProgressBar");
  SceneFile::RegisterComponent<VerticalLayoutGroupWithEvent>("VerticalLayoutGroupWithEvent");
  SceneFile::RegisterComponent<ScaleByScreenFitter>("ScaleByScreenFitter");
  SceneFile::RegisterComponent<SizeByScreenFitter>("SizeByScreenFitter");
  SceneFile::RegisterComponent<Vantor::UI::ModelDrag>("ModelDrag");
  SceneFile::RegisterComponent<UIEventTrigger>("UIEventTrigger");
  SceneFile::RegisterComponent<UIDraggableButton>("UIDraggableButton");
  SceneFile::RegisterComponent<UIAnimatiorNumberText>("UIAnimatiorNumberText");
}
}  // namespace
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
    RegisterWidgetComponents();
    return true;
  }();
  (void)registered;
}

}  // namespace ui
