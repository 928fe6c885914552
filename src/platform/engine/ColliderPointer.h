// The pointer on 2D colliders: once a frame, after Update, a press of the
// pointer (the first touch's beginning, or with no touch the left mouse
// button going down) tells the components of the object whose collider lies
// first under the main camera's world point of it (IMouseHandler::OnMouseDown),
// and the pointer's release tells that same object's components, wherever it
// happens (OnMouseUp). Only one press is followed at a time. The frame step
// joins an engine when its first collider is enabled. Main thread only.
#pragma once

#include "platform/engine/EngineMath.h"

namespace platform::engine {

class Camera;
class GameObject;

// Implemented by components that want to hear presses on their object's collider.
class IMouseHandler {
 public:
  virtual ~IMouseHandler() = default;
  virtual void OnMouseDown() {}
  virtual void OnMouseUp() {}
};

class ColliderPointer {
 public:
  // The pointer's screen point: the first touch while there is one, else
  // the mouse.
  static Vector3 screenPosition();
  // The main camera's world point of the pointer; false without a main camera.
  static bool WorldPoint(Vector3& out);
  // The object whose press is followed, or null.
  static GameObject* pressed();

  // Installs the frame step on the current engine unless it has it.
  static void Attach();
  // One frame's step, as the engine runs it after Update.
  static void Step();
  // Forgets the followed press.
  static void Reset();
};

}  // namespace platform::engine
