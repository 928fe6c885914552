/*
 * Turns the authored start, target, heights and speed into a ground velocity and a vertical speed,
 * then steps both until the height drops below 0. Start works out the speeds and must run before
 * the first Update. Each Update asks FlightGoesOn, which ends a landed flight through Finish, then
 * moves the ground point, calls FallOneFrame and hands the pose to the carrier.
 */
#include "presentation/ParabolicMotion.h"

#include <algorithm>
#include <cmath>

#include "framework/math/CoordinateSystem2D.h"
#include "framework/text/Format.h"
#include "framework/math/ViewProjection.h"
#include "platform/engine/Debug.h"

namespace view {

using platform::engine::Mathf;

// Builds a new list instead of changing the shared one, since a raise may still be walking the old
// list.
FlightEvent::Token FlightEvent::Subscribe(Handler handler) {
  std::lock_guard lock(m_lock);
  auto list = std::make_shared<List>(*m_handlers);
  const Token token = m_next++;
  list->emplace_back(token, std::move(handler));
  m_handlers = std::move(list);
  return token;
}

// A raise already under way still calls the removed handler, so what it captures must live until
// that raise ends.
void FlightEvent::Unsubscribe(Token token) {
  std::lock_guard lock(m_lock);
  auto list = std::make_shared<List>(*m_handlers);
  std::erase_if(*list, [token](const auto& entry) { return entry.first == token; });
  m_handlers = std::move(list);
}

bool FlightEvent::HasSubscribers() const {
  std::lock_guard lock(m_lock);
  return !m_handlers->empty();
}

void FlightEvent::Raise() const {
  std::shared_ptr<const List> snapshot;
  {
    std::lock_guard lock(m_lock);
    snapshot = m_handlers;
  }
  // The lock is released by now, so a handler may subscribe or unsubscribe without waiting on a
  // mutex its own thread holds.
  for (const auto& entry : *snapshot) entry.second();
}

namespace {

bool GravityIsValid(float gravity, std::string_view who) {
  // The comparison also refuses NaN; isfinite refuses infinity.
  if (gravity > 0.0f && std::isfinite(gravity)) return true;
  platform::engine::Debug::LogError(fw::Format("{0}: gravity must be above 0, got {1}", who, gravity));
  return false;
}

// The view position of the ground point raised by the height.
Vector3 ViewPosition(Vector2 ground, float height) {
  const Vector3 p = fw::ViewProjection::PlaneToView(ground, fw::ViewProjection::sceneYZratio(), 0.0f);
  return p + Vector3(0.0f, height, 0.0f);
}

// The frame's movement, ground x against height, as a turn about view Z.
Quaternion MovementRotation(float dx, float dh) {
  const fw::rotation2 heading = fw::CoordinateSystem2D::ToRotation(Vector2(dx, dh));
  return Quaternion::Euler(0.0f, 0.0f, heading.GetAngle() * Mathf::Rad2Deg);
}

// Tilts the object by at most 90 degrees; the tilt wears off over the flight.
void StartTilt(FlightCarrier& carrier, float& dAngle, float& rotateSpeed, float flightTime) {
  // With dAngle 120 and a flight of 2 seconds, the tilt starts at 90 and loses 45 degrees a
  // second.
  if (!(dAngle > 0.0f)) return;
  dAngle = std::min(dAngle, 90.0f);
  carrier.SetLocalEulerAngles(Vector3(0.0f, 0.0f, dAngle));
  rotateSpeed = dAngle / flightTime;
}

// A height that is below the ground or no longer a number ends the flight.
bool HasLanded(float height) { return height < 0.0f || !std::isfinite(height); }

}  // namespace

bool ParabolicFlight::FlightGoesOn() {
  if (!enabled) return false;
  if (!HasLanded(currentHeight)) return true;
  Finish();
  return false;
}

void ParabolicFlight::FallOneFrame(float& vSpeed, float dt) {
  const float v = vSpeed;
  const float vNew = v - dt * gravity;
  // The mean speed is exact under constant gravity: from 4.9, with gravity 9.8 and a frame of 1
  // second, vNew is -4.9 and the height is unchanged.
  currentHeight += dt * ((v + vNew) * 0.5f);
  // The handlers run before vSpeed is written back, so they see the new height with the old speed.
  if (v >= 0.0f && vNew < 0.0f && BeginFallDownEvent.HasSubscribers()) BeginFallDownEvent.Raise();
  vSpeed = vNew;
}

void ParabolicMotion::Start() {
  if (!GravityIsValid(gravity, "ParabolicMotion")) {
    Finish();
    return;
  }
  const float dx = targetPositon.x - startPosition.x;
  const float dy = targetPositon.y - startPosition.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (dist > 0.0f) hDirection = Vector2(dx, dy) * (1.0f / dist);
  // Set before the speed-mode check below, so that a flight without ground
  // movement falls at its start point rather than at the logic origin.
  currentHeight = startHeight;
  currentPosition = startPosition;

  // A peak above both ends decides the speeds: with gravity 10, ends at 0, peak 5 and distance 6,
  // vSpeed is 10, duration is 1 + 1 = 2, and hSpeed is replaced by 3.
  if (maxHight > startHeight && maxHight > targetHeight) {
    vSpeed = std::sqrt((maxHight - startHeight) * (2.0f * gravity));
    duration = vSpeed / gravity + std::sqrt((2.0f * (maxHight - targetHeight)) / gravity);
    hSpeed = dist / duration;
  } else {
    if (!(dist > 0.0f) || !(hSpeed > 0.0f)) return;
    duration = dist / hSpeed;
    // Solved so that the height at `duration` is targetHeight: distance 6 at hSpeed 3 takes 2
    // seconds, which with gravity 10 and equal heights gives 10.
    vSpeed = duration * (gravity * 0.5f) + (targetHeight - startHeight) / duration;
  }
  StartTilt(m_carrier, dAngle, rotateSpeed, duration);
}

void ParabolicMotion::Update(float deltaTime) {
  if (!FlightGoesOn()) return;
  const float h0 = currentHeight;
  const float x0 = currentPosition.x;
  const float dt = deltaTime;
  if (hSpeed > 0.0f) currentPosition += (hDirection * hSpeed) * dt;
  FallOneFrame(vSpeed, dt);
  m_carrier.SetPosition(ViewPosition(currentPosition, currentHeight));
  if (!updateRotation) return;
  if (rotateSpeed > 0.0f) {
    dAngle -= dt * rotateSpeed;
    m_carrier.SetLocalEulerAngles(Vector3(0.0f, 0.0f, dAngle));
  } else {
    m_carrier.SetRotation(MovementRotation(currentPosition.x - x0, currentHeight - h0));
  }
}

void ParabolicMotionWithHight::Start() {
  if (!GravityIsValid(gravity, "ParabolicMotionWithHight")) {
    Finish();
    return;
  }
  if (!(hSpeed > 0.0f)) hSpeed = 1.0f;
  const float dx = targetPositon.x - startPosition.x;
  const float dy = targetPositon.y - startPosition.y;
  const float dist = std::sqrt(dx * dx + dy * dy);
  if (!(dist > 0.0f)) {
    platform::engine::Debug::LogError("ParabolicMotionWithHight: the start equals the target");
    Finish();
    return;
  }
  m_duration = dist / hSpeed;
  hDirection = Vector2(dx, dy) * (1.0f / dist);
  currentPosition = startPosition;
  // Solved for maxHight at m_duration: gravity 10, 2 seconds and a rise of 4 give 10 + 2 = 12, and
  // 12 * 2 - 20 is 4 again.
  m_vSpeed = (gravity * 0.5f) * m_duration + (maxHight - startHeight) / m_duration;
  currentHeight = startHeight;
  StartTilt(m_carrier, dAngle, rotateSpeed, m_duration);
}

void ParabolicMotionWithHight::Update(float deltaTime) {
  if (!FlightGoesOn()) return;
  const float h0 = currentHeight;
  const float x0 = currentPosition.x;
  const float dt = deltaTime;
  currentPosition += (hDirection * hSpeed) * dt;
  FallOneFrame(m_vSpeed, dt);
  if (rotateSpeed > 0.0f) {
    dAngle -= dt * rotateSpeed;
    m_carrier.SetLocalEulerAngles(Vector3(0.0f, 0.0f, dAngle));
  }
  m_carrier.SetPosition(ViewPosition(currentPosition, currentHeight));
  m_carrier.SetRotation(MovementRotation(currentPosition.x - x0, currentHeight - h0));
}

// The flight is already disabled when the handlers run, and the object is destroyed only after
// them. autoDestroy is read last, so a handler can still change it.
void ParabolicFlight::Finish() {
  enabled = false;
  m_carrier.DisableFlight();
  if (FallDownFinishEvent.HasSubscribers()) FallDownFinishEvent.Raise();
  if (autoDestroy) m_carrier.DestroyObject();
}

}  // namespace view
