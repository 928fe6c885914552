// Static operations on UI objects for the scripts and the widgets:
// re-parenting with anchor presets, showing and hiding with canvas sorting
// kept right, sprites loaded onto images, greying with one shared grey
// material (loaded once, one load in flight), tweens of sizes, fills and
// scroll positions, centring a target in a scroll view, 2D skeletal
// animations on UI, layout rebuilds and alphas. Completion handlers of
// skeleton components are keyed by instance id and go with their component.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Tween.h"
#include "platform/gui/Assets.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace ui {

using platform::engine::Bounds;
using platform::engine::GameObject;
using platform::engine::Transform;
using platform::engine::Tweener;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::Image;
using platform::gui::RectTransform;
using platform::gui::ScrollRect;
using platform::gui::Text;
using platform::skeleton::SkeletonAnimation;
using platform::skeleton::SkeletonGraphic;
using platform::skeleton::SkeletonHolder;

// One completion callback of a skeleton component, called once.
class SkeletonAnimHandlerUnit {
 public:
  SkeletonAnimHandlerUnit(std::string animName, platform::engine::Component& component, SkeletonHolder& holder,
                          std::function<void()> callback);
  std::string m_animName;
  platform::engine::ObjectRef<platform::engine::Component> m_animStateComponent;
  std::function<void()> m_completedCallback;
  int m_listenerId = 0;
};

class UIExtend {
 public:
  // Anchors and pivot a child takes from AddChild; values outside the list
  // act like None.
  enum class TransformAlignment : int {
    None = 0,
    LeftTop = 1,
    CenterTop = 2,
    RightTop = 3,
    LeftMiddle = 4,
    CenterMiddle = 5,
    RightMiddle = 6,
    LeftBottom = 7,
    CenterBottom = 8,
    RightBottom = 9,
    TopStrech = 10,
    MiddleStrech = 11,
    BottomStrech = 12,
    LeftStrech = 13,
    CenterStrech = 14,
    RightStrech = 15,
    StrechStrech = 16,
  };

  // `child` becomes the last child of `parent` with its world placement kept;
  // a rectangle then takes the preset, scale 1, zero offsets and an anchored
  // position of (0.5, 0.5). A plain transform only changes its parent.
  static void AddChild(platform::engine::Transform* parent, platform::engine::Transform* child,
                       TransformAlignment alignment);

  static constexpr const char* kGrayShaderPath = "Assets/ResourcesAb/Shader/QXN2_GrayUI.shader";
  static constexpr const char* kUILayerTag = "UILayer";
  static constexpr const char* kInvalidAxis = "Invalid Vector3 index!";

  // Visibility.
  static void SetCanvasVisible(GameObject* go, bool bVisible);
  static void SetVisible(Transform* trans, bool bVisible);
  static bool IsVisible(Transform* trans);

  // Images: the sprite at the path onto the image, both as its sprite and
  // its override; `spriteLoaded` then, unless the image went meanwhile.
  static void ClearImageSprite(Image* image);
  static std::uint32_t SetImageAsync(Image* image, const std::string& path,
                                     std::function<void(Image*)> spriteLoaded = nullptr);
  static std::uint32_t SetImageAsyncWithSize(Image* image, const std::string& path, float width, float height,
                                             std::function<void(Image*)> spriteLoaded = nullptr);

  // Grey. None while the grey shader loads; one load is in flight at a time,
  // and a failed one lets the next call try again.
  static std::shared_ptr<platform::gui::Material> GetGrayMaterial();
  static bool IsGrayMaterial(const std::shared_ptr<platform::gui::Material>& material);
  static void SetImageGray(Transform* trans, bool gray);
  static void SetImageGray(Image* img, bool gray);
  static void SetTextGray(Transform* trans, bool gray);
  static void SetItemGray(Transform* parent, bool gray, bool withText);
  static void SetItemGray(GameObject* parent, bool gray, bool withText);

  // Tweens, with the affected object as target; `snapping` has no effect.
  static Tweener DOSizeDelta(RectTransform* target, Vector2 endValue, float duration, bool snapping = false);
  static Tweener DONormalizedPosition(ScrollRect* target, Vector2 endValue, float duration, bool snapping = false);
  static void DOFillAmount(Image* img, float progress, float time);
  static Tweener DOScrollToCenter(ScrollRect* scrollRect, Transform* target, int axis, float time, float skew,
                                  std::function<void()> cb = nullptr);

  // Scrolling at once.
  static void ScrollToCeneter(ScrollRect* scrollRect, Transform* target);
  static void ScrollToCeneter_Horizon(ScrollRect* scrollRect, Transform* target);
  // The axis-aligned bounds of the source's world corners in the target's
  // local space (zero bounds without a source or target).
  static Bounds TransformBoundsTo(RectTransform* source, Transform* target);
  // The distance as a share of what the content hides along the axis: 0 when
  // the content fits; an axis other than 0, 1, 2 raises "Invalid Vector3 index!".
  static float NormalizeScrollDistance(ScrollRect* scrollRect, int axis, float distance);

  // Skeletal animation.
  static void AddSkeletonAnimation(SkeletonGraphic* graphic, int trackIndex, const std::string& animationName,
                                   bool loop = true, float delay = 0.0f);
  static void SetSkeletonAnimation(SkeletonGraphic* graphic, int trackIndex, const std::string& animationName,
                                   bool loop = true, std::function<void()> completed = nullptr);
  static void SetSkeletonAnimation(SkeletonAnimation* animation, int trackIndex, const std::string& animationName,
                                   bool loop = true, std::function<void()> completed = nullptr);
  // Any skeleton component (a UI graphic or a scene animation).
  static void SetSkeletonAnimationEx(platform::engine::Component* component, int trackIndex,
                                     const std::string& animationName, bool loop, std::function<void()> completed);
  static void SetSkeletonEmptyAnimation(SkeletonGraphic* graphic, int trackIndex, float mixDuration = 0.0f);
  static void SetSkeletonSkin(SkeletonGraphic* graphic, const std::string& skinName);
  static void SetSkeletonSkin(SkeletonAnimation* animation, const std::string& skinName);
  static void ClearSkeletonGraphic(SkeletonGraphic* graphic);
  static void RegSkeletonAnimComplete(SkeletonGraphic* graphic, int trackIndex, const std::string& animationName,
                                      bool loop, std::function<void()> completed);
  // Handlers registered through SetSkeletonAnimation and not yet called.
  static int animCompleteHandlerCount();

  // Layout and alpha.
  static void ForceRebuildLayout(RectTransform* rootRectTransform, bool rebuildChild = false);
  static void SetItemAlpha(Transform* parent, float alpha, bool withText);

  // How the grey shader is loaded: the resource loader by default; tests put
  // their own.
  static inline std::function<void(const std::string&, std::function<void(std::shared_ptr<platform::gui::Shader>)>)>
      LoadShader;
  // The picture a loaded sprite asset holds, as an image shows it; none for
  // none or for bytes that are not a picture.
  static std::shared_ptr<platform::gui::Sprite> ImageSpriteOf(const std::shared_ptr<const platform::engine::Object>& asset);
  // Forgets the grey material, the load in flight and the handlers.
  static void ResetForTests();

 private:
  static inline std::shared_ptr<platform::gui::Material> ms_grayMat;
  static inline bool s_grayLoading = false;
  // By the skeleton component's instance id.
  static inline std::map<int, std::unique_ptr<SkeletonAnimHandlerUnit>> m_AnimCompleteHandler;
  friend class SkeletonAnimHandlerUnit;
};

}  // namespace ui
