// Scene files, scene loads a frame later and linear tweens of the engine stand-in.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

namespace platform::engine {
namespace {

// The engine is a member built on a VirtualClock, so a test starts with a new one and time moves
// by the seconds handed to RunFrame. Static calls such as GameObject::Create and Tween::To take no
// engine argument, yet this engine sees and steps what they make.
class EngineStandInTest : public ::testing::Test {
 protected:
  EngineStandInTest() : engine(std::make_unique<VirtualClock>()) {}
  Engine engine;
};

TEST_F(EngineStandInTest, ASceneFileBuildsItsObjectsInFileOrder) {
  const SceneFile file = SceneFile::Parse(
      "Assets/ResourcesAb/Scenes/Arena.scene",
      R"({"objects": [{"name": "Main Camera", "tag": "MainCamera", "position": [1, 2, -10], "components": ["Camera"]},
                      {"name": "Ground"}]})");
  EXPECT_EQ(file.name(), "Arena");
  // The builder holds file by reference, so file must outlive the load. LoadScene runs the builder
  // before it returns, which is why the roots can be read straight after.
  engine.RegisterScene(file.name(), [&file](Scene&) { file.Build(); });
  ASSERT_TRUE(engine.LoadScene(file.name()));
  const std::vector<GameObject*> roots = engine.GetActiveScene()->GetRootGameObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "Main Camera");
  EXPECT_TRUE(roots[0]->CompareTag("MainCamera"));
  EXPECT_EQ(roots[0]->transform().localPosition, Vector3(1.0f, 2.0f, -10.0f));
  EXPECT_NE(roots[0]->GetComponent<Camera>(), nullptr);
  EXPECT_EQ(roots[1]->name(), "Ground");
}

TEST_F(EngineStandInTest, AMalformedSceneFileIsRefusedNamingTheFileAndTheEntry) {
  // A message is the file name, the place in the JSON and the reason, with indices from zero. In
  // the last row the empty first object is accepted, so the complaint names objects[1].
  const struct {
    const char* text;
    const char* where;
  } cases[] = {
      {"not json", "s.scene: $: not JSON"},
      {R"({"things": []})", "s.scene: $: no array \"objects\""},
      {R"({"objects": [7]})", "s.scene: objects[0]: not an object"},
      {R"({"objects": [{"name": 3}]})", "s.scene: objects[0].name: not a string"},
      {R"({"objects": [{"position": [1, 2]}]})", "s.scene: objects[0].position: not an array of three numbers"},
      {R"({"objects": [{}, {"components": ["Nope"]}]})", "s.scene: objects[1].components[0]: unknown component type 'Nope'"},
  };
  for (const auto& c : cases) {
    try {
      SceneFile::Parse("s.scene", c.text);
      // Reached when Parse accepts the text; without it a missing exception would go unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const SceneFileError& e) {
      EXPECT_EQ(std::string(e.what()), c.where);
    }
  }
}

TEST_F(EngineStandInTest, AnAsynchronousLoadIsActiveAtTheEndOfAFrameEvenWhenAskedBetweenFrames) {
  engine.RegisterScene("Next", [](Scene&) { GameObject::Create("inside"); });
  auto load = engine.LoadSceneAsync("Next");
  ASSERT_NE(load, nullptr);
  EXPECT_FALSE(load->isDone);
  EXPECT_EQ(engine.GetActiveScene()->name(), "Start");
  engine.RunFrame(0.02f);
  EXPECT_TRUE(load->isDone);
  EXPECT_EQ(engine.GetActiveScene()->name(), "Next");
  EXPECT_EQ(engine.LoadSceneAsync("Unregistered"), nullptr);
}

TEST_F(EngineStandInTest, ALinearTweenEndsExactlyAndStopsWithItsOwner) {
  std::vector<float> seen;
  Tween::To(nullptr, 0.0f, 1.0f, 0.1f, [&](float v) { seen.push_back(v); });
  // A tween of 0.1 s takes four frames of 0.025 s: 0.25, 0.5, 0.75, 1. The two extra frames show
  // that the setter is not called after the end.
  for (int i = 0; i < 6; ++i) engine.RunFrame(0.025f);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FLOAT_EQ(seen[0], 0.25f);
  EXPECT_FLOAT_EQ(seen[1], 0.5f);
  EXPECT_EQ(seen.back(), 1.0f);

  GameObject* owner = GameObject::Create("owner");
  float bound = 0.0f;
  Tween::To(owner, 0.0f, 1.0f, 1.0f, [&](float v) { bound = v; });
  engine.RunFrame(0.25f);
  // From here the setter must stay silent, so bound keeps the 0.25 of the one frame before.
  Object::Destroy(owner);
  engine.RunFrame(0.25f);
  engine.RunFrame(0.25f);
  EXPECT_FLOAT_EQ(bound, 0.25f);

  float killed = 0.0f;
  const int id = Tween::To(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { killed = v; });
  Tween::Kill(id);
  engine.RunFrame(0.25f);
  EXPECT_EQ(killed, 0.0f);
  // A zero duration sets the end value inside the call and returns 0, the id that stands for no
  // running tween.
  EXPECT_EQ(Tween::To(nullptr, 0.0f, 3.0f, 0.0f, [&](float v) { killed = v; }), 0);
  EXPECT_EQ(killed, 3.0f);
}

}  // namespace
}  // namespace platform::engine
