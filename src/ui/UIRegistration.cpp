/*
 * Registers UI components with the scene-file system, so that files can create them by name and
 * copies can carry their fields. Components with authored fields come with a pair of functions,
 * one that reads the fields from a file and one that copies them between instances; the rest give
 * only a type and a name. References to objects need more than an assignment: the reader resolves
 * them and the copier passes them through a remap. RegisterUiComponents runs the groups once and
 * also connects the scripts' loading-bar calls to the two start-up bars.
 */
#include "ui/UIRegistration.h"
#include "ui/ListsRegistration.h"

#include <string>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Registration.h"
#include "framework/events/LuaToCsEventDispatcher.h"
#include "ui/CameraStackController.h"
#include "ui/CanvasComponents.h"
#include "ui/FixSpriteSizeToScreen.h"
#include "ui/LinePolygon.h"
#include "ui/MainCamera.h"
#include "ui/MaskEx.h"
#include "ui/MoveWithMouseBehaviour.h"
#include "ui/StartGameLoadingBar.h"
#include "ui/UIBinder.h"
#include "ui/UIGraphicRaycaster.h"
#include "ui/UIMessageBox.h"
#include "ui/UIProgressBar.h"
#include "ui/MoveByWorldPosition.h"
#include "ui/JumpingNumberTextComponent.h"
#include "ui/ModelDrag.h"
#include "ui/NodeSwapButton.h"
#include "ui/ScaleByScreenFitter.h"
#include "ui/UIAnimatiorNumberText.h"
#include "ui/UIBinder.h"
#include "ui/UIDraggableButton.h"
#include "ui/UIEventTrigger.h"
#include "ui/UIHelper.h"
#include "ui/UIPRichTextBinder.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelManager.h"
#include "ui/UITextLanguage.h"
#include "ui/VerticalLayoutGroupWithEvent.h"
#include "ui/WidgetBinders.h"

namespace ui {

using platform::engine::GameObject;

namespace {
// The widgets of buttons, counters, fitters, triggers and draggable buttons,
// as scene files name them.
void RegisterWidgetComponents() {
  using platform::engine::SceneFile;
  // This plain form takes only a type and its file name; a component whose fields a file is to set
  // goes through RegisterComponentFields with a reader and a copier. The string is what files
  // depend on, so renaming a class must leave it alone.
  SceneFile::RegisterComponent<NodeSwapButton>("NodeSwapButton");
  SceneFile::RegisterComponent<SimpleButton>("SimpleButton");
  SceneFile::RegisterComponent<Empty4Raycast>("Empty4Raycast");
  SceneFile::RegisterComponent<JumpingNumberTextComponent>("JumpingNumberTextComponent");
  SceneFile::RegisterComponent<JumpingProgressBar>("JumpingProgressBar");
  // The engine group's fields: without them a file's alignment and sizing
  // would stay the defaults.
  platform::engine::RegisterComponentFields<VerticalLayoutGroupWithEvent>(
      "VerticalLayoutGroupWithEvent",
      [](VerticalLayoutGroupWithEvent& g, const platform::engine::ComponentFields& f) {
        platform::gui::ReadLayoutGroup(g, f);
      },
      [](const VerticalLayoutGroupWithEvent& from, VerticalLayoutGroupWithEvent& to) {
        platform::gui::CopyLayoutGroup(from, to);
      });
  SceneFile::RegisterComponent<ScaleByScreenFitter>("ScaleByScreenFitter");
  SceneFile::RegisterComponent<SizeByScreenFitter>("SizeByScreenFitter");
  SceneFile::RegisterComponent<Vantor::UI::ModelDrag>("ModelDrag");
  SceneFile::RegisterComponent<UIEventTrigger>("UIEventTrigger");
  SceneFile::RegisterComponent<UIDraggableButton>("UIDraggableButton");
  SceneFile::RegisterComponent<UIAnimatiorNumberText>("UIAnimatiorNumberText");
  SceneFile::RegisterComponent<UISimpleButtonBinder>("UISimpleButtonBinder");
  SceneFile::RegisterComponent<UIEventTriggerBinder>("UIEventTriggerBinder");
  SceneFile::RegisterComponent<UIDraggableButtonBinder>("UIDraggableButtonBinder");
  SceneFile::RegisterComponent<UISkeletonAnimationBinder>("UISkeletonAnimationBinder");
  SceneFile::RegisterComponent<UISkeletonGraphicBinder>("UISkeletonGraphicBinder");
}
}  // namespace
using platform::engine::SceneFile;
using platform::engine::ComponentFields;
using platform::engine::RegisterComponentFields;

namespace {

using platform::engine::ObjectRef;

// An object of the file's tree by its path, into a member of `component`.
template <class C>
void ObjectAt(const ComponentFields& f, const char* key, C& component, ObjectRef<GameObject> C::*member) {
  // An absent key is allowed and leaves the member as it stands; a key that is present must hold a
  // string.
  if (!f.Has(key)) return;
  if (!f.Raw(key).is_string()) f.Refuse(key, "not a path");
  // The path is resolved later because the object it names may not be built yet when this
  // component is read. The component may be gone by then, so the callback holds a reference it can
  // test, not the plain pointer.
  ObjectRef<C> holder(&component);
  SceneFile::ResolveLater(f.object(), f.Raw(key).template get<std::string>(), [holder, member](GameObject* target) {
    if (C* c = holder.Get()) c->*member = target;
  });
}

// Reads a list of number pairs in file order: [[0, 0], [1.5, 2]] gives two points, (0, 0) and
// (1.5, 2). An empty list gives no points. The callers ask first whether the key is there.
std::vector<platform::engine::Vector2> PointsOf(const ComponentFields& f, const char* key) {
  std::vector<platform::engine::Vector2> points;
  const auto& list = f.Raw(key);
  if (!list.is_array()) f.Refuse(key, "not a list of points");
  for (const auto& point : list) {
    // The tests run left to right, so the size is known to be 2 before either element is read;
    // [1], [1, 2, 3] and [1, "a"] are all refused.
    if (!point.is_array() || point.size() != 2 || !point[0].is_number() || !point[1].is_number()) {
      f.Refuse(key, "not a list of points");
    }
    points.push_back({point[0].get<float>(), point[1].get<float>()});
  }
  return points;
}

void RegisterCameraComponents() {
  // The camera's own fields that the UI's files author: its projection and
  // its part in a stack.
  RegisterComponentFields<platform::engine::Camera>(
      "Camera",
      [](platform::engine::Camera& c, const ComponentFields& f) {
        // A new authored field needs a line here and one in the copier below; with only this line,
        // files would set it but the copier would not pass it on.
        f.Get("orthographic", c.orthographic);
        f.Get("orthographicSize", c.orthographicSize);
        f.Get("farClipPlane", c.farClipPlane);
        f.Enum("renderType", c.renderType, {"Base", "Overlay"});
      },
      [](const platform::engine::Camera& from, platform::engine::Camera& to) {
        to.orthographic = from.orthographic;
        to.orthographicSize = from.orthographicSize;
        to.farClipPlane = from.farClipPlane;
        to.renderType = from.renderType;
      });
  RegisterComponentFields<MainCamera>(
      "MainCamera", [](MainCamera& c, const ComponentFields& f) { f.Get("initPosition", c.initPosition); },
      [](const MainCamera& from, MainCamera& to) { to.initPosition = from.initPosition; });
  RegisterComponentFields<CameraFixWidth>(
      "CameraFixWidth",
      [](CameraFixWidth& c, const ComponentFields& f) {
        f.Get("fixWidth", c.fixWidth);
        f.Get("asMinimum", c.asMinimum);
        f.Get("pixelToUnits", c.pixelToUnits);
      },
      [](const CameraFixWidth& from, CameraFixWidth& to) {
        to.fixWidth = from.fixWidth;
        to.asMinimum = from.asMinimum;
        to.pixelToUnits = from.pixelToUnits;
      });
  SceneFile::RegisterComponent<InitCanvasCamera>("InitCanvasCamera");
  RegisterComponentFields<CameraStackController>(
      "CameraStackController", [](CameraStackController& c, const ComponentFields& f) { f.Get("priority", c.priority); },
      [](const CameraStackController& from, CameraStackController& to) { to.priority = from.priority; });
  RegisterComponentFields<UIGraphicRaycaster>(
      "UIGraphicRaycaster",
      [](UIGraphicRaycaster& r, const ComponentFields& f) { f.Get("ignoreReversedGraphics", r.ignoreReversedGraphics); },
      [](const UIGraphicRaycaster& from, UIGraphicRaycaster& to) {
        to.ignoreReversedGraphics = from.ignoreReversedGraphics;
      });
}

void RegisterCanvasComponents() {
  RegisterComponentFields<CustomLayer>(
      "CustomLayer",
      [](CustomLayer& c, const ComponentFields& f) {
        f.Get("LayerName", c.LayerName);
        // A game object is named by its path and goes through ObjectAt, while the references to
        // components in these readers use f.Ref.
        ObjectAt(f, "layerObj", c, &CustomLayer::layerObj);
      },
      [](const CustomLayer& from, CustomLayer& to) {
        to.LayerName = from.LayerName;
        // Get yields null for a layer object that has been destroyed, so a stale reference is not
        // carried over. What remains goes through CopyRemap::Of, which decides which object the
        // copy refers to; a plain assignment would keep pointing at the source's own object.
        to.layerObj = platform::engine::CopyRemap::Of(from.layerObj.Get());
      });
  SceneFile::RegisterComponent<DontDestroy>("DontDestroy");
  RegisterComponentFields<DontDestroyUnique>(
      "DontDestroyUnique",
      [](DontDestroyUnique& c, const ComponentFields& f) {
        if (!f.Has("Actives")) return;
        const auto& list = f.Raw("Actives");
        if (!list.is_array()) f.Refuse("Actives", "not a list of paths");
        // The list gets its full size before any path is resolved, so each callback can write to
        // its own index whatever the order of arrival. With three paths, the second fills
        // Actives[1], and a path not yet resolved leaves its place empty.
        c.Actives.resize(list.size());
        ObjectRef<DontDestroyUnique> holder(&c);
        for (size_t i = 0; i < list.size(); ++i) {
          if (!list[i].is_string()) f.Refuse("Actives", "not a list of paths");
          SceneFile::ResolveLater(f.object(), list[i].get<std::string>(), [holder, i](GameObject* target) {
            // The list may have become shorter, or the component may have gone, between reading
            // and resolving; either case drops the target.
            if (auto* unique = holder.Get(); unique && i < unique->Actives.size()) unique->Actives[i] = target;
          });
        }
      },
      [](const DontDestroyUnique& from, DontDestroyUnique& to) {
        // Cleared first, as the copy may already hold entries; then each source entry gives one
        // entry, so order and count match the source.
        to.Actives.clear();
        for (const auto& held : from.Actives) to.Actives.emplace_back(platform::engine::CopyRemap::Of(held.Get()));
      });
  SceneFile::RegisterComponent<VersionText>("VersionText");
  RegisterComponentFields<ColorUpdate>(
      "ColorUpdate", [](ColorUpdate& c, const ComponentFields& f) { f.Get("m_Color", c.m_Color); },
      [](const ColorUpdate& from, ColorUpdate& to) { to.m_Color = from.m_Color; });
  SceneFile::RegisterComponent<AutoVerticalCenterWithParent>("AutoVerticalCenterWithParent");
}

void RegisterStartupComponents() {
  RegisterComponentFields<UIProgressBar>(
      "UIProgressBar",
      [](UIProgressBar& b, const ComponentFields& f) {
        f.Ref("slider", b, &UIProgressBar::slider);
        f.Ref("title", b, &UIProgressBar::title);
      },
      [](const UIProgressBar& from, UIProgressBar& to) {
        // Only the authored references are copied. The running tween's id and the listening flag
        // belong to the source: a copy that took the id could stop the source's fill, and one that
        // took the flag would skip adding its own listener.
        to.slider = platform::engine::CopyRemap::Of(from.slider.Get());
        to.title = platform::engine::CopyRemap::Of(from.title.Get());
      });
  RegisterComponentFields<UIMessageBox>(
      "UIMessageBox",
      [](UIMessageBox& b, const ComponentFields& f) {
        f.Ref("Message", b, &UIMessageBox::Message);
        f.Ref("Confirm", b, &UIMessageBox::Confirm);
        f.Ref("BtnText", b, &UIMessageBox::BtnText);
      },
      [](const UIMessageBox& from, UIMessageBox& to) {
        to.Message = platform::engine::CopyRemap::Of(from.Message.Get());
        to.Confirm = platform::engine::CopyRemap::Of(from.Confirm.Get());
        to.BtnText = platform::engine::CopyRemap::Of(from.BtnText.Get());
      });
}

void RegisterViewHelpers() {
  RegisterComponentFields<MaskEx>(
      "MaskEx",
      [](MaskEx& m, const ComponentFields& f) {
        f.Get("showMaskGraphic", m.showMaskGraphic);
        f.Get("m_KeepStencilRef", m.m_KeepStencilRef);
        f.Get("m_nStencilId", m.m_nStencilId);
      },
      [](const MaskEx& from, MaskEx& to) {
        to.showMaskGraphic = from.showMaskGraphic;
        to.m_KeepStencilRef = from.m_KeepStencilRef;
        to.m_nStencilId = from.m_nStencilId;
      });
  RegisterComponentFields<FixSpriteSizeToScreen>(
      "FixSpriteSizeToScreen", [](FixSpriteSizeToScreen& c, const ComponentFields& f) { f.Get("XYToOffset", c.XYToOffset); },
      [](const FixSpriteSizeToScreen& from, FixSpriteSizeToScreen& to) { to.XYToOffset = from.XYToOffset; });
  // The file name is the class name with its namespace joined by a dot, so files must write the
  // prefix.
  RegisterComponentFields<Vantor::LinePolygon>(
      "Vantor.LinePolygon",
      [](Vantor::LinePolygon& l, const ComponentFields& f) {
        f.Get("Extent", l.Extent);
        f.Get("MaxCornerCount", l.MaxCornerCount);
        f.Get("IsFolded", l.IsFolded);
        f.Get("Constant", l.Constant);
        // PointsOf refuses anything but a list, so the key is tested first: a file may leave out
        // either list, and that one keeps what the component holds. Points and Normals are not
        // compared for length here.
        if (f.Has("Points")) l.Points = PointsOf(f, "Points");
        if (f.Has("Normals")) l.Normals = PointsOf(f, "Normals");
        f.Ref("MeshRenderer", l, &Vantor::LinePolygon::MeshRenderer);
      },
      [](const Vantor::LinePolygon& from, Vantor::LinePolygon& to) {
        to.Extent = from.Extent;
        to.MaxCornerCount = from.MaxCornerCount;
        to.IsFolded = from.IsFolded;
        to.Constant = from.Constant;
        to.Points = from.Points;
        to.Normals = from.Normals;
        to.MeshRenderer = platform::engine::CopyRemap::Of(from.MeshRenderer.Get());
      });
  RegisterComponentFields<MoveWithMouseBehaviour>(
      "MoveWithMouseBehaviour",
      [](MoveWithMouseBehaviour& m, const ComponentFields& f) {
        f.Get("keyCode", m.keyCode);
        f.Get("speed", m.speed);
        f.Get("lockX", m.lockX);
        f.Get("lockY", m.lockY);
        f.Get("lockZ", m.lockZ);
      },
      [](const MoveWithMouseBehaviour& from, MoveWithMouseBehaviour& to) {
        to.keyCode = from.keyCode;
        to.speed = from.speed;
        to.lockX = from.lockX;
        to.lockY = from.lockY;
        to.lockZ = from.lockZ;
      });
}

}  // namespace

// Builds the whole set of handlers and hands it over in one go. The handlers capture nothing and
// ask for the bar at each call, so none of them holds on to a bar that may be destroyed and
// replaced.
void InstallStartupBarTargets() {
  fw::LuaToCsEventDispatcher::Targets targets;
  targets.ShowStartGameLoadingProcess = [](bool show) { StartGameLoadingBar::Instance().ShowResourceLoadingBG(show); };
  targets.ShowGameLoadingUIElem = [](const std::string& path, bool show) {
    StartGameLoadingBar::Instance().ShowLoadingBGElem(path, show);
  };
  targets.SetResourceLoadingProcess = [](float value) { StartGameLoadingBar::Instance().SetResourceLoadingProcess(value); };
  targets.SetResourceLoadingText = [](const std::string& text) { StartGameLoadingBar::Instance().SetLoadText(text); };
  targets.SetUIProcessBarVisible = [](bool visible) {
    // UIProgressBar::Instance may give null, so a script call that comes before the bar exists, or
    // after it has gone, does nothing. StartGameLoadingBar::Instance gives a reference, hence no
    // such test above.
    if (auto* bar = UIProgressBar::Instance()) bar->SetVisible(visible);
  };
  targets.SetUIProcessBarTitle = [](const std::string& title) {
    if (auto* bar = UIProgressBar::Instance()) bar->SetTitle(title);
  };
  targets.SetUIProcessBarValue = [](float progress, bool useAnim, float time) {
    auto* bar = UIProgressBar::Instance();
    if (!bar) return;
    // The time counts only with useAnim: (0.5, true, 2) calls FillProcess(0.5, 2), while (0.5,
    // false, 2) sets the slider to 0.5 at once.
    if (useAnim) {
      bar->FillProcess(progress, time);
    } else {
      bar->SetProcess(progress);
    }
  };
  fw::LuaToCsEventDispatcher::SetTargets(std::move(targets));
}

void RegisterUiComponents() {
  // The function-local static runs the lambda on the first call only; later calls find the value
  // set and return. Should the lambda throw, the static stays unset and the next call runs every
  // group again from the start. Nothing in here may call RegisterUiComponents, since re-entering
  // the initialisation of a static is undefined.
  static const bool registered = [] {
    InstallStartupBarTargets();
    RegisterCameraComponents();
    RegisterCanvasComponents();
    RegisterStartupComponents();
    RegisterViewHelpers();
    RegisterListComponents();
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
    // The text binder is the one binder registered directly in this function that has an authored
    // field, so it needs a reader and a copier.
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
          // The camera is not among the fields read from a file, so this copier is where it is
          // carried over. The source's camera is passed on as it is, without the remap used for
          // other references.
          to.SetCamera(from.Camera());
        });
    RegisterWidgetComponents();
    // The rich-text binder is not in the list of binders above; it comes in through this call.
    RegisterRichTextComponents();
    RegisterClientWidgetComponents();
    return true;
  }();
  (void)registered;
}

}  // namespace ui
