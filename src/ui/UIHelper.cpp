/*
 * Implements the shared UI utilities as static methods over process-wide cached references. Most
 * canvas lookups start at GetRootCanvasObject, which finds the root by name and fills the object,
 * canvas and rect references together; the UI camera, the scaler and the named children are
 * reached from there. Point conversions go through the main camera to the screen and then, where
 * needed, through the UI camera into a canvas rect. The node sizing methods end in FitNow, which
 * rebuilds the layout at once. Missing or destroyed objects mostly give null, zero or no action,
 * so callers have to expect those answers.
 */
#include "ui/UIHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "framework/data/Md5.h"
#include "framework/tasks/RoutineRunner.h"
#include "platform/android/Android.h"
#include "platform/engine/Application.h"
#include "platform/engine/CameraView.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Animator.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Layout.h"
#include "platform/gui/ScreenToRect.h"
#include "platform/gui/Widgets.h"

namespace VT {

using platform::engine::Debug;
using platform::engine::ObjectRef;
using platform::gui::CanvasScaler;
using platform::gui::ContentSizeFitter;
using platform::gui::LayoutRebuilder;

namespace {

// Holds the scripts' layout routines; made on first use, kept across scene
// loads, gone with its engine.
class FitRunner final : public platform::engine::Component {
 public:
  fw::RoutineRunner runner;
};

ObjectRef<FitRunner> g_fitRunner;

// Once the component is gone the reference answers null, and the next call builds a new host
// object, so callers should ask each time and not hold on to the pointer.
FitRunner* KeptFitRunner() {
  if (FitRunner* kept = g_fitRunner.Get()) return kept;
  GameObject* host = GameObject::Create("UIHelper");
  platform::engine::Object::KeepOnLoad(host);
  FitRunner* made = host->AddComponent<FitRunner>();
  g_fitRunner = made;
  return made;
}

// Looks at direct children only and takes the first match in child order. Destroyed children may
// still be listed until the end of the frame, so they are passed over. A null parent gives null,
// which lets callers pass a missing root canvas straight in.
GameObject* ChildNamed(GameObject* parent, std::string_view name) {
  if (!parent) return nullptr;
  for (int i = 0; i < parent->childCount(); ++i) {
    GameObject* child = parent->GetChild(i);
    if (!child->IsDestroyed() && child->name() == name) return child;
  }
  return nullptr;
}

// `go` is used without a check here; both callers turn away a null or destroyed object first.
void ApplyLayer(GameObject* go, int layer, bool bIncludeChildren) {
  if (!bIncludeChildren) {
    go->SetLayer(layer);
    return;
  }
  std::vector<GameObject*> all;
  go->GetHierarchy(all, true);
  for (GameObject* object : all) object->SetLayer(layer);
}

}  // namespace

// One search fills all three references. When nothing is found nothing is stored, so the next call
// searches again, and a call made before the canvas exists does no lasting harm.
GameObject* UIHelper::GetRootCanvasObject() {
  if (!ms_rootCanvasObject) {
    GameObject* found = GameObject::Find(kRootCanvasName);
    if (found) {
      ms_rootCanvasObject = found;
      ms_rootCanvasRect = found->GetComponent<RectTransform>();
      ms_rootCanvas = found->GetComponent<Canvas>();
    }
  }
  return ms_rootCanvasObject.Get();
}

Canvas* UIHelper::GetRootCanvas() {
  // Called for its side effect of filling ms_rootCanvas; the object it returns is not needed.
  if (!ms_rootCanvas) GetRootCanvasObject();
  return ms_rootCanvas.Get();
}

RectTransform* UIHelper::GetRootCanvasRect() {
  if (!ms_rootCanvasRect) GetRootCanvasObject();
  return ms_rootCanvasRect.Get();
}

// `cache` is one of the class's static references, written in place. A failed lookup leaves it
// empty, so the child is looked for again on the next call.
GameObject* UIHelper::RootChild(ObjectRef<GameObject>& cache, const char* name) {
  if (!cache) cache = ChildNamed(GetRootCanvasObject(), name);
  return cache.Get();
}

GameObject* UIHelper::GetUICameraEffectCanvas() { return RootChild(ms_cameraEffectObject, kCameraEffectCanvasName); }
GameObject* UIHelper::GetBlurBehindObject() { return RootChild(ms_blurBehindObject, kBlurBehindName); }

Transform* UIHelper::GetUIBattleCanvasObject() {
  // Only looked for while the root canvas lives; what was cached stays.
  if (!ms_uiBattleCanvasObject && GetRootCanvasObject()) {
    ms_uiBattleCanvasObject = ChildNamed(GetRootCanvasObject(), kBattleCanvasName);
  }
  GameObject* found = ms_uiBattleCanvasObject.Get();
  return found ? &found->transform() : nullptr;
}

bool UIHelper::IsOverlayRemderMode() {
  if (ms_isOverlayInited) return ms_isOverlay;
  // Without a root canvas there is nothing to decide on yet: an answer kept
  // now would stand for the whole process.
  Canvas* canvas = GetRootCanvas();
  if (!canvas) return false;
  ms_isOverlay = canvas->renderMode == platform::gui::RenderMode::ScreenSpaceOverlay;
  ms_isOverlayInited = true;
  return ms_isOverlay;
}

// Null has two meanings: the root canvas is an overlay, which has no camera, or there is no canvas
// or world camera yet. In the second case nothing is kept and a later call can still find one.
Camera* UIHelper::GetUICamera() {
  if (IsOverlayRemderMode()) return nullptr;
  if (!ms_uiCamera) {
    GetRootCanvasObject();
    if (Canvas* canvas = ms_rootCanvas.Get()) ms_uiCamera = canvas->worldCamera.Get();
  }
  return ms_uiCamera.Get();
}

Vector2 UIHelper::GetReferenceResolution() {
  GameObject* root = GetRootCanvasObject();
  CanvasScaler* scaler = root ? root->GetComponent<CanvasScaler>() : nullptr;
  // Without a scaler the answer is a zero vector, so a caller must check it before dividing by it.
  return scaler ? scaler->referenceResolution : Vector2{};
}

float UIHelper::GetScaleFactor() {
  Canvas* canvas = GetRootCanvas();
  // The fallback of 1 leaves sizes multiplied or divided by it unchanged.
  return canvas ? canvas->scaleFactor : 1.0f;
}

Vector2 UIHelper::GetNodeSize(Transform* trans) { return GetNodeSize(trans ? trans->gameObject() : nullptr); }

Vector2 UIHelper::GetNodeSize(GameObject* go) {
  if (IsNull(go)) return {};
  const platform::engine::Rect rect = RectTransform::RectOf(go);
  return {rect.width, rect.height};
}

void UIHelper::InitCameraEffectEnv() {
  GameObject* canvas = GetUICameraEffectCanvas();
  if (!canvas) return;
  for (int i = 0; i < canvas->childCount(); ++i) {
    GameObject* child = canvas->GetChild(i);
    // Goes by the child's own flag, so children are switched off even while the canvas above them
    // is inactive. Only direct children are touched.
    if (child->activeSelf()) child->SetActive(false);
  }
}

void UIHelper::SetDebugCanvasShow(bool show) {
  if (!ms_debugCanvasObject) ms_debugCanvasObject = GameObject::Find(kDebugCanvasName);
  GameObject* canvas = ms_debugCanvasObject.Get();
  // The state is compared first so that an unchanged one causes no further activation work.
  if (canvas && canvas->activeSelf() != show) canvas->SetActive(show);
}

// Moves the node under `parent` with a neutral local transform and, if it has a rect, stretches it
// over the parent. A null parent detaches it. A null result does not mean the move failed: a node
// without a RectTransform is moved too and still answers null.
RectTransform* UIHelper::SetParent(GameObject* parent, Transform* tran) {
  if (!tran || IsNull(tran->gameObject())) return nullptr;
  tran->SetParent(parent ? &parent->transform() : nullptr, false);
  tran->localPosition = {};
  tran->localRotation = {};
  tran->localScale = {1, 1, 1};
  RectTransform* rect = tran->gameObject()->GetComponent<RectTransform>();
  if (!rect) return nullptr;
  // The anchors go first because offsets are measured from them. With the anchors on the parent's
  // corners and both offsets set to zero last, the rect takes the parent's size: 800 x 600 under a
  // parent of 800 x 600.
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetAnchoredPosition({0.5f, 0.5f});
  rect->SetOffsetMax({0, 0});
  rect->SetOffsetMin({0, 0});
  return rect;
}

// Taking the short and long side makes the result the same for portrait and landscape. 1920 x 1080
// gives 56.25 and so 57; 2048 x 1536 gives exactly 75.
int UIHelper::ScreenAspectValue(int width, int height) {
  const int shortSide = std::min(width, height);
  const int longSide = std::max(width, height);
  // Keeps the division below from a zero divisor; the 0 also stays under the threshold in
  // FixIpadScreenFunc.
  if (longSide <= 0) return 0;
  const float ratio = 100.0f * static_cast<float>(shortSide) / static_cast<float>(longSide);
  // The single-precision ratio as a decimal number (its 7 significant
  // digits), then up to a whole one: a float's 57.0000019 is 57, not 58.
  char decimal[32];
  std::snprintf(decimal, sizeof decimal, "%.7g", static_cast<double>(ratio));
  return static_cast<int>(std::ceil(std::strtod(decimal, nullptr)));
}

bool UIHelper::FixIpadScreenFunc(float fValue) {
  const int ratio = ScreenAspectValue(platform::engine::Screen::width(), platform::engine::Screen::height());
  // A 16:9 screen gives 57 and is left alone, while 1280 x 800 gives 62.5, so 63, and is adjusted.
  // The same limit holds when the call is made with 0 to undo the fix, so screens that were never
  // adjusted are not touched then either.
  if (ratio <= 57) return false;
  GameObject* root = GetRootCanvasObject();
  CanvasScaler* scaler = root ? root->GetComponent<CanvasScaler>() : nullptr;
  if (!scaler) return false;
  scaler->matchWidthOrHeight = fValue;
  scaler->Handle();
  return true;
}

// Pixels of the main camera's target per screen pixel: a 960 x 540 texture on a 1920 x 1080 screen
// gives (0.5, 0.5). The (1, 1) without a texture or camera lets callers scale without a special
// case.
Vector2 UIHelper::GetCameraMainRTScale() {
  Camera* camera = Camera::main();
  if (!camera || !camera->targetTexture) return {1, 1};
  return {static_cast<float>(camera->targetTexture->width()) / static_cast<float>(platform::engine::Screen::width()),
          static_cast<float>(camera->targetTexture->height()) / static_cast<float>(platform::engine::Screen::height())};
}

Vector3 UIHelper::CameraMainWorldToScreenPoint(Vector3 worldPoint) {
  Camera* camera = Camera::main();
  if (!camera) return {};
  const Vector2 s = GetCameraMainRTScale();
  Vector3 screen = camera->WorldToScreenPoint(worldPoint);
  // The camera answers in pixels of its target, and dividing by the scale brings them to screen
  // pixels: 480 / 0.5 = 960. The depth in z is not a pixel count and stays as it is.
  return {screen.x / s.x, screen.y / s.y, screen.z};
}

Ray UIHelper::CameraMainScreenPointToRay(Vector3 screenPos) {
  Camera* camera = Camera::main();
  if (!camera) return {};
  const Vector2 s = GetCameraMainRTScale();
  // The opposite direction of CameraMainWorldToScreenPoint: a screen x of 960 times 0.5 is pixel
  // 480 of the texture, which is what the camera expects.
  return camera->ScreenPointToRay({screenPos.x * s.x, screenPos.y * s.y, screenPos.z});
}

Vector3 UIHelper::CameraMainScreenToWorldPoint(Vector3 screenPosition) {
  Camera* camera = Camera::main();
  return camera ? camera->ScreenToWorldPoint(screenPosition) : Vector3{};
}

Vector3 UIHelper::CameraMainViewportToScreenPoint(Vector3 position) {
  Camera* camera = Camera::main();
  if (!camera) return {};
  const Vector2 s = GetCameraMainRTScale();
  Vector3 screen = camera->ViewportToScreenPoint(position);
  return {screen.x / s.x, screen.y / s.y, screen.z};
}

Vector3 UIHelper::RectTransformUtilityWorldToScreenPoint(Camera* cam, Vector3 worldPoint) {
  Vector2 screen = platform::gui::RectTransformUtility::WorldToScreenPoint(cam, worldPoint);
  // The scale is measured on the main camera's texture, so it is applied for that camera only;
  // points from other cameras pass unchanged. The depth is dropped and z is always 0.
  if (cam && cam == Camera::main()) {
    const Vector2 s = GetCameraMainRTScale();
    screen = {screen.x / s.x, screen.y / s.y};
  }
  return {screen.x, screen.y, 0};
}

// Uses two cameras in turn: the main camera takes the world point to the screen, then the UI
// camera takes the screen point into the root canvas's rect. A failure returns zero, the same
// value as a point on the rect's own origin, so callers cannot tell the two apart.
Vector3 UIHelper::WorldToLocalPosition(Vector3 worldPosition) {
  RectTransform* rootRect = GetRootCanvasRect();
  if (!Camera::main() || !rootRect) return {};
  const Vector3 screen = CameraMainWorldToScreenPoint(worldPosition);
  // An overlay canvas is laid out in screen pixels, and the rect conversion is told so by a null
  // camera.
  Camera* camera = IsOverlayRemderMode() ? nullptr : GetUICamera();
  Vector2 local;
  if (!platform::gui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rootRect, {screen.x, screen.y}, camera,
                                                                              local)) {
    return {};
  }
  return {local.x, local.y, 0};
}

// Unlike WorldToLocalPosition, it takes the canvas and the camera from the caller and uses that
// one camera for both steps. The texture scale is not divided out, since the point is read back
// through the same view that produced it.
Vector3 UIHelper::WorldToUICanvasPosition(RectTransform* canvas, Camera* camera, Vector3 worldPosition) {
  if (IsNull(canvas) || IsNull(camera)) return {};
  // To the screen and back through one reading of the camera: bars and texts
  // place themselves this way every frame.
  const platform::engine::CameraView view(*camera);
  const Vector3 screen = view.WorldToScreenPoint(worldPosition);
  Vector2 local;
  platform::gui::ScreenPointToLocalPointInRectangle(*canvas, {screen.x, screen.y}, view, local);
  return {local.x, local.y, 0};
}

// The second half of WorldToLocalPosition for a point already on the screen, so no main camera is
// needed.
Vector3 UIHelper::ScreenToLocalPosition(Vector3 screenPosition) {
  RectTransform* rootRect = GetRootCanvasRect();
  if (!rootRect) return {};
  Camera* camera = IsOverlayRemderMode() ? nullptr : GetUICamera();
  Vector2 local;
  platform::gui::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rootRect, {screenPosition.x, screenPosition.y},
                                                                         camera, local);
  return {local.x, local.y, 0};
}

Bounds UIHelper::GetBoundsInMainCameraWorld(RectTransform* tfm) {
  // m_corners is a scratch array shared by all calls. The two corners read below are cleared
  // first, or a null or destroyed `tfm` would answer with the corners of the previous call.
  m_corners[0] = {};
  m_corners[2] = {};
  if (!IsNull(tfm)) m_corners = tfm->GetWorldCorners();
  // The corners are taken as screen points.
  const Vector3 a = CameraMainScreenToWorldPoint(m_corners[0]);
  const Vector3 b = CameraMainScreenToWorldPoint(m_corners[2]);
  // Corners 0 and 2 are opposite each other, so they span the box: (-2, -1) and (4, 3) give centre
  // (1, 1) and size (6, 4). The absolute values keep the size positive whichever corner is larger,
  // and the centre is placed at z 0.
  const Vector3 center{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0};
  const Vector3 size{std::fabs(b.x - a.x), std::fabs(b.y - a.y), std::fabs(b.z - a.z)};
  return Bounds::FromCenterSize(center, size);
}

bool UIHelper::isOverUI(Vector2 position) {
  platform::gui::EventSystem* events = platform::gui::EventSystem::current();
  // Without an event system no point counts as over the UI.
  return events && events->IsPointerOverUI(position);
}

bool UIHelper::HasScrollInParent(GameObject* go) {
  if (IsNull(go)) return false;
  return go->GetComponentInParent<platform::gui::ScrollRect>(true) != nullptr;
}

// Rebuilds every fitter's rect below the root, inactive ones included, and the root last, so that
// its layout is worked out from sizes already settled further down. `rtRoot` is used unchecked;
// callers make sure it is alive.
void UIHelper::FitNow(RectTransform* rtRoot) {
  std::vector<ContentSizeFitter*> fitters;
  rtRoot->gameObject()->GetComponentsInChildren<ContentSizeFitter>(fitters, true);
  for (ContentSizeFitter* fitter : fitters) {
    if (auto* rect = fitter->GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }
  LayoutRebuilder::ForceRebuildLayoutImmediate(*rtRoot);
}

fw::Routine UIHelper::FitContentSizeFitterImmediate(RectTransform* rtRoot) {
  // The node may go before the routine first runs.
  ObjectRef<RectTransform> root = rtRoot;
  if (RectTransform* live = root.Get()) {
    FitNow(live);
    // The fit is already done at this point. The wait only keeps the routine running until the end
    // of the frame.
    co_yield fw::WaitForEndOfFrame{};
  }
}

void UIHelper::StartFitContentSizeFitterImmediate(RectTransform* rtRoot) {
  KeptFitRunner()->runner.Start(FitContentSizeFitterImmediate(rtRoot));
}

void UIHelper::SetNodeSize(RectTransform* trans, float w, float h) {
  if (IsNull(trans)) return;
  // Both axes are set before the single rebuild, so the layout never runs on a new width with an
  // old height.
  trans->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
  trans->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  FitNow(trans);
}

void UIHelper::SetNodeSizeWidth(RectTransform* trans, float w) {
  if (IsNull(trans)) return;
  trans->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
  FitNow(trans);
  // A height still at zero after the first rebuild gets one more, which starts from the widths and
  // child sizes the first one left behind.
  if (trans->rect().height == 0.0f) FitNow(trans);
}

void UIHelper::SetNodeSizeHeight(RectTransform* trans, float h) {
  if (IsNull(trans)) return;
  trans->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  FitNow(trans);
}

void UIHelper::SetAutoLayout(GameObject* go) {
  if (IsNull(go)) return;
  // Nodes without a horizontal or vertical layout group are left as they are.
  if (!go->GetComponent<platform::gui::HorizontalOrVerticalLayoutGroup>()) return;
  if (RectTransform* rect = go->GetComponent<RectTransform>()) FitNow(rect);
}

void UIHelper::RemoveAllChildren(Transform* trans) { RemoveAllChildren(trans ? trans->gameObject() : nullptr); }

void UIHelper::RemoveAllChildren(GameObject* go) {
  if (IsNull(go)) return;
  // Destruction waits for the end of the frame, so the children stay listed
  // while they are renamed and marked.
  for (int i = 0; i < go->childCount(); ++i) {
    GameObject* child = go->GetChild(i);
    // The new name keeps a lookup by name later in the same frame from finding the old child, for
    // instance after a replacement of the same name was added. Since the count does not shrink
    // during the loop, three children are visited as 0, 1 and 2.
    child->SetName(kDestroyedName);
    platform::engine::Object::Destroy(child);
  }
}

void UIHelper::SetLayerIndex(GameObject* go, int layer, bool bIncludeChildren) {
  if (IsNull(go)) return;
  // A layer is a bit position in a 32-bit mask, hence the upper limit of 31.
  if (layer < 0 || layer > 31) {
    Debug::LogError("UIHelper.SetLayerIndex: layer " + std::to_string(layer) + " is not within 0..31");
    return;
  }
  ApplyLayer(go, layer, bIncludeChildren);
}

void UIHelper::SetLayer(GameObject* go, const std::string& strLayerName, bool bIncludeChildren) {
  if (IsNull(go)) return;
  const int layer = platform::engine::LayerMask::NameToLayer(strLayerName);
  // An unknown name comes back as a negative number, which must not reach ApplyLayer.
  if (layer < 0) {
    Debug::LogError("UIHelper.SetLayer: there is no layer named \"" + strLayerName + "\"");
    return;
  }
  ApplyLayer(go, layer, bIncludeChildren);
}

void UIHelper::SetAnimatorTrigger(Transform* tfm, const std::string& trigger) {
  if (!tfm || IsNull(tfm->gameObject())) return;
  if (auto* animator = tfm->gameObject()->GetComponent<platform::gui::Animator>()) animator->SetTrigger(trigger);
}

void UIHelper::SetAnimatorIgnoreTimescale(Transform* tfm, bool ignore) {
  if (!tfm || IsNull(tfm->gameObject())) return;
  auto* animator = tfm->gameObject()->GetComponent<platform::gui::Animator>();
  if (!animator) return;
  // With unscaled time the animation keeps playing while the game's time scale is 0, as in a
  // paused game.
  animator->updateMode =
      ignore ? platform::gui::Animator::UpdateMode::UnscaledTime : platform::gui::Animator::UpdateMode::Normal;
}

// Acts by platform: nothing at all in the editors and on iPhone, a relaunch on Android, and a
// plain quit everywhere else.
void UIHelper::RestartOrKillApp() {
  using platform::engine::RuntimePlatform;
  const RuntimePlatform running = platform::engine::Application::platform();
  if (running == RuntimePlatform::OSXEditor || running == RuntimePlatform::WindowsEditor ||
      running == RuntimePlatform::LinuxEditor || running == RuntimePlatform::IPhonePlayer) {
    return;
  }
  if (running == RuntimePlatform::Android) {
    using platform::android::Activity;
    platform::android::Intent intent = Activity::getLaunchIntentForPackage(Activity::packageName());
    intent.setFlags(kRestartIntentFlags);
    // The launch has to be requested before the process is killed, since nothing after killProcess
    // can be relied on to run.
    Activity::startActivity(intent);
    Activity::finish();
    Activity::killProcess(Activity::myPid());
    return;
  }
  AppExit();
}

void UIHelper::AppExit() {
  // The hook is installed at start-up; calling an empty std::function would throw, so until then
  // this does nothing.
  if (QuitApplication) QuitApplication();
}

std::string UIHelper::CreateMD5ForLua(std::string_view str) {
  // No bytes also have an MD5 digest, but here empty input gives an empty string, so callers can
  // tell that there was nothing to hash.
  if (str.empty()) return {};
  return fw::Md5::GetMD5OfBytes(str);
}

bool UIHelper::IsFileExist(const std::string& filePath) {
  std::error_code error;
  // With the error code overload a path that cannot be examined gives false and no exception. A
  // directory gives false as well.
  return !filePath.empty() && std::filesystem::is_regular_file(filePath, error);
}

std::int32_t UIHelper::GetDefaultConfigInt(std::string_view key, std::int32_t defaultValue) {
  // This hook takes the default first and the key second, while the text hook below takes the key
  // first. Without a hook the default is returned.
  return DefaultConfigGetInt ? DefaultConfigGetInt(defaultValue, key) : defaultValue;
}

std::string UIHelper::GetDefaultConfigLanString(std::string_view key, std::string_view defaultValue) {
  return DefaultConfigGetLanString ? DefaultConfigGetLanString(key, defaultValue) : std::string(defaultValue);
}

// Equal values are ordered by name so that the result does not depend on the input order: B = 1, A
// = 1, C = 0 gives C, A, B. The list is taken by value, which allows the names to be moved out of
// it.
std::vector<std::string> UIHelper::GetEnumNames(std::vector<std::pair<std::string, std::int64_t>> members) {
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second < b.second : a.first < b.first;
  });
  std::vector<std::string> names;
  names.reserve(members.size());
  for (auto& member : members) names.push_back(std::move(member.first));
  return names;
}

void UIHelper::ReleaseVideo(Transform* tfm) {
  if (!tfm || IsNull(tfm->gameObject())) return;
  auto* player = tfm->gameObject()->GetComponent<platform::gui::VideoPlayer>();
  // Only the texture's contents are released; the player still refers to the same texture
  // afterwards.
  if (player && player->targetTexture) player->targetTexture->Release();
}

void UIHelper::ReleaseRenderTexture(platform::engine::RenderTexture* tex) {
  if (tex && tex->IsCreated()) tex->Release();
}

void UIHelper::Copy2Clip(std::string strContent) {
  platform::engine::GUIUtility::SetSystemCopyBuffer(std::move(strContent));
}

void UIHelper::CopyToClipboard(const std::string* content) {
  // Null leaves the clipboard as it was, while an empty string is still copied.
  if (content) platform::engine::GUIUtility::SetSystemCopyBuffer(*content);
}

// Puts the cached references and flags back to their start values. A new static field that holds
// state between calls needs a line here, or one test's leftovers reach the next. The hooks
// installed by the start-up are not touched.
void UIHelper::ResetForTests() {
  m_LuaImagePathCache.clear();
  m_asyncDict.clear();
  ms_rootCanvasObject = {};
  ms_rootCanvas = {};
  ms_rootCanvasRect = {};
  // Clearing this flag makes the next IsOverlayRemderMode call decide again from the canvas it
  // finds.
  ms_isOverlayInited = false;
  ms_isOverlay = false;
  ms_uiCamera = {};
  ms_cameraEffectObject = {};
  ms_blurBehindObject = {};
  ms_debugCanvasObject = {};
  ms_uiBattleCanvasObject = {};
  ms_openBlurEffect = false;
  ms_uiIsNeedOpenDangerEffect = true;
  m_strOnLineData = "{}";
  m_corners = {};
  g_fitRunner = {};
}

}  // namespace VT
