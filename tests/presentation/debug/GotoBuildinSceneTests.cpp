/*
 * Runs a scene jump inside a real engine on a virtual clock and reads the outcome from the name of
 * the active scene. The fixture registers "Target" with a builder that leaves a marker object, so
 * a test can also see that the scene's content was built. Jump fills the component's fields before
 * a frame runs, and the frames that follow give start-up and loading time to happen.
 */
#include "presentation/debug/GotoBuildinScene.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace view::test {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;

class SceneJumpTest : public ::testing::Test {
 protected:
  SceneJumpTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    engine.RegisterScene("Target", [](platform::engine::Scene&) { GameObject::Create("InTarget"); });
  }
  GotoBuildinScene* Jump(bool autoRun, const char* scene) {
    auto* jump = GameObject::Create("Jump")->AddComponent<GotoBuildinScene>();
    jump->autoRun = autoRun;
    jump->scene = scene;
    return jump;
  }
  std::string Active() const { return engine.GetActiveScene()->name(); }

  Engine engine;
};

TEST_F(SceneJumpTest, AutoRunLoadsTheSceneOnceItStarts) {
  Jump(true, "Target");
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.1f);
  EXPECT_EQ(Active(), "Target");
  EXPECT_NE(GameObject::Find("InTarget"), nullptr);
}

TEST_F(SceneJumpTest, WithoutAutoRunOnlyGotoSceneLoads) {
  GotoBuildinScene* jump = Jump(false, "Target");
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.1f);
  // "Start" is the scene that is active before a jump, so three idle frames have changed nothing.
  EXPECT_EQ(Active(), "Start");
  jump->GotoScene();
  for (int i = 0; i < 2; ++i) engine.RunFrame(0.1f);
  EXPECT_EQ(Active(), "Target");
}

TEST_F(SceneJumpTest, AnEmptyNameLoadsNothing) {
  Jump(true, "");
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.1f);
  EXPECT_EQ(Active(), "Start");
}

}  // namespace
}  // namespace view::test
