/*
 * Turns the pointer's state into down and up calls on the object under it. The followed object,
 * the holding flag and the serial of the engine last joined are shared by the whole process. Each
 * step settles a release before it looks at a new press, so one frame can end one press and begin
 * another.
 */
#include "platform/engine/ColliderPointer.h"

#include <cstdint>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

namespace platform::engine {

namespace {

ObjectRef<GameObject>& Pressed() {
  static ObjectRef<GameObject> pressed;
  return pressed;
}

// Whether a press is followed: its object may have gone since, and its
// release is still owed to nobody then.
bool& Holding() {
  static bool holding = false;
  return holding;
}

std::uint64_t& AttachedEngine() {
  static std::uint64_t serial = 0;
  return serial;
}

void Tell(GameObject* target, void (IMouseHandler::*call)()) {
  if (target == nullptr || target->IsDestroyed() || !target->activeInHierarchy()) return;
  // Handlers are gathered before the first call, so components added by a handler do not disturb
  // the walk.
  std::vector<IMouseHandler*> handlers;
  target->GetComponents<IMouseHandler>(handlers);
  for (IMouseHandler* handler : handlers) {
    auto* component = dynamic_cast<Component*>(handler);
    // Checked just before each call: a handler disabled by an earlier one is skipped.
    if (component && component->isActiveAndEnabled()) (handler->*call)();
  }
}

}  // namespace

Vector3 ColliderPointer::screenPosition() {
  if (Input::touchCount() > 0) {
    const Vector2 touch = Input::GetTouch(0).position;
    return {touch.x, touch.y, 0.0f};
  }
  return Input::mousePosition();
}

bool ColliderPointer::WorldPoint(Vector3& out) {
  Camera* camera = Camera::main();
  if (camera == nullptr) return false;
  out = camera->ScreenToWorldPoint(screenPosition());
  return true;
}

GameObject* ColliderPointer::pressed() { return Pressed().Get(); }

void ColliderPointer::Attach() {
  Engine* engine = Engine::Current();
  // Comparing serials hooks the step once per engine, while a new engine gets its own hook and
  // starts with no press followed.
  if (engine == nullptr || AttachedEngine() == engine->serial()) return;
  AttachedEngine() = engine->serial();
  Reset();
  engine->AddFrameHook(FramePhase::AfterUpdate, [] { Step(); });
}

void ColliderPointer::Step() {
  bool down = false;
  bool up = false;
  if (Input::touchCount() > 0) {
    const TouchPhase phase = Input::GetTouch(0).phase;
    down = phase == TouchPhase::Began;
    up = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
  } else {
    down = Input::GetMouseButtonDown(0);
    up = Input::GetMouseButtonUp(0);
  }
  if (up && Holding()) {
    // Cleared before the call, so a handler asking for the followed object already gets null.
    Holding() = false;
    GameObject* target = Pressed().Get();
    Pressed() = nullptr;
    Tell(target, &IMouseHandler::OnMouseUp);
  }
  // A press that arrives while another is held is ignored.
  if (!down || Holding()) return;
  Vector3 world;
  if (!WorldPoint(world)) return;
  Collider2D* hit = Physics2D::OverlapPoint({world.x, world.y});
  // A press on empty space is not followed, so its release tells nobody.
  if (hit == nullptr) return;
  Holding() = true;
  Pressed() = hit->gameObject();
  Tell(hit->gameObject(), &IMouseHandler::OnMouseDown);
}

void ColliderPointer::Reset() {
  Pressed() = nullptr;
  Holding() = false;
}

}  // namespace platform::engine
