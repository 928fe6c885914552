// Ballistic flights of a view object above the battlefield: a straight line
// over the logic plane while the height follows a parabola under constant
// gravity, drawn at the 2.5D projection of the ground point raised by the
// height. `ParabolicMotion` serves the projectile actions; `ParabolicMotionWithHight`
// is the authored form whose `maxHight` is reached over the target.
// Each flight drives the scene object through its `FlightCarrier`, which the
// engine component that owns the flight provides and which must outlive it.
// Main thread: Start once, then Update with the frame time while `enabled`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/EngineMath.h"

namespace view {

using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;

// A multicast event without arguments. Subscribing and unsubscribing replace
// the handler list under a lock, so they are safe against each other; a raise
// walks the list as it was when the raise began.
class FlightEvent {
 public:
  using Handler = std::function<void()>;
  using Token = std::uint64_t;

  Token Subscribe(Handler handler);
  void Unsubscribe(Token token);
  bool HasSubscribers() const;
  void Raise() const;

 private:
  using List = std::vector<std::pair<Token, Handler>>;
  mutable std::mutex m_lock;
  std::shared_ptr<const List> m_handlers = std::make_shared<const List>();
  Token m_next = 1;
};

// What a flight does to the scene object that carries it.
class FlightCarrier {
 public:
  virtual ~FlightCarrier() = default;
  virtual void SetPosition(Vector3 worldPosition) = 0;
  virtual void SetLocalEulerAngles(Vector3 degrees) = 0;
  virtual void SetRotation(Quaternion worldRotation) = 0;
  // Destroys the whole scene object, and with it the flight, at the end of the frame.
  virtual void DestroyObject() = 0;
  // The flight has finished: no further frame step is to run.
  virtual void DisableFlight() {}
};

// What both flights keep: the authored start and target, the carrier, the
// two events, and the state one frame hands to the next.
class ParabolicFlight {
 public:
  FlightEvent BeginFallDownEvent;
  FlightEvent FallDownFinishEvent;
  Vector2 startPosition;
  Vector2 targetPositon;
  float hSpeed = 0.0f;
  float dAngle = 0.0f;
  float startHeight = 0.0f;
  float targetHeight = 0.0f;
  float maxHight = 0.0f;
  float gravity = 9.8f;
  bool autoDestroy = false;
  Vector2 hDirection;
  Vector2 currentPosition;
  float currentHeight = 0.0f;
  float rotateSpeed = 0.0f;
  bool enabled = true;

  // Disables the flight, raises `FallDownFinishEvent`, destroys the object when `autoDestroy`.
  void Finish();

 protected:
  explicit ParabolicFlight(FlightCarrier& carrier) : m_carrier(carrier) {}
  ~ParabolicFlight() = default;

  // False while disabled; on landing, finishes the flight and is false.
  bool FlightGoesOn();
  // Falls one frame under gravity from the vertical speed `vSpeed`, averaging
  // the old and new speed, and raises `BeginFallDownEvent` on passing the apex.
  void FallOneFrame(float& vSpeed, float dt);

  FlightCarrier& m_carrier;
};

class ParabolicMotion : public ParabolicFlight {
 public:
  explicit ParabolicMotion(FlightCarrier& carrier) : ParabolicFlight(carrier) {}

  bool updateRotation = false;
  float duration = 0.0f;
  float vSpeed = 0.0f;

  // The start step. A gravity that is not above 0 is refused with a logged
  // error and finishes the flight at once.
  void Start();
  // The frame step with the engine's scaled frame time.
  void Update(float deltaTime);
};

class ParabolicMotionWithHight : public ParabolicFlight {
 public:
  explicit ParabolicMotionWithHight(FlightCarrier& carrier) : ParabolicFlight(carrier) {}

  float m_duration = 0.0f;
  float m_vSpeed = 0.0f;

  // The start step. A gravity not above 0 or a start equal to the target is
  // refused with a logged error and finishes the flight at once.
  void Start();
  void Update(float deltaTime);
};

}  // namespace view
