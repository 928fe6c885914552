/*
 * Plays the soft restart scene frame by frame and checks what is gone, what survives and when the
 * start scene comes back. The fixture loads a scene holding one UpdateClear, and the test then
 * advances the engine in counted batches, so each check depends on the sum of the Frames calls
 * before it. The teardown shows at frame 3, the asset unload at frame 21 and the new scene by
 * frame 22.
 */
#include "app/UpdateClear.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/boot/ProcedureManager.h"
#include "framework/events/UpdateManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Tween.h"

namespace app {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Object;

// What the soft restart leaves of a running client, frame by frame.
class UpdateClearTest : public ::testing::Test {
 protected:
  UpdateClearTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    // Stands in for the real start scene: a single marker object makes the load visible without
    // running a boot. Both scenes have to be registered before the load below.
    engine.RegisterScene("Preload", [](platform::engine::Scene&) { GameObject::Create("PreloadAgain"); });
    engine.RegisterScene("SoftRestart", [](platform::engine::Scene&) {
      GameObject::Create("SoftRestart")->AddComponent<UpdateClear>();
    });
    engine.LoadScene("SoftRestart");
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(0.02f);
  }
  UpdateClear* clear() const { return engine.FindObjectOfType<UpdateClear>(); }

  Engine engine;
};

TEST_F(UpdateClearTest, TearsDownOnceAndLoadsTheStartSceneAtFrame21) {
  GameObject* kept = GameObject::Create("KeptManager");
  Object::KeepOnLoad(kept);
  GameObject* parked = GameObject::Create("InactiveKept");
  Object::KeepOnLoad(parked);
  parked->SetActive(false);
  float tweened = 0;
  platform::engine::Tween::To(nullptr, 0, 1, 10, [&](float v) { tweened = v; });
  // Called for its effect: a live manager must exist before the teardown, or the search for
  // leftovers after it would prove nothing.
  fw::UpdateManager::Instance();
  ProcedureManager::Instance().Init();
  ProcedureManager::Instance().AddProcedure();
  ASSERT_EQ(ProcedureManager::Instance().Count(), 1);

  Frames(2);
  EXPECT_NE(GameObject::Find("KeptManager"), nullptr);
  Frames(1);  // frame 3
  EXPECT_EQ(GameObject::Find("KeptManager"), nullptr);
  EXPECT_EQ(ProcedureManager::Instance().Count(), 0);
  EXPECT_EQ(platform::engine::Tween::RunningCount(), 0);
  EXPECT_NE(platform::engine::Tween::holder(), nullptr);  // the tween holder survives
  EXPECT_FALSE(parked->IsDestroyed());                    // so does an inactive kept object
  const float stopped = tweened;

  Frames(7);  // to frame 10: live managers only, none made again
  // Searches by type because going through Instance() could itself bring a manager back.
  EXPECT_TRUE(engine.FindObjectsOfType<fw::UpdateManager>().empty());
  EXPECT_EQ(engine.unloadUnusedAssetsCount(), 0);
  EXPECT_EQ(tweened, stopped);

  Frames(10);  // to frame 20
  EXPECT_EQ(GameObject::Find("PreloadAgain"), nullptr);
  // The frames so far add up to 2 + 1 + 7 + 10 + 1 = 21.
  Frames(1);  // frame 21
  EXPECT_EQ(engine.unloadUnusedAssetsCount(), 1);
  Frames(1);
  EXPECT_NE(GameObject::Find("PreloadAgain"), nullptr);
  EXPECT_EQ(clear(), nullptr);
}

}  // namespace
}  // namespace app
