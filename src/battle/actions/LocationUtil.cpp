/*
 * Picks a centre for a set of points in two ways, both built on squared distances. With a radius,
 * the candidates are the input positions and the midpoints of all pairs, and the one covering the
 * most points wins, so a better circle centred elsewhere is not found. Without one, it averages
 * the positions, each weighted by the inverse of its GetScore, so central points pull harder. Both
 * refill the shared scratch lists before reading them.
 */
#include "battle/actions/LocationUtil.h"

#include <algorithm>

#include "battle/actions/AgentUtil.h"
#include "framework/math/FloatUtil.h"

namespace GameLogic {

using platform::engine::Vector2;

namespace {

// Coincident points count as covered whatever the radius, and a point exactly on the edge is
// inside.
bool Covers(Vector2 centre, Vector2 p, float radiusSq) {
  return (p.x == centre.x && p.y == centre.y) || AgentUtil::DistanceSq(p, centre) <= radiusSq;
}

}  // namespace

bool LocationUtil::Comparer::operator()(const PositionScore& x, const PositionScore& y) const {
  // Compared, not subtracted: a difference of two truncations can overflow.
  return fw::FloatUtil::TruncateToInt(x.score) < fw::FloatUtil::TruncateToInt(y.score);
}

Vector2 LocationUtil::GetMaxOverlapLocation(float radius, const std::vector<Vector2>& positions) {
  const std::size_t n = positions.size();
  if (n == 0) return Vector2();
  if (n == 1) return positions[0];
  const float radiusSq = radius * radius;
  // The work grows with the cube of n: 100 positions give 4950 midpoints, each tested against all
  // 100.
  checkpositions.clear();
  counts.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j) {
      checkpositions.push_back((positions[i] + positions[j]) * 0.5f);
      if (Covers(positions[i], positions[j], radiusSq)) {
        ++counts[i];
        ++counts[j];
      }
    }
  }
  std::int32_t best = 0;
  std::size_t index = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (counts[i] > best) {
      index = i;
      best = counts[i];
    }
  }
  const Vector2* chosen = nullptr;
  for (const Vector2& m : checkpositions) {
    std::int32_t c = 0;
    for (const Vector2& p : positions) c += Covers(m, p, radiusSq) ? 1 : 0;
    // Strictly more: a midpoint beats the best input position only by covering more.
    if (c > best) {
      // The pointer stays valid because checkpositions does not change during this loop; the
      // caller gets a copy.
      chosen = &m;
      best = c;
    }
  }
  return chosen ? *chosen : positions[index];
}

Vector2 LocationUtil::GetMaxOverlapLocation(const std::vector<Vector2>& positions) {
  const std::size_t n = positions.size();
  if (n == 0) return Vector2();
  if (n == 1) return positions[0] + Vector2(1.0f, 0.0f);
  if (n == 2) return (positions[0] + positions[1]) * 0.5f;
  positionScores.clear();
  weights.clear();
  float total = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    const float s = GetScore(positions, static_cast<std::int32_t>(i));
    const PositionScore entry{positions[i], static_cast<float>(fw::FloatUtil::TruncateToInt(s))};
    const auto at = std::lower_bound(positionScores.begin(), positionScores.end(), entry, Comparer());
    // A set: the first point of a truncated score stays.
    if (at == positionScores.end() || Comparer()(entry, *at)) positionScores.insert(at, entry);
    total += s;
  }
  // A score of 0 (the first point with all others on it) has an unbounded
  // weight: the centre is that point, where dividing would give NaN.
  for (const PositionScore& element : positionScores) {
    if (element.score == 0.0f) return element.position;
  }
  float sum = 0.0f;
  for (const PositionScore& element : positionScores) {
    // Points at x = 0, 1 and 3 on a line score 10000, 5001 and 13002. The weights are about 2.80,
    // 5.60 and 2.15, which puts the centre near x = 1.14, where the plain mean is 1.33.
    const float w = total / element.score;
    weights.push_back(w);
    sum += w;
  }
  Vector2 centre;
  for (std::size_t k = 0; k < positionScores.size(); ++k) {
    const Vector2 p = positionScores[k].position;
    const float w = weights[k];
    centre += Vector2(p.x * w / sum, p.y * w / sum);
  }
  return centre;
}

float LocationUtil::GetScore(const std::vector<Vector2>& positions, std::int32_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= positions.size()) return 0.0f;
  const Vector2 at = positions[static_cast<std::size_t>(index)];
  float sum = 0.0f;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    if (i != static_cast<std::size_t>(index)) sum += AgentUtil::DistanceSq(at, positions[i]);
  }
  // The index keeps equally spread points apart: the corners of a unit square score 4000 to 4003,
  // where equal scores would leave only the first in the list.
  return sum * 1000.0f + static_cast<float>(index);
}

}  // namespace GameLogic
