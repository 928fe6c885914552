// The engine components that own the flights: the engine starts and steps the
// flight with its frame time, landing finishes it, and Finish disables the
// component and, with autoDestroy, destroys the object; a caller's Finish
// ends the flight early.
#include "presentation/ParabolicMotionComponent.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Vector2;
using platform::engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;

class FlightComponentTest : public ::testing::Test {
 protected:
  template <class Component>
  Component* Launch(bool autoDestroy) {
    auto* flying = GameObject::Create("stone")->AddComponent<Component>();
    auto& flight = flying->flight;
    flight.startPosition = Vector2(0.0f, 0.0f);
    flight.targetPositon = Vector2(4.0f, 0.0f);
    flight.hSpeed = 4.0f;
    flight.maxHight = 2.0f;
    flight.autoDestroy = autoDestroy;
    flight.FallDownFinishEvent.Subscribe([this] { ++landings; });
    return flying;
  }
  // Frames until the flight is no longer enabled, at most `limit`.
  template <class Component>
  int FlyOut(Component* flying, const ObjectRef<GameObject>& object, int limit = 600) {
    int frames = 0;
    while (frames < limit && object.Get() && flying->enabled()) {
      engine.RunFrame(kFrame);
      ++frames;
    }
    return frames;
  }

  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  int landings = 0;
};

TEST_F(FlightComponentTest, ALandingFlightIsDestroyedWithAutoDestroyAndLeftDisabledWithout) {
  struct Case {
    const char* says;
    bool autoDestroy;
  };
  for (const Case& c : {Case{"with autoDestroy the object goes", true}, Case{"without it stays, disabled", false}}) {
    SCOPED_TRACE(c.says);
    landings = 0;
    auto* flying = Launch<view::ParabolicMotionComponent>(c.autoDestroy);
    ObjectRef<GameObject> object(flying->gameObject());
    const int frames = FlyOut(flying, object);
    EXPECT_GT(frames, 10);
    EXPECT_LT(frames, 600);
    EXPECT_EQ(landings, 1);
    // The end of the frame frees what was destroyed.
    engine.RunFrame(kFrame);
    EXPECT_EQ(object.Get() == nullptr, c.autoDestroy);
    if (c.autoDestroy) continue;
    EXPECT_FALSE(flying->enabled());
    const Vector3 landed = object.Get()->transform().localPosition;
    for (int i = 0; i < 5; ++i) engine.RunFrame(kFrame);
    EXPECT_EQ(object.Get()->transform().localPosition, landed);
    EXPECT_EQ(landings, 1);
    platform::engine::Object::Destroy(object.Get());
  }
}

TEST_F(FlightComponentTest, AFinishEndsTheFlightEarlyWhereItIs) {
  auto* flying = Launch<view::ParabolicMotionWithHightComponent>(false);
  ObjectRef<GameObject> object(flying->gameObject());
  for (int i = 0; i < 10; ++i) engine.RunFrame(kFrame);
  ASSERT_TRUE(flying->enabled());
  const Vector3 midway = object.Get()->transform().localPosition;
  EXPECT_GT(midway.x, 0.0f);
  flying->Finish();
  EXPECT_FALSE(flying->enabled());
  EXPECT_EQ(landings, 1);
  for (int i = 0; i < 5; ++i) engine.RunFrame(kFrame);
  EXPECT_EQ(object.Get()->transform().localPosition, midway);
  EXPECT_EQ(landings, 1);
}

}  // namespace
