// Draw order from depth: the order formula with its edges, and the sorter's
// end-of-frame pass, which sees every projection of the frame.
#include "presentation/SynRenderSort.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"
#include "presentation/Transform3DTo2D.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::Vector3;

// The depth times the ratio is cut toward zero and then negated, so 3.75 * 10 = 37.5 becomes 37
// and the order is -37, while -3.7 gives 3 and not 4. A product which is NaN, infinite or too
// large for 32 bits gives the smallest integer whatever its sign: 1e10 and -1e10 end at the same
// order.
TEST(SynRenderSort, OrderIsTheNegatedTruncatedDepthAndTheSmallestIntegerOutsideTheRange) {
  constexpr std::int32_t smallest = std::numeric_limits<std::int32_t>::min();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float z, ratio;
    std::int32_t order;
  };
  const Case cases[] = {{3.7f, 1.0f, -3},        {-3.7f, 1.0f, 3},      {3.75f, 10.0f, -37},
                        {0.0f, 1.0f, 0},         {std::nanf(""), 1.0f, smallest},
                        {inf, 1.0f, smallest},   {-inf, 1.0f, smallest}, {1e10f, 1.0f, smallest},
                        {-1e10f, 1.0f, smallest}, {1.0f, inf, smallest}};
  for (const Case& c : cases) {
    EXPECT_EQ(SynRenderSort::GetSortingOrder(c.z, c.ratio), c.order) << "z " << c.z << " ratio " << c.ratio;
  }
}

// Moves its object in Update, as the battle moves an entity.
struct Mover : platform::engine::Component {
  Vector3 to;
  // The move happens inside the frame, so a sorter that ran before the projection would still work
  // with the depth of the frame before.
  void Update() override { transform().SetPosition(to); }
};

TEST(SynRenderSort, SortsAtTheFramesEndAfterTheProjection) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  GameObject* anchor = GameObject::Create("anchor");
  auto* mover = anchor->AddComponent<Mover>();
  GameObject* drawn = GameObject::Create("drawn");
  auto* renderer = drawn->AddComponent<platform::engine::SpriteRenderer>();
  auto* sort = drawn->AddComponent<SynRenderSort>();
  sort->ratio = 10.0f;
  // The offset adds 0.05 to the depth, which the expected orders below include.
  Transform3DTo2D::AttachTo(drawn, anchor, Vector3(0.0f, 0.0f, 0.05f));

  mover->to = Vector3(1.0f, 0.0f, 3.7f);
  engine.RunFrame(0.03f);
  EXPECT_EQ(renderer->sortingOrder, -37) << "z 3.75 after this frame's projection";
  mover->to = Vector3(1.0f, 0.0f, -2.0f);
  engine.RunFrame(0.03f);
  // -2.0 + 0.05 = -1.95, times 10 is -19.5, cut to -19 and negated. Without the offset the order
  // would be 20, so this step shows that the sorter reads the projected depth and not the
  // anchor's.
  EXPECT_EQ(renderer->sortingOrder, 19);

  GameObject* bare = GameObject::Create("bare");
  auto* lonely = bare->AddComponent<SynRenderSort>();
  engine.RunFrame(0.03f);
  EXPECT_FALSE(lonely->enabled()) << "no renderer: the sorter turns itself off";
}

TEST(Transform3DTo2DComponent, AttachToParentsPlacesAtOnceAndFollowsTheAnchor) {
  platform::engine::Engine engine(std::make_unique<platform::engine::VirtualClock>());
  GameObject* anchor = GameObject::Create("anchor");
  anchor->transform().SetPosition(Vector3(2.0f, 1.0f, 10.0f));
  GameObject* drawn = GameObject::Create("drawn");
  const float r = Transform3DTo2D::sceneYZratio();
  // No frame has run when the position is read below, so AttachTo itself must do the first
  // projection. The height becomes 1 + 10 * r + 0.5: the anchor's own height, its depth times the
  // ratio, and the offset.
  Transform3DTo2D* projection = Transform3DTo2D::AttachTo(drawn, anchor, Vector3(0.0f, 0.5f, 0.0f));
  ASSERT_NE(projection, nullptr);
  EXPECT_EQ(drawn->transform().parent(), &anchor->transform());
  EXPECT_EQ(drawn->transform().position(), Vector3(2.0f, 1.0f + 10.0f * r + 0.5f, 10.0f));
  anchor->transform().SetPosition(Vector3(0.0f, 0.0f, 1.0f));
  engine.RunFrame(0.03f);
  // The anchor now has height 0 and depth 1, which leaves r + 0.5. The object follows through the
  // frame alone, with no second AttachTo.
  EXPECT_EQ(drawn->transform().position(), Vector3(0.0f, r + 0.5f, 1.0f));
  EXPECT_EQ(Transform3DTo2D::AttachTo(nullptr, anchor, Vector3()), nullptr);
}

TEST(Transform3DTo2DComponent, TheInverseOfANonPositiveRatioGivesHeightZero) {
  // The inverse divides by the ratio, so 0 would give an infinity. NaN needs its own row because
  // it fails every ordered comparison: a guard written as r <= 0 would let it through.
  for (const float r : {0.0f, -1.0f, std::nanf("")}) {
    const auto back = Transform3DTo2D::ViewPositionToLogicPosition(platform::engine::Vector2(2.0f, 3.0f), r);
    EXPECT_EQ(back.x, 2.0f);
    EXPECT_EQ(back.y, 0.0f) << "ratio " << r;
  }
}

}  // namespace
}  // namespace view
