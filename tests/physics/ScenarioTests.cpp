// Fifty bodies on a fixed script: the full begin/end log must match the golden
// file in every build (-O0 and -O2 alike) and be the same on a second run.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "physics/WorldTestSupport.h"
#include "framework/text/Format.h"

namespace physics {
namespace {

// A fixed integer generator: the script must not depend on the standard
// library's distributions.
class Script {
 public:
  // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform. The low
  // bits of such a generator repeat after short periods, hence the shift that discards eight of
  // them.
  std::uint32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return state_ >> 8;
  }
  // Yields one of 10000 even steps and stops one step short of hi: Range(0, 30) moves in steps of
  // 0.003.
  float Range(float lo, float hi) { return lo + (hi - lo) * static_cast<float>(Next() % 10000u) / 10000.0f; }

 private:
  std::uint32_t state_ = 20260101u;
};

// Writes one line per begin or end event, stamped with the tick the main loop has set beforehand.
// It keeps a reference to the stream, which must therefore outlive it.
class LoggingListener : public ContactListener {
 public:
  explicit LoggingListener(std::ostringstream& log) : log_(log) {}
  int tick = 0;
  void BeginContact(Contact* c) override { Write("begin", c); }
  void EndContact(Contact* c) override { Write("end", c); }
  void PreSolve(Contact*, const Manifold&) override {}
  void PostSolve(Contact*, const ContactImpulse&) override {}

 private:
  void Write(const char* what, Contact* c) {
    log_ << fw::Format("{0} {1} {2} {3}\n", tick, what, testing::NameOf(c->GetFixtureA()),
                       testing::NameOf(c->GetFixtureB()));
  }
  std::ostringstream& log_;
};

std::string RunScenario() {
  std::ostringstream log;
  World world(Vector2(0, 0));
  world.minPhysicalMoveStepQ = 0.0001f;
  LoggingListener listener(log);
  world.SetContactListener(&listener);
  Script script;

  std::vector<std::string> names;
  // All names exist before a pointer to any of them is handed out as userData. Growing the vector
  // later could move the strings and leave those pointers dangling.
  for (int i = 0; i < 50; ++i) names.push_back(fw::Format("b{0}", i));
  std::vector<std::string> sensorNames;
  for (int i = 0; i < 50; ++i) sensorNames.push_back(fw::Format("s{0}", i));

  std::vector<Body*> bodies;
  std::vector<Vector2> velocity;
  for (int i = 0; i < 50; ++i) {
    BodyDef def;
    def.type = i % 10 == 0 ? BodyType::Static : BodyType::Kinematic;
    // Braces evaluate left to right, so x is drawn before y on every compiler. Adding, removing or
    // reordering draws shifts all later values and with them the golden log.
    def.position = {script.Range(0, 30), script.Range(0, 10)};
    def.angle = script.Range(-3, 3);
    def.userData = names[i].data();
    Body* body = world.CreateBody(def);
    FixtureDef fd;
    fd.friction = 0.0f;
    // The categories cycle through bits 1, 2 and 4, and the mask 0x7 accepts all three.
    fd.filter->categoryBits = static_cast<std::uint16_t>(1u << (i % 3));
    fd.filter->maskBits = 0x7;
    CircleShape circle({0, 0}, script.Range(0.3f, 0.8f));
    PolygonShape box;
    box.SetAsBox(script.Range(0.2f, 0.6f), script.Range(0.2f, 0.6f), {0, 0}, script.Range(-1, 1));
    // Even bodies get the circle and odd ones the box, but the numbers for both are drawn each
    // time, so the sequence does not depend on the choice.
    fd.shape = i % 2 == 0 ? static_cast<const Shape*>(&circle) : &box;
    body->CreateFixture(fd);
    if (i % 4 == 1) {
      FixtureDef trigger;
      CircleShape area({0, 0}, 1.5f);
      trigger.shape = &area;
      trigger.isSensor = true;
      trigger.filter->categoryBits = 0;
      trigger.filter->maskBits = 0x1;
      trigger.userData = sensorNames[i].data();
      body->CreateFixture(trigger);
    }
    bodies.push_back(body);
    velocity.push_back({script.Range(-0.3f, 0.3f), script.Range(-0.3f, 0.3f)});
  }

  for (int tick = 1; tick <= 120; ++tick) {
    listener.tick = tick;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      Body* body = bodies[i];
      if (body == nullptr || body->GetType() == BodyType::Static) continue;
      Vector2 p = body->GetPosition() + velocity[i];
      // The body still takes the position outside the bounds for this tick; only the next move
      // turns back. From 29.9 with a speed of 0.2 it goes to 30.1 and then returns to 29.9.
      if (p.x < 0 || p.x > 30) velocity[i].x = -velocity[i].x;
      if (p.y < 0 || p.y > 10) velocity[i].y = -velocity[i].y;
      body->SetTransform(p, body->GetAngle() + 0.05f);
    }
    if (tick % 30 == 0) {
      // Ticks 30, 60, 90 and 120 destroy bodies 7, 14, 21 and 28, none of them static. The slot is
      // set to null rather than erased, so the indices stay in line with velocity.
      const std::size_t victim = static_cast<std::size_t>(tick / 30) * 7;
      world.DestroyBody(bodies[victim]);
      bodies[victim] = nullptr;
    }
    world.Step(1.0f / 30.0f, 3, 3);
  }
  return log.str();
}

TEST(ScenarioTest, FiftyBodyScriptMatchesTheGoldenLogOnEveryRun) {
  const std::string first = RunScenario();
  const std::string second = RunScenario();
  // Comparing the two runs first tells an unrepeatable run apart from a repeatable one that has
  // drifted from the golden file.
  EXPECT_EQ(first, second);
  std::ifstream file(CLIENT_TEST_DATA "/scenario_events.txt");
  std::stringstream expected;
  expected << file.rdbuf();
  // An unreadable golden file leaves the expected text empty. This check keeps an empty log from
  // passing against it.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, expected.str()) << "actual log:\n" << first;
}

}  // namespace
}  // namespace physics
