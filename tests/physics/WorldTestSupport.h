// Small builders for world tests: kinematic circle and box bodies named by
// their user data, and a listener that records begin/end events as text.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "physics/CircleShape.h"
#include "physics/Contact.h"
#include "physics/PolygonShape.h"
#include "physics/World.h"

namespace physics::testing {

// A fixture's own user data wins over that of its body, and "?" stands in when both are null. Both
// pointers are read as C strings, so a test must store nothing else there. A fixture without user
// data must still be attached to a body, because the body is dereferenced.
inline const char* NameOf(const Fixture* f) {
  if (f->GetUserData() != nullptr) return static_cast<const char*>(f->GetUserData());
  const void* data = f->GetBody()->GetUserData();
  return data != nullptr ? static_cast<const char*>(data) : "?";
}

inline Body* AddCircle(World& world, const char* name, Vector2 position, float radius = 0.5f,
                       BodyType type = BodyType::Kinematic, bool sensor = false) {
  BodyDef def;
  def.type = type;
  def.position = position;
  // The cast only fits the const name to the user data pointer; NameOf reads it back as const
  // characters. The name must stay alive as long as the body is used, which string literals do.
  def.userData = const_cast<char*>(name);
  Body* body = world.CreateBody(def);
  CircleShape circle({0, 0}, radius);
  FixtureDef fd;
  fd.shape = &circle;
  fd.isSensor = sensor;
  fd.friction = 0.0f;
  body->CreateFixture(fd);
  return body;
}

inline Body* AddBox(World& world, const char* name, Vector2 position, float hx, float hy,
                    BodyType type = BodyType::Kinematic) {
  BodyDef def;
  def.type = type;
  def.position = position;
  def.userData = const_cast<char*>(name);
  Body* body = world.CreateBody(def);
  PolygonShape box(hx, hy);
  // The second argument is the density; zero lets the box add no mass.
  body->CreateFixture(box, 0.0f);
  return body;
}

class RecordingListener : public ContactListener {
 public:
  std::vector<std::string> events;
  std::function<void(Contact*)> onBegin;
  std::function<void(Contact*)> onEnd;

  void BeginContact(Contact* c) override {
    // The event text is recorded before the hook runs, so the log keeps it even if the hook throws
    // or queues the destruction of one of the bodies.
    events.push_back(std::string("begin ") + NameOf(c->GetFixtureA()) + " " + NameOf(c->GetFixtureB()));
    if (onBegin) onBegin(c);
  }
  void EndContact(Contact* c) override {
    events.push_back(std::string("end ") + NameOf(c->GetFixtureA()) + " " + NameOf(c->GetFixtureB()));
    if (onEnd) onEnd(c);
  }
  void PreSolve(Contact*, const Manifold&) override {}
  void PostSolve(Contact*, const ContactImpulse&) override {}
};

class RecordingDestructionListener : public DestructionListener {
 public:
  std::vector<std::string> events;
  void SayGoodbye(Joint*) override { events.push_back("goodbye joint"); }
  // The name comes from the fixture or its body, so both must still be readable at the goodbye.
  void SayGoodbye(Fixture* f) override { events.push_back(std::string("goodbye ") + NameOf(f)); }
};

}  // namespace physics::testing
