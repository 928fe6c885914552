/*
 * Keeps a process-wide list of timed lines, stamping each with its expiry when added and pruning
 * the list on each read.
 */
#include "platform/engine/DebugLines.h"

#include "platform/engine/Time.h"

namespace platform::engine {
namespace {

std::vector<DebugLines::Line>& Recorded() {
  static std::vector<DebugLines::Line> lines;
  return lines;
}

}  // namespace

void DebugLines::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
  Recorded().push_back({start, end, color, Time::time() + (duration > 0.0f ? duration : 0.0f), depthTest});
}

const std::vector<DebugLines::Line>& DebugLines::Lines() {
  auto& lines = Recorded();
  const float now = Time::time();
  // Strictly less: a line drawn at 2.0 for 0.5 seconds survives a read at 2.5.
  std::erase_if(lines, [now](const Line& line) { return line.until < now; });
  return lines;
}

void DebugLines::Clear() { Recorded().clear(); }

}  // namespace platform::engine
