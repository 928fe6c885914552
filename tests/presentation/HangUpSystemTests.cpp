// Attachment points: authored entries, the skeleton renderer's transform for
// a point the map lacks, the own transform without a renderer; and the
// selector, which gives nothing for an entity that is not an agent.
#include "presentation/HangUpSystem.h"

#include <gtest/gtest.h>

#include "presentation/PresentationFixture.h"
#include "presentation/TransformSelector.h"

namespace view::test {
namespace {

using platform::engine::GameObject;

using HangUpSystemTest = PresentationFixture;

TEST_F(HangUpSystemTest, AMissingPointFallsBackToTheSkeletonRendererThenToItself) {
  GameObject* character = GameObject::Create("character");
  GameObject* body = GameObject::Create("body");
  body->transform().SetParent(&character->transform());
  body->AddComponent<platform::skeleton::SkeletonAnimation>();
  GameObject* hand = GameObject::Create("hand");
  auto* points = character->AddComponent<HangUpSystem>();
  points->hangUpMap[CharacterBone::LeftHand] = hand;
  auto* bare = GameObject::Create("bare")->AddComponent<HangUpSystem>();
  Frames(1);
  EXPECT_EQ(points->root(), &body->transform());
  EXPECT_EQ(points->GetTransform(CharacterBone::Root), &body->transform());
  EXPECT_EQ(points->GetTransform(CharacterBone::LeftHand), &hand->transform());
  EXPECT_EQ(points->GetTransform(CharacterBone::Weapon), &body->transform());
  EXPECT_EQ(bare->GetTransform(CharacterBone::Weapon), &bare->transform());
}

TEST_F(HangUpSystemTest, TheSelectorGivesNothingForAnEntityThatIsNoAgent) {
  GameLogic::GameWorld* world = World();
  GameLogic::GameEntity* projectile = world->entityManager()->CreateEntity<GameLogic::GameEntity>("projectile");
  GiveViewNode(projectile);
  EXPECT_EQ(TransformSelector::GetTransform(projectile, CharacterBone::Top), nullptr);
  EXPECT_EQ(TransformSelector::GetTransform(nullptr, CharacterBone::Top), nullptr);
  EXPECT_EQ(TransformSelector{}.GetTransform(world->invokeContext), nullptr);
}

}  // namespace
}  // namespace view::test
