// The world's callback interfaces: `ContactListener` (touching begins and
// ends), `DestructionListener` (joints and fixtures removed with their body),
// and `ContactFilter` (which fixture pairs may touch), with `ContactImpulse`.
// All are called synchronously on the battle thread, from inside the call that
// raises them; pointers passed in are valid for that callback only.
#pragma once

#include <array>

#include "physics/Settings.h"

namespace physics {

class Contact;
class Fixture;
class Joint;
struct Manifold;

struct ContactImpulse {
  std::array<float, Settings::MaxManifoldPoints> normalImpulses{};
  std::array<float, Settings::MaxManifoldPoints> tangentImpulses{};
  int count = 0;
};

class ContactListener {
 public:
  virtual ~ContactListener() = default;
  virtual void BeginContact(Contact* contact) = 0;
  virtual void EndContact(Contact* contact) = 0;
  virtual void PreSolve(Contact* contact, const Manifold& oldManifold) = 0;
  virtual void PostSolve(Contact* contact, const ContactImpulse& impulse) = 0;
};

class DestructionListener {
 public:
  virtual ~DestructionListener() = default;
  virtual void SayGoodbye(Joint* joint) = 0;
  virtual void SayGoodbye(Fixture* fixture) = 0;
};

class ContactFilter {
 public:
  virtual ~ContactFilter() = default;
  // Either fixture's mask admitting the other's category is enough; two
  // sensors never pair; equal non-zero groups decide by their sign.
  virtual bool ShouldCollide(const Fixture* fixtureA, const Fixture* fixtureB);
  // A null first fixture admits everything. Nothing in the engine calls it.
  bool RayCollide(const Fixture* userData, const Fixture* fixture);
};

}  // namespace physics
