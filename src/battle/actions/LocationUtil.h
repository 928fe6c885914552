// Where to centre a circle so that it covers the most of a set of points, and a
// spread-weighted centre of a point set. The class-wide scratch lists are reused
// by every call, so a call allocates nothing once they have grown to the largest
// set seen; a result is a value and nothing is kept between calls. The calls do
// not nest. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/EngineMath.h"

namespace GameLogic {

class LocationUtil {
 public:
  struct PositionScore {
    platform::engine::Vector2 position;
    float score = 0.0f;
  };
  // Orders by the truncated scores; equal truncations are one element.
  struct Comparer {
    bool operator()(const PositionScore& x, const PositionScore& y) const;
  };

  // (0, 0) for no positions, the only one for one.
  static platform::engine::Vector2 GetMaxOverlapLocation(float radius,
                                                         const std::vector<platform::engine::Vector2>& positions);
  static platform::engine::Vector2 GetMaxOverlapLocation(const std::vector<platform::engine::Vector2>& positions);
  // Squared distances to every other position × 1000, plus `index`.
  static float GetScore(const std::vector<platform::engine::Vector2>& positions, std::int32_t index);

 private:
  static inline std::vector<platform::engine::Vector2> checkpositions;
  // Sorted by Comparer, one element per truncated score.
  static inline std::vector<PositionScore> positionScores;
  static inline std::vector<float> weights;
  static inline std::vector<std::int32_t> counts;
};

}  // namespace GameLogic
