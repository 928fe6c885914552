// Fuzz target of the debug drawers' record walkers: the input lays out list
// records in one buffer (a polygon count, then each polygon's vertex count as
// a signed byte, the rest the floats, cycled), with every address pointing
// inside that buffer, and every drawer walks them without a crash. Built as
// the libFuzzer target with clang, and run over the seed corpus by the
// regression driver with any compiler.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Engine.h"
#include "presentation/debug/NavMeshDrawer.h"

namespace {

void Put(std::vector<std::uint8_t>& out, size_t at, const void* value, size_t size) {
  std::memcpy(out.data() + at, value, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace platform::engine;
  if (size < 2) return 0;
  LogCapture quiet;
  Engine engine(std::make_unique<VirtualClock>());
  const size_t polys = data[0] % 16;
  if (size < 1 + polys) return 0;
  std::vector<std::int32_t> counts;
  size_t floatsNeeded = 0;
  for (size_t i = 0; i < polys; ++i) {
    counts.push_back(static_cast<std::int8_t>(data[1 + i]));
    if (counts.back() > 0) floatsNeeded += static_cast<size_t>(counts.back()) * 3;
  }
  const std::uint8_t* floatBytes = data + 1 + polys;
  const size_t floatBytesSize = size - 1 - polys;
  // One buffer: the floats, then the 16-byte box entries, then the header.
  const size_t floatsAt = 0;
  const size_t entriesAt = floatsNeeded * 4;
  const size_t headerAt = entriesAt + polys * 16;
  std::vector<std::uint8_t> buffer(headerAt + 12, 0);
  for (size_t i = 0; i < floatsNeeded * 4; ++i)
    buffer[floatsAt + i] = floatBytesSize ? floatBytes[i % floatBytesSize] : 0;
  size_t next = 0;
  for (size_t i = 0; i < polys; ++i) {
    const std::uint64_t address = counts[i] > 0 ? reinterpret_cast<std::uintptr_t>(buffer.data() + next * 4) : 0;
    if (counts[i] > 0) next += static_cast<size_t>(counts[i]) * 3;
    Put(buffer, entriesAt + i * 16, &address, 8);
    Put(buffer, entriesAt + i * 16 + 8, &counts[i], 4);
  }
  const std::uint64_t entries = reinterpret_cast<std::uintptr_t>(buffer.data() + entriesAt);
  const auto count = static_cast<std::int32_t>(polys);
  Put(buffer, headerAt, &entries, 8);
  Put(buffer, headerAt + 8, &count, 4);
  const void* header = buffer.data() + headerAt;
  // The polygon records are 12 bytes apart: the same entries, packed.
  std::vector<std::uint8_t> packed(polys * 12 + 12, 0);
  for (size_t i = 0; i < polys; ++i) std::memcpy(packed.data() + i * 12, buffer.data() + entriesAt + i * 16, 12);
  const std::uint64_t packedEntries = reinterpret_cast<std::uintptr_t>(packed.data());
  std::memcpy(packed.data() + polys * 12, &packedEntries, 8);
  std::memcpy(packed.data() + polys * 12 + 8, &count, 4);
  const void* packedHeader = packed.data() + polys * 12;

  view::BoxDrawer::DrawBoxes(header, 1.0f);
  view::NavMeshDrawer::DrawNavByLine(packedHeader, 1.0f, 10.0f);
  view::NavMeshDrawer::DrawNavObstacleByLine(packedHeader, 1.0f, 10.0f, data[0] & 0x80);
  view::NavMeshDrawer::DrawNavByMesh(packedHeader, 10.0f);
  view::NavMeshDrawer::DrawNavPaths(packedHeader, 1.0f);
  view::NavMeshDrawer::DrawNavCells(packedHeader, 1.0f);
  view::NavMeshDrawer::DrawNavByLine(nullptr, 0.0f, 0.0f);
  view::NavMeshDrawer::DrawNavByMesh(nullptr, 0.0f);
  engine.RunFrame(0.02f);
  DebugLines::Clear();
  return 0;
}
