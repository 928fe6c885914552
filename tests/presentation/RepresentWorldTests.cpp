// The represent world as a battle world meets it: one per presented world,
// none headless, an EntityClient per entity, the view node turned with the
// entity, sound posted through one guarded door, and the scripts' Instance
// cleared with the world it names.
#include "presentation/RepresentWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "battle/world/AudioManager.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "presentation/PresentationFixture.h"

namespace view::test {
namespace {

using platform::engine::LogCapture;

struct RecordingAudio : GameLogic::AudioManager {
  void PostEvent(const std::string& eventName, platform::engine::GameObject*) override {
    if (throws) throw std::runtime_error("no such bank");
    calls.push_back(eventName);
  }
  void PauseAllCombatSfx() override { calls.push_back("pause"); }
  void ResumeAllCombatSfx() override { calls.push_back("resume"); }
  std::vector<std::string> calls;
  bool throws = false;
};

bool Logged(const LogCapture& capture, const std::string& text) {
  for (const auto& entry : capture.Entries())
    if (entry.message.find(text) != std::string::npos) return true;
  return false;
}

using RepresentWorldTest = PresentationFixture;

TEST_F(RepresentWorldTest, APresentedWorldHasOneViewAndEveryEntityAClient) {
  GameLogic::GameWorld* world = World();
  auto* shown = dynamic_cast<RepresentWorld*>(world->view());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(RepresentWorld::Instance(), shown);
  EXPECT_EQ(made, 1);
  GameLogic::GameEntity* a = world->entityManager()->CreateEntity<GameLogic::GameEntity>("a");
  GameLogic::GameEntity* b = world->entityManager()->CreateEntity<GameLogic::GameEntity>("b");
  EXPECT_NE(ClientOf(a), nullptr);
  EXPECT_NE(ClientOf(b), nullptr);
  EXPECT_EQ(engine.FindObjectsOfType<RepresentWorld>().size(), 1u);
}

TEST_F(RepresentWorldTest, AHeadlessWorldHasNoViewAndNoClients) {
  GameLogic::GameWorld* world = World(false);
  EXPECT_EQ(world->view(), nullptr);
  EXPECT_EQ(made, 0);
  EXPECT_EQ(ClientOf(world->entityManager()->CreateEntity<GameLogic::GameEntity>("a")), nullptr);
}

TEST_F(RepresentWorldTest, ATemplateWithoutAViewRunsTheBattleWithoutOne) {
  makesViews = false;
  LogCapture capture;
  GameLogic::GameWorld* world = World();
  EXPECT_EQ(world->view(), nullptr);
  EXPECT_TRUE(Logged(capture, "carries no RepresentWorld"));
  EXPECT_EQ(ClientOf(world->entityManager()->CreateEntity<GameLogic::GameEntity>("a")), nullptr);
  // The real maker refuses an unset template the same way.
  EXPECT_EQ(RepresentWorld::Make(""), nullptr);
}

TEST_F(RepresentWorldTest, AWorldGoneAndAnotherMadeInOneFrameEachKeepTheirOwnView) {
  GameLogic::GameWorld* first = World();
  platform::engine::ObjectRef<RepresentWorld> firstView(dynamic_cast<RepresentWorld*>(first->view()));
  GameLogic::GameWorld* second = World(true, 8);
  RepresentWorld* secondView = dynamic_cast<RepresentWorld*>(second->view());
  ASSERT_NE(secondView, nullptr);
  EXPECT_NE(secondView, firstView.Get());
  EXPECT_EQ(RepresentWorld::Instance(), secondView);
  Frames(1);
  EXPECT_EQ(firstView.Get(), nullptr) << "the first view is freed at the frame's end";
  EXPECT_EQ(second->view(), secondView);
}

TEST_F(RepresentWorldTest, DestroyingTheCurrentWorldClearsInstance) {
  World();
  ASSERT_NE(RepresentWorld::Instance(), nullptr);
  GameLogic::GameWorld::DestroyCurrentWorld();
  EXPECT_EQ(RepresentWorld::Instance(), nullptr);
}

TEST_F(RepresentWorldTest, TheViewNodeTurnsFullyOrLeftAndRightWithTheEntity) {
  GameLogic::GameWorld* world = World();
  GameLogic::GameEntity* entity = world->entityManager()->CreateEntity<GameLogic::GameEntity>("a");
  platform::engine::GameObject* node = GiveViewNode(entity);
  const fw::rotation2 upLeft{0.6f, -0.8f};
  entity->SetRotation(upLeft);
  EXPECT_EQ(node->transform().rotation(), fw::CoordinateSystem2D::ToLeftRightQuaternion(upLeft));
  ClientOf(entity)->SetFolloweEntityRotaion(true);
  EXPECT_EQ(node->transform().rotation(), fw::CoordinateSystem2D::To2DQuaternion(upLeft));
  const fw::rotation2 down{-1.0f, 0.0f};
  entity->SetRotation(down);
  EXPECT_EQ(node->transform().rotation(), fw::CoordinateSystem2D::To2DQuaternion(down));
}

TEST_F(RepresentWorldTest, SoundGoesThroughOneGuardedDoor) {
  RecordingAudio audio;
  RepresentWorld::SetAudioManager(&audio);
  GameLogic::GameWorld* world = World();
  world->view()->PostAudioEvent("", static_cast<platform::engine::GameObject*>(nullptr));
  world->view()->PostAudioEvent("Hit", static_cast<platform::engine::GameObject*>(nullptr));
  world->PauseWorld(true);
  world->PauseWorld(false);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"Hit", "pause", "resume"}));

  audio.throws = true;
  LogCapture capture;
  EXPECT_NO_THROW(world->view()->PostAudioEvent("Hit", static_cast<platform::engine::GameObject*>(nullptr)));
  EXPECT_TRUE(Logged(capture, "PostAudioEvent no such bank"));
}

TEST_F(RepresentWorldTest, TheEngineGeneratorIsSeededWithTheTruncatedTime) {
  static_cast<platform::engine::VirtualClock&>(engine.clock()).Advance(2.75);
  Frames(1);
  World();
  const float drawn = platform::engine::Random::value();
  platform::engine::Random::InitState(2);
  EXPECT_EQ(drawn, platform::engine::Random::value());
}

TEST_F(RepresentWorldTest, TheCreationFlagsAreCopied) {
  GameLogic::CreateWorldArg arg;
  arg.randomSeed = 3;
  arg.disableAudio = true;
  arg.disableDamageNumber = true;
  GameLogic::GameWorld* world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
  auto* shown = dynamic_cast<RepresentWorld*>(world->view());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->disableAudio);
  EXPECT_TRUE(shown->disableDamageNumber);
}

}  // namespace
}  // namespace view::test
