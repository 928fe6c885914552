/*
 * Checks three ways of making a single instance: a plain object built on first access, a component
 * that makes its own game object, and a component that first adopts one from the scene. The
 * component tests follow an instance through scene loads and destruction, since those decide when
 * Instance returns the old one and when it makes another.
 */
#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"

namespace fw::singletontest {

struct Plain : Singleton<Plain> {
  static inline int constructed = 0;
  Plain() { ++constructed; }
};
struct Updater : ComponentSingleton<Updater> {};
struct JobHost : SceneSingleton<JobHost> {};
struct TimerHost : SceneSingleton<TimerHost> {};

}  // namespace fw::singletontest

FW_TYPE_KEY(fw::singletontest::Updater, "Tests.Updater");
FW_TYPE_KEY(fw::singletontest::JobHost, "Tests.JobHost");
FW_TYPE_KEY(fw::singletontest::TimerHost, "Tests.Utils.TimerHost");

namespace fw::singletontest {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Object;
using platform::engine::VirtualClock;

TEST(Singleton, MadeOnceOnFirstAccess) {
  Plain& first = Plain::Instance();
  EXPECT_EQ(&Plain::Instance(), &first);
  EXPECT_EQ(Plain::constructed, 1);
}

class ComponentShapes : public ::testing::Test {
 protected:
  ComponentShapes() : engine_(std::make_unique<VirtualClock>()) {
    // The scene's builder is empty, so after a load only objects that were kept can remain.
    engine_.RegisterScene("Level", [](platform::engine::Scene&) {});
  }
  Engine engine_;
};

TEST_F(ComponentShapes, ComponentSingletonMakesItsOwnObjectAndKeepsIt) {
  Updater* placed = GameObject::Create("placed")->AddComponent<Updater>();
  Updater* instance = Updater::Instance();
  EXPECT_NE(instance, placed) << "a component placed by other means is not adopted";
  EXPECT_EQ(instance->gameObject()->name(), "Updater");
  EXPECT_EQ(Updater::Instance(), instance);

  engine_.LoadScene("Level");
  EXPECT_EQ(Updater::Instance(), instance) << "it survives a scene load";
  EXPECT_TRUE(instance->gameObject()->keepOnLoad());

  Object::Destroy(instance->gameObject());
  // No frame has run since Destroy, so this shows that a pending destruction already counts.
  Updater* again = Updater::Instance();
  EXPECT_NE(again, instance) << "a destroyed instance counts as none";
  engine_.RunFrame(0.1f);
  EXPECT_EQ(Updater::Instance(), again) << "the new one is reused once the old one is gone";
}

TEST_F(ComponentShapes, SceneSingletonAdoptsWhatTheSceneHas) {
  JobHost* placed = GameObject::Create("placed")->AddComponent<JobHost>();
  EXPECT_EQ(JobHost::Instance(), placed);
  EXPECT_EQ(engine_.FindObjectsOfType<JobHost>().size(), 1u) << "nothing was created";

  // The adopted component sits on an ordinary object that is not kept, so loading a scene takes it
  // away and the next access must make one.
  engine_.LoadScene("Level");
  JobHost* made = JobHost::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->gameObject()->name(), "JobHost") << "the adopted one went with its scene; a kept one is made";
  engine_.LoadScene("Level");
  EXPECT_EQ(JobHost::Instance(), made) << "a made one survives scene loads";
}

TEST_F(ComponentShapes, AfterADestroyedSceneSingletonANewOneIsMadeEvenWithAnotherInTheScene) {
  TimerHost* first = TimerHost::Instance();
  EXPECT_EQ(first->gameObject()->name(), "TimerHost");
  GameObject::Create("other")->AddComponent<TimerHost>();
  // This destroys the component alone, not its game object. Once an instance has existed, the
  // scene is not searched again, so the component on "other" is passed over.
  Object::Destroy(first);
  engine_.RunFrame(0.1f);

  TimerHost* next = TimerHost::Instance();
  EXPECT_EQ(next->gameObject()->name(), "TimerHost") << "the one in the scene is not adopted";
  EXPECT_TRUE(next->gameObject()->keepOnLoad());
  EXPECT_EQ(TimerHost::Instance(), next);
}

}  // namespace
}  // namespace fw::singletontest
