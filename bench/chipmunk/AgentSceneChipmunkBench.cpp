// The 300-agent sensor walk of PhysicsAgentSceneBench, built a second time for
// Debian's Chipmunk 7, so that our step is measured beside a well-known one on
// the same load. The walk is replayed with the scene's own generator and float
// arithmetic, so both engines see the same positions at every tick; both count
// the sensor begins and ends they report, which must agree for the comparison
// to mean anything (BM_SameSensorEvents shows both counts from a fresh start).
// Chipmunk is used as its users would: default spatial index (its bounding-box
// tree), bodies moved by position like ours, 3 solver iterations.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <vector>

#include "../../tests/physics/AgentWalkScene.h"
#include "physics/Contact.h"
#include "physics/Fixture.h"

namespace {

using physics::testing::AgentWalkScene;

struct EventCounts {
  long long sensorBegins = 0;
  long long sensorEnds = 0;
  long long solidBegins = 0;
  long long solidEnds = 0;
};

class CountingListener : public physics::ContactListener {
 public:
  EventCounts counts;
  void BeginContact(physics::Contact* c) override {
    ++(IsSensorPair(c) ? counts.sensorBegins : counts.solidBegins);
  }
  void EndContact(physics::Contact* c) override { ++(IsSensorPair(c) ? counts.sensorEnds : counts.solidEnds); }
  void PreSolve(physics::Contact*, const physics::Manifold&) override {}
  void PostSolve(physics::Contact*, const physics::ContactImpulse&) override {}

 private:
  static bool IsSensorPair(physics::Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }
};

// The same scene in Chipmunk: the walk keeps its positions in floats and steps
// them exactly as AgentWalkScene does, then hands them to the bodies.
class ChipmunkWalkScene {
 public:
  explicit ChipmunkWalkScene(std::uint32_t seed = 20240535u) : state_(seed) {
    space_ = cpSpaceNew();
    cpSpaceSetGravity(space_, cpv(0.0, 0.0));
    cpSpaceSetIterations(space_, 3);
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space_);
    handler->userData = &counts;
    handler->beginFunc = &Begin;
    handler->separateFunc = &Separate;
    for (int i = 0; i < AgentWalkScene::kAgents; ++i) {
      Agent agent;
      agent.x = Uniform(0.0f, AgentWalkScene::kWidth);
      agent.y = Uniform(0.0f, AgentWalkScene::kHeight);
      agent.body = cpSpaceAddBody(space_, cpBodyNewKinematic());
      cpBodySetPosition(agent.body, cpv(agent.x, agent.y));
      AddCircle(agent.body, 0.5, false);
      AddCircle(agent.body, 2.0, true);
      agent.stepX = Uniform(-AgentWalkScene::kMaxStep, AgentWalkScene::kMaxStep);
      agent.stepY = Uniform(-AgentWalkScene::kMaxStep, AgentWalkScene::kMaxStep);
      agents_.push_back(agent);
    }
  }
  ~ChipmunkWalkScene() {
    for (cpShape* shape : shapes_) {
      cpSpaceRemoveShape(space_, shape);
      cpShapeFree(shape);
    }
    for (Agent& agent : agents_) {
      cpSpaceRemoveBody(space_, agent.body);
      cpBodyFree(agent.body);
    }
    cpSpaceFree(space_);
  }
  ChipmunkWalkScene(const ChipmunkWalkScene&) = delete;
  ChipmunkWalkScene& operator=(const ChipmunkWalkScene&) = delete;

  void Tick() {
    constexpr float kTurn = AgentWalkScene::kTurn;
    constexpr float kMaxStep = AgentWalkScene::kMaxStep;
    for (Agent& agent : agents_) {
      agent.stepX = Clamp(agent.stepX + Uniform(-kTurn, kTurn), -kMaxStep, kMaxStep);
      agent.stepY = Clamp(agent.stepY + Uniform(-kTurn, kTurn), -kMaxStep, kMaxStep);
      float x = agent.x + agent.stepX;
      float y = agent.y + agent.stepY;
      if (x < 0.0f || x > AgentWalkScene::kWidth) agent.stepX = -agent.stepX;
      if (y < 0.0f || y > AgentWalkScene::kHeight) agent.stepY = -agent.stepY;
      agent.x = Clamp(x, 0.0f, AgentWalkScene::kWidth);
      agent.y = Clamp(y, 0.0f, AgentWalkScene::kHeight);
      cpBodySetPosition(agent.body, cpv(agent.x, agent.y));
    }
    cpSpaceStep(space_, AgentWalkScene::kTick);
  }

  EventCounts counts;

 private:
  struct Agent {
    cpBody* body = nullptr;
    float x = 0.0f;
    float y = 0.0f;
    float stepX = 0.0f;
    float stepY = 0.0f;
  };

  static bool IsSensorPair(cpArbiter* arb) {
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    cpArbiterGetShapes(arb, &a, &b);
    return cpShapeGetSensor(a) || cpShapeGetSensor(b);
  }
  static cpBool Begin(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    auto& counts = *static_cast<EventCounts*>(data);
    ++(IsSensorPair(arb) ? counts.sensorBegins : counts.solidBegins);
    return cpTrue;
  }
  static void Separate(cpArbiter* arb, cpSpace*, cpDataPointer data) {
    auto& counts = *static_cast<EventCounts*>(data);
    ++(IsSensorPair(arb) ? counts.sensorEnds : counts.solidEnds);
  }

  // Chipmunk's filter rejects a pair unless each one's mask takes the other's
  // category; these masks give the scene's pairs: solid with solid and sensor
  // with solid, never sensor with sensor.
  void AddCircle(cpBody* body, double radius, bool sensor) {
    cpShape* shape = cpSpaceAddShape(space_, cpCircleShapeNew(body, radius, cpvzero));
    cpShapeSetFriction(shape, 0.0);
    cpShapeSetSensor(shape, sensor ? cpTrue : cpFalse);
    cpShapeSetFilter(shape, sensor ? cpShapeFilterNew(CP_NO_GROUP, 2, 1) : cpShapeFilterNew(CP_NO_GROUP, 1, 3));
    shapes_.push_back(shape);
  }

  static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
  float Uniform(float lo, float hi) {
    state_ = state_ * 1664525u + 1013904223u;
    return lo + (hi - lo) * (static_cast<float>(state_ >> 8) / 16777216.0f);
  }

  cpSpace* space_ = nullptr;
  std::vector<Agent> agents_;
  std::vector<cpShape*> shapes_;
  std::uint32_t state_;
};

constexpr int kWarmTicks = 6000;

void ReportEvents(benchmark::State& state, const EventCounts& before, const EventCounts& after) {
  const auto ticks = static_cast<double>(state.iterations());
  state.counters["sensor_begins/tick"] = static_cast<double>(after.sensorBegins - before.sensorBegins) / ticks;
  state.counters["sensor_ends/tick"] = static_cast<double>(after.sensorEnds - before.sensorEnds) / ticks;
}

// Both steps, warmed as PhysicsAgentSceneBench warms its scene.
void BM_ChipmunkAgentWalkTick(benchmark::State& state) {
  static ChipmunkWalkScene scene;
  static const bool warm = [] {
    for (int i = 0; i < kWarmTicks; ++i) scene.Tick();
    return true;
  }();
  (void)warm;
  const EventCounts before = scene.counts;
  for (auto _ : state) scene.Tick();
  ReportEvents(state, before, scene.counts);
}
BENCHMARK(BM_ChipmunkAgentWalkTick)->Unit(benchmark::kMicrosecond);

void BM_AgentWalkTick(benchmark::State& state) {
  static CountingListener listener;
  static AgentWalkScene scene(&listener);
  static const bool warm = [] {
    for (int i = 0; i < kWarmTicks; ++i) scene.Tick();
    return true;
  }();
  (void)warm;
  const EventCounts before = listener.counts;
  for (auto _ : state) scene.Tick();
  ReportEvents(state, before, listener.counts);
}
BENCHMARK(BM_AgentWalkTick)->Unit(benchmark::kMicrosecond);

// Both engines from a fresh start over the same ticks: the sensor begins and
// ends each one reported. Chipmunk reports a separation one step after the
// last touching step, so at most the pairs still touching at the end differ.
void BM_SameSensorEvents(benchmark::State& state) {
  const int ticks = static_cast<int>(state.range(0));
  EventCounts ours;
  EventCounts theirs;
  for (auto _ : state) {
    CountingListener listener;
    AgentWalkScene scene(&listener);
    ChipmunkWalkScene chipmunk;
    for (int i = 0; i < ticks; ++i) {
      scene.Tick();
      chipmunk.Tick();
    }
    ours = listener.counts;
    theirs = chipmunk.counts;
  }
  state.counters["ours_sensor_begins"] = static_cast<double>(ours.sensorBegins);
  state.counters["ours_sensor_ends"] = static_cast<double>(ours.sensorEnds);
  state.counters["chipmunk_sensor_begins"] = static_cast<double>(theirs.sensorBegins);
  state.counters["chipmunk_sensor_ends"] = static_cast<double>(theirs.sensorEnds);
  state.counters["ours_solid_begins"] = static_cast<double>(ours.solidBegins);
  state.counters["chipmunk_solid_begins"] = static_cast<double>(theirs.solidBegins);
}
BENCHMARK(BM_SameSensorEvents)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
