/*
 * Records the calls a world makes on its debug drawer as lines of text and compares them with a
 * fixed list. The flags set on the drawer choose the passes, so the test adds them, draws once and
 * then checks that clearing removes only the named bits.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics/WorldTestSupport.h"
#include "framework/text/Format.h"

namespace physics {
namespace {

class RecordingDraw : public DebugDraw {
 public:
  std::vector<std::string> calls;
  void DrawTransform(const Transform& xf) override { calls.push_back(fw::Format("transform {0} {1}", xf.p.x, xf.p.y)); }
  void DrawPoint(Vector2 p, float size, const Color&) override {
    calls.push_back(fw::Format("point {0} {1} {2}", p.x, p.y, size));
  }
  // The vertices are left out of the text, so the test pins the number of corners and the colour
  // but not the positions.
  void DrawPolygon(const Vec2*, int count, const Color& c) override {
    calls.push_back(fw::Format("polygon {0} {1} {2} {3}", count, c.R, c.G, c.B));
  }
  void DrawSolidPolygon(const Vec2*, int count, const Color& c) override {
    calls.push_back(fw::Format("solid polygon {0} {1} {2} {3}", count, c.R, c.G, c.B));
  }
  void DrawCircle(Vec2, float, const Color&) override { calls.push_back("circle"); }
  void DrawSolidCircle(Vec2 center, float radius, Vec2 axis, const Color& c) override {
    calls.push_back(fw::Format("solid circle {0} {1} r {2} axis {3} {4} colour {5} {6} {7}", center.X, center.Y,
                               radius, axis.X, axis.Y, c.R, c.G, c.B));
  }
  void DrawSegment(Vec2 p1, Vec2 p2, const Color&) override {
    calls.push_back(fw::Format("segment {0} {1} {2} {3}", p1.X, p1.Y, p2.X, p2.Y));
  }
};

TEST(DebugDrawTest, FlagsSelectThePasses) {
  World world(Vector2(0, 0));
  testing::AddCircle(world, "k", {1, 2}, 0.5f);
  testing::AddBox(world, "s", {5, 0}, 1.0f, 1.0f, BodyType::Static);
  RecordingDraw draw;
  world.SetDebugDraw(&draw);
  world.DrawDebugDataStub();
  EXPECT_TRUE(draw.calls.empty()) << "no flag, no pass";

  draw.AppendFlags(DrawFlags::Shape);
  draw.AppendFlags(DrawFlags::Aabb);
  draw.AppendFlags(DrawFlags::CenterOfMass);
  world.DrawDebugData();
  // The passes follow one another: shapes, bounding boxes, then body transforms. Within the shape
  // and transform passes the box at x = 5 comes before the circle although it was created later.
  // Each of the two fixtures gives one four-cornered box, and the axis 1 0 is that of an unrotated
  // circle.
  const std::vector<std::string> expected = {
      "solid polygon 4 0.5 0.9 0.5",
      "solid circle 1 2 r 0.5 axis 1 0 colour 0.5 0.5 0.9",
      "polygon 4 0.9 0.3 0.9",
      "polygon 4 0.9 0.3 0.9",
      "transform 5 0",
      "transform 1 2",
  };
  EXPECT_EQ(draw.calls, expected);
  draw.ClearFlags(DrawFlags::Aabb);
  draw.ClearFlags(DrawFlags::CenterOfMass);
  EXPECT_EQ(draw.Flags(), static_cast<std::uint32_t>(DrawFlags::Shape));
}

}  // namespace
}  // namespace physics
