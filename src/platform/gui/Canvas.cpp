/*
 * Places canvases on the screen, works out their scale and finds which graphics lie under a screen
 * point. Placement starts from OnEnable, LateUpdate, a scaler or ForceUpdateCanvases, and ends in
 * UpdateRootPlacement, which writes the rect and transform of a root canvas. Canvas::Of, the walk
 * up to the nearest enabled canvas, decides which canvas is a root, which one a graphic belongs to
 * and whose sorting applies. The lists of graphics and of raycast candidates are kept until
 * GameObject's component or hierarchy epoch moves. A raycast narrows the candidates by rect, asks
 * each graphic and then the filters and groups above it, and appends its hits front first.
 */
#include "platform/gui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/gui/CanvasUpdate.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

using engine::GameObject;
using engine::ShortestNumber;

namespace {

// Built on first use, so it can be called during static initialisation too. A layer's value is its
// index in this list.
std::vector<std::string>& SortingLayers() {
  static std::vector<std::string> layers{"Default"};
  return layers;
}

}  // namespace

void SortingLayer::Define(std::vector<std::string> names) {
  // A list that already names "Default" keeps its own order; otherwise "Default" goes in front and
  // the rest move up by one, so {"Back", "Front"} gives Default 0, Back 1, Front 2.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) names.insert(names.begin(), "Default");
  SortingLayers() = std::move(names);
}

int SortingLayer::NameToValue(std::string_view name) {
  const auto& layers = SortingLayers();
  auto found = std::find(layers.begin(), layers.end(), name);
  return found == layers.end() ? -1 : static_cast<int>(found - layers.begin());
}

std::string SortingLayer::ValueToName(int value) {
  const auto& layers = SortingLayers();
  // A value outside the list, such as the -1 NameToValue gives for an unknown name, comes back as
  // an empty string.
  return value >= 0 && value < static_cast<int>(layers.size()) ? layers[static_cast<size_t>(value)] : std::string();
}

void Canvas::SetSortingLayerName(const std::string& name) {
  if (SortingLayer::NameToValue(name) < 0) {
    engine::Debug::LogWarning("Canvas: no sorting layer '" + name + "'; '" + this->name() + "' keeps '" +
                              sortingLayerName_ + "'");
    return;
  }
  // The name is stored, not its value: sortingLayerValue() looks it up on each call, so a later
  // Define renumbers canvases without touching them.
  sortingLayerName_ = name;
}

const std::vector<Graphic*>& Canvas::graphics() {
  const std::uint64_t components = GameObject::componentsEpoch();
  const std::uint64_t hierarchy = GameObject::hierarchyEpoch();
  // Both epochs have to match. They start at the largest 64-bit value, so that the first call does
  // the walk.
  if (components == graphicsComponentsEpoch_ && hierarchy == graphicsHierarchyEpoch_) return graphics_;
  graphicsComponentsEpoch_ = components;
  graphicsHierarchyEpoch_ = hierarchy;
  thread_local std::vector<Graphic*> found;
  gameObject()->GetComponentsInChildren<Graphic>(found);
  graphics_.clear();
  for (Graphic* graphic : found) {
    // The walk also reaches graphics under nested canvases; these belong to the nested canvas and
    // are left to its own list.
    if (!graphic->isActiveAndEnabled() || Of(graphic->gameObject()) != this) continue;
    // The depth is taken before the push, so it equals the graphic's index; skipped graphics use
    // up no number.
    graphic->depth_ = static_cast<int>(graphics_.size());
    graphics_.push_back(graphic);
  }
  return graphics_;
}

// A disabled canvas is passed over as if it were not there, so its graphics fall to the next
// enabled one above. The object itself is asked first, and a null object gives null.
Canvas* Canvas::Of(const GameObject* object) {
  for (const GameObject* at = object; at; at = at->parent()) {
    Canvas* canvas = at->GetComponent<Canvas>();
    if (canvas && canvas->enabled()) return canvas;
  }
  return nullptr;
}

// The search starts at the parent, since Of would otherwise find this canvas itself. One whose
// canvases above are all disabled counts as a root.
bool Canvas::isRootCanvas() const { return !gameObject()->parent() || !Of(gameObject()->parent()); }

Canvas* Canvas::rootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  // Each step goes on from the parent of the canvas just found; starting at that canvas would find
  // it again and never end.
  for (Canvas* up = Of(gameObject()->parent()); up; up = Of(up->gameObject()->parent())) root = up;
  return root;
}

// Of cannot return null in this loop: a canvas that is not a root has an enabled one above it. The
// climb therefore ends at the root at the latest.
const Canvas* Canvas::sortingCanvas() const {
  const Canvas* at = this;
  while (!at->isRootCanvas() && !at->overrideSorting) at = Of(at->gameObject()->parent());
  return at;
}

// Mode and camera are read from the root, so a nested canvas's own settings have no say. A camera
// canvas without a camera gets null like an overlay, which matches UpdateRootPlacement placing it
// in screen pixels. Only a world canvas falls back to the main camera.
engine::Camera* Canvas::eventCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode == RenderMode::ScreenSpaceOverlay) return nullptr;
  if (root->renderMode == RenderMode::ScreenSpaceCamera && !root->worldCamera.Get()) return nullptr;
  engine::Camera* camera = root->worldCamera.Get();
  return camera ? camera : engine::Camera::main();
}

Canvas::Placed Canvas::PlacementKey() const {
  Placed key;
  key.planeDistance = planeDistance;
  key.scaleFactor = scaleFactor;
  // In the other modes the camera fields keep their zeros, so a camera set on an overlay canvas
  // makes no difference to the key.
  if (renderMode != RenderMode::ScreenSpaceCamera) return key;
  if (const engine::Camera* camera = worldCamera.Get()) {
    key.camera = camera->GetInstanceID();
    key.orthographic = camera->orthographic;
    key.size = camera->orthographicSize;
    key.fieldOfView = camera->fieldOfView;
    key.width = camera->pixelWidth();
    key.height = camera->pixelHeight();
  }
  return key;
}

void Canvas::LateUpdate() {
  if (renderMode != RenderMode::ScreenSpaceCamera || !isRootCanvas()) return;
  // The comparison keeps the rect and transform from being written every frame, which would
  // otherwise report changes for a canvas that stands still.
  if (PlacementKey() != placed_) UpdateRootPlacement();
}

void Canvas::UpdateRootPlacement() {
  if (!isRootCanvas() || renderMode == RenderMode::WorldSpace) return;
  // Noted here rather than in LateUpdate, so that a placement asked for by a scaler or by OnEnable
  // is not done again in the same frame.
  placed_ = PlacementKey();
  auto* rect = GetComponent<RectTransform>();
  if (!rect) return;
  engine::Camera* camera = renderMode == RenderMode::ScreenSpaceCamera ? worldCamera.Get() : nullptr;
  const float width = static_cast<float>(camera ? camera->pixelWidth() : engine::Screen::width());
  const float height = static_cast<float>(camera ? camera->pixelHeight() : engine::Screen::height());
  // A factor of zero or less counts as 1, which keeps the divisions below defined.
  const float factor = scaleFactor > 0.0f ? scaleFactor : 1.0f;
  // A root canvas's rect is the screen in canvas units, its pivot at the centre.
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  // The size shrinks by the factor and the scale below grows by it, so the canvas still covers the
  // screen: 1600x1200 pixels at factor 2 give a rect of 800x600 units, scaled by 2 and centred at
  // (800, 600).
  rect->SetSizeDelta({width / factor, height / factor});
  engine::Transform& t = transform();
  if (!camera) {
    t.localRotation = engine::Quaternion::identity();
    t.localScale = {factor, factor, factor};
    t.SetPosition({width * 0.5f, height * 0.5f, 0.0f});
    return;
  }
  // Fitted to the view at planeDistance: a canvas unit spans as much of the
  // plane as a pixel divided by the scale factor does.
  float viewHeight = 2.0f * camera->orthographicSize;
  if (!camera->orthographic) {
    // Height of the view at the plane, from half the field of view: 90 degrees at distance 100
    // gives 2 * 100 * tan(45°) = 200.
    viewHeight = 2.0f * planeDistance *
                 static_cast<float>(std::tan(static_cast<double>(camera->fieldOfView * engine::Mathf::Deg2Rad * 0.5f)));
  }
  // With an orthographic size of 5 the view is 10 high; at 1000 pixels and factor 2 a unit is 10 /
  // 1000 * 2 = 0.02, and the rect's 500 units span 10 again.
  const float unit = viewHeight / height * factor;
  const engine::Transform& c = camera->transform();
  t.SetRotation(c.rotation());
  const engine::Transform* up = t.parent();
  const engine::Vector3 parentScale = up ? up->lossyScale() : engine::Vector3(1, 1, 1);
  // Only the local scale can be set, so the parent's world scale is divided out: a unit of 0.02
  // under a parent scaled by 2 needs 0.01.
  t.localScale = {unit / parentScale.x, unit / parentScale.y, unit / parentScale.z};
  t.SetPosition(c.position() + c.forward() * planeDistance);
}

// The order matters: scalers settle the factor, placement turns it into rects, and the rebuild
// then lays out and meshes against those final sizes. Without a current engine nothing happens.
void Canvas::ForceUpdateCanvases() {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine) return;
  for (CanvasScaler* scaler : engine->FindObjectsOfType<CanvasScaler>()) scaler->Handle();
  for (Canvas* canvas : engine->FindObjectsOfType<Canvas>()) canvas->UpdateRootPlacement();
  CanvasUpdate::Rebuild();
}

void Canvas::OnEnable() { UpdateRootPlacement(); }

std::string Canvas::ReportState() const {
  // Indexed by the value of RenderMode, so the names must stay in the enum's order.
  static constexpr const char* kModes[] = {"overlay", "camera", "world"};
  std::string out = std::string("mode=") + kModes[static_cast<int>(renderMode)];
  if (renderMode == RenderMode::ScreenSpaceCamera) {
    engine::Camera* camera = worldCamera.Get();
    out += " camera=" + (camera ? camera->name() : std::string("none")) + " plane=" + ShortestNumber(planeDistance);
  }
  out += " order=" + std::to_string(sortingOrder) + " layer=" + sortingLayerName_;
  if (overrideSorting) out += " override";
  out += " scale=" + ShortestNumber(scaleFactor);
  return out;
}

// Ratios are blended as logarithms so that doubling and halving weigh the same: a screen twice as
// wide and half as high as the reference gives exponents 1 and -1, which at match 0.5 cancel out
// to a factor of 1. A blend of the plain ratios would give 1.25.
float CanvasScaler::ScaleFor(const CanvasScaler& scaler, Vector2 screen) {
  if (scaler.uiScaleMode != ScaleMode::ScaleWithScreenSize) return scaler.scaleFactor;
  const Vector2 ref = scaler.referenceResolution;
  // The logarithm needs a positive ratio, so a size of zero or less on either side gives the
  // neutral factor.
  if (ref.x <= 0.0f || ref.y <= 0.0f || screen.x <= 0.0f || screen.y <= 0.0f) return 1.0f;
  const double logWidth = std::log2(static_cast<double>(screen.x / ref.x));
  const double logHeight = std::log2(static_cast<double>(screen.y / ref.y));
  double exponent = 0.0;
  switch (scaler.screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      const double match = std::clamp(static_cast<double>(scaler.matchWidthOrHeight), 0.0, 1.0);
      exponent = logWidth + (logHeight - logWidth) * match;
      break;
    }
    case ScreenMatchMode::Expand:
      // For a reference of 800x600 and a screen of 1600x600 the exponents are 1 and 0: Expand
      // takes 0 and gives factor 1, Shrink takes 1 and gives 2.
      exponent = std::min(logWidth, logHeight);
      break;
    case ScreenMatchMode::Shrink:
      exponent = std::max(logWidth, logHeight);
      break;
  }
  return static_cast<float>(std::exp2(exponent));
}

// Runs on enable and on every Update, so a factor written to the canvas by hand is replaced on the
// next one; change the scaler's own fields instead. Nested and world canvases are left alone.
void CanvasScaler::Handle() {
  auto* canvas = GetComponent<Canvas>();
  if (!canvas || !canvas->isRootCanvas() || canvas->renderMode == RenderMode::WorldSpace) return;
  const Vector2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  const float factor = ScaleFor(*this, screen);
  // Exact comparison is enough, as the same inputs compute the same float again.
  if (canvas->scaleFactor == factor) return;
  canvas->scaleFactor = factor;
  canvas->UpdateRootPlacement();
}

std::string CanvasScaler::ReportState() const {
  if (uiScaleMode != ScaleMode::ScaleWithScreenSize) return "constant scale=" + ShortestNumber(scaleFactor);
  return "reference=" + ShortestNumber(referenceResolution.x) + "x" + ShortestNumber(referenceResolution.y) +
         " match=" + ShortestNumber(matchWidthOrHeight);
}

std::string CanvasGroup::ReportState() const {
  std::string out = "alpha=" + ShortestNumber(alpha);
  if (!interactable) out += " not-interactable";
  if (!blocksRaycasts) out += " not-blocking";
  if (ignoreParentGroups) out += " ignore-parents";
  return out;
}

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

// Null means either an overlay or no canvas on this object; callers that must tell them apart have
// to ask canvas().
engine::Camera* GraphicRaycaster::eventCamera() const {
  Canvas* own = canvas();
  return own ? own->eventCamera() : nullptr;
}

namespace {

// Whether every filter of one object lets the point through, and its groups
// while they still count (an ignoring group stops the ones above).
bool PassesObject(const GameObject& at, Vector2 point, const engine::Camera* camera, bool& groupsCount) {
  // One buffer per thread serves every call, so a filter must not lead back into PassesObject
  // while this loop still reads it.
  thread_local std::vector<engine::Component*> components;
  at.GetAllComponents(components);
  for (engine::Component* c : components) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* filter = engine::detail::ComponentCast<ICanvasRaycastFilter>(c)) {
      if (!filter->IsRaycastLocationValid(point, camera)) return false;
    }
    if (auto* group = engine::detail::ComponentCast<CanvasGroup>(c); group && groupsCount) {
      // A group that does not block refuses the point even when it ignores its parents: the flag
      // only affects groups met after it, while filters further up are still asked.
      if (!group->blocksRaycasts) return false;
      if (group->ignoreParentGroups) groupsCount = false;
    }
  }
  return true;
}

// Whether the object has nothing PassesObject would ask: its answer is then
// yes, whatever the point, for as long as the components stand.
bool IsPlain(const GameObject& at) {
  thread_local std::vector<engine::Component*> components;
  at.GetAllComponents(components);
  for (engine::Component* c : components) {
    // Enabled or not is deliberately not asked: a disabled filter or group still makes the object
    // not plain, and PassesObject checks its state on each raycast.
    if (engine::detail::ComponentCast<ICanvasRaycastFilter>(c) || engine::detail::ComponentCast<CanvasGroup>(c))
      return false;
  }
  return true;
}

// The same from `from` up to the root.
bool PassesChain(const GameObject* from, Vector2 point, const engine::Camera* camera, bool groupsCount) {
  // groupsCount is a copy here, so an ignoring group met on the way ends the count for this walk
  // only. A null start passes.
  for (const GameObject* at = from; at; at = at->parent()) {
    if (!PassesObject(*at, point, camera, groupsCount)) return false;
  }
  return true;
}

}  // namespace

void GraphicRaycaster::CollectCandidates() {
  const std::uint64_t components = GameObject::componentsEpoch();
  const std::uint64_t hierarchy = GameObject::hierarchyEpoch();
  if (components == componentsEpoch_ && hierarchy == hierarchyEpoch_) return;
  componentsEpoch_ = components;
  hierarchyEpoch_ = hierarchy;
  candidates_.clear();
  filter_.Clear();
  gameObject()->GetComponentsInChildren<Graphic>(graphics_);
  // Depth: the drawing order under the canvas, later above earlier.
  int depth = 0;
  const GameObject* lastParent = nullptr;
  Canvas* lastParentCanvas = nullptr;
  for (Graphic* graphic : graphics_) {
    // Counted before anything is skipped, so depths start at 1 and may have gaps: with the second
    // of three graphics inactive the others get 1 and 3. Only their order matters, and they are
    // not the depth_ that Canvas::graphics() sets.
    ++depth;
    if (!graphic->isActiveAndEnabled()) continue;
    const GameObject* object = graphic->gameObject();
    // The same answer as Canvas::Of(object), split in two so that siblings in a row share one walk
    // up from their parent.
    Canvas* under = object->GetComponent<Canvas>();
    if (!under || !under->enabled()) {
      const GameObject* parent = object->parent();
      if (!parent) {
        under = nullptr;
      } else {
        if (parent != lastParent) {
          lastParent = parent;
          lastParentCanvas = Canvas::Of(parent);
        }
        under = lastParentCanvas;
      }
    }
    // Under no enabled canvas (this one switched off): nothing shows to hit.
    if (!under) continue;
    const engine::Transform& placed = graphic->transform();
    // Each candidate needs exactly one entry in filter_, added in the same order, because Raycast
    // uses the filter's index to look up the candidate.
    candidates_.push_back({graphic, under, depth, IsPlain(*object)});
    filter_.Add(placed.parent(), placed, graphic->rectTransform());
  }
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Canvas* own = canvas();
  if (!own || !isActiveAndEnabled()) return;
  engine::Camera* camera = own->eventCamera();
  // What the tree holds is walked again only after it changed; what may change
  // without that (raycast targets, rects, filters) is read on every call.
  CollectCandidates();
  // The list may already hold other raycasters' hits, as EventSystem::RaycastAll passes one list
  // to all; only what lies from here on is reversed at the end.
  const size_t first = results.size();
  filter_.Begin(eventData.position, camera);
  // Siblings share their parent's filters: the walk up is asked once per
  // parent in a row (the filters only read).
  const GameObject* filtersParent = nullptr;
  bool filtersPass = false;
  const Canvas* sortingFor = nullptr;
  int sortingLayer = 0;
  int sortingOrder = 0;
  // A graphic takes raycasts inside its rect only: what surely lies outside
  // is passed over before the exact test, and before the graphic is read.
  const size_t count = candidates_.size();
  RectHitFilter::Answer answer = RectHitFilter::Answer::Unsure;
  for (size_t at = filter_.NextFrom(0, count, answer); at < count; at = filter_.NextFrom(at + 1, count, answer)) {
    Candidate& candidate = candidates_[at];
    Canvas* under = candidate.under;
    // A nested canvas with a raycaster of its own answers for its graphics.
    if (under != own && under->GetComponent<GraphicRaycaster>()) continue;
    Graphic* graphic = candidate.graphic;
    if (!graphic->raycastTarget) continue;
    if (answer == RectHitFilter::Answer::Hits) {
      // Has to stay a named local: it lives until the end of this block and so covers the Raycast
      // call, while a temporary would be gone before it.
      const RectHitFilter::Proven proven(graphic, eventData.position, camera);
      if (!graphic->Raycast(eventData.position, camera)) continue;
    } else if (!graphic->Raycast(eventData.position, camera)) {
      continue;
    }
    const GameObject* object = graphic->gameObject();
    bool groupsCount = true;
    // A plain object may skip the call because PassesObject would return true and leave
    // groupsCount as it is.
    if (!candidate.plain && !PassesObject(*object, eventData.position, camera, groupsCount)) continue;
    const GameObject* parent = object->parent();
    // The remembered answer was worked out with groups counting, so it holds only for graphics
    // whose own groups did not end the count. The others walk up for themselves, asking filters
    // alone.
    if (groupsCount && parent) {
      if (parent != filtersParent) {
        filtersParent = parent;
        filtersPass = PassesChain(parent, eventData.position, camera, true);
      }
      if (!filtersPass) continue;
    } else if (!PassesChain(parent, eventData.position, camera, groupsCount)) {
      continue;
    }
    RaycastResult hit;
    hit.gameObject = graphic->gameObject();
    hit.module = this;
    hit.depth = candidate.depth;
    // Neighbouring hits mostly share a canvas, so the climb to its sorting canvas is done once per
    // run of them. The first hit always fills the values, since under is never null.
    if (under != sortingFor) {
      sortingFor = under;
      const Canvas* sorting = under->sortingCanvas();
      sortingLayer = sorting->sortingLayerValue();
      sortingOrder = sorting->sortingOrder;
    }
    hit.sortingLayer = sortingLayer;
    hit.sortingOrder = sortingOrder;
    hit.screenPosition = eventData.position;
    // Without a camera the world position and distance keep their defaults. With one, the distance
    // runs to the graphic's own position, not to the point under the pointer.
    if (camera) {
      hit.worldPosition = graphic->transform().position();
      const engine::Vector3 toHit = hit.worldPosition - camera->transform().position();
      hit.distance = toHit.Magnitude();
    }
    results.push_back(hit);
  }
  // Hits went in by rising depth, each depth once: front first is the reverse.
  std::reverse(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
}

namespace {
std::vector<engine::ObjectRef<GraphicRaycaster>>& Raycasters() {
  static std::vector<engine::ObjectRef<GraphicRaycaster>> raycasters;
  return raycasters;
}
}  // namespace

// Drops entries whose raycaster is gone, then hands out the list itself, not a copy: enabling or
// disabling a raycaster while going through it changes it underfoot.
const std::vector<engine::ObjectRef<GraphicRaycaster>>& GraphicRaycaster::active() {
  std::erase_if(Raycasters(), [](const engine::ObjectRef<GraphicRaycaster>& held) { return !held.Get(); });
  return Raycasters();
}

void GraphicRaycaster::OnEnable() { Raycasters().emplace_back(this); }

void GraphicRaycaster::OnDisable() {
  // Erasing keeps the others in order, which RaycastAll relies on for its last tie-break.
  std::erase_if(Raycasters(), [this](const engine::ObjectRef<GraphicRaycaster>& held) {
    return !held.Get() || held.Get() == this;
  });
}

}  // namespace platform::gui
