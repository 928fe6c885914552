// 2D box colliders under point queries, and the pointer's press and release
// delivered to the object whose collider it pressed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Camera.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Collider2D.h"
#include "platform/engine/ColliderPointer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"

namespace platform::engine {
namespace {

// Input and ColliderPointer are used through static calls, so a finger or button left down by one
// test would still count in the next. The constructor clears both before a test makes its first
// object.
class Collider2DTest : public ::testing::Test {
 protected:
  Collider2DTest() : engine(std::make_unique<VirtualClock>()) {
    Input::Reset();
    ColliderPointer::Reset();
  }
  ~Collider2DTest() override { Input::Reset(); }

  // Makes an object with one box on it and returns the box, which belongs to the object. The size
  // is the full width and height, so {4, 4} reaches 2 to each side of the centre.
  BoxCollider2D* Box(const std::string& name, Vector3 at, Vector2 size, Vector2 offset = {}) {
    GameObject* object = GameObject::Create(name);
    object->transform().SetPosition(at);
    auto* box = object->AddComponent<BoxCollider2D>();
    box->size = size;
    box->offset = offset;
    return box;
  }
  // Keeps the order of the hits, so comparing names also checks how the query sorted them.
  static std::vector<std::string> Names(const std::vector<Collider2D*>& hits) {
    std::vector<std::string> names;
    for (const Collider2D* hit : hits) names.push_back(hit->gameObject()->name());
    return names;
  }

  Engine engine;
};

// Depth decides the order: Front at z -1 comes before Back and Level, which are both at 5 and stay
// in the order they were made. Off at -3 would lead every list if its collider were not disabled.
TEST_F(Collider2DTest, QueriesFindEnabledBoxesNearestFirst) {
  Box("Back", {0, 0, 5}, {4, 4});
  Box("Front", {0, 0, -1}, {2, 2});
  Box("Level", {0, 0, 5}, {4, 4});
  BoxCollider2D* off = Box("Off", {0, 0, -3}, {4, 4});
  // With the offset the box is centred on (3, 2) and covers x 2.5 to 3.5 and y 1.5 to 2.5, which
  // leaves the object's own position outside it.
  BoxCollider2D* shifted = Box("Shifted", {3, 0, 0}, {1, 1}, {0, 2});
  engine.RunFrame(0.02f);
  off->SetEnabled(false);
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.5f, 0.5f})), (std::vector<std::string>{"Front", "Back", "Level"}));
  // Front reaches 1 from the centre, so 1.5 is past it but still inside the two larger boxes,
  // which reach 2.
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({1.5f, 1.5f})), (std::vector<std::string>{"Back", "Level"}));
  EXPECT_EQ(Physics2D::OverlapPoint({0.5f, 0.5f})->gameObject()->name(), "Front");
  EXPECT_EQ(Physics2D::OverlapPoint({9, 9}), nullptr);
  // The offset moves the box; its bounds have the object's depth and none of their own.
  EXPECT_TRUE(shifted->OverlapPoint({3, 2.4f}));
  EXPECT_FALSE(shifted->OverlapPoint({3, 0}));
  const Bounds bounds = shifted->bounds();
  EXPECT_EQ(bounds.center, Vector3(3, 2, 0));
  EXPECT_EQ(bounds.extents, Vector3(0.5f, 0.5f, 0));
  // A point outside is clamped on each axis: 0 rises to 2.5 and 9 falls to 2.5. A point inside, as
  // in the next check, comes back unchanged.
  EXPECT_EQ(shifted->ClosestPoint({0, 9}), Vector2(2.5f, 2.5f));
  EXPECT_EQ(shifted->ClosestPoint({3.2f, 2.1f}), Vector2(3.2f, 2.1f));
  // A destroyed box is found no more.
  Object::Destroy(shifted->gameObject());
  engine.RunFrame(0.02f);
  EXPECT_EQ(Physics2D::OverlapPoint({3, 2}), nullptr);
}

// Scaled by 2, the 4 by 1 box is 8 by 2; turned by 90 degrees it is 2 wide and 8 high around (1,
// 1), covering x 0 to 2 and y -3 to 5. So (1, 4.9) is inside, while (4, 1), which the unturned box
// would hold, is not.
TEST_F(Collider2DTest, ATurnedAndScaledBoxTurnsAndScalesWithItsObject) {
  BoxCollider2D* box = Box("Turned", {1, 1, 0}, {4, 1});
  box->transform().localRotation = Quaternion::Euler({0, 0, 90});
  box->transform().localScale = {2, 2, 1};
  EXPECT_TRUE(box->OverlapPoint({1, 4.9f}));
  EXPECT_FALSE(box->OverlapPoint({4, 1}));
  const Bounds bounds = box->bounds();
  EXPECT_NEAR(bounds.extents.x, 1.0f, 1e-5f);
  EXPECT_NEAR(bounds.extents.y, 4.0f, 1e-5f);
}

// Writes the presses and releases its object hears into a list the test owns. The hooks write
// through the pointer directly, so it has to be set before a frame delivers a press.
struct Heard : Component, IMouseHandler {
  std::vector<std::string>* log = nullptr;
  void OnMouseDown() override { log->push_back(name() + " down"); }
  void OnMouseUp() override { log->push_back(name() + " up"); }
};

TEST_F(Collider2DTest, ThePressedObjectHearsItsReleaseWhereverItHappens) {
  GameObject* eye = GameObject::Create("Eye");
  eye->SetTag(Camera::kMainCameraTag);
  eye->transform().SetPosition({0, 0, -10});
  Camera* camera = eye->AddComponent<Camera>();
  std::vector<std::string> log;
  for (const char* name : {"Left", "Right"}) {
    BoxCollider2D* box = Box(name, {std::string(name) == "Left" ? -2.0f : 2.0f, 0, 0}, {1, 1});
    box->gameObject()->AddComponent<Heard>()->log = &log;
  }
  // Turns a world position into the screen position of the same spot, so the test needs no
  // knowledge of the screen's size or the camera's projection.
  auto screen = [&](float x, float y) {
    const Vector3 at = camera->WorldToScreenPoint({x, y, 0});
    return Vector2(at.x, at.y);
  };
  engine.RunFrame(0.02f);
  Input::TouchDown(0, screen(-2, 0));
  engine.RunFrame(0.02f);
  EXPECT_EQ(ColliderPointer::pressed()->name(), "Left");
  // A second finger is not the pointer.
  Input::TouchDown(1, screen(2, 0));
  // Finger 0 pressed Left and now slides over Right before it lifts. The release still goes to
  // Left, and Right hears nothing from either finger.
  Input::TouchMove(0, screen(2, 0));
  engine.RunFrame(0.02f);
  Input::TouchUp(0, screen(2, 0));
  engine.RunFrame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"Left down", "Left up"}));
  // The second finger has to be lifted as well, because the mouse counts as the pointer only when
  // no finger is down.
  Input::TouchUp(1, screen(2, 0));
  engine.RunFrame(0.02f);
  // The mouse is the pointer while no finger is down; nothing is pressed off the boxes.
  log.clear();
  Input::SetMousePosition({screen(9, 9).x, screen(9, 9).y, 0});
  Input::SetMouseButtonDown(0, true);
  engine.RunFrame(0.02f);
  // The test sets and clears the button's down and up states by hand, as a device would report
  // them. Leaving one set would carry it into the next step.
  Input::SetMouseButtonDown(0, false);
  Input::SetMouseButtonUp(0, true);
  engine.RunFrame(0.02f);
  Input::SetMouseButtonUp(0, false);
  EXPECT_TRUE(log.empty());
  Input::SetMousePosition({screen(2, 0).x, screen(2, 0).y, 0});
  Input::SetMouseButtonDown(0, true);
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);  // held down: one press only
  Input::SetMouseButtonDown(0, false);
  Input::SetMouseButtonUp(0, true);
  engine.RunFrame(0.02f);
  EXPECT_EQ(log, (std::vector<std::string>{"Right down", "Right up"}));
}

}  // namespace
}  // namespace platform::engine
