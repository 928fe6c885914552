// The battle's busiest collision load in small: 300 agents, each a kinematic
// body with a solid circle (radius 0.5) and a sensor circle (radius 2), on a
// seeded random walk in a 60 x 20 field, moved by position every 1/30 s tick.
// Shared by the determinism test and the physics benchmark so that both
// measure the same scene. The listener is the caller's and outlives the scene.
#pragma once

#include <cstdint>
#include <vector>

#include "physics/CircleShape.h"
#include "physics/World.h"

namespace physics::testing {

class AgentWalkScene {
 public:
  static constexpr int kAgents = 300;
  static constexpr float kWidth = 60.0f;
  static constexpr float kHeight = 20.0f;
  static constexpr float kTick = 1.0f / 30.0f;
  // Per tick: the walk's step changes by at most kTurn on each axis and stays
  // within kMaxStep (about 3 units a second, an agent's running speed).
  static constexpr float kTurn = 0.02f;
  static constexpr float kMaxStep = 0.1f;

  explicit AgentWalkScene(ContactListener* listener, std::uint32_t seed = 20240535u) : state_(seed) {
    world.SetContactListener(listener);
    for (int i = 0; i < kAgents; ++i) {
      BodyDef def;
      def.type = BodyType::Kinematic;
      def.position = {Uniform(0.0f, kWidth), Uniform(0.0f, kHeight)};
      def.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(i));
      Body* body = world.CreateBody(def);
      AddCircle(body, 0.5f, false);
      AddCircle(body, 2.0f, true);
      agents.push_back({body, {Uniform(-kMaxStep, kMaxStep), Uniform(-kMaxStep, kMaxStep)}});
    }
  }

  void Tick() {
    for (Agent& agent : agents) {
      agent.step.x = Clamp(agent.step.x + Uniform(-kTurn, kTurn), -kMaxStep, kMaxStep);
      agent.step.y = Clamp(agent.step.y + Uniform(-kTurn, kTurn), -kMaxStep, kMaxStep);
      Vector2 p = agent.body->GetPosition() + agent.step;
      // Walls turn the walker back rather than pinning it to the edge.
      if (p.x < 0.0f || p.x > kWidth) agent.step.x = -agent.step.x;
      if (p.y < 0.0f || p.y > kHeight) agent.step.y = -agent.step.y;
      p.x = Clamp(p.x, 0.0f, kWidth);
      p.y = Clamp(p.y, 0.0f, kHeight);
      agent.body->SetTransform(p, 0.0f);
    }
    world.Step(kTick, 3, 3);
  }

  // The agent index a fixture's body was created with.
  static int IndexOf(const Fixture* fixture) {
    return static_cast<int>(reinterpret_cast<std::uintptr_t>(fixture->GetBody()->GetUserData()));
  }

  struct Agent {
    Body* body;
    Vector2 step;
  };

  World world{Vector2(0.0f, 0.0f)};
  std::vector<Agent> agents;

 private:
  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

  static void AddCircle(Body* body, float radius, bool sensor) {
    CircleShape circle({0.0f, 0.0f}, radius);
    FixtureDef fd;
    fd.shape = &circle;
    fd.friction = 0.0f;
    fd.isSensor = sensor;
    // As the battle's triggers: category 0, so that sensors only see solids.
    fd.filter->categoryBits = sensor ? 0 : 1;
    fd.filter->maskBits = 1;
    body->CreateFixture(fd);
  }

  // A fixed integer generator, so the walk depends on no library distribution.
  float Uniform(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * (static_cast<float>(state_ >> 8) / 16777216.0f);
  }

  std::uint32_t state_;
};

}  // namespace physics::testing
