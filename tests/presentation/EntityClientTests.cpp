// An entity's view height: a hop under gravity stepped once per logic tick,
// landing, the at-once forms and the inputs that change nothing.
#include "presentation/EntityClient.h"

#include <gtest/gtest.h>

#include <cmath>

#include "presentation/PresentationFixture.h"

namespace view::test {
namespace {

class EntityClientTest : public PresentationFixture {
 protected:
  EntityClientTest() : world(World()) {
    entity = world->entityManager()->CreateEntity<GameLogic::GameEntity>("hopper");
    node = GiveViewNode(entity);
    client = ClientOf(entity);
    // One tick runs before the test bodies, so they start from a world that has already stepped
    // with the view node in place.
    Ticks(1);
  }
  void Ticks(int count) {
    // Making the frame 0.1 percent longer than a tick keeps float rounding from leaving it just
    // short of one. The surplus adds up to only a tenth of a tick over a hundred frames, so frames
    // and ticks can be counted as one here.
    for (int i = 0; i < count; ++i) world->OnFrame(world->gameTime().tickInterval * 1.001f);
  }

  GameLogic::GameWorld* world;
  GameLogic::GameEntity* entity = nullptr;
  platform::engine::GameObject* node = nullptr;
  EntityClient* client = nullptr;
};

TEST_F(EntityClientTest, AHopReachesItsHeightWhenItsTimeIsOverAndStaysThere) {
  client->MoveToHight(2.0f, 0.5f);
  // The start speed is the mean climb plus half of what gravity takes away over the hop: 2 / 0.5 +
  // 0.5 * 9.8 * 0.5 = 4 + 2.45 = 6.45.
  EXPECT_FLOAT_EQ(client->vSpeed(), 6.45f);
  const float dt = world->gameTime().tickInterval;
  int ticks = 0;
  // The cap of 100 ends the loop if the duration does not run down; the tick count below then
  // fails instead of the test hanging.
  while (client->vMoveDuration() > 0.0f && ticks < 100) {
    Ticks(1);
    ++ticks;
  }
  EXPECT_EQ(ticks, static_cast<int>(std::ceil(0.5f / dt)));
  // Within the rise of one tick of the hop's end speed.
  EXPECT_NEAR(client->hight(), 2.0f, 0.5f * 9.8f * dt);
  const float landed = client->hight();
  Ticks(5);
  EXPECT_EQ(client->hight(), landed);
  EXPECT_EQ(node->transform().localPosition, platform::engine::Vector3(0.0f, landed, 0.0f));
}

TEST_F(EntityClientTest, AHopThatWouldSinkBelowTheGroundLands) {
  client->SetHight(1.0f);
  // Getting from 1 to -3 in 0.4 seconds takes a start speed of -4 / 0.4 + 0.5 * 9.8 * 0.4 = -8.04,
  // so the ground is met after about 0.12 seconds, long before the time is over.
  client->MoveToHight(-3.0f, 0.4f);
  Ticks(20);
  EXPECT_EQ(client->hight(), 0.0f);
  EXPECT_EQ(client->vSpeed(), 0.0f);
  EXPECT_LE(client->vMoveDuration(), 0.0f);
}

TEST_F(EntityClientTest, TheAtOnceFormsAndNaNInputs) {
  client->SetHight(1.5f);
  client->MoveToHight(0.0f, 0.0f);
  EXPECT_EQ(client->hight(), 0.0f);
  EXPECT_EQ(client->vSpeed(), 0.0f);

  client->SetHight(1.5f);
  // Height 1.5 is set first so that a NaN that got through, in either argument, would show in the
  // checks below.
  client->SetHight(std::nanf(""));
  client->MoveToHight(std::nanf(""), 1.0f);
  client->MoveToHight(3.0f, std::nanf(""));
  EXPECT_EQ(client->hight(), 1.5f);
  EXPECT_EQ(client->vSpeed(), 0.0f);
  EXPECT_EQ(client->vMoveDuration(), 0.0f);
  EXPECT_EQ(node->transform().localPosition, platform::engine::Vector3(0.0f, 1.5f, 0.0f));
}

TEST_F(EntityClientTest, AnEntityGoneMidHopTakesItsViewWithoutAFault) {
  client->MoveToHight(2.0f, 1.0f);
  Ticks(3);
  // The id is read before the destruction, because the entity pointer must not be followed
  // afterwards.
  const std::uint32_t id = entity->entityId();
  entity->Destroy();
  Ticks(3);
  Frames(2);
  EXPECT_EQ(world->entityManager()->GetEntity(id), nullptr);
}

}  // namespace
}  // namespace view::test
