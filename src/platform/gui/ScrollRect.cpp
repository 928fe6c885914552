/*
 * Moves a content rectangle behind a view rectangle and tells scrollbars and listeners where it
 * stands. The pointer handlers and the normalized-position setters change the content's anchored
 * position, and the handlers keep the drag state and the shared velocity up to date. LateUpdate
 * then springs or coasts content that is not being dragged, measures the speed of content that is,
 * and compares the result with the values it last reported. Nothing else here updates scrollbars
 * or invokes onValueChanged, so a move made elsewhere is announced at the next LateUpdate. Bounds
 * are compared in the view's own space, with content smaller than the view treated as view-sized.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Widgets.h"

namespace platform::gui {

namespace {

float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring from `current` to `target` reached in about
// `smoothTime`; `speed` carries the motion between calls. It never overshoots.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  // The floor keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) by a rational polynomial. It stays within 0 to 1 for any x of zero or
  // more, so a long frame cannot make the spring blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // True when the step reached or passed the target, from whichever side it came. The result then
  // lands exactly on the target and the speed becomes zero.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    speed = dt > 0.0f ? (output - target) / dt : 0.0f;
  }
  return output;
}

// Affine::MultiplyPoint's arithmetic in the same order (the same bits),
// where the compiler can keep it in line.
Vector3 Apply(const engine::Affine& a, Vector3 p) {
  const auto& m = a.m;
  return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
          m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
          m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

// The content's bounds in the view's space, the view's rect given.
Rect ContentBoundsIn(const RectTransform& view, const RectTransform& moved, const Rect& viewBounds) {
  // The world corners as GetWorldCorners gives them, then the view's inverse
  // map read once for the four.
  const auto corners = moved.GetLocalCorners();
  // Each corner goes from content to world to view space, so rotated or scaled content yields the
  // upright box around its four corners.
  const engine::Affine toWorld = moved.transform().localToWorldMatrix();
  const engine::Affine toView = view.transform().worldToLocalMatrix();
  // Starting inside out lets the first corner set both ends.
  Vector2 min(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
  Vector2 max(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
  for (const Vector3& corner : corners) {
    const Vector3 local = Apply(toView, Apply(toWorld, corner));
    min = {std::min(min.x, local.x), std::min(min.y, local.y)};
    max = {std::max(max.x, local.x), std::max(max.y, local.y)};
  }
  // Smaller than the view, the content counts as view-sized about its pivot.
  // Per axis in registers: a float written into a Vector2 in memory and the
  // pair read back at once cannot be forwarded from the store.
  const Vector2 pivot = moved.pivot();
  // Content 60 wide in a view 100 wide with its pivot at 0.25 grows by 40: 10 on the low side and
  // 30 on the high side. The pivot's place is unchanged, and later code can rely on bounds no
  // smaller than the view.
  const auto fit = [](float& low, float& high, float viewSize, float pivotAt) {
    const float size = high - low;
    if (size >= viewSize) return;
    const float grow = viewSize - size;
    low -= grow * pivotAt;
    high += grow * (1.0f - pivotAt);
  };
  float minX = min.x, minY = min.y, maxX = max.x, maxY = max.y;
  fit(minX, maxX, viewBounds.width, pivot.x);
  fit(minY, maxY, viewBounds.height, pivot.y);
  return Rect(Vector2(minX, minY), Vector2(maxX, maxY) - Vector2(minX, minY));
}

// decelerationRate^dt: every coasting view of a frame asks the same one.
float Decay(float rate, float dt) {
  // One cached result serves all scroll rects and has no lock, so calls must come from a single
  // thread. Views with different rates in one frame simply replace each other's entry.
  static float lastRate = 0.0f, lastDt = 0.0f, last = 1.0f;
  static bool known = false;
  // Compares bits rather than values, so even a NaN input matches itself and is not worked out
  // again.
  if (!known || std::memcmp(&rate, &lastRate, sizeof rate) != 0 || std::memcmp(&dt, &lastDt, sizeof dt) != 0) {
    lastRate = rate;
    lastDt = dt;
    last = std::pow(rate, dt);
    known = true;
  }
  return last;
}

}  // namespace

// Falls back to this object's own rectangle when no viewport is set. The result can still be null,
// which is why callers test it.
RectTransform* ScrollRect::viewRect() const {
  RectTransform* own = viewport.Get();
  return own ? own : GetComponent<RectTransform>();
}

Rect ScrollRect::ViewBounds() const {
  RectTransform* view = viewRect();
  return view ? view->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
  RectTransform* view = viewRect();
  RectTransform* moved = content.Get();
  if (!view || !moved) return {};
  return ContentBoundsIn(*view, *moved, ViewBounds());
}

// Gives the share of the hidden length lying before the view's minimum edge. Content 300 long in a
// view of 100 hides 200; if it starts 50 before the view, the answer is 0.25. Content that fits
// gives 0, and overscrolled content gives values outside 0 to 1.
Vector2 ScrollRect::NormalizedOf(const Rect& bounds, const Rect& view) {
  const auto along = [](float size, float viewSize, float min, float viewMin) {
    const float room = size - viewSize;
    return room <= 0.0f ? 0.0f : (viewMin - min) / room;
  };
  return {along(bounds.width, view.width, bounds.x, view.x), along(bounds.height, view.height, bounds.y, view.y)};
}

Vector2 ScrollRect::normalizedPosition() const {
  if (!viewRect() || !content.Get()) return {};
  return NormalizedOf(ContentBounds(), ViewBounds());
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
  SetNormalizedPosition(value.x, 0);
  SetNormalizedPosition(value.y, 1);
}

// Moves one axis (0 is x, 1 is y) even if scrolling on it is switched off, since it does not go
// through SetContentAnchoredPosition. The value is not clamped. Missing rectangles, another axis
// number or content that fits leave everything as it was.
void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* moved = content.Get();
  if (!moved || !viewRect() || (axis != 0 && axis != 1)) return;
  const Rect bounds = ContentBounds();
  const Rect view = ViewBounds();
  const float hidden = At(bounds.size(), axis) - At(view.size(), axis);
  if (hidden <= 0.0f) return;
  // The inverse of NormalizedOf: with the view starting at 0 and 200 hidden, a value of 0.25 wants
  // the content to start at -50.
  const float wantedMin = At(view.min(), axis) - value * hidden;
  Vector2 anchored = moved->anchoredPosition();
  const float shift = wantedMin - At(bounds.min(), axis);
  // A move this small counts as already there, and the axis keeps its velocity.
  if (std::abs(shift) <= 0.01f) return;
  At(anchored, axis) += shift;
  moved->SetAnchoredPosition(anchored);
  // Otherwise leftover coasting would carry the content away from the place just set.
  At(velocity, axis) = 0.0f;
}

// The common exit for drag, wheel and coasting moves: an axis that is switched off keeps its
// present place, so callers may compute both axes freely.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* moved = content.Get();
  if (!moved) return;
  const Vector2 now = moved->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position == now) return;
  moved->SetAnchoredPosition(position);
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  if (movementType == MovementType::Unrestricted || !content.Get()) return {};
  return OffsetOf(ContentBounds(), ViewBounds(), delta);
}

// Returns the correction that would close the gap between view and content after a move by
// `delta`; zero means no gap. With the view at 0 to 100 and the content ending at 50, x gets +50.
// Bounds at least as large as the view cannot leave a gap on both sides, so one branch per axis is
// enough.
Vector2 ScrollRect::OffsetOf(const Rect& bounds, const Rect& view, Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Vector2 min = bounds.min(), max = bounds.max();
  if (horizontal) {
    min.x += delta.x;
    max.x += delta.x;
    if (min.x > view.xMin()) {
      offset.x = view.xMin() - min.x;
    } else if (max.x < view.xMax()) {
      offset.x = view.xMax() - max.x;
    }
  }
  if (vertical) {
    min.y += delta.y;
    max.y += delta.y;
    if (max.y < view.yMax()) {
      offset.y = view.yMax() - max.y;
    } else if (min.y > view.yMin()) {
      offset.y = view.yMin() - min.y;
    }
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  // Written as a negation so that a NaN size leaves here too, and the division never meets a zero.
  if (!(viewSize > 0.0f)) return 0.0f;
  return overStretching * (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f));
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  // A press stops coasting content at once, before any drag has begun.
  velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  RectTransform* view = viewRect();
  if (eventData.button != 0 || !isActiveAndEnabled() || !view || !content.Get()) return;
  // Cleared so that the last drag's start is not carried over if the mapping yields nothing.
  pointerStartLocalCursor_ = {};
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera,
                                                          pointerStartLocalCursor_);
  contentStartPosition_ = content.Get()->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  RectTransform* view = viewRect();
  RectTransform* moved = content.Get();
  if (!dragging_ || eventData.button != 0 || !isActiveAndEnabled() || !view || !moved) return;
  Vector2 cursor;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, eventData.position, eventData.pressEventCamera,
                                                               cursor))
    return;
  // Measured from the drag's start rather than added up event by event, so neither rounding nor
  // the elastic damping below builds up. Content at 10, pressed at 5 with the cursor now at 25,
  // goes to 30.
  Vector2 position = contentStartPosition_ + (cursor - pointerStartLocalCursor_);
  // The overshoot the pointer asks for, pulled back (clamped) or shown damped
  // (elastic).
  const Vector2 offset = CalculateOffset(position - moved->anchoredPosition());
  position += offset;
  // Adding the offset put the content exactly at the edge; taking away a damped part of it lets
  // the content out again on the side it was pulled to.
  if (movementType == MovementType::Elastic) {
    const Rect view = ViewBounds();
    if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
    if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != 0) return;
  // The velocity is kept: LateUpdate coasts or springs on with it.
  dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  RectTransform* moved = content.Get();
  if (!isActiveAndEnabled() || !moved) return;
  Vector2 delta = eventData.scrollDelta;
  // The wheel turns down positive; content up is positive.
  delta.y = -delta.y;
  // With one axis enabled, the larger of the two wheel motions drives it, so a sideways wheel can
  // scroll a vertical list.
  if (vertical && !horizontal) {
    if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
    delta.x = 0.0f;
  }
  if (horizontal && !vertical) {
    if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
    delta.y = 0.0f;
  }
  if (dragging_) scrolling_ = true;
  Vector2 position = moved->anchoredPosition() + delta * scrollSensitivity;
  // Only clamped content is held at the edge here; elastic content may pass it and is brought back
  // by LateUpdate.
  if (movementType == MovementType::Clamped) position += CalculateOffset(position - moved->anchoredPosition());
  SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* moved = content.Get();
  RectTransform* view = viewRect();
  if (!moved || !view) return;
  const float dt = engine::Time::unscaledDeltaTime();
  // The bounds are worked out once; the content's motion shifts them after.
  const Rect viewBounds = view->rect();
  Rect bounds = ContentBoundsIn(*view, *moved, viewBounds);
  const Vector2 offset = OffsetOf(bounds, viewBounds, {});
  const Vector2 before = moved->anchoredPosition();
  // A resting, unstretched view skips all of this. A zero time step must skip it too, as it would
  // move nothing.
  if (!dragging_ && dt > 0.0f && (offset.x != 0.0f || offset.y != 0.0f || velocity.x != 0.0f || velocity.y != 0.0f)) {
    // The same for both axes: worked out once.
    float decay = 0.0f;
    bool decayKnown = false;
    // An axis's new place (each axis apart, in registers).
    const auto step = [&](float at, float overshoot, float& speed) {
      // The overshoot is the correction back to the edge, so place plus overshoot is the spring's
      // target. Coasting and spring share `speed`, which lets content that coasts past the edge
      // hand its momentum to the spring.
      if (movementType == MovementType::Elastic && overshoot != 0.0f) {
        const float smoothTime = scrolling_ ? elasticity * 3.0f : elasticity;
        at = SmoothDamp(at, at + overshoot, speed, smoothTime, dt);
        if (std::abs(speed) < 1.0f) speed = 0.0f;
      } else if (inertia) {
        if (!decayKnown) {
          decay = Decay(decelerationRate, dt);
          decayKnown = true;
        }
        // Raising the rate to the time step makes the slowdown independent of frame rate: a rate
        // of 0.25 over half a second halves the speed.
        speed *= decay;
        // Decay alone would never quite reach zero, so motion under one unit per second is ended
        // here.
        if (std::abs(speed) < 1.0f) speed = 0.0f;
        at += speed * dt;
      } else {
        speed = 0.0f;
      }
      return at;
    };
    Vector2 position(step(before.x, offset.x, velocity.x), 0.0f);
    position.y = step(before.y, offset.y, velocity.y);
    if (movementType == MovementType::Clamped) position += OffsetOf(bounds, viewBounds, position - before);
    SetContentAnchoredPosition(position);
  }
  // Read back rather than reused, because a switched-off axis may have refused its part of the
  // move.
  const Vector2 position = moved->anchoredPosition();
  if (dragging_ && inertia && dt > 0.0f) {
    // Needs the position of the last report, so this must run before prevPosition_ is overwritten
    // below.
    const Vector2 measured = (position - prevPosition_) * (1.0f / dt);
    // Smooths jitter in the pointer's motion: at a step of 0.02 the blend is 0.2, taking a
    // velocity of 100 with 600 measured to 200. Steps of 0.1 or longer take the measured value
    // whole.
    const float blend = std::min(dt * 10.0f, 1.0f);
    velocity = velocity + (measured - velocity) * blend;
  }
  if (!(position == before)) {
    // Moved inside the view's own space the bounds only shift; anything else
    // works them out again.
    if (moved->transform().parent() == &view->transform()) {
      bounds.x += position.x - before.x;
      bounds.y += position.y - before.y;
    } else {
      bounds = ContentBoundsIn(*view, *moved, viewBounds);
    }
  }
  // The first pass has nothing to compare with and so reports in any case.
  const bool changed = !hasPrev_ || !(bounds == prevContentBounds_) || !(viewBounds == prevViewBounds_) ||
                       !(position == prevPosition_);
  if (changed) {
    // Compares the content's size, not its place, so plain scrolling does not count as a layout
    // change. The first pass does not either.
    const bool boundsMoved = hasPrev_ && (!(bounds.size() == prevContentBounds_.size()) ||
                                          !(viewBounds == prevViewBounds_));
    const Vector2 normalized = NormalizedOf(bounds, viewBounds);
    if (horizontalScrollbar.Get() || verticalScrollbar.Get())
      UpdateScrollbars(OffsetOf(bounds, viewBounds, {}), bounds, viewBounds, normalized);
    onValueChanged.Invoke(normalized);
    // Stores the values that were reported, not fresh ones, so a listener that moves the content
    // during the call causes another report next time.
    prevContentBounds_ = bounds;
    prevViewBounds_ = viewBounds;
    prevPosition_ = position;
    hasPrev_ = true;
    if (boundsMoved) LayoutComplete();
  }
  scrolling_ = false;
}

// Ends any gesture and motion, but the last reported values stay, so enabling the view again
// unchanged reports nothing.
void ScrollRect::OnDisable() {
  dragging_ = false;
  scrolling_ = false;
  velocity = {};
}

void ScrollRect::UpdateScrollbars(Vector2 offset, const Rect& bounds, const Rect& view, Vector2 normalized) {
  Scrollbar* bars[2] = {horizontalScrollbar.Get(), verticalScrollbar.Get()};
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = bars[axis];
    if (!bar) continue;
    const float size = At(bounds.size(), axis);
    // The handle shrinks while content is overstretched: a view of 100 on content of 400 gives
    // 0.25, and 20 of overshoot makes it 0.2. Empty content fills the bar.
    bar->SetSize(size > 0.0f ? std::clamp((At(view.size(), axis) - std::abs(At(offset, axis))) / size, 0.0f, 1.0f)
                             : 1.0f);
    bar->SetValueWithoutNotify(At(normalized, axis));
    const ScrollbarVisibility mode = axis == 0 ? horizontalScrollbarVisibility : verticalScrollbarVisibility;
    if (mode == ScrollbarVisibility::Permanent) continue;
    // Small content has been widened to the view's size, and rounding may leave it a hair larger;
    // the margin keeps that from showing the bar.
    const bool overflows = At(bounds.size(), axis) > At(view.size(), axis) + 0.001f;
    if (bar->gameObject()->activeSelf() != overflows) bar->gameObject()->SetActive(overflows);
  }
}

std::string ScrollRect::ReportState() const {
  RectTransform* moved = content.Get();
  // Reads the viewport itself, not viewRect(), so the fallback to the own rectangle shows up as
  // "self".
  RectTransform* view = viewport.Get();
  std::string out = "content=" + (moved ? moved->name() : std::string("none")) +
                    " viewport=" + (view ? view->name() : std::string("self"));
  out += std::string(" axes=") + (horizontal ? "h" : "-") + (vertical ? "v" : "-");
  return out;
}

}  // namespace platform::gui
