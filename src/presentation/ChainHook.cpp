/*
 * Runs a hook and its chain of nested links out, holds them and brings them back, one phase at a
 * time on fixed steps. Awake measures a link and builds the first few, and until it has,
 * SetEndpoints does nothing. SetEndpoints aims the object and starts the timer; FixedUpdate runs
 * the timer down and moves the front point. Each move of the front goes to LinkStep, which slides
 * the tail link and switches links on or off in a limited number of passes.
 */
#include "presentation/ChainHook.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Time.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::Vector3;

namespace {

// The smallest positive float: a link at or below it is fully in, one within
// it of the link length fully out.
constexpr float kTiny = std::numeric_limits<float>::denorm_min();

// Time left below this is what repeated float subtraction of the step leaves
// of a phase that is over: without it, 0.3 s of 0.02 s steps lasts 16 steps.
constexpr float kTimeNoise = 1e-5f;

// A time that is not a number is over too, or its phase would never end.
bool Over(float timeLeft) { return !(timeLeft > kTimeNoise); }

// Indexed by the value of HookStep, so the order must follow the enum.
constexpr const char* kStepNames[] = {"None", "GoTo", "Stay", "GoBack"};

// Turns about z only: a direction of (0, 1) gives 90 degrees, a zero direction 0.
platform::engine::Quaternion TurnXToward(Vector3 direction) {
  const float degrees = std::atan2(direction.y, direction.x) * (180.0f / 3.14159265358979f);
  return platform::engine::Quaternion::Euler(0.0f, 0.0f, degrees);
}

GameObject* ChildNamed(GameObject& parent, const char* name) {
  platform::engine::Transform* found = parent.transform().Find(name);
  return found ? found->gameObject() : nullptr;
}

}  // namespace

void ChainHook::Awake() {
  m_Hook = ChildNamed(*gameObject(), "Hook");
  GameObject* head = ChildNamed(*gameObject(), "Chain");
  m_Head = head;
  if (head == nullptr) return;
  m_UnitLength = 1.0f;
  auto* renderer = head->GetComponent<platform::engine::SpriteRenderer>();
  if (renderer != nullptr && renderer->sprite) {
    const platform::engine::Sprite& sprite = *renderer->sprite;
    // A width of 120 with borders of 10 and 10 gives a link of 1.0.
    m_UnitLength = (sprite.rect().width - sprite.border().x - sprite.border().z) * 0.01f;
  }
  GameObject* made = AddUnit(*head, true);
  m_Tail = made ? made : head;
  for (int i = 1; i < PRESTORE_COUNT && made != nullptr; ++i) made = AddUnit(*made, false);
}

// The copy is taken before it is hung under its parent, and the parent should have no link of its
// own yet, or the copy would bring that along. It starts at x 0, right on its parent, and slides
// out from there.
GameObject* ChainHook::AddUnit(GameObject& parent, bool active) {
  GameObject* unit = Object::Instantiate(&parent);
  if (unit == nullptr) return nullptr;
  unit->SetName(UNIT_NAME);
  unit->transform().SetParent(&parent.transform(), false);
  unit->transform().localPosition = Vector3(0.0f, 0.0f, UNIT_OFFSET_Z);
  unit->SetActive(active);
  return unit;
}

void ChainHook::SetEndpoints(Vector3 begin, Vector3 end) {
  if (!(m_UnitLength > 0.0f)) return;
  platform::engine::Transform& self = transform();
  self.localPosition = begin;
  self.localRotation = TurnXToward(end - begin);
  m_Step = HookStep::GoTo;
  m_DownTime = HookTimes.x;
  const platform::engine::Transform* parent = self.parent();
  const Vector3 worldEnd = parent ? parent->TransformPoint(end) : end;
  // Read through the pose set above, so that must come first. At unit scale, from (1, 0) to (4, 4)
  // is 5 along the turned x axis; a HookPoint of 0.5 leaves 4.5 for the front to travel.
  m_Destn = Vector3(self.InverseTransformPoint(worldEnd).x - HookPoint, 0.0f, 0.0f);
}

void ChainHook::FixedUpdate() {
  if (m_Step == HookStep::None) return;
  if (m_DownTime > 0.0f) m_DownTime -= platform::engine::Time::fixedDeltaTime();
  switch (m_Step) {
    case HookStep::GoTo:
      MoveToward(m_Destn, HookTimes.x, true);
      if (Over(m_DownTime)) {
        m_Step = HookStep::Stay;
        // Added, not assigned, so an overrun shortens the next phase: -0.01 left and a stay of 0.1
        // give 0.09.
        m_DownTime += HookTimes.y;
      }
      break;
    case HookStep::Stay:
      if (Over(m_DownTime)) {
        m_Step = HookStep::GoBack;
        m_DownTime += HookTimes.z;
      }
      break;
    case HookStep::GoBack:
      MoveToward(Vector3(), HookTimes.z, false);
      if (Over(m_DownTime)) {
        m_Step = HookStep::None;
        m_DownTime = 0.0f;
      }
      break;
    case HookStep::None:
      break;
  }
}

void ChainHook::MoveToward(Vector3 point, float duration, bool laying) {
  // A phase of no time (or none that is a number) is over at once: its
  // fraction would be 0 / 0.
  const float left = Over(m_DownTime) ? 0.0f : m_DownTime;
  const float t = duration > 0.0f ? std::clamp((duration - left) / duration, 0.0f, 1.0f) : 1.0f;
  const Vector3 before = m_FrontPos;
  // The fraction is taken of what remains, not of the whole way, so the front does not move
  // evenly. Toward 10 in five equal steps it reaches 2, 5.2, 8.08, 9.616 and 10; the last step has
  // t = 1 and lands on the point.
  m_FrontPos = m_FrontPos + (point - m_FrontPos) * t;
  if (GameObject* hookObject = m_Hook.Get()) {
    Vector3& at = hookObject->transform().localPosition;
    at = Vector3(m_FrontPos.x, m_FrontPos.y, at.z);
  }
  Vector3 step = m_FrontPos - before;
  for (int i = 0; i < LAY_COUNT_PER_FRAME && LinkStep(m_FrontPos, step, laying); ++i) {
  }
}

// Goes through world space because the tail may hang many links below this object.
float ChainHook::TailEndX() const {
  GameObject* tailObject = m_Tail.Get();
  if (tailObject == nullptr) return 0.0f;
  const Vector3 end = tailObject->transform().TransformPoint(Vector3(m_UnitLength, 0.0f, 0.0f));
  return transform().InverseTransformPoint(end).x;
}

bool ChainHook::LinkStep(Vector3 front, Vector3& step, bool laying) {
  GameObject* headObject = m_Head.Get();
  GameObject* tailObject = m_Tail.Get();
  if (headObject == nullptr || tailObject == nullptr) return false;
  const float u = m_UnitLength;
  // Nothing slides until the front is half a link past the head.
  if (front.x < u * 0.5f + headObject->transform().localPosition.x) return false;
  float& tailX = tailObject->transform().localPosition.x;
  float e = tailX + step.x;
  tailX = std::clamp(e, 0.0f, u);
  // What the next pass still has to place: all of e, unless a link laid here
  // took its share of it already.
  float carried = e;
  if (!laying) {
    // The head can become the tail but is never switched off.
    if (tailX <= kTiny && tailObject != headObject) {
      m_Tail = tailObject->parent();
      tailObject->SetActive(false);
    }
  } else if (tailObject->childCount() > 0 && tailX >= u - kTiny &&
             m_Destn.x >= u * 0.5f + TailEndX() + ShackleLength) {
    GameObject* next = tailObject->GetChild(0);
    next->SetActive(true);
    const float full = tailX;
    float& nextX = next->transform().localPosition.x;
    // With links of 1, a tail at 0.4 and a step of 1.8, e is 2.2: the tail stops at 1, this link
    // takes 1 and 0.2 is carried. The next pass lays another link at 0.2.
    nextX = std::clamp(e - full, 0.0f, u);
    m_Tail = next;
    e -= full;
    carried = e - nextX;
    // Keeps a spare, switched-off link under the tail for the next laying.
    if (next->childCount() == 0) AddUnit(*next, false);
  }
  step.x = carried;
  return std::fabs(e) >= u - kTiny;
}

std::string ChainHook::ReportState() const {
  int out = 0;
  for (GameObject* link = m_Head.Get(); link != nullptr && link->childCount() > 0;) {
    link = link->GetChild(0);
    // Spare links are switched off, so the first of them ends the count.
    if (!link->activeSelf()) break;
    ++out;
  }
  using platform::engine::ShortestNumber;
  return std::string("step=") + kStepNames[static_cast<int>(m_Step)] + " left=" + ShortestNumber(m_DownTime) +
         " front=" + ShortestNumber(m_FrontPos.x) + "," + ShortestNumber(m_FrontPos.y) +
         " links=" + std::to_string(out);
}

}  // namespace view
