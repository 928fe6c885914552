/*
 * Feeds hand-built native records to the navigation drawers and counts the debug lines or mesh
 * vertices that come out. Records packs floats, entries and headers into one buffer, built from
 * the inside out because an entry needs the address of its floats and a header that of its
 * entries. The drawers put their lines into the static DebugLines, where the tests read them back.
 * NavMeshDrawer also remembers the last mesh for later redraws, so the fixture clears both.
 */
#include "presentation/debug/NavMeshDrawer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/SceneDump.h"

namespace view::test {
namespace {

using platform::engine::DebugLines;
using platform::engine::Vector3;

// Native records laid out in one buffer, as native code hands them over:
// list headers (address, count at byte 8) over entries of a fixed stride.
class Records {
 public:
  // Floats first, so that entries can point at them.
  std::uint64_t Floats(const std::vector<float>& values) {
    // Returns an address rather than an offset, which can go straight into an entry.
    const size_t at = Append(values.data(), values.size() * sizeof(float));
    return Where(at);
  }
  // Entries of `stride` bytes: (address, count[, layer]).
  std::uint64_t Entries(const std::vector<std::vector<std::int64_t>>& entries, int stride) {
    const size_t at = bytes_.size();
    for (const auto& e : entries) {
      // The entry starts as zeros, so an omitted layer reads as 0. The stride must be at least 12
      // bytes, or 16 when a layer is given, as the copies below write up to there.
      std::vector<std::uint8_t> entry(static_cast<size_t>(stride), 0);
      const std::uint64_t address = static_cast<std::uint64_t>(e[0]);
      const auto count = static_cast<std::int32_t>(e[1]);
      std::memcpy(entry.data(), &address, 8);
      // The layout is the address in bytes 0 to 7, the count in 8 to 11 and the layer in 12 to 15;
      // the rest of the stride is padding.
      std::memcpy(entry.data() + 8, &count, 4);
      if (e.size() > 2) {
        const auto layer = static_cast<std::int32_t>(e[2]);
        std::memcpy(entry.data() + 12, &layer, 4);
      }
      Append(entry.data(), entry.size());
    }
    return Where(at);
  }
  // The count is passed separately from the entries, so a test can claim a negative number without
  // building a broken list.
  const void* Header(std::uint64_t entries, std::int32_t count) {
    const size_t at = bytes_.size();
    // Twelve plain bytes filled by memcpy: a struct of a 64-bit address and a 32-bit count would
    // normally be padded to 16.
    std::uint8_t header[12];
    std::memcpy(header, &entries, 8);
    std::memcpy(header + 8, &count, 4);
    Append(header, sizeof header);
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(Where(at)));
  }
  // Offsets are fixed by now: addresses into the buffer stay valid.
  Records() { bytes_.reserve(1 << 16); }

 private:
  size_t Append(const void* data, size_t size) {
    const size_t at = bytes_.size();
    const auto* p = static_cast<const std::uint8_t*>(data);
    // One test's records together must stay within the 65536 bytes reserved in the constructor.
    // Beyond that the vector would move its storage, and the addresses already written into
    // entries and headers would dangle.
    bytes_.insert(bytes_.end(), p, p + size);
    return at;
  }
  std::uint64_t Where(size_t offset) const {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(bytes_.data() + offset));
  }
  std::vector<std::uint8_t> bytes_;
};

class DrawerTest : public ::testing::Test {
 protected:
  DrawerTest() : engine(std::make_unique<platform::engine::VirtualClock>()) { DebugLines::Clear(); }
  ~DrawerTest() override {
    DebugLines::Clear();
    // A null list makes the drawer forget the mesh it remembered. That mesh lies in the records'
    // buffer, which is still alive in this destructor's body but goes right after it, so a later
    // redraw would read freed memory.
    NavMeshDrawer::DrawNavByLine(nullptr, 0, 0);
  }
  platform::engine::Engine engine;
  Records records;
};

TEST_F(DrawerTest, BoxOutlinesAreOpenAndColouredByLayer) {
  const auto cyan = records.Floats({0, 0, 1, 0, 1, 1});
  const auto lone = records.Floats({5, 5});
  const auto red = records.Floats({0, 0, 2, 0});
  // Five entries, of which two draw: three points give two edges and the red pair gives one. The
  // lone point, the null address and the count of -3 give none.
  const auto list = records.Entries({{static_cast<std::int64_t>(cyan), 3, 128}, {static_cast<std::int64_t>(lone), 1, 0},
                                     {0, 4, 0}, {static_cast<std::int64_t>(red), 2, 1}, {static_cast<std::int64_t>(red), -3, 1}},
                                    BoxDrawer::kBoxVertsSize);
  BoxDrawer::DrawBoxes(records.Header(list, 5), 2.0f);
  const auto& lines = DebugLines::Lines();
  // An outline is left open: three points would give three lines if the last were joined back to
  // the first.
  ASSERT_EQ(lines.size(), 3u) << "two cyan edges, none for a lone point, a null list or a negative count, one red";
  // Layer 128 shows as cyan, seen here in the green channel, and layer 1 as red.
  EXPECT_EQ(lines[0].color.g, 1.0f);
  EXPECT_EQ(lines[2].color.r, 1.0f);
  EXPECT_EQ(lines[0].start.y, 0.01f);
  EXPECT_FALSE(lines[0].depthTest);
  // A negative count in the header itself must be treated as an empty list, so the total stays at
  // 3.
  BoxDrawer::DrawBoxes(records.Header(list, -1), 2.0f);
  EXPECT_EQ(DebugLines::Lines().size(), 3u);
  EXPECT_NE(platform::engine::SceneDump::Text().find("DebugLines 3\n  (0.0000,0.0100,0.0000) -> (1.0000,0.0100,0.0000)"),
            std::string::npos);
}

TEST_F(DrawerTest, PolygonEdgesFanTheirFillToTheFirstVertex) {
  // A square of side 2: the two edges away from vertex 0 get max(2, 2) + 1 fill lines each.
  const auto square = records.Floats({0, 0, 0, 2, 0, 0, 2, 0, 2, 0, 0, 2});
  const auto list = records.Entries({{static_cast<std::int64_t>(square), 4}}, NavMeshDrawer::kNavPolyVertsSize);
  NavMeshDrawer::DrawNavByLine(records.Header(list, 1), 5.0f, 1.0f);
  // Four outline edges plus three fill lines for each of the edges 1-2 and 2-3. Edges 0-1 and 3-0
  // already touch vertex 0, so they have nothing to fan.
  EXPECT_EQ(DebugLines::Lines().size(), 4u + 3u + 3u);
  EXPECT_FLOAT_EQ(DebugLines::Lines()[0].start.y, 0.005f);
  // The list is kept after drawing, since the later redraw works from it.
  EXPECT_NE(NavMeshDrawer::sceneNavMesh(), nullptr);
  // Coupled obstacles: pairs of vertices, no closing edge, no fill.
  DebugLines::Clear();
  NavMeshDrawer::DrawNavObstacleByLine(records.Header(list, 1), 5.0f, 1.0f, true);
  // Taken as pairs, the square's four vertices give only 0-1 and 2-3.
  EXPECT_EQ(DebugLines::Lines().size(), 2u);
}

TEST_F(DrawerTest, AnEdgeTooHighOrTooLongIsSparedItsFill) {
  // Just below the largest float, about 3.4e38. Its square overflows to infinity, so a length
  // taken from squares is not finite and no usable number of fill lines can come from it.
  const float huge = 3e38f;
  const auto polygon = records.Floats({0, 0, 0, huge, 0, 0, huge, 0, huge, 0, 5, 1});
  const auto list = records.Entries({{static_cast<std::int64_t>(polygon), 4}}, NavMeshDrawer::kNavPolyVertsSize);
  NavMeshDrawer::DrawNavByLine(records.Header(list, 1), 5.0f, 1.0f);
  // Edges 0-1 and 1-2 are drawn (no fill: the length is past the cap or not
  // finite); 2-3 and 3-0 touch the high vertex.
  EXPECT_EQ(DebugLines::Lines().size(), 2u);
}

TEST_F(DrawerTest, TheLinesAreRedrawnOnceTheirTimeHasPassed) {
  const auto triangle = records.Floats({0, 0, 0, 1, 0, 0, 0, 0, 1});
  const auto list = records.Entries({{static_cast<std::int64_t>(triangle), 3}}, NavMeshDrawer::kNavPolyVertsSize);
  // The second argument is how long the lines last, here half a second, and the third is the
  // height limit.
  NavMeshDrawer::DrawNavObstacleByLine(records.Header(list, 1), 0.5f, 1.0f, false);
  const size_t drawn = DebugLines::Lines().size();
  NavMeshDrawer::OnSceneGUI();
  EXPECT_EQ(DebugLines::Lines().size(), drawn) << "not yet";
  // Seven frames of 0.1 make 0.7 seconds, past the half second, so the old lines have expired and
  // the redraw brings the total back to the same number instead of doubling it.
  for (int i = 0; i < 7; ++i) engine.RunFrame(0.1f);
  NavMeshDrawer::OnSceneGUI();
  EXPECT_EQ(DebugLines::Lines().size(), drawn) << "the first lines expired as the new ones came";
  // With the remembered list dropped, the lines still showing are left to run out, and the call
  // after them has nothing to redraw.
  NavMeshDrawer::DrawNavByLine(nullptr, 0, 0);
  EXPECT_EQ(NavMeshDrawer::lastDrawTime(), 0.0f);
  for (int i = 0; i < 7; ++i) engine.RunFrame(0.1f);
  NavMeshDrawer::OnSceneGUI();
  EXPECT_TRUE(DebugLines::Lines().empty());
}

TEST_F(DrawerTest, TheMeshFansEachLowPolygon) {
  const auto pentagon = records.Floats({0, 0, 0, 1, 0, 0, 2, 0, 1, 1, 0, 2, 0, 0, 1});
  const auto high = records.Floats({0, 0, 0, 1, 9, 0, 0, 0, 1});
  const auto pair = records.Floats({0, 0, 0, 1, 0, 0});
  const auto list = records.Entries({{static_cast<std::int64_t>(pentagon), 5}, {static_cast<std::int64_t>(high), 3},
                                     {static_cast<std::int64_t>(pair), 2}},
                                    NavMeshDrawer::kNavPolyVertsSize);
  // The capture has to be in place before the drawing, which logs the message looked for below.
  platform::engine::LogCapture log;
  NavMeshDrawer::DrawNavByMesh(records.Header(list, 3), 1.0f);
  auto* node = platform::engine::GameObject::Find(NavMeshDrawer::DRAW_POLY_NODE_NAME);
  ASSERT_NE(node, nullptr);
  const auto& mesh = *node->GetComponent<platform::engine::MeshFilter>()->mesh;
  // Five vertices from the pentagon and two from the pair. The high triangle has a vertex at y =
  // 9, above the limit of 1, and is dropped whole.
  EXPECT_EQ(mesh.vertices().size(), 7u) << "the pentagon and the pair; the high triangle is left out";
  // The pentagon becomes three triangles that all share vertex 0: 0-1-2, 2-3-0 and 3-4-0. The pair
  // adds its vertices but no triangle, and is reported in the log instead.
  EXPECT_EQ(mesh.triangles(), (std::vector<std::int32_t>{0, 1, 2, 2, 3, 0, 3, 4, 0}));
  EXPECT_FLOAT_EQ(mesh.vertices()[0].y, 0.1f);
  bool strange = false;
  for (const auto& e : log.Entries()) strange |= e.message == "draw navmesh vert count is strange 2";
  EXPECT_TRUE(strange);
  NavMeshDrawer::DrawNavByMesh(nullptr, 1.0f);
  // A frame runs before the lookup, so that the node's removal has taken effect.
  engine.RunFrame(0.1f);
  EXPECT_EQ(platform::engine::GameObject::Find(NavMeshDrawer::DRAW_POLY_NODE_NAME), nullptr);
}

TEST_F(DrawerTest, PathsJoinPairsAndALeftoverPoint) {
  const auto path = records.Floats({0, 0, 1, 0, 2, 0, 3, 0, 4, 0});  // five points
  const auto cell = records.Floats({0, 0});
  // The count for a path is in floats, not points: ten floats are five points.
  const auto paths = records.Entries({{static_cast<std::int64_t>(path), 10}}, NavMeshDrawer::kNavPolyVertsSize);
  NavMeshDrawer::DrawNavPaths(records.Header(paths, 1), 1.0f);
  // Points 0-1 and 2-3 are joined as pairs; the fifth has no partner and is tied to the one before
  // it, which gives the line from 3 to 4 checked next.
  ASSERT_EQ(DebugLines::Lines().size(), 3u);
  EXPECT_EQ(DebugLines::Lines()[2].start, Vector3(3, 0.15f, 0));
  EXPECT_EQ(DebugLines::Lines()[2].end, Vector3(4, 0.15f, 0));
  DebugLines::Clear();
  const auto cells = records.Entries({{static_cast<std::int64_t>(cell), 1}}, NavMeshDrawer::kNavPolyVertsSize);
  NavMeshDrawer::DrawNavCells(records.Header(cells, 1), 1.0f);
  // A single point is enough for a cell: it is drawn with four lines.
  EXPECT_EQ(DebugLines::Lines().size(), 4u);
}

}  // namespace
}  // namespace view::test
