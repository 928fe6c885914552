// The attribute polygon's mesh: the hexagon filled and outlined, pulled
// corners, redraw requests and the side counts that build little or nothing.
#include "ui/AttrPolygon.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/Registration.h"

namespace ui {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::engine::VirtualClock;

class AttrPolygonTest : public ::testing::Test {
 protected:
  AttrPolygonTest() : engine(std::make_unique<VirtualClock>()) {
    platform::gui::RegisterComponents();
    GameObject* object = GameObject::Create("Radar");
    auto* rect = object->AddComponent<platform::gui::RectTransform>();
    rect->SetSizeDelta(Vector2{100, 120});
    polygon = object->AddComponent<AttrPolygon>();
    engine.RunFrame(0.02f);
  }
  std::vector<Vector2> Corners() {
    polygon->Rebuild();
    std::vector<Vector2> outer;
    // The second vertex of each quad is its outer point.
    for (std::size_t q = 0; q * 4 < polygon->mesh().vertices.size(); ++q) {
      const auto& p = polygon->mesh().vertices[q * 4 + 1].position;
      outer.push_back(Vector2{p.x, p.y});
    }
    return outer;
  }
  Engine engine;
  AttrPolygon* polygon = nullptr;
};

void ExpectNear(const std::vector<Vector2>& got, const std::vector<Vector2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
    EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
  }
}

// A 100-wide hexagon about its pivot, from the left corner clockwise on screen.
const std::vector<Vector2> kHexagon = {{-50, 0}, {-25, 43.3013f}, {25, 43.3013f}, {50, 0},
                                       {25, -43.3013f}, {-25, -43.3013f}, {-50, 0}};

TEST_F(AttrPolygonTest, TheFilledHexagonStartsWithADegenerateQuad) {
  EXPECT_EQ(polygon->size, 100.0f);
  ExpectNear(Corners(), kHexagon);
  const auto& v = polygon->mesh().vertices;
  ASSERT_EQ(v.size(), 28u);
  // Quad 0: previous outer, inner and previous inner all at the centre.
  for (int i : {0, 2, 3}) EXPECT_EQ(v[i].position, (platform::engine::Vector3{0, 0, 0}));
  // The single-precision angle of 720 degrees is not quite a whole turn.
  EXPECT_EQ(v[1].position.x, -50.0f);
  EXPECT_NEAR(v[1].position.y, 0.0f, 1e-4);
  EXPECT_EQ(v[5].uv, (Vector2{1, 1}));
  EXPECT_EQ(v[7].uv, (Vector2{0, 0}));
  EXPECT_EQ(polygon->mesh().indices.size(), 42u);
}

TEST_F(AttrPolygonTest, TheOutlineIsABandInsideTheCorners) {
  polygon->fill = false;
  polygon->Rebuild();
  const auto& v = polygon->mesh().vertices;
  // Quad 2: corner 1 to corner 2 outside, the same scaled by (50 - 5) / 50 inside.
  ExpectNear({{v[8].position.x, v[8].position.y}, {v[9].position.x, v[9].position.y},
              {v[10].position.x, v[10].position.y}, {v[11].position.x, v[11].position.y}},
             {kHexagon[1], kHexagon[2], kHexagon[2] * 0.9f, kHexagon[1] * 0.9f});
}

TEST_F(AttrPolygonTest, ACornerPulledInsideTheBandCollapsesToTheCentre) {
  polygon->fill = false;
  polygon->SetVerticesDistances(2, 5);  // 2.5 from the centre, inside the 5 thick band
  polygon->Rebuild();
  const auto& v = polygon->mesh().vertices;
  EXPECT_EQ(v[6].position, (platform::engine::Vector3{0, 0, 0}));
}

TEST_F(AttrPolygonTest, SettingADistanceRedrawsEvenWhenOutOfRange) {
  struct Case {
    int index, percent;
    float second;
  };
  for (const Case& c : {Case{2, 50, 0.5f}, Case{7, 50, 1.0f}, Case{2, 101, 1.0f}, Case{0, 50, 1.0f}}) {
    SCOPED_TRACE(c.index * 1000 + c.percent);
    polygon->DrawPolygon(6);
    polygon->Rebuild();
    polygon->SetVerticesDistances(c.index, c.percent);
    EXPECT_TRUE(polygon->isDirty());
    auto want = kHexagon;
    want[1] = want[1] * c.second;
    ExpectNear(Corners(), want);
  }
}

TEST_F(AttrPolygonTest, DrawingWaitsForTheNextRebuild) {
  polygon->Rebuild();
  polygon->DrawPolygon(5);
  EXPECT_FALSE(polygon->isDirty());
  EXPECT_EQ(polygon->mesh().vertices.size(), 28u);
  polygon->Rebuild();
  EXPECT_EQ(polygon->mesh().vertices.size(), 24u);
}

TEST_F(AttrPolygonTest, AWrongLengthOfDistancesBecomesAllOnes) {
  polygon->VerticesDistances = {0.5f, 0.5f};
  ExpectNear(Corners(), kHexagon);
}

TEST_F(AttrPolygonTest, SideCountsBelowThreeBuildLittleOrNothing) {
  struct Case {
    int sides;
    std::size_t quads;
  };
  for (const Case& c : {Case{0, 0}, Case{-3, 0}, Case{1, 2}, Case{2, 3}}) {
    SCOPED_TRACE(c.sides);
    polygon->DrawPolygon(c.sides);
    EXPECT_EQ(polygon->VerticesDistances.size(), static_cast<std::size_t>(std::max(c.sides + 1, 0)));
    polygon->Rebuild();
    EXPECT_EQ(polygon->mesh().vertices.size(), c.quads * 4);
  }
  polygon->DrawPolygon(2);
  ExpectNear(Corners(), {{-50, 0}, {50, 0}, {-50, 0}});
}

}  // namespace
}  // namespace ui
