// The skeletal line: its scale and cut by the distance between its ends,
// a natural length of 0, growing back out of a cut, and following two end
// objects until one goes.
#include "presentation/SkeletonLine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/Presentation.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::SpriteMaskInteraction;
using platform::engine::Vector3;

// Lays a line between two points and checks the scale, position and mask state it gives to its
// skeleton and mask children. MakeLine builds the objects under an inactive root, wires them to
// the line and then activates it, leaving `skeleton` and `mask` pointing at the children of the
// newest line. The scale is the distance divided by the natural length of 4 and is held at 0.25 or
// above; under that, the mask cuts off the excess. Most tests pass fixed points, while the last
// passes two objects and needs frames to run before the line moves.
class SkeletonLineTest : public ::testing::Test {
 protected:
  SkeletonLineTest() : engine(std::make_unique<platform::engine::VirtualClock>()) { RegisterPresentation(); }

  // A line of natural length 4, scaled down to 1 at the least, with a
  // skeleton child and a mask child whose sprite is `maskPixels` wide.
  SkeletonLine* MakeLine(float maskPixels = 200.0f) {
    GameObject* root = GameObject::Create("line");
    root->SetActive(false);
    GameObject* drawn = GameObject::Create("skeleton");
    drawn->transform().SetParent(&root->transform(), false);
    skeleton = drawn->AddComponent<platform::skeleton::SkeletonAnimation>();
    GameObject* cut = GameObject::Create("mask");
    cut->transform().SetParent(&root->transform(), false);
    mask = cut->AddComponent<platform::engine::SpriteMask>();
    // A width of 0 leaves the mask without a sprite, the case in which the line has nothing to cut
    // with.
    if (maskPixels > 0.0f) {
      auto texture = std::make_shared<platform::engine::Texture2D>(512, 16);
      mask->sprite = platform::engine::Sprite::Create(texture, {0.0f, 0.0f, maskPixels, 16.0f}, {0.5f, 0.5f});
    }
    auto* line = root->AddComponent<SkeletonLine>();
    line->Skeleton = skeleton;
    line->CutMask = mask;
    line->Length = 4.0f;
    line->MinScaleLength = 1.0f;
    root->SetActive(true);
    return line;
  }

  platform::engine::Engine engine;
  platform::skeleton::SkeletonAnimation* skeleton = nullptr;
  platform::engine::SpriteMask* mask = nullptr;
};

TEST_F(SkeletonLineTest, TheDistanceSetsTheScaleAndAShortLineIsCut) {
  struct Case {
    float distance, scale;
    bool cut;
  };
  // With length 4 the scales are 6 / 4 = 1.5 and 2 / 4 = 0.5. A distance of 0.5 would give 0.125,
  // which is under the least scale of 1 / 4 = 0.25.
  const Case cases[] = {
      {6.0f, 1.5f, false},    // stretched past its length
      {4.005f, 1.0f, false},  // within 0.01 of it
      {2.0f, 0.5f, false},    // shrunk
      {0.5f, 0.25f, true},    // below the least scale: held there and cut
  };
  for (const Case& c : cases) {
    // A new line for each case keeps the cut state and moved children of one distance from leaking
    // into the next.
    SkeletonLine* line = MakeLine();
    ASSERT_FLOAT_EQ(line->maskExtent(), 1.0f);
    line->SetEndpoints(Vector3(1.0f, 2.0f, 0.0f), Vector3(1.0f + c.distance, 2.0f, 0.0f));
    EXPECT_EQ(line->transform().localPosition, Vector3(1.0f, 2.0f, 0.0f));
    EXPECT_FLOAT_EQ(skeleton->transform().localScale.x, c.scale) << "distance " << c.distance;
    EXPECT_EQ(mask->enabled(), c.cut) << "distance " << c.distance;
    EXPECT_EQ(skeleton->maskInteraction,
              c.cut ? SpriteMaskInteraction::VisibleInsideMask : SpriteMaskInteraction::None);
    if (c.cut) {
      // With a half width of 1.0 and a distance of 0.5, the skeleton moves by 1.0 - 0.5 = 0.5 and
      // the mask by the opposite amount.
      EXPECT_FLOAT_EQ(skeleton->transform().localPosition.x, 0.5f) << "the mask's half width less the distance";
      EXPECT_FLOAT_EQ(mask->transform().localPosition.x, -0.5f);
    }
  }
}

TEST_F(SkeletonLineTest, TheLineTurnsTowardItsEndInThePlane) {
  SkeletonLine* line = MakeLine();
  // The distance in the plane is 6, giving 6 / 4 = 1.5; counting the depth of 3 would give about
  // 6.71 and a scale near 1.68.
  line->SetEndpoints(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, -6.0f, 3.0f));
  const Vector3 along = line->transform().rotation() * Vector3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(along.x, 0.0f, 1e-6f);
  EXPECT_NEAR(along.y, -1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(skeleton->transform().localScale.x, 1.5f) << "depth is not length";
}

TEST_F(SkeletonLineTest, ALineOfNoNaturalLengthKeepsItsScale) {
  // NaN is listed apart because it compares false with any number, so a plain "length <= 0" check
  // would let it through into the division.
  for (float length : {0.0f, -2.0f, std::nanf("")}) {
    SkeletonLine* line = MakeLine();
    line->Length = length;
    line->SetEndpoints(Vector3(), Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(skeleton->transform().localScale.x, 1.0f) << "length " << length;
  }
}

TEST_F(SkeletonLineTest, ALineGrownOutOfACutIsDrawnFromWhereItWas) {
  SkeletonLine* line = MakeLine();
  // A small depth offset, set before the first cut, that has to survive being moved and put back.
  skeleton->transform().localPosition = Vector3(0.0f, 0.0f, -0.01f);
  line->SetEndpoints(Vector3(), Vector3(0.5f, 0.0f, 0.0f));
  ASSERT_EQ(skeleton->maskInteraction, SpriteMaskInteraction::VisibleInsideMask);
  // The second cut in a row matters: saving the position again here would store the already
  // shifted one, and the line would later return to the wrong place.
  line->SetEndpoints(Vector3(), Vector3(0.25f, 0.0f, 0.0f));
  line->SetEndpoints(Vector3(), Vector3(3.0f, 0.0f, 0.0f));
  EXPECT_EQ(skeleton->maskInteraction, SpriteMaskInteraction::None);
  EXPECT_FALSE(mask->enabled());
  EXPECT_EQ(skeleton->transform().localPosition, Vector3(0.0f, 0.0f, -0.01f));
}

TEST_F(SkeletonLineTest, AMaskWithoutASpriteCutsNothing) {
  SkeletonLine* line = MakeLine(0.0f);
  EXPECT_EQ(line->maskExtent(), 0.0f);
  line->SetEndpoints(Vector3(), Vector3(0.5f, 0.0f, 0.0f));
  // The least scale still applies without a sprite; just the masking is left out.
  EXPECT_FLOAT_EQ(skeleton->transform().localScale.x, 0.25f);
  EXPECT_EQ(skeleton->maskInteraction, SpriteMaskInteraction::None);
}

TEST_F(SkeletonLineTest, TheLineFollowsItsEndsEachFrameAndStaysWhenOneGoes) {
  SkeletonLine* line = MakeLine();
  line->offset = Vector3(0.0f, 1.0f, 0.0f);
  GameObject* from = GameObject::Create("from");
  GameObject* to = GameObject::Create("to");
  to->transform().localPosition = Vector3(6.0f, 0.0f, 0.0f);
  line->SetEndpoints(platform::engine::ObjectRef<GameObject>(from), platform::engine::ObjectRef<GameObject>(to));
  engine.RunFrame(0.02f);
  EXPECT_EQ(line->transform().localPosition, Vector3(0.0f, 1.0f, 0.0f));
  // The offset shifts both ends: added to the start alone, it would make the distance about 6.08
  // and the scale about 1.52 instead of 1.5.
  EXPECT_FLOAT_EQ(skeleton->transform().localScale.x, 1.5f);
  to->transform().localPosition = Vector3(2.0f, 0.0f, 0.0f);
  engine.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(skeleton->transform().localScale.x, 0.5f);
  platform::engine::Object::Destroy(from);
  engine.RunFrame(0.02f);
  // A line still following would stretch to 8 / 4 = 2.0 here; with one end destroyed it keeps the
  // 0.5 from the last frame that had both.
  to->transform().localPosition = Vector3(8.0f, 0.0f, 0.0f);
  engine.RunFrame(0.02f);
  EXPECT_FLOAT_EQ(skeleton->transform().localScale.x, 0.5f) << "as last laid";
}

}  // namespace
}  // namespace view
