/*
 * Start sizes and places the parts, and until it has done so Update and LateUpdate return at once.
 * Each Update refreshes joystickValue, from KeyboardFrame or from TouchFrame, and then raises the
 * input callbacks with it. In touch mode one finger is held at a time: BeginControl takes it, Move
 * follows it frame by frame and Release lets it go. The position members hold targets, which the
 * drawn parts may lag behind: once a free-moving ring is dragged, LateUpdate glides the parts
 * towards them.
 */
#include "presentation/JoyStick.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/EventSystem.h"

namespace view {

using platform::engine::Input;
using platform::engine::Touch;
using platform::engine::TouchPhase;
using platform::engine::Vector2;

namespace {

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vector2 Direction(Vector2 v) {
  // Below this length the result is the zero vector, which avoids a division by nearly nothing.
  const float length = Length(v);
  return length <= 0.00001f ? Vector2() : v * (1.0f / length);
}

}  // namespace

platform::engine::Camera* JoyStick::TargetCamera() const {
  platform::engine::Camera* camera = m_targetCamera.Get();
  return camera ? camera : platform::engine::Camera::main();
}

// Both lists draw ids from one counter, so UnbindDelegate can search both with a single id. The
// first id is 1; 0 means that an empty action was passed and nothing was bound.
std::uint32_t JoyStick::BindInputDelegate(InputCallback action) {
  if (!action) return 0;
  m_callback.push_back({++m_lastBindId, std::move(action)});
  return m_lastBindId;
}

std::uint32_t JoyStick::BindLooseDelegate(LooseCallback action) {
  if (!action) return 0;
  m_looseCallback.push_back({++m_lastBindId, std::move(action)});
  return m_lastBindId;
}

// Empties the action in place, because Raise may be walking the list by index; the entry itself is
// erased once no raise is running.
void JoyStick::UnbindDelegate(std::uint32_t id) {
  auto drop = [id](auto& list) {
    for (auto& bound : list)
      if (bound.id == id) bound.action = nullptr;
  };
  drop(m_callback);
  drop(m_looseCallback);
  if (m_raising == 0) Compact();
}

void JoyStick::Compact() {
  auto gone = [](const auto& bound) { return !bound.action; };
  m_callback.erase(std::remove_if(m_callback.begin(), m_callback.end(), gone), m_callback.end());
  m_looseCallback.erase(std::remove_if(m_looseCallback.begin(), m_looseCallback.end(), gone), m_looseCallback.end());
}

template <class List, class... A>
void JoyStick::Raise(List& list, const A&... args) {
  ++m_raising;
  // By index: a callback may bind more (they wait for the next call) or unbind.
  const size_t count = list.size();
  for (size_t i = 0; i < count && i < list.size(); ++i) {
    if (IsDestroyed()) break;
    // Called through a copy: the callback may unbind itself or bind another and make the vector
    // move its entries, either of which would destroy the function while it runs.
    auto action = list[i].action;
    if (action) action(args...);
  }
  --m_raising;
  // Raises can nest, so only the outermost one erases the emptied entries.
  if (m_raising == 0) Compact();
}

void JoyStick::Place(platform::gui::RectTransform* rect, Vector2 position) {
  if (rect) rect->SetAnchoredPosition(position);
}

void JoyStick::SetShown(bool shown) {
  if (auto* foundation = Foundation.Get()) foundation->gameObject()->SetActive(shown);
  if (auto* stick = Stick.Get()) stick->gameObject()->SetActive(shown);
}

// Without both foundation and stick, m_started stays false. On a 1920 by 1080 screen the default
// fields give a start point of (480, 270), a ring 960 wide, a knob 384 wide and a reach of 480,
// which is the ring's radius.
void JoyStick::Start() {
  auto* foundation = Foundation.Get();
  auto* stick = Stick.Get();
  if (foundation == nullptr || stick == nullptr) return;
  const float width = static_cast<float>(platform::engine::Screen::width());
  const float height = static_cast<float>(platform::engine::Screen::height());
  // InitPosition holds divisors, not pixels: 4 means a quarter of the screen, and neither part may
  // be 0.
  m_initPosition = {width / InitPosition.x, height / InitPosition.y};
  const float ring = FoundationSize * width;
  foundation->SetSizeDelta({ring, ring});
  if (auto* arrow = Arrow.Get()) arrow->SetSizeDelta({ring, ring});
  stick->SetSizeDelta({StickSize * width, StickSize * width});
  m_maxDistance = MaxDistance * FoundationSize * width * 0.5f;
  if (DisplayTime > 0.0f) SetShown(false);
  Input::SetSimulateMouseWithTouches(true);
  m_simulatedTouchs = Touch{};
  m_isTouching = false;
  isFollow = false;
  Place(foundation, m_initPosition);
  Place(stick, m_initPosition);
  m_stickBeginPosition = m_stickScreenPosition = m_foundationScreenPosition = m_initPosition;
  m_started = true;
}

void JoyStick::Update() {
  if (!m_started) return;
  if (controlMode == ControlModeType::Keyboard) {
    KeyboardFrame();
  } else {
    ConverMouseToTouch();
    TouchFrame();
  }
  if (m_callback.empty()) return;
  // Only the value handed out is shortened to length 1; joystickValue keeps what the frame
  // computed.
  const float length = Length(joystickValue);
  const Vector2 value = length > 1.0f ? joystickValue * (1.0f / length) : joystickValue;
  Raise(m_callback, value);
}

void JoyStick::KeyboardFrame() {
  Vector2 axis(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
  // Any push counts as a full one: (0.5, 0) becomes (1, 0), and (1, 1) becomes about (0.71, 0.71).
  axis = Length(axis) > 0.00001f ? Direction(axis) : Vector2();
  m_axisinput = axis;
  // In this mode the member holds an offset from m_stickBeginPosition, not a position as in touch
  // mode.
  m_stickScreenPosition = axis * m_maxDistance;
  Place(Stick.Get(), m_stickBeginPosition + m_stickScreenPosition);
  joystickValue = axis;
}

bool JoyStick::OverUI(const Touch& touch) const {
  platform::gui::EventSystem* events = platform::gui::EventSystem::current();
  // While the hide countdown runs, nothing counts as UI, so a new press is taken wherever it
  // lands.
  if (m_delayUnActiveTime > 0.0f || events == nullptr) return false;
  const auto platform = platform::engine::Application::platform();
  const bool handheld = platform == platform::engine::RuntimePlatform::Android ||
                        platform == platform::engine::RuntimePlatform::IPhonePlayer;
  return events->IsPointerOverGameObject(handheld ? touch.fingerId : platform::gui::EventSystem::kDefaultPointerId);
}

void JoyStick::TouchFrame() {
  if (m_isTouching) {
    const auto touch = GetTouchByFinger(m_touchingFingerId);
    // A finger that is missing from the list, or in another phase, ends the hold. No new press is
    // looked for in that same frame.
    if (touch && (touch->phase == TouchPhase::Moved || touch->phase == TouchPhase::Stationary)) {
      Move(touch->position);
    } else {
      Release();
    }
    return;
  }
  const int count = GetTouchCount();
  for (int i = 0; i < count; ++i) {
    const auto touch = GetTouch(i);
    if (!touch || touch->phase != TouchPhase::Began || OverUI(*touch)) continue;
    BeginControl(*touch);
    return;
  }
}

void JoyStick::BeginControl(const Touch& touch) {
  m_isTouching = true;
  isFollow = false;
  m_touchingFingerId = touch.fingerId;
  m_beginContrlScreenPositoin = touch.position;
  // Only in this mode do ring and knob jump to the finger; otherwise they stay until Move. The
  // value is zero until the next frame's Move.
  if (!IsFreeMove && !IsStaticFundation) {
    Place(Foundation.Get(), SetFoundationPosition(touch.position));
    m_lastStickScreenPosition = m_stickScreenPosition;
    m_stickScreenPosition = touch.position;
    Place(Stick.Get(), touch.position);
  }
  joystickValue = {};
  SetShown(true);
}

// With free move the knob stays on the finger and the ring is dragged along; otherwise the knob
// stops at the rim. For a radius of 100, a ring at (300, 300) and a finger at (500, 300), the
// first case moves the ring to (400, 300) and the second puts the knob there.
void JoyStick::Move(Vector2 p) {
  const float radius = m_maxDistance;
  Vector2 foundation = m_foundationScreenPosition;
  const float distance = Length(p - foundation);
  Vector2 target;
  if (IsFreeMove) {
    if (distance > radius) {
      isFollow = true;
      foundation = SetFoundationPosition(p - Direction(p - foundation) * radius);
    }
    target = p;
  } else {
    target = distance <= radius ? p : foundation + Direction(p - foundation) * radius;
  }
  SetStickTargetPosition(target);
  if (auto* arrow = Arrow.Get()) {
    const Vector2 u = Direction(target - foundation);
    // A unit vector's dot product may round past 1, out of arccos's reach.
    const float angle = std::acos(std::clamp(u.y, -1.0f, 1.0f)) * platform::engine::Mathf::Rad2Deg;
    // The arccosine gives 0 to 180 degrees from straight up, and the sign of x picks the side: a
    // knob straight to the right gives -90.
    arrow->transform().localRotation =
        platform::engine::Quaternion::Euler(0.0f, 0.0f, (target - foundation).x > 0.0f ? -angle : angle);
  }
  if (!isFollow) Place(Stick.Get(), target);
  const Vector2 d = target - foundation;
  const float zone = DeadZoneThreshold;
  const float length = Length(d);
  if (length <= zone) {
    joystickValue = {};
  } else if (radius - zone <= 0.0f) {
    // A dead zone as wide as the ring leaves no range to scale: past it the
    // stick is all the way out.
    joystickValue = Direction(d);
  } else {
    // The dead zone is cut off and the rest stretched to the full range: with radius 100, zone 20
    // and length 60 the value has length 40 / 80 = 0.5.
    joystickValue = (d - Direction(d) * zone) * (1.0f / (radius - zone));
  }
  if (valueAddition > 0.0f) {
    const Vector2 flick = target - m_lastStickScreenPosition;
    // SetStickTargetPosition above saved the previous target, so this is one frame's jump. Past
    // half the radius it bends the value towards the jump and makes its length 1.
    if (Length(flick) > radius * 0.5f) {
      joystickValue += Direction(flick) * valueAddition;
      joystickValue = Direction(joystickValue);
    }
  }
}

void JoyStick::Release() {
  // Raised before the reset, so the release callbacks still see the last joystickValue and
  // isTouching. The input callbacks then get a zero value in the same Update.
  Raise(m_looseCallback);
  if (IsDestroyed()) return;
  m_isTouching = false;
  isFollow = false;
  joystickValue = {};
  if (IsBackToOrigin) {
    Place(Foundation.Get(), m_initPosition);
    Place(Stick.Get(), m_initPosition);
    // Move measures from the stored foundation target, so it has to go back along with the ring.
    m_foundationScreenPosition = m_stickScreenPosition = m_initPosition;
  }
  if (DisplayTime > 0.0f) m_delayUnActiveTime = DisplayTime;
}

void JoyStick::LateUpdate() {
  if (!m_started) return;
  if (isFollow) {
    auto glide = [](platform::gui::RectTransform* rect, Vector2 to) {
      // Covers a fifth of the remaining way each frame: 100 pixels off becomes 80, then 64.
      if (rect) rect->SetAnchoredPosition(rect->anchoredPosition() + (to - rect->anchoredPosition()) * 0.2f);
    };
    glide(Foundation.Get(), m_foundationScreenPosition);
    glide(Stick.Get(), m_stickScreenPosition);
  }
  // The countdown stands still while a finger holds the stick.
  if (m_isTouching || m_delayUnActiveTime <= 0.0f) return;
  m_delayUnActiveTime -= platform::engine::Time::deltaTime();
  if (m_delayUnActiveTime <= 0.0f) SetShown(false);
}

// Stores the target and leaves placing the ring to the caller. The margin is a share of the width
// on both axes: 0.1 on 1920 by 1080 keeps x within 192 to 1728 and y within 192 to 888.
Vector2 JoyStick::SetFoundationPosition(Vector2 position) {
  platform::engine::Camera* camera = TargetCamera();
  const float width = camera ? static_cast<float>(camera->pixelWidth()) : static_cast<float>(platform::engine::Screen::width());
  const float height =
      camera ? static_cast<float>(camera->pixelHeight()) : static_cast<float>(platform::engine::Screen::height());
  const float margin = BoundarySize * width;
  // The max keeps the upper bound from falling below the lower one, which std::clamp requires.
  m_foundationScreenPosition = {std::clamp(position.x, margin, std::max(margin, width - margin)),
                                std::clamp(position.y, margin, std::max(margin, height - margin))};
  return m_foundationScreenPosition;
}

Vector2 JoyStick::SetStickTargetPosition(Vector2 position) {
  m_lastStickScreenPosition = m_stickScreenPosition;
  m_stickScreenPosition = position;
  return position;
}

// Scales a pixel distance to -1 to 1: with a reach of 480, 240 gives 0.5 and -600 gives -1. The
// reach is 0 before Start, hence the check.
float JoyStick::EvaluateInputValue(float value) const {
  if (m_maxDistance == 0.0f) return 0.0f;
  const float sign = value < 0.0f ? -1.0f : 1.0f;
  return sign * std::min(std::fabs(value) / m_maxDistance, 1.0f);
}

int JoyStick::GetTouchCount() const {
  return Input::touchCount() + (m_hasSimulatedTouch ? 1 : 0);
}

std::optional<Touch> JoyStick::GetTouch(int index) const {
  const int real = Input::touchCount();
  if (index >= 0 && index < real) return Input::GetTouch(index);
  // The mouse's touch sits one past the real ones, so GetTouchByFinger meets a real finger with
  // the same id first.
  if (index == real && m_hasSimulatedTouch) return m_simulatedTouchs;
  return std::nullopt;
}

std::optional<Touch> JoyStick::GetTouchByFinger(int fingerId) const {
  for (int i = 0; i < GetTouchCount(); ++i) {
    const auto touch = GetTouch(i);
    if (touch && touch->fingerId == fingerId) return touch;
  }
  return std::nullopt;
}

void JoyStick::ConverMouseToTouch() {
  const platform::engine::Vector3 mouse = Input::mousePosition();
  const Vector2 position(mouse.x, mouse.y);
  Touch touch;
  touch.fingerId = 0;
  touch.position = position;
  touch.deltaPosition = position - m_simulatedTouchs.position;
  touch.deltaTime = platform::engine::Time::deltaTime();
  // Down is tested before held, since both are true in the frame of the press.
  if (Input::GetMouseButtonDown(0)) touch.phase = TouchPhase::Began;
  else if (Input::GetMouseButton(0)) touch.phase = touch.deltaPosition == Vector2() ? TouchPhase::Stationary : TouchPhase::Moved;
  else if (Input::GetMouseButtonUp(0)) touch.phase = TouchPhase::Ended;
  else touch.phase = TouchPhase::Canceled;
  // Stored even with no button down, because the next frame's deltaPosition is measured from it.
  m_simulatedTouchs = touch;
  m_lastMousePosition = mouse;
  // Only a real touch speaks for finger 0 while one is down.
  m_hasSimulatedTouch = touch.phase != TouchPhase::Canceled;
}

}  // namespace view
