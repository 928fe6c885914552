// Turning a transform about an axis in its own or the world's space, and
// about a world point.
#include <gtest/gtest.h>

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {
namespace {

// Compares by component with a small tolerance, because rotations built from sines and cosines do
// not land exactly on 0 and 1 in floats.
void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformRotate, SelfAndWorldSpaceDifferUnderATiltedParent) {
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* parent = GameObject::Create("parent");
  parent->transform().localRotation = Quaternion::Euler(0, 0, 90);  // its y points along world -x
  GameObject* child = GameObject::Create("child");
  child->SetParent(parent);
  child->transform().localRotation = Quaternion::identity();

  // In its own space the child's forward turns from z to x, and the parent's tilt then carries x
  // to world +y.
  child->transform().Rotate(Vector3(0, 1, 0), 90.0f, Space::Self);
  ExpectNear(child->transform().forward(), parent->transform().rotation() * Vector3(1, 0, 0));

  // Reset, so that the second turn does not add to the first.
  child->transform().localRotation = Quaternion::identity();
  // The parent's tilt about z leaves forward at world z, and the turn about world y takes it to
  // +x, not +y as above.
  child->transform().Rotate(Vector3(0, 1, 0), 90.0f, Space::World);
  ExpectNear(child->transform().forward(), Quaternion::AngleAxis(90, {0, 1, 0}) *
                                               (parent->transform().rotation() * Vector3(0, 0, 1)));
}

TEST(TransformRotate, AroundAPointMovesAndTurns) {
  Engine engine(std::make_unique<VirtualClock>());
  GameObject* object = GameObject::Create("model");
  object->transform().localPosition = Vector3(2, 0, 0);
  // The offset from the point is (1, 0, 0). Turned by 90 degrees about y it becomes (0, 0, -1),
  // which puts the object at (1, 0, -1).
  object->transform().RotateAround(Vector3(1, 0, 0), Vector3(0, 1, 0), 90.0f);
  ExpectNear(object->transform().position(), Vector3(1, 0, -1));
  ExpectNear(object->transform().forward(), Vector3(1, 0, 0));
}

}  // namespace
}  // namespace platform::engine
