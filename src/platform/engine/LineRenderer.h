// A renderer of a polyline through its points, as the aiming arc uses one.
// Nothing is drawn; the points and the enabled flag are what tests and the
// scene dump read. A component on its object; main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Renderer.h"

namespace platform::engine {

class LineRenderer : public Renderer {
 public:
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  bool useWorldSpace = true;

  int positionCount() const { return static_cast<int>(positions_.size()); }
  void SetPositionCount(int count) { positions_.resize(count < 0 ? 0 : static_cast<size_t>(count)); }
  // Takes as many points as there are, resizing to them.
  void SetPositions(const Vector3* points, int count) {
    positions_.assign(points, points + (count < 0 ? 0 : count));
  }
  // An index outside the points changes nothing.
  void SetPosition(int index, Vector3 point) {
    if (index >= 0 && index < positionCount()) positions_[static_cast<size_t>(index)] = point;
  }
  Vector3 GetPosition(int index) const {
    return index >= 0 && index < positionCount() ? positions_[static_cast<size_t>(index)] : Vector3();
  }

  std::string TypeName() const override { return "LineRenderer"; }
  std::string ReportState() const override {
    return Renderer::ReportState() + " points=" + std::to_string(positions_.size());
  }

 private:
  std::vector<Vector3> positions_;
};

}  // namespace platform::engine
