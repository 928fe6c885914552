/*
 * Finds the one graphic of a canvas that a pointer event hits and appends at most one result for
 * it. Raycast settles the canvas, camera, display and viewport, then leaves the choice to
 * FrontGraphic, which walks the canvas's list from its end. SyncPlaced must run before that walk,
 * because the filter answers with indices into the same list. The facing and distance checks come
 * only after the choice, so a front graphic that fails them yields nothing and those behind it are
 * not tried.
 */
#include "ui/UIGraphicRaycaster.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/gui/RectTransform.h"

namespace ui {

using platform::engine::Camera;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::Graphic;
using platform::gui::RenderMode;

namespace {

float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// Both ends count as inside, and a NaN fails both comparisons and so counts as outside.
bool Inside01(float value) { return value >= 0.0f && value <= 1.0f; }

}  // namespace

Camera* UIGraphicRaycaster::eventCamera() const {
  // The override is const, yet the camera found is stored in the public targetCamera, so a camera
  // assigned there beforehand is used instead of the inherited one.
  auto* self = const_cast<UIGraphicRaycaster*>(this);
  if (!targetCamera) self->targetCamera = GraphicRaycaster::eventCamera();
  return targetCamera.Get();
}

void UIGraphicRaycaster::SyncPlaced(const platform::gui::Canvas& canvas, const std::vector<Graphic*>& graphics) {
  // The canvas's list changes only with the tree or the components.
  const std::uint64_t components = platform::engine::GameObject::componentsEpoch();
  const std::uint64_t hierarchy = platform::engine::GameObject::hierarchyEpoch();
  // The size is compared too because filter index i has to mean graphics[i]; a filter of another
  // length would pair rects with the wrong graphics. The null canvas pointer at the start makes
  // the first call fill the filter.
  if (&canvas == m_PlacedCanvas && components == m_PlacedComponentsEpoch && hierarchy == m_PlacedHierarchyEpoch &&
      m_Filter.size() == graphics.size())
    return;
  m_PlacedCanvas = &canvas;
  m_PlacedComponentsEpoch = components;
  m_PlacedHierarchyEpoch = hierarchy;
  m_Filter.Clear();
  for (Graphic* graphic : graphics) {
    const platform::engine::Transform& placed = graphic->transform();
    m_Filter.Add(placed.parent(), placed, graphic->rectTransform());
  }
}

Graphic* UIGraphicRaycaster::FrontGraphic(platform::gui::Canvas& canvas, Vector2 point, const Camera* camera) {
  const Vector3 cameraPosition = camera ? camera->transform().position() : Vector3{};
  const Vector3 cameraForward = camera ? camera->transform().forward() : Vector3{};
  // Depths rise along the canvas's list (those not drawn are -1): walked from
  // the back, the first graphic that passes is the front-most one, and of
  // equal depths the first in the list would be the one to stay.
  const std::vector<Graphic*>& graphics = canvas.graphics();
  SyncPlaced(canvas, graphics);
  m_Filter.Begin(point, camera);
  // A point surely outside a rect is turned away before anything else is read.
  using Answer = platform::gui::RectHitFilter::Answer;
  Answer answer = Answer::Unsure;
  // The walk starts one past the end, so with three graphics the first index it can give is 2. The
  // filter may skip entries on the way, and `answer` tells how sure it is of the one it stops at.
  for (size_t i = m_Filter.NextBefore(graphics.size(), answer); i != platform::gui::RectHitFilter::npos;
       i = m_Filter.NextBefore(i, answer)) {
    const platform::gui::RectTransform* rect = graphics[i]->rectTransform();
    if (!rect) continue;
    Graphic* graphic = graphics[i];
    if (graphic->depth() == -1 || !graphic->raycastTarget) continue;
    const auto* renderer = graphic->canvasRenderer();
    if (renderer && renderer->cull) continue;
    // Measures depth along the view direction, not straight-line distance. With the camera at z 0
    // looking along +z and a far plane of 100, a graphic at z 120 gives 120 and is skipped.
    if (camera && Dot(graphic->transform().position() - cameraPosition, cameraForward) > camera->farClipPlane) continue;
    // The exact rect test is paid for only when the filter could not already prove a hit.
    if (answer != Answer::Hits && !platform::gui::RectTransformUtility::RectangleContainsScreenPoint(*rect, point, camera))
      continue;
    // The rect test is answered: the graphic's own test need not ask it again.
    const platform::gui::RectHitFilter::Proven proven(graphic, point, camera);
    if (!graphic->Raycast(point, camera)) continue;
    return graphic;
  }
  return nullptr;
}

void UIGraphicRaycaster::Raycast(const platform::gui::PointerEventData& eventData,
                                 std::vector<platform::gui::RaycastResult>& results) {
  if (!m_Canvas) m_Canvas = GetComponent<platform::gui::Canvas>();
  platform::gui::Canvas* canvas = m_Canvas.Get();
  if (!canvas || !canvas->isActiveAndEnabled() || canvas->graphics().empty()) return;
  Camera* camera = eventCamera();
  const bool overlay = canvas->renderMode == RenderMode::ScreenSpaceOverlay;
  // The canvas's own display (the first) for an overlay or without camera.
  const int display = overlay || !camera ? 0 : camera->targetDisplay;
  Vector3 position = platform::engine::Display::RelativeMouseAt({eventData.position.x, eventData.position.y, 0.0f});
  // An all-zero answer is taken as no answer: the event's own position is used and the display
  // check is skipped. Otherwise z holds the display index, and a pointer on another display ends
  // the raycast.
  if (position == Vector3{}) {
    position = {eventData.position.x, eventData.position.y, 0.0f};
  } else if (static_cast<int>(position.z) != display) {
    return;
  }
  Vector3 viewport;
  if (!camera) {
    const float width = static_cast<float>(platform::engine::Screen::width());
    const float height = static_cast<float>(platform::engine::Screen::height());
    // Without a camera the screen itself is the viewport: x 960 on a width of 1920 gives 0.5.
    viewport = {position.x / width, position.y / height, 0.0f};
  } else {
    viewport = camera->ScreenToViewportPoint(position);
  }
  if (!Inside01(viewport.x) || !Inside01(viewport.y)) return;
  const Vector2 point{position.x, position.y};
  m_RaycastResults.clear();
  if (Graphic* front = FrontGraphic(*canvas, point, camera)) m_RaycastResults.push_back(front);
  // The list holds one graphic at most, so each `continue` below ends the raycast without a
  // result.
  for (Graphic* graphic : m_RaycastResults) {
    const Vector3 graphicForward = graphic->transform().forward();
    if (ignoreReversedGraphics) {
      const Vector3 viewForward = camera ? camera->transform().forward() : Vector3{0.0f, 0.0f, 1.0f};
      // Written as a negated comparison so that a graphic seen edge-on (0) or a NaN is dropped
      // along with one facing away.
      if (!(Dot(viewForward, graphicForward) > 0.0f)) continue;
    }
    float distance = 0.0f;
    if (camera && !overlay) {
      const platform::engine::Ray ray = camera->ScreenPointToRay(position);
      // Distance along the ray to the graphic's plane: from the origin along +z to a plane at z 10
      // facing +z, it is 10 / 1 = 10. A ray parallel to the plane divides by zero, which the
      // finite check drops, and a negative value means the plane lies behind the origin.
      distance = Dot(graphicForward, graphic->transform().position() - ray.origin) / Dot(graphicForward, ray.direction);
      if (!std::isfinite(distance) || distance < 0.0f) continue;
    }
    platform::gui::RaycastResult hit;
    hit.gameObject = graphic->gameObject();
    hit.module = this;
    hit.distance = distance;
    hit.screenPosition = point;
    // Taken before the push, so it is the hit's own place in the shared list, after whatever the
    // caller's list already held.
    hit.index = static_cast<int>(results.size());
    hit.depth = graphic->depth();
    hit.sortingLayer = canvas->sortingLayerValue();
    hit.sortingOrder = canvas->sortingOrder;
    results.push_back(hit);
  }
}

}  // namespace ui
