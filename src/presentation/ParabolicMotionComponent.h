// The engine components that own the two parabolic flights on the scene object
// that carries them: the engine's start runs the flight's start step, each
// frame runs its frame step with the engine's scaled frame time, and Finish
// (the flight's own on landing, or a caller's to end it early) disables the
// component and, with `autoDestroy`, destroys the whole object; without it the
// object stays where it is, disabled. The object owns the component, the
// component its flight. Main thread only.
#pragma once

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "presentation/ParabolicMotion.h"

namespace view {

template <class Flight>
class ParabolicFlightComponent : public platform::engine::Component, private FlightCarrier {
 public:
  // Set its fields and join its events before the engine starts the component.
  Flight flight{*this};

  void Finish() { flight.Finish(); }

 protected:
  void Start() override { flight.Start(); }
  void Update() override { flight.Update(platform::engine::Time::deltaTime()); }

 private:
  // The carrying objects are root objects of the scene: local is world.
  void SetPosition(Vector3 worldPosition) override { transform().localPosition = worldPosition; }
  void SetLocalEulerAngles(Vector3 degrees) override {
    transform().localRotation = Quaternion::Euler(degrees);
  }
  void SetRotation(Quaternion worldRotation) override { transform().localRotation = worldRotation; }
  void DestroyObject() override { platform::engine::Object::Destroy(gameObject()); }
  void DisableFlight() override { SetEnabled(false); }
};

class ParabolicMotionComponent : public ParabolicFlightComponent<ParabolicMotion> {};
class ParabolicMotionWithHightComponent : public ParabolicFlightComponent<ParabolicMotionWithHight> {};

}  // namespace view

FW_TYPE_KEY(view::ParabolicMotionComponent, "ParabolicMotion");
FW_TYPE_KEY(view::ParabolicMotionWithHightComponent, "ParabolicMotionWithHight");
