/*
 * Works on UI objects through free-standing static calls that tolerate a null object and do
 * nothing for it. The grey material, its loading flag and the pending completion handlers are the
 * state shared between calls, so greying and skeleton callbacks depend on earlier calls. Work that
 * finishes later, such as sprite loads and tweens, holds its object through an ObjectRef and looks
 * it up again before touching it. The centring calls measure the target in the view's local space,
 * turn the distance into a share of the hidden content and clamp the resulting position to 0..1.
 */
#include "ui/UIExtend.h"

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"

namespace ui {

using platform::engine::Vector2;

namespace {

// Anchors and pivot are fractions of a rectangle, (0, 0) at bottom left and (1, 1) at top right.
// Equal anchors pin to one point, differing ones stretch: {0, 1}, {1, 1} spans the whole top edge.
// AddChild finds a row by alignment value minus one, so the table must keep the order of the enum.
struct Preset {
  Vector2 anchorMin;
  Vector2 anchorMax;
  Vector2 pivot;
};

// By alignment value, from LeftTop (1) to StrechStrech (16).
constexpr std::array<Preset, 16> kPresets = {{
    {{0, 1}, {0, 1}, {0, 1}},
    {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}},
    {{1, 1}, {1, 1}, {1, 1}},
    {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}},
    {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}},
    {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}},
    {{0, 0}, {0, 0}, {0, 0}},
    {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}},
    {{1, 0}, {1, 0}, {1, 0}},
    {{0, 1}, {1, 1}, {0.5f, 1}},
    {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}},
    {{0, 0}, {1, 0}, {0.5f, 0}},
    {{0, 0}, {0, 1}, {0, 0.5f}},
    {{0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}},
    {{1, 0}, {1, 1}, {1, 0.5f}},
    {{0, 0}, {1, 1}, {0.5f, 0.5f}},
}};

}  // namespace

// The order matters: the parent comes first because anchors refer to it, and the anchors come
// before the offsets because offsets are measured from them. A null parent is passed on to
// SetParent, and only the sibling step is skipped.
void UIExtend::AddChild(platform::engine::Transform* parent, platform::engine::Transform* child,
                        TransformAlignment alignment) {
  if (!child || !child->gameObject()) return;
  child->SetParent(parent, true);
  // A child of that parent already moves to the end as well.
  if (parent) child->SetAsLastSibling();
  // Without a rectangle the call ends here, so a plain transform keeps its scale as well as its
  // world placement.
  auto* rect = child->gameObject()->GetComponent<platform::gui::RectTransform>();
  if (!rect) return;
  const int value = static_cast<int>(alignment);
  // None and values outside the table keep the child's own anchors and pivot, but the scale,
  // offsets and position below are still reset. For example, TopStrech (10) reads row 9.
  if (value >= 1 && value <= 16) {
    const Preset& preset = kPresets[static_cast<std::size_t>(value - 1)];
    rect->SetAnchorMin(preset.anchorMin);
    rect->SetAnchorMax(preset.anchorMax);
    rect->SetPivot(preset.pivot);
  }
  child->localScale = {1, 1, 1};
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  rect->SetAnchoredPosition({0.5f, 0.5f});
}

}  // namespace ui

// Visibility, images, grey, tweens, scroll centring, skeletons, layout ------

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "framework/text/Log.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Layout.h"
#include "resources/ResourceLoader.h"
#include "ui/UIResLoaderManager.h"

namespace ui {

using platform::engine::Component;
using platform::engine::ObjectRef;
using platform::gui::Canvas;
using platform::gui::ContentSizeFitter;
using platform::gui::GraphicRaycaster;
using platform::gui::LayoutRebuilder;
using platform::gui::Outline;

namespace {

float Clamp01(float value) {
  // NaN counts as 0: a position never leaves [0, 1].
  if (!(value > 0.0f)) return 0.0f;
  return value < 1.0f ? value : 1.0f;
}

// An axis other than 0 or 1 reads z, so the range has to be checked before this is called, as
// NormalizeScrollDistance does.
float Axis(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// Chooses the rectangle in which the target is measured. A viewport whose height (or width,
// without byHeight) is exactly 0 is passed over in favour of the scroll view's own rectangle. The
// result can be null, which callers check.
RectTransform* ViewOf(ScrollRect& scroll, bool byHeight) {
  RectTransform* view = scroll.viewport.Get();
  if (view) {
    const float size = byHeight ? view->rect().height : view->rect().width;
    if (size != 0.0f) return view;
  }
  return scroll.GetComponent<RectTransform>();
}

// The bounds are in the rectangle's own local space, the same space that TransformBoundsTo gives
// when this rectangle's transform is its target, so the two sizes can be subtracted.
Bounds RectBounds(RectTransform& rect) {
  const platform::engine::Rect r = rect.rect();
  return Bounds::FromCenterSize(Vector3(r.center().x, r.center().y, 0), Vector3(r.width, r.height, 0));
}

// Removing the grey sets no material at all, so a custom material put on earlier is not restored.
// While the shader is loading GetGrayMaterial gives null, and a grey request then leaves the
// graphic without a material until it is made again.
void GreyGraphic(platform::gui::Graphic* graphic, bool gray) {
  if (graphic) graphic->material = gray ? UIExtend::GetGrayMaterial() : nullptr;
}

}  // namespace

// Visibility ------------------------------------------------------------------

void UIExtend::SetCanvasVisible(GameObject* go, bool bVisible) {
  // Direct children of an object tagged as a UI layer get a canvas of their own, so that they can
  // be sorted within the layer. Other objects are only switched on or off and given a raycaster.
  if (!go) return;
  GameObject* parent = go->parent();
  if (parent && parent->CompareTag(kUILayerTag)) {
    // A missing raycaster marks the first call for this object. The canvas is looked up after the
    // raycaster was added, so one that came with it is used rather than a second one added. The
    // layer's sorting order is copied only in this setup; later calls keep the order the object
    // has by then.
    if (!go->GetComponent<GraphicRaycaster>()) {
      go->AddComponent<GraphicRaycaster>();
      Canvas* canvas = go->GetComponent<Canvas>();
      if (!canvas) canvas = go->AddComponent<Canvas>();
      canvas->overrideSorting = true;
      if (Canvas* parentCanvas = parent->GetComponent<Canvas>()) canvas->sortingOrder = parentCanvas->sortingOrder;
      canvas->SetEnabled(bVisible);
    }
    // Looked up again because the setup may just have added it. An object that already had a
    // raycaster but no canvas passes through with null and is only activated or deactivated.
    Canvas* canvas = go->GetComponent<Canvas>();
    if (canvas) canvas->SetEnabled(bVisible);
    go->SetActive(bVisible);
    if (canvas) {
      // Set away and back, so that the canvases are sorted again.
      const int order = canvas->sortingOrder;
      canvas->sortingOrder = 0;
      canvas->sortingOrder = order;
    }
    return;
  }
  go->SetActive(bVisible);
  if (!go->GetComponent<GraphicRaycaster>()) go->AddComponent<GraphicRaycaster>();
}

void UIExtend::SetVisible(Transform* trans, bool bVisible) {
  if (!trans || !trans->gameObject()) return;
  if (trans->gameObject()->activeSelf() != bVisible) trans->gameObject()->SetActive(bVisible);
}

// Looks at the object's own active flag, not at its parents, so an object under a hidden parent
// can count as visible. The squared scale length is compared, so the limit is a length of 1e-5:
// scale (0.000001, 0.000001, 0.000001) gives 3e-12 and counts as hidden.
bool UIExtend::IsVisible(Transform* trans) {
  if (!trans || !trans->gameObject() || !trans->gameObject()->activeSelf()) return false;
  const Vector3 s = trans->localScale;
  return s.x * s.x + s.y * s.y + s.z * s.z >= 1e-10f;
}

// Images ------------------------------------------------------------------------

void UIExtend::ClearImageSprite(Image* image) {
  // Both have to go, because an override is shown in place of the sprite and would otherwise stay
  // on screen.
  if (!image) return;
  image->overrideSprite = nullptr;
  image->SetSprite(nullptr);
}

// Returns the loader's id for the request, or 0 without an image, in which case nothing is loaded
// and the callback never runs.
std::uint32_t UIExtend::SetImageAsync(Image* image, const std::string& path, std::function<void(Image*)> spriteLoaded) {
  if (!image) return 0;
  ObjectRef<Image> held(image);
  return UIResLoaderManager::Instance()->LoadSpriteAsync(
      path, [held, spriteLoaded = std::move(spriteLoaded)](std::uint32_t, std::shared_ptr<Sprite> asset) {
        Image* live = held.Get();
        if (!live) return;
        // An asset that is missing or not a picture gives null here. It is still applied, which
        // empties the image, and spriteLoaded still runs, so the callback alone does not prove
        // that a picture arrived.
        const std::shared_ptr<platform::gui::Sprite> sprite = ImageSpriteOf(asset);
        live->overrideSprite = sprite;
        live->SetSprite(sprite);
        if (spriteLoaded) spriteLoaded(live);
      });
}

// The size is set after the sprite and before the caller's callback, so the callback sees the
// final size and may change it.
std::uint32_t UIExtend::SetImageAsyncWithSize(Image* image, const std::string& path, float width, float height,
                                              std::function<void(Image*)> spriteLoaded) {
  return SetImageAsync(image, path, [width, height, spriteLoaded = std::move(spriteLoaded)](Image* live) {
    if (RectTransform* rect = live->rectTransform()) rect->SetSizeDelta({width, height});
    if (spriteLoaded) spriteLoaded(live);
  });
}

std::shared_ptr<platform::gui::Sprite> UIExtend::ImageSpriteOf(
    const std::shared_ptr<const platform::engine::Object>& asset) {
  // The cast gives null for a null asset as well as for one of another type, so one check covers
  // both.
  auto* bytes = dynamic_cast<const ContentAsset*>(asset.get());
  if (!bytes) return nullptr;
  try {
    return platform::gui::DecodeSprite(bytes->name(), bytes->bytes());
  } catch (const std::exception&) {
    return nullptr;
  }
}

// Grey --------------------------------------------------------------------------

std::shared_ptr<platform::gui::Material> UIExtend::GetGrayMaterial() {
  // There are three states: material ready, load running, or neither. Only the last one starts a
  // load; callers during a load get null and have to ask again later.
  if (ms_grayMat) return ms_grayMat;
  if (s_grayLoading) return nullptr;
  // Set before the load starts, because the loader may call back at once and `arrived` must be the
  // one to clear it. In that case the return at the end already hands out the new material.
  s_grayLoading = true;
  auto arrived = [](std::shared_ptr<platform::gui::Shader> shader) {
    // Cleared on success and failure alike; otherwise one failed load would make every later call
    // return null.
    s_grayLoading = false;
    if (!shader) {
      if (auto* log = fw::Log::Error()) log->Put("Fail to load {0}", std::string(kGrayShaderPath));
      return;
    }
    auto material = std::make_shared<platform::gui::Material>();
    material->SetName(shader->name());
    material->shader = shader;
    material->shaderName = shader->name();
    ms_grayMat = std::move(material);
  };
  try {
    if (LoadShader) {
      LoadShader(kGrayShaderPath, arrived);
    } else {
      res::ResourceLoader::Load<platform::gui::Shader>(
          kGrayShaderPath, [arrived](res::AssetPtr<platform::gui::Shader> shader) { arrived(shader); });
    }
  } catch (const std::exception& error) {
    // Refused before it started: the next call tries again.
    s_grayLoading = false;
    if (auto* log = fw::Log::Error()) log->Put("Fail to load {0}: {1}", std::string(kGrayShaderPath), error.what());
  }
  return ms_grayMat;
}

bool UIExtend::IsGrayMaterial(const std::shared_ptr<platform::gui::Material>& material) {
  // Null is never grey. Without the first check, null would equal the still empty shared material
  // before the shader has arrived.
  return material && material == ms_grayMat;
}

void UIExtend::SetImageGray(Transform* trans, bool gray) {
  if (trans && trans->gameObject()) SetImageGray(trans->gameObject()->GetComponent<Image>(), gray);
}

void UIExtend::SetImageGray(Image* img, bool gray) { GreyGraphic(img, gray); }

void UIExtend::SetTextGray(Transform* trans, bool gray) {
  if (!trans || !trans->gameObject()) return;
  GameObject* object = trans->gameObject();
  GreyGraphic(object->GetComponent<Text>(), gray);
  // The outline follows the flag alone: it goes off even when the grey material is not there yet,
  // and comes on again when the grey is removed.
  if (auto* outline = object->GetComponent<Outline>()) outline->SetEnabled(!gray);
}

void UIExtend::SetItemGray(Transform* parent, bool gray, bool withText) {
  if (!parent || !parent->gameObject()) return;
  GameObject* root = parent->gameObject();
  // The root is treated by itself first, so it is done whatever the searches below return. Meeting
  // it again there is harmless, since the same values are set twice.
  SetImageGray(parent, gray);
  if (withText) {
    SetTextGray(parent, gray);
    std::vector<GameObject*> objects;
    root->GetHierarchy(objects, false);
    for (GameObject* object : objects) {
      SetImageGray(&object->transform(), gray);
      SetTextGray(&object->transform(), gray);
    }
    return;
  }
  for (Image* image : root->GetComponentsInChildren<Image>(false)) SetImageGray(image, gray);
}

void UIExtend::SetItemGray(GameObject* parent, bool gray, bool withText) {
  if (parent) SetItemGray(&parent->transform(), gray, withText);
}

// Tweens ------------------------------------------------------------------------

Tweener UIExtend::DOSizeDelta(RectTransform* target, Vector2 endValue, float duration, bool snapping) {
  (void)snapping;
  // Returns an empty tweener without a target. If the rectangle goes while the tween runs, the
  // getter gives zero and the setter does nothing. The other tweens here follow the same pattern.
  if (!target) return {};
  ObjectRef<RectTransform> held(target);
  return platform::engine::Tween::To(
      target, [held] { return held.Get() ? held.Get()->sizeDelta() : Vector2{}; },
      [held](Vector2 v) {
        if (RectTransform* live = held.Get()) live->SetSizeDelta(v);
      },
      endValue, duration);
}

Tweener UIExtend::DONormalizedPosition(ScrollRect* target, Vector2 endValue, float duration, bool snapping) {
  (void)snapping;
  if (!target) return {};
  ObjectRef<ScrollRect> held(target);
  return platform::engine::Tween::To(
      target, [held] { return held.Get() ? held.Get()->normalizedPosition() : Vector2{}; },
      [held](Vector2 v) {
        ScrollRect* live = held.Get();
        if (!live) return;
        // Both axes are written at each step, so an axis that is not meant to move must have its
        // current position as its end value. It is then held there for the duration of the tween.
        live->SetVerticalNormalizedPosition(v.y);
        live->SetHorizontalNormalizedPosition(v.x);
      },
      endValue, duration);
}

// Returns no tweener, so a caller cannot chain a completion or stop it through the result.
void UIExtend::DOFillAmount(Image* img, float progress, float time) {
  if (!img) return;
  ObjectRef<Image> held(img);
  platform::engine::Tween::To(
      img, [held] { return held.Get() ? held.Get()->fillAmount() : 0.0f; },
      [held](float v) {
        if (Image* live = held.Get()) live->SetFillAmount(v);
      },
      progress, time);
}

// Only the chosen axis gets a new end value. With the view centre at 0, the target centre at 150,
// skew 30 and 600 hidden, the distance is 120 and the share 0.2, so a position of 0.3 moves to
// 0.5. Without a target its centre counts as the view's local origin. If there is no scroll view
// or rectangle, `cb` is dropped and not called.
Tweener UIExtend::DOScrollToCenter(ScrollRect* scrollRect, Transform* target, int axis, float time, float skew,
                                   std::function<void()> cb) {
  if (!scrollRect) return {};
  RectTransform* view = ViewOf(*scrollRect, false);
  if (!view) return {};
  const Bounds targetBounds =
      target && target->gameObject() ? TransformBoundsTo(target->gameObject()->GetComponent<RectTransform>(), &view->transform())
                                     : Bounds{};
  const Vector3 viewCentre(view->rect().center().x, view->rect().center().y, 0);
  Vector2 position = scrollRect->normalizedPosition();
  // A negative axis is passed on unchanged and raises in NormalizeScrollDistance, whereas one
  // above 2 is taken as 2.
  if (axis <= 0) {
    const float distance = targetBounds.center.x - viewCentre.x - skew;
    position.x = Clamp01(position.x + NormalizeScrollDistance(scrollRect, axis, distance));
  } else {
    const float distance = targetBounds.center.y - viewCentre.y - skew;
    position.y = Clamp01(position.y + NormalizeScrollDistance(scrollRect, std::min(axis, 2), distance));
  }
  Tweener tween = DONormalizedPosition(scrollRect, position, time);
  if (cb) tween.OnComplete(std::move(cb));
  return tween;
}

// Scrolling ---------------------------------------------------------------------

Bounds UIExtend::TransformBoundsTo(RectTransform* source, Transform* target) {
  if (!source || !target) return {};
  const auto corners = source->GetWorldCorners();
  // Starts from the first corner rather than zero, or the target's origin would always be inside
  // the bounds. Each corner is taken because a rotated source can have its extremes at any of
  // them. Corners from (10, 20) to (30, 60) give centre (20, 40) and size (20, 40).
  Vector3 min = target->InverseTransformPoint(corners[0]), max = min;
  for (const Vector3& corner : corners) {
    const Vector3 p = target->InverseTransformPoint(corner);
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  return Bounds::FromCenterSize((min + max) * 0.5f, max - min);
}

float UIExtend::NormalizeScrollDistance(ScrollRect* scrollRect, int axis, float distance) {
  // Checked before the null test, so a wrong axis raises even without a scroll view.
  if (axis < 0 || axis > 2) throw std::out_of_range(kInvalidAxis);
  if (!scrollRect) return 0.0f;
  RectTransform* view = scrollRect->viewport.Get();
  if (!view) view = scrollRect->GetComponent<RectTransform>();
  if (!view) return 0.0f;
  const Bounds viewBounds = RectBounds(*view);
  const Bounds contentBounds = TransformBoundsTo(scrollRect->content.Get(), &view->transform());
  // Content 1000 long in a view of 400 hides 600, so a distance of 150 is a share of 0.25. Both
  // sizes are in the view's local space.
  const float hidden = Axis(contentBounds.size(), axis) - Axis(viewBounds.size(), axis);
  // Content that fits hides nothing: no distance scrolls it.
  if (hidden == 0.0f || !std::isfinite(hidden)) return 0.0f;
  const float share = distance / hidden;
  // An infinite or NaN distance, or a quotient that overflows, becomes 0, so the scroll position
  // stays where it is.
  return std::isfinite(share) ? share : 0.0f;
}

void UIExtend::ScrollToCeneter(ScrollRect* scrollRect, Transform* target) {
  if (!scrollRect) return;
  RectTransform* view = ViewOf(*scrollRect, true);
  if (!view) return;
  const Bounds targetBounds =
      target && target->gameObject() ? TransformBoundsTo(target->gameObject()->GetComponent<RectTransform>(), &view->transform())
                                     : Bounds{};
  // Measured from target to view and subtracted below, so the two signs cancel. A target 90 above
  // the view's centre with 600 hidden gives -90, a share of -0.15, and a position of 0.5 becomes
  // 0.65, nearer the top.
  const float distance = view->rect().center().y - targetBounds.center.y;
  scrollRect->SetVerticalNormalizedPosition(
      Clamp01(scrollRect->verticalNormalizedPosition() - NormalizeScrollDistance(scrollRect, 1, distance)));
}

void UIExtend::ScrollToCeneter_Horizon(ScrollRect* scrollRect, Transform* target) {
  if (!scrollRect) return;
  RectTransform* view = ViewOf(*scrollRect, true);
  if (!view) return;
  const Bounds targetBounds =
      target && target->gameObject() ? TransformBoundsTo(target->gameObject()->GetComponent<RectTransform>(), &view->transform())
                                     : Bounds{};
  // The same reckoning along x: a target 120 to the right with 600 hidden gives a share of -0.2
  // and moves the position from 0.3 to 0.5.
  const float distance = view->rect().center().x - targetBounds.center.x;
  scrollRect->SetHorizontalNormalizedPosition(
      Clamp01(scrollRect->horizontalNormalizedPosition() - NormalizeScrollDistance(scrollRect, 0, distance)));
}

// Skeletal animation ------------------------------------------------------------

SkeletonAnimHandlerUnit::SkeletonAnimHandlerUnit(std::string animName, Component& component, SkeletonHolder& holder,
                                                 std::function<void()> callback)
    : m_animName(std::move(animName)), m_animStateComponent(&component), m_completedCallback(std::move(callback)) {
  const int instanceId = component.GetInstanceID();
  platform::skeleton::AnimationState* state = holder.state();
  if (!state) return;
  // The listener captures the instance id and not `this`, and finds the unit through the map, so
  // an entry that was erased meanwhile simply makes it do nothing. Any track entry completing on
  // this state counts; the animation name is not compared.
  m_listenerId = state->AddCompleteListener([state, instanceId](platform::skeleton::TrackEntry&) {
    auto found = UIExtend::m_AnimCompleteHandler.find(instanceId);
    if (found == UIExtend::m_AnimCompleteHandler.end()) return;
    // Taken out first: the callback may register a new handler.
    std::unique_ptr<SkeletonAnimHandlerUnit> unit = std::move(found->second);
    UIExtend::m_AnimCompleteHandler.erase(found);
    // Runs while the state is calling its listeners, so the state must allow removal at that
    // point. Removal may destroy this lambda with its captures, so the code after it uses only the
    // local `unit`. Removing before the callback also keeps a looping animation from calling it
    // again.
    state->RemoveCompleteListener(unit->m_listenerId);
    if (unit->m_completedCallback) unit->m_completedCallback();
  });
}

void UIExtend::AddSkeletonAnimation(SkeletonGraphic* graphic, int trackIndex, const std::string& animationName,
                                    bool loop, float delay) {
  if (!graphic || animationName.empty() || !graphic->state()) return;
  graphic->state()->AddAnimation(trackIndex, animationName, loop, delay);
}

void UIExtend::SetSkeletonAnimationEx(Component* component, int trackIndex, const std::string& animationName,
                                      bool loop, std::function<void()> completed) {
  // A cross cast from component to skeleton interface: null or a component without a skeleton
  // gives null and ends the call.
  auto* holder = dynamic_cast<SkeletonHolder*>(component);
  if (!holder || animationName.empty() || !holder->state()) return;
  // Handlers of components that went are dropped with them.
  std::erase_if(m_AnimCompleteHandler, [](const auto& entry) { return !entry.second->m_animStateComponent.Get(); });
  const int instanceId = component->GetInstanceID();
  // One handler waits per component. While it does, a further `completed` is not kept and the
  // earlier one is called at the next completion. Registering comes before SetAnimation, so a
  // completion raised from there on is caught.
  if (completed && !m_AnimCompleteHandler.contains(instanceId)) {
    m_AnimCompleteHandler.emplace(instanceId, std::make_unique<SkeletonAnimHandlerUnit>(animationName, *component,
                                                                                        *holder, std::move(completed)));
  }
  holder->state()->SetAnimation(trackIndex, animationName, loop);
}

void UIExtend::SetSkeletonAnimation(SkeletonGraphic* graphic, int trackIndex, const std::string& animationName,
                                    bool loop, std::function<void()> completed) {
  SetSkeletonAnimationEx(graphic, trackIndex, animationName, loop, std::move(completed));
}

void UIExtend::SetSkeletonAnimation(SkeletonAnimation* animation, int trackIndex, const std::string& animationName,
                                    bool loop, std::function<void()> completed) {
  SetSkeletonAnimationEx(animation, trackIndex, animationName, loop, std::move(completed));
}

void UIExtend::SetSkeletonEmptyAnimation(SkeletonGraphic* graphic, int trackIndex, float mixDuration) {
  if (graphic && graphic->state()) graphic->state()->SetEmptyAnimation(trackIndex, mixDuration);
}

namespace {
void ApplySkin(SkeletonHolder& holder, const std::string& skinName) {
  platform::skeleton::Skeleton* skeleton = holder.skeleton();
  if (!skeleton) return;
  skeleton->SetSkin(skeleton->data() ? skeleton->data()->FindSkin(skinName) : nullptr);
  // Has to follow SetSkin: slots keep the attachments they had until they are reset, so the old
  // skin's parts could stay visible. Only slots are reset, and the bones keep their pose.
  skeleton->SetSlotsToSetupPose();
}
}  // namespace

void UIExtend::SetSkeletonSkin(SkeletonGraphic* graphic, const std::string& skinName) {
  if (graphic) ApplySkin(*graphic, skinName);
}

void UIExtend::SetSkeletonSkin(SkeletonAnimation* animation, const std::string& skinName) {
  if (animation) ApplySkin(*animation, skinName);
}

void UIExtend::ClearSkeletonGraphic(SkeletonGraphic* graphic) {
  if (graphic) graphic->SetSkeletonData(nullptr);
}

void UIExtend::RegSkeletonAnimComplete(SkeletonGraphic* graphic, int trackIndex, const std::string& animationName,
                                       bool loop, std::function<void()> completed) {
  // Unlike SetSkeletonAnimation, the listener is not kept in the handler map and is not removed
  // after a call. It runs at each completion, so on every lap of a loop, and each further
  // registration adds another. Without a callback the animation is not started either.
  if (!graphic || !completed || animationName.empty() || !graphic->state()) return;
  graphic->state()->AddCompleteListener([completed](platform::skeleton::TrackEntry&) { completed(); });
  graphic->state()->SetAnimation(trackIndex, animationName, loop);
}

int UIExtend::animCompleteHandlerCount() { return static_cast<int>(m_AnimCompleteHandler.size()); }

// Layout and alpha --------------------------------------------------------------

void UIExtend::ForceRebuildLayout(RectTransform* rootRectTransform, bool rebuildChild) {
  if (!rootRectTransform) return;
  if (!rebuildChild) {
    LayoutRebuilder::ForceRebuildLayoutImmediate(*rootRectTransform);
    return;
  }
  // In this mode only rectangles with a size fitter are rebuilt, in the order the search returns
  // them. The root gets no separate rebuild.
  for (ContentSizeFitter* fitter : rootRectTransform->gameObject()->GetComponentsInChildren<ContentSizeFitter>(true)) {
    if (auto* rect = fitter->GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  }
}

void UIExtend::SetItemAlpha(Transform* parent, float alpha, bool withText) {
  if (!parent || !parent->gameObject()) return;
  // Replaces the alpha and does not multiply it, so a graphic at 0.3 and one at 1 both end at
  // `alpha`. Red, green and blue are kept.
  auto fade = [alpha](platform::gui::Graphic* graphic) {
    platform::engine::Color c = graphic->color();
    c.a = alpha;
    graphic->SetColor(c);
  };
  for (Image* image : parent->gameObject()->GetComponentsInChildren<Image>(false)) fade(image);
  if (withText)
    for (Text* text : parent->gameObject()->GetComponentsInChildren<Text>(false)) fade(text);
}

void UIExtend::ResetForTests() {
  // Only the shared state is cleared. A LoadShader put in by a test stays, a load already started
  // can still deliver its material, and listeners left on skeleton states find no entry and do
  // nothing.
  ms_grayMat = nullptr;
  s_grayLoading = false;
  m_AnimCompleteHandler.clear();
}

}  // namespace ui
