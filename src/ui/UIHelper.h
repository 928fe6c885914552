// UI utilities the scripts and the program share: the root UI canvas and the
// named objects under it (cached while they live), the UI and main cameras,
// conversions between world, screen and canvas points (aware of a main camera
// that draws into a texture of another size than the screen), the tablet fix
// of the root scaler, node sizes and immediate layout, layers and animators,
// restart and exit, and small script conveniences. Process-wide state, main
// thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/text/Log.h"
#include "framework/tasks/Routine.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/RectTransform.h"

namespace VT {

using platform::engine::Bounds;
using platform::engine::Camera;
using platform::engine::GameObject;
using platform::engine::Ray;
using platform::engine::Transform;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::Canvas;
using platform::gui::RectTransform;

// The framework's logger under this namespace; nothing of its own.
class Log : public fw::Log {};

// An engine component without behaviour.
class InputHelper : public platform::engine::Component {};

class UIHelper {
 public:
  static constexpr const char* kRootCanvasName = "UIRootCanvas";
  static constexpr const char* kCameraEffectCanvasName = "UICameraEffectCanvas";
  static constexpr const char* kBlurBehindName = "BlurBehind";
  static constexpr const char* kBattleCanvasName = "UIBattleCanvas";
  static constexpr const char* kDebugCanvasName = "UIDebugCanvas";
  static constexpr const char* kDestroyedName = "(Destroyed)";
  // A new task that clears the old one, as the restart's launch intent asks.
  static constexpr int kRestartIntentFlags = 268468224;

  // What the start-up installs: the default settings' numbers (the
  // settings live above the UI) and the application's quit.
  static inline std::function<std::int32_t(std::int32_t defaultValue, std::string_view key)> DefaultConfigGetInt;
  // The current language's text of `key` in the default settings, else `defaultValue`.
  static inline std::function<std::string(std::string_view key, std::string_view defaultValue)>
      DefaultConfigGetLanString;
  static inline std::function<void()> QuitApplication;

  static inline bool ms_openBlurEffect = false;
  static inline bool ms_uiIsNeedOpenDangerEffect = true;

  // Canvas and cameras.
  static GameObject* GetRootCanvasObject();
  static Canvas* GetRootCanvas();
  static RectTransform* GetRootCanvasRect();
  static GameObject* GetUICameraEffectCanvas();
  static GameObject* GetBlurBehindObject();
  static Transform* GetUIBattleCanvasObject();
  // Decided by the first call that finds a root canvas, then kept for the
  // process; false, and not kept, while there is none.
  static bool IsOverlayRemderMode();
  static Camera* GetUICamera();
  static Camera* GetMainCamera() { return Camera::main(); }
  static Vector2 GetReferenceResolution();
  static float GetScaleFactor();
  static Vector2 GetNodeSize(Transform* trans);
  static Vector2 GetNodeSize(GameObject* go);
  static void InitCameraEffectEnv();
  static void SetDebugCanvasShow(bool show);
  static RectTransform* SetParent(GameObject* parent, Transform* tran);

  // Screen ratio: true when the root scaler's match weight was set.
  static bool FixIpadScreenFunc(float fValue = 1.0f);
  static bool FixIpadScreen(float fValue) { return FixIpadScreenFunc(fValue); }
  static bool UnFixIpadScreen() { return FixIpadScreenFunc(0.0f); }
  // ceil(100 * short / long) of a screen, in single precision as the fixes
  // take it.
  static int ScreenAspectValue(int width, int height);

  // Coordinates, through s = GetCameraMainRTScale().
  static Vector2 GetCameraMainRTScale();
  static Vector3 CameraMainWorldToScreenPoint(Vector3 worldPoint);
  static Ray CameraMainScreenPointToRay(Vector3 screenPos);
  static Vector3 CameraMainScreenToWorldPoint(Vector3 screenPosition);
  static Vector3 CameraMainViewportToScreenPoint(Vector3 position);
  static Vector3 RectTransformUtilityWorldToScreenPoint(Camera* cam, Vector3 worldPoint);
  static Vector3 WorldToLocalPosition(Vector3 worldPosition);
  static Vector3 WorldToUICanvasPosition(RectTransform* canvas, Camera* camera, Vector3 worldPosition);
  static Vector3 ScreenToLocalPosition(Vector3 screenPosition);
  static Bounds GetBoundsInMainCameraWorld(RectTransform* tfm);
  static bool isOverUI(Vector2 position);
  static bool HasScrollInParent(GameObject* go);

  // Layout.
  static fw::Routine FitContentSizeFitterImmediate(RectTransform* rtRoot);
  // FitContentSizeFitterImmediate for the scripts, on a runner kept for the
  // process's scenes.
  static void StartFitContentSizeFitterImmediate(RectTransform* rtRoot);
  static void SetNodeSize(RectTransform* trans, float w, float h);
  static void SetNodeSizeWidth(RectTransform* trans, float w);
  static void SetNodeSizeHeight(RectTransform* trans, float h);
  static void SetAutoLayout(GameObject* go);
  static void RemoveAllChildren(Transform* trans);
  static void RemoveAllChildren(GameObject* go);

  // Layers and animators. An unknown name, or a layer outside 0..31, is
  // logged and changes nothing.
  static void SetLayerIndex(GameObject* go, int layer, bool bIncludeChildren);
  static void SetLayer(GameObject* go, const std::string& strLayerName, bool bIncludeChildren);
  static void SetAnimatorTrigger(Transform* tfm, const std::string& trigger);
  static void SetAnimatorIgnoreTimescale(Transform* tfm, bool ignore);

  // Application.
  static void RestartOrKillApp();
  static void AppExit();

  // Script conveniences.
  static const std::string& GetOnlineDataJson() { return m_strOnLineData; }
  static void SetOnlineDataJson(std::string strOnLineData) { m_strOnLineData = std::move(strOnLineData); }
  static std::string CreateMD5ForLua(std::string_view str);
  static bool IsNullOrEmpty(std::string_view str) { return str.empty(); }
  static bool IsNull(const platform::engine::Object* obj) { return obj == nullptr || obj->IsDestroyed(); }
  static bool IsFileExist(const std::string& filePath);
  static bool IsTexturesExist(const std::string&) { return false; }
  static std::int32_t GetDefaultConfigInt(std::string_view key, std::int32_t defaultValue = 0);
  static std::string GetDefaultConfigLanString(std::string_view key, std::string_view defaultValue);
  // Members of an enumeration, by value (the order they are declared in).
  static std::vector<std::string> GetEnumNames(std::vector<std::pair<std::string, std::int64_t>> members);
  static void ReleaseVideo(Transform* tfm);
  static void ReleaseRenderTexture(platform::engine::RenderTexture* tex);
  static void Copy2Clip(std::string strContent);
  static void CopyToClipboard(const std::string* content);

  // Images and materials by path. The path last applied to an image is kept
  // (so the same path loads nothing again) and one asynchronous request per
  // image is pending (the latest is the one applied); both are keyed by the
  // image's instance id and go with the image.
  static void SetImage(platform::gui::Image* img, const std::string& imgPath);
  static void SetImageAsync(platform::gui::Image* img, const std::string& imgPath,
                            std::function<void()> completeAction = nullptr);
  static void SetImageMatAsync(platform::gui::Image* img, const std::string& matPath);
  // The sprite at the path on the sprite renderer of `trans` once it loads
  // (none when it does not); nothing without a transform.
  static void SetSpriteRender(Transform* trans, const std::string& imgPath);
  // The material at the path as the one material of the mesh renderer on
  // `trans`, once it loads; nothing without a renderer or a material.
  static void SetMeshRendererMatAsync(Transform* trans, const std::string& matPath);
  static constexpr const char* kOverlayShaderName = "QXN2/QXN2_UI_ButtonBright";
  // A new material of the overlay shader; none while the shader is not loaded.
  static std::shared_ptr<platform::gui::Material> CreateOverlayMaterial();
  static void SetImageMaterialWithOverlay(platform::gui::Image* img);
  static std::shared_ptr<platform::gui::Material> GetGrayMaterial();
  static bool IsGrayMaterial(const std::shared_ptr<platform::gui::Material>& material);
  // The active images below the image's object, then the image itself.
  static void SetImageGray(platform::gui::Image* img, bool gray);
  static void SetImageGray(Transform* trans, bool gray);
  static void SetImageGray(GameObject* go, bool gray);
  static void SetTextGray(Transform* trans, bool gray);
  static void SetItemGray(Transform* parent, bool gray, bool withText);
  static void SetItemGray(GameObject* parent, bool gray, bool withText);
  // The canvas-renderer alpha of the graphic on the transform, or with
  // bRecursive of every graphic below it (inactive ones too).
  static void SetAlpha(Transform* trans, float fAlpha, bool bRecursive);
  static void SetAlpha(GameObject* go, float fAlpha, bool bRecursive);
  // A colour tween on every active graphic below; the last one, or none.
  static platform::engine::Tweener DOColor(Transform* target, platform::engine::Color endValue, float duration);
  static platform::engine::Tweener DOColor(GameObject* target, platform::engine::Color endValue, float duration);
  // Fades the object's canvas group (added when missing); answers none.
  static platform::engine::Tweener DOFade(Transform* target, float endValue, float duration);
  static platform::engine::Tweener DOFade(GameObject* target, float endValue, float duration);
  // The text cut at a code point, with "...", to fit the component's width
  // with room for three dots; the text itself when it fits or cannot be measured.
  static std::string GetOmitTextWithTextComponent(platform::gui::Text* com, const std::string& text);
  // The sum of the text's advances in the component's font and size.
  static float CalcTextWidth(platform::gui::Text* com, const std::string& text);
  static float CalcTextWidth(Transform* trans, const std::string& text);
  static float CalcTextWidth(GameObject* go, const std::string& text);
  // The parent of the first active text below, in hierarchy order, showing `txt`.
  static Transform* GetGuideObj(Transform* trans, const std::string& txt);
  static int imagePathCacheCount();
  static int pendingImageCount();

  // Tests: the state of a new process.
  static void ResetForTests();

 private:
  static GameObject* RootChild(platform::engine::ObjectRef<GameObject>& cache, const char* name);
  static void FitNow(RectTransform* rtRoot);

  struct ImagePath {
    platform::engine::ObjectRef<platform::gui::Image> image;
    std::string path;
  };
  struct AsyncLoadArgs {
    platform::engine::ObjectRef<platform::gui::Image> image;
    std::string path;
    std::function<void()> action;
  };
  static void DropGoneImages();
  static void ApplySprite(platform::gui::Image& img, const std::string& path,
                          const std::shared_ptr<platform::gui::Sprite>& sprite);
  static inline std::map<int, ImagePath> m_LuaImagePathCache;
  static inline std::map<int, AsyncLoadArgs> m_asyncDict;

  static inline platform::engine::ObjectRef<GameObject> ms_rootCanvasObject;
  static inline platform::engine::ObjectRef<Canvas> ms_rootCanvas;
  static inline platform::engine::ObjectRef<RectTransform> ms_rootCanvasRect;
  static inline bool ms_isOverlayInited = false;
  static inline bool ms_isOverlay = false;
  static inline platform::engine::ObjectRef<Camera> ms_uiCamera;
  static inline platform::engine::ObjectRef<GameObject> ms_cameraEffectObject;
  static inline platform::engine::ObjectRef<GameObject> ms_blurBehindObject;
  static inline platform::engine::ObjectRef<GameObject> ms_debugCanvasObject;
  static inline platform::engine::ObjectRef<GameObject> ms_uiBattleCanvasObject;
  static inline std::string m_strOnLineData = "{}";
  static inline std::array<Vector3, 4> m_corners{};
};

}  // namespace VT
