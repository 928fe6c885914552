// The plain line through objects, and joining two entities' views with one:
// points follow the objects each frame, an object that goes leaves the list,
// and a line left with fewer than two ends destroys itself when asked to.
#include "presentation/LineConnector.h"

#include <gtest/gtest.h>

#include "platform/engine/LineRenderer.h"
#include "presentation/PresentationFixture.h"
#include "presentation/RepresentControlUtil.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::LineRenderer;
using platform::engine::Vector3;

class LineConnectorTest : public PresentationFixture {};

TEST_F(LineConnectorTest, PointsFollowTheObjectsAndAnObjectThatGoesLeavesTheList) {
  // Both settings run through the same steps, which shows that the list shrinks alike and that
  // only the line's own end differs.
  for (bool autoDestroy : {false, true}) {
    GameObject* lineObject = GameObject::Create("line");
    // The reference reads null once the object is gone, so the check at the end does not have to
    // follow a dead pointer.
    const platform::engine::ObjectRef<GameObject> held(lineObject);
    auto* renderer = lineObject->AddComponent<LineRenderer>();
    auto* connector = lineObject->AddComponent<LineConnector>();
    connector->line = renderer;
    connector->autoDestroy = autoDestroy;
    GameObject* ends[3] = {GameObject::Create("a"), GameObject::Create("b"), GameObject::Create("c")};
    for (GameObject* end : ends) connector->AddTransform(&end->transform());
    // The renderer has its three points as soon as the objects are added, before a frame has run.
    EXPECT_EQ(renderer->positionCount(), 3);
    ends[1]->transform().localPosition = Vector3(1.0f, 2.0f, 3.0f);
    Frames(1);
    EXPECT_EQ(renderer->GetPosition(1), Vector3(1.0f, 2.0f, 3.0f));

    platform::engine::Object::Destroy(ends[0]);
    Frames(1);
    // With the first end gone, the second one's point moves from index 1 to index 0, and the
    // renderer's count shrinks along with the list.
    EXPECT_EQ(connector->transformCount(), 2);
    EXPECT_EQ(renderer->positionCount(), 2);
    EXPECT_EQ(renderer->GetPosition(0), Vector3(1.0f, 2.0f, 3.0f)) << "the rest move up";

    platform::engine::Object::Destroy(ends[2]);
    // Two frames: the connector needs one to notice the lost end, and its own destruction then
    // needs time to take effect.
    Frames(2);
    EXPECT_EQ(held.Get() == nullptr, autoDestroy) << "autoDestroy " << autoDestroy;
    // The connector may be read only when the line was kept; in the other pass it went with its
    // object.
    if (!autoDestroy) {
      EXPECT_EQ(connector->transformCount(), 1);
    }
    // Removes the last end, so the next pass does not start with a leftover object.
    platform::engine::Object::Destroy(ends[1]);
  }
}

TEST_F(LineConnectorTest, ConnectingTwoEntitiesNeedsBothViewsAndALineRenderer) {
  GameLogic::GameWorld* world = World();
  auto* first = world->entityManager()->CreateEntity<GameLogic::GameEntity>("first");
  auto* second = world->entityManager()->CreateEntity<GameLogic::GameEntity>("second");
  // This entity exists in the world but gets no view node, which makes it the end that cannot be
  // joined.
  auto* unshown = world->entityManager()->CreateEntity<GameLogic::GameEntity>("unshown");
  GiveViewNode(first);
  GiveViewNode(second);
  GameObject* plain = GameObject::Create("plain");
  // A refused connection must leave the object as it was: no connector is added, rather than one
  // without a line to draw.
  RepresentControlUtil::ConnectObjects(plain, first, second);
  EXPECT_EQ(plain->GetComponent<LineConnector>(), nullptr) << "no line renderer";

  GameObject* lineObject = GameObject::Create("line");
  const platform::engine::ObjectRef<GameObject> held(lineObject);
  auto* renderer = lineObject->AddComponent<LineRenderer>();
  RepresentControlUtil::ConnectObjects(lineObject, first, unshown);
  EXPECT_EQ(lineObject->GetComponent<LineConnector>(), nullptr) << "one end without a view";

  // The same line object serves again, so the refusal above has not spoiled it for a valid pair.
  RepresentControlUtil::ConnectObjects(lineObject, first, second);
  auto* connector = lineObject->GetComponent<LineConnector>();
  ASSERT_NE(connector, nullptr);
  // Set by the join itself, since the test does not touch it; the line's removal at the end
  // depends on it.
  EXPECT_TRUE(connector->autoDestroy);
  EXPECT_EQ(connector->line.Get(), renderer);
  EXPECT_EQ(renderer->positionCount(), 2);
  // Moving the view's node, not the entity, shows that the line follows what is displayed.
  ClientOf(second)->viewPositionNode.Get()->transform().SetPosition(Vector3(4.0f, 0.5f, 2.0f));
  Frames(1);
  EXPECT_EQ(renderer->GetPosition(1), Vector3(4.0f, 0.5f, 2.0f));
  // Only the second view's node goes; the first is still there, but a single end is too few for a
  // line.
  platform::engine::Object::Destroy(ClientOf(second)->viewPositionNode.Get());
  Frames(2);
  EXPECT_EQ(held.Get(), nullptr) << "one end left";
}

}  // namespace
}  // namespace view::test
