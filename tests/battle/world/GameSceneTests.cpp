/*
 * Checks the scene's bounds, clamping, wind angles, dark mask count and the change of the active
 * scene. The fixture starts an engine on a virtual clock, adds a scene component and gives it a
 * config of 20 by 10, so the tests reckon with half sizes of 10 and 5 around the origin. Adding
 * the component also makes that scene the static active one, which the fixture clears at the end.
 * Tests that destroy an object run a frame of zero length afterwards, because the destruction is
 * carried out in a frame.
 */
#include "battle/world/GameScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/CreateWorldArg.h"
#include "battle/world/RepresentWorld.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "support/ScopedView.h"
#include "support/RecordingWorld.h"

namespace GameLogic {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector2;

// Makes one object per template it is asked for and remembers them.
struct FakeView : test::RecordingWorld {
  GameObject* InstantiateObject(const std::string& objectTemplate) override {
    ++made;
    return GameObject::Create(objectTemplate);
  }
  int made = 0;
};

class GameSceneTest : public ::testing::Test {
 protected:
  GameSceneTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    scene = GameObject::Create("Scene")->AddComponent<GameScene>();
    config->size = {20.0f, 10.0f};
    scene->sceneConfig = config;
  }
  // The pointer is static and would otherwise still name this scene after the engine and its
  // objects are gone.
  ~GameSceneTest() override { GameScene::activedScene = nullptr; }

  platform::engine::Engine engine;
  std::shared_ptr<SceneConfigAsset> config = std::make_shared<SceneConfigAsset>();
  GameScene* scene = nullptr;
};

TEST_F(GameSceneTest, EdgesAreInsideAndTheLeastStepPastIsOut) {
  EXPECT_TRUE(scene->PositionInScene({10.0f, 5.0f}));
  EXPECT_TRUE(scene->PositionInScene({-10.0f, -5.0f}));
  EXPECT_FALSE(scene->PositionInScene({10.001f, 0.0f}));
  // NaN fails every ordered comparison, so it must come out as outside rather than slip through.
  EXPECT_FALSE(scene->PositionInScene({0.0f, NAN}));
  // The bounds move with the centre: x now spans 90 to 110, which leaves the origin out and takes
  // 109 in.
  scene->SetSceneCenter({100.0f, 0.0f});
  EXPECT_FALSE(scene->PositionInScene({0.0f, 0.0f}));
  EXPECT_TRUE(scene->PositionInScene({109.0f, 0.0f}));
}

TEST_F(GameSceneTest, FixClampsPerAxisWithCrossedBoundsGivingTheLowerAndNaNTheUpper) {
  struct Case {
    Vector2 p;
    float distance;
    Vector2 expected;
  };
  // The distance shrinks the bounds on both sides: 10 - 0.5 limits x to 9.5, and 5 - 0.5 limits y
  // to 4.5. At distance 6 the y bounds cross, since -5 + 6 is 1 and 5 - 6 is -1.
  const Case cases[] = {
      {{12.0f, 0.0f}, 0.5f, {9.5f, 0.0f}},
      {{-12.0f, -7.0f}, 0.5f, {-9.5f, -4.5f}},
      {{3.0f, 2.0f}, 0.0f, {3.0f, 2.0f}},
      {{0.0f, 0.0f}, 6.0f, {0.0f, 1.0f}},  // y: low 1 above high -1
      {{NAN, 0.0f}, 0.5f, {9.5f, 0.0f}},
      {{0.0f, NAN}, 6.0f, {0.0f, 1.0f}},   // upper bound first, then the lower
  };
  for (const Case& c : cases) {
    const Vector2 fixed = scene->FixPositionInScene(c.p, c.distance);
    EXPECT_EQ(fixed, c.expected) << c.p.x << "," << c.p.y << " d " << c.distance;
  }
}

TEST_F(GameSceneTest, WithoutConfigNothingIsInsideAndFixKeepsThePosition) {
  scene->sceneConfig.reset();
  platform::engine::LogCapture capture;
  EXPECT_FALSE(scene->PositionInScene({0.0f, 0.0f}));
  EXPECT_EQ(scene->FixPositionInScene({30.0f, -2.0f}, 1.0f), Vector2(30.0f, -2.0f));
  // Exactly one error is expected for the two calls together.
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_EQ(capture.Entries()[0].type, platform::engine::LogType::Error);
}

TEST_F(GameSceneTest, WindDecidesDownwindAndHeadwindByAngle) {
  struct Case {
    SceneDirection wind;
    Vector2 direction;
    bool down, head;
  };
  // Directions need not have unit length: (1, 1) has a cosine of 0.707 to the right and still
  // counts as downwind. For headwind a cosine of -0.6 is not enough, while (-0.61, 0.79), about
  // -0.611 once normalised, is. Up, Down and None give neither answer, even for a direction along
  // the wind.
  const Case cases[] = {
      {SceneDirection::Right, {1.0f, 1.0f}, true, false},  // exactly cos 45 degrees
      {SceneDirection::Right, {-0.6f, -0.8f}, false, false},
      {SceneDirection::Right, {-0.61f, 0.79f}, false, true},
      {SceneDirection::Right, {-1.0f, 0.0f}, false, true},
      {SceneDirection::Right, {0.0f, 0.0f}, false, false},
      {SceneDirection::Left, {-3.0f, 0.0f}, true, false},
      {SceneDirection::Left, {2.0f, 0.1f}, false, true},
      {SceneDirection::Up, {0.0f, 1.0f}, false, false},
      {SceneDirection::Down, {1.0f, 0.0f}, false, false},
      {SceneDirection::None, {-1.0f, 0.0f}, false, false},
  };
  for (const Case& c : cases) {
    scene->windDirectionType = c.wind;
    EXPECT_EQ(scene->IsDownwind(c.direction), c.down) << static_cast<int>(c.wind) << " " << c.direction.x;
    EXPECT_EQ(scene->IsHeadwind(c.direction), c.head) << static_cast<int>(c.wind) << " " << c.direction.x;
  }
}

TEST_F(GameSceneTest, DarkMaskIsMadeOnceAndShownWhileItHasUsers) {
  FakeView view;
  const test::ScopedView registration(&view);
  RegisterBattleConfigClasses();
  auto* configs = GameObject::Create("configs")->AddComponent<ConfigManager>();
  configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
  configs->globalGameConfig->representConfig = std::make_shared<view::RepresentConfig>();
  configs->globalGameConfig->representConfig->darkLayer = "DarkLayer";
  struct Step {
    bool enable;
    int count;
    bool shown;
  };
  // The extra disable must leave the count at 0. Were it to reach -1, the last enable would give 0
  // and the mask would stay hidden.
  const Step steps[] = {{true, 1, true}, {true, 2, true}, {false, 1, true}, {false, 0, false}, {false, 0, false},
                        {true, 1, true}};
  for (const Step& s : steps) {
    scene->EnableDarkLayer(s.enable);
    EXPECT_EQ(scene->darkLayerCount(), s.count);
    ASSERT_NE(scene->darkMask.Get(), nullptr);
    EXPECT_EQ(scene->darkMask.Get()->activeSelf(), s.shown);
  }
  // One object serves both showings, so hiding deactivates the mask and does not destroy it.
  EXPECT_EQ(view.made, 1);
  platform::engine::Object::Destroy(configs->gameObject());
  engine.RunFrame(0.0f);
}

// No view is registered here, so there is nothing to make the mask with, yet the count still goes
// 1, 2, 1.
TEST_F(GameSceneTest, HeadlessKeepsOnlyTheCount) {
  scene->EnableDarkLayer(true);
  scene->EnableDarkLayer(true);
  scene->EnableDarkLayer(false);
  EXPECT_EQ(scene->darkLayerCount(), 1);
  EXPECT_EQ(scene->darkMask.Get(), nullptr);
}

TEST_F(GameSceneTest, ANewSceneReplacesAndDestroysTheActiveOne) {
  EXPECT_EQ(GameScene::activedScene, scene);
  platform::engine::LogCapture capture;
  GameScene* next = GameObject::Create("Next")->AddComponent<GameScene>();
  EXPECT_EQ(GameScene::activedScene, next);
  // The old scene is marked destroyed at once but can still be read, as its object goes in the
  // frame run below.
  EXPECT_TRUE(scene->IsDestroyed());
  ASSERT_FALSE(capture.Entries().empty());
  EXPECT_EQ(capture.Entries()[0].message, "GameScene.Awake:activedScene != null");
  engine.RunFrame(0.0f);
  // The old scene's teardown happens in that frame and must not clear a pointer that already names
  // its successor. Only when the active scene itself goes does the pointer become null.
  EXPECT_EQ(GameScene::activedScene, next);
  platform::engine::Object::Destroy(next->gameObject());
  engine.RunFrame(0.0f);
  EXPECT_EQ(GameScene::activedScene, nullptr);
}

}  // namespace
}  // namespace GameLogic
