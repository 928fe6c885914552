// Debug drawing of shape and navigation data that native code hands over as
// addresses of plain records: outlines, navigation polygons (by line, with
// fill lines, or as a mesh), paths and cells. Lines go to the engine's
// recorded debug lines; nothing here is drawn for play. The records are
// trusted to be what their addresses say; within them, counts and addresses
// are checked (negative counts draw nothing, null vertex lists are skipped).
// Main thread only.
#pragma once

#include <cstdint>

#include "platform/engine/EngineMath.h"

namespace view {

// Reads of the native records, at their fixed layouts: addresses 8 bytes,
// counts signed 32-bit, floats 32-bit, unaligned reads through memcpy.
struct NativeRecords {
  // A list header: the address at byte 0, the count at byte 8.
  static const std::uint8_t* Address(const void* record);
  static std::int32_t Count(const void* record, int offset = 8);
  static float Float(const std::uint8_t* at, int index);
};

class BoxDrawer {
 public:
  static constexpr int kBoxVertsSize = 16;
  static constexpr std::int32_t kCyanLayer = 128;

  static void DrawBoxes(const void* data, float time);
  static void DrawBoxOrth(platform::engine::Vector3 pos, const platform::engine::Bounds& bound, platform::engine::Color c);
  static void DrawBoxOrth(platform::engine::Vector3 bmin, platform::engine::Vector3 bmax, platform::engine::Color c);
};

class NavMeshDrawer {
 public:
  static constexpr float DRAW_FILL_DENSITY = 0.8f;
  static constexpr const char* DRAW_POLY_NODE_NAME = "__navmesh_draw__";
  static constexpr int kNavPolyVertsSize = 12;
  // Past this many fill lines an edge gets none: a huge edge would stall the editor.
  static constexpr std::int64_t kMaxFillLines = 1 << 20;

  static void DrawNavByLine(const void* ptr, float time, float maxHeight);
  static void DrawNavObstacleByLine(const void* ptr, float time, float maxHeight, bool coupled);
  static void DrawNavByMesh(const void* ptr, float maxHeight);
  static void DrawNavPaths(const void* paths, float time);
  static void DrawNavCells(const void* paths, float time);
  static void OnSceneGUI();

  static const void* sceneNavMesh() { return m_sceneNavMesh; }
  static float lastDrawTime() { return m_lastDrawTime; }

 private:
  static void RedrawByLine();
  static void Edge(platform::engine::Vector3 a, platform::engine::Vector3 b, platform::engine::Vector3 origin);

  static inline const void* m_sceneNavMesh = nullptr;
  static inline float m_drawTime = 0.0f;
  static inline float m_drawMaxHeight = 0.0f;
  static inline float m_lastDrawTime = 0.0f;
  static inline float m_lineExtraHeight = 0.0f;
  static inline bool m_lineFilling = false;
  static inline bool m_coupled = false;
  static inline platform::engine::Color m_lineColor{0, 0, 1, 1};
  static inline platform::engine::Color m_lineFillColor{0, 1, 0, 1};
};

}  // namespace view
