/*
 * Finds the first time in [0, tMax] at which two sweeping proxies come within a small target gap.
 * Each outer iteration measures the distance at t1 and builds a separation function from the
 * closest features in the simplex cache. The inner loop then pulls t2 back from tMax until no
 * vertex is deeper than the target along that axis, and t2 becomes the next t1. The search ends
 * with a state and a time, and iteration caps bound all the loops.
 */
#include "physics/TimeOfImpact.h"

#include "physics/Math.h"
#include "physics/Settings.h"

namespace physics {
namespace {

// The threshold is the smallest positive denormal, so only a zero length falls below it, and the
// zero vector comes back as it is instead of being divided by zero.
Vector2 Normalized(Vector2 v) {
  const float length = v.Length();
  return length < Settings::FltEpsilon ? v : v * (1.0f / length);
}

}  // namespace

// Picks the axis from the features the distance query left in the cache: one entry means vertex
// against vertex, a repeated A index means a vertex of A against an edge of B, and otherwise the
// edge is A's. The proxies are kept by pointer and must outlive this object, while the sweeps are
// copied.
float SeparationFunction::Initialize(const SimplexCache& cache, const DistanceProxy& proxyA, const Sweep& sweepA,
                                     const DistanceProxy& proxyB, const Sweep& sweepB, float t1) {
  m_proxyA = &proxyA;
  m_proxyB = &proxyB;
  m_sweepA = sweepA;
  m_sweepB = sweepB;
  Transform xfA, xfB;
  m_sweepA.GetTransform(xfA, t1);
  m_sweepB.GetTransform(xfB, t1);

  if (cache.count == 1) {
    m_type = SeparationFunctionType::Points;
    const Vector2 pointA = Math::Mul(xfA, proxyA.GetVertex(cache.indexA[0]));
    const Vector2 pointB = Math::Mul(xfB, proxyB.GetVertex(cache.indexB[0]));
    m_axis = pointB - pointA;
    const float s = m_axis.Length();
    m_axis = Normalized(m_axis);
    return s;
  }
  if (cache.indexA[0] == cache.indexA[1]) {
    m_type = SeparationFunctionType::FaceB;
    return InitializeFace(proxyB, xfB, cache.indexB[0], cache.indexB[1], proxyA, xfA, cache.indexA[0]);
  }
  m_type = SeparationFunctionType::FaceA;
  return InitializeFace(proxyA, xfA, cache.indexA[0], cache.indexA[1], proxyB, xfB, cache.indexB[0]);
}

float SeparationFunction::InitializeFace(const DistanceProxy& faceProxy, const Transform& xfFace, int i1, int i2,
                                         const DistanceProxy& otherProxy, const Transform& xfOther, int iOther) {
  const Vector2 localPoint1 = faceProxy.GetVertex(i1);
  const Vector2 localPoint2 = faceProxy.GetVertex(i2);
  // The axis stays in the face body's local frame, so it turns with that body when evaluated at
  // other times. In the Points case it is a fixed world direction.
  m_axis = Normalized(Vectex::Cross(localPoint2 - localPoint1, 1.0f));
  const Vector2 normal = Math::Mul(xfFace.q, m_axis);
  m_localPoint = 0.5f * (localPoint1 + localPoint2);
  const Vector2 pointFace = Math::Mul(xfFace, m_localPoint);
  const Vector2 pointOther = Math::Mul(xfOther, otherProxy.GetVertex(iOther));
  float s = Dot(pointOther - pointFace, normal);
  // The edge's winding does not fix which side the other proxy is on. If the vertex lies at s =
  // -3, the axis is flipped and 3 is returned.
  if (s < 0.0f) {
    m_axis = -m_axis;
    s = -s;
  }
  return s;
}

float SeparationFunction::FaceSeparation(const Transform& xfFace, const Transform& xfOther,
                                         const DistanceProxy& otherProxy, int iOther) const {
  const Vector2 normal = Math::Mul(xfFace.q, m_axis);
  const Vector2 pointFace = Math::Mul(xfFace, m_localPoint);
  const Vector2 pointOther = Math::Mul(xfOther, otherProxy.GetVertex(iOther));
  return Dot(pointOther - pointFace, normal);
}

// Finds the deepest vertex along the axis at time t and returns its separation, negative once it
// has passed through. A face side gets index -1, since m_localPoint stands for it. Evaluate takes
// these indices to follow the same features at another time.
float SeparationFunction::FindMinSeparation(int& indexA, int& indexB, float t) const {
  Transform xfA, xfB;
  m_sweepA.GetTransform(xfA, t);
  m_sweepB.GetTransform(xfB, t);
  switch (m_type) {
    case SeparationFunctionType::Points: {
      indexA = m_proxyA->GetSupport(Math::MulT(xfA.q, m_axis));
      indexB = m_proxyB->GetSupport(Math::MulT(xfB.q, -m_axis));
      const Vector2 pointA = Math::Mul(xfA, m_proxyA->GetVertex(indexA));
      const Vector2 pointB = Math::Mul(xfB, m_proxyB->GetVertex(indexB));
      return Dot(pointB - pointA, m_axis);
    }
    case SeparationFunctionType::FaceA:
      indexA = -1;
      indexB = m_proxyB->GetSupport(Math::MulT(xfB.q, -Math::Mul(xfA.q, m_axis)));
      return FaceSeparation(xfA, xfB, *m_proxyB, indexB);
    case SeparationFunctionType::FaceB:
      indexB = -1;
      indexA = m_proxyA->GetSupport(Math::MulT(xfA.q, -Math::Mul(xfB.q, m_axis)));
      return FaceSeparation(xfB, xfA, *m_proxyA, indexA);
  }
  indexA = -1;
  indexB = -1;
  return 0.0f;
}

float SeparationFunction::Evaluate(int indexA, int indexB, float t) const {
  Transform xfA, xfB;
  m_sweepA.GetTransform(xfA, t);
  m_sweepB.GetTransform(xfB, t);
  switch (m_type) {
    case SeparationFunctionType::Points: {
      const Vector2 pointA = Math::Mul(xfA, m_proxyA->GetVertex(indexA));
      const Vector2 pointB = Math::Mul(xfB, m_proxyB->GetVertex(indexB));
      return Dot(pointB - pointA, m_axis);
    }
    case SeparationFunctionType::FaceA:
      return FaceSeparation(xfA, xfB, *m_proxyB, indexB);
    case SeparationFunctionType::FaceB:
      return FaceSeparation(xfB, xfA, *m_proxyA, indexA);
  }
  return 0.0f;
}

void TOI::TimeOfImpact(TOIOutput& output, const TOIInput& input) {
  output.state = TOIOutputState::Unknown;
  output.t = input.tMax;
  const DistanceProxy& proxyA = input.proxyA;
  const DistanceProxy& proxyB = input.proxyB;
  Sweep sweepA = input.sweepA;
  Sweep sweepB = input.sweepB;
  // Works on the local copies, so the caller's sweeps keep their angles.
  sweepA.Normalize();
  sweepB.Normalize();

  const float tMax = input.tMax;
  const float totalRadius = proxyA._radius + proxyB._radius;
  // Stops slightly inside the summed radii, so the shapes overlap a little at the reported time.
  // Two radii of 0.5 give 0.985; two of 0.01 give 0.005, which is also the floor.
  const float target = Math::Max(Settings::LinearSlop, totalRadius - 3.0f * Settings::LinearSlop);
  const float tolerance = 0.25f * Settings::LinearSlop;

  float t1 = 0.0f;
  // Lives outside the loop so that each distance query can start from the previous features.
  SimplexCache cache;
  DistanceInput distanceInput;
  distanceInput.proxyA = proxyA;
  distanceInput.proxyB = proxyB;
  // Distances are between the cores without radii, because the target already accounts for them.
  distanceInput.useRadii = false;

  for (int iter = 0; iter < Settings::MaxTOIIterations; ++iter) {
    Transform xfA, xfB;
    sweepA.GetTransform(xfA, t1);
    sweepB.GetTransform(xfB, t1);
    distanceInput.transformA = xfA;
    distanceInput.transformB = xfB;
    DistanceOutput distanceOutput;
    Distance(distanceOutput, cache, distanceInput);

    // Touching or crossing cores give no usable separating axis, so the search ends with time 0,
    // whatever t1 has reached.
    if (distanceOutput.distance <= 0.0f) {
      output = {TOIOutputState::Overlapped, 0.0f};
      return;
    }
    if (distanceOutput.distance < target + tolerance) {
      output = {TOIOutputState::Touching, t1};
      return;
    }

    SeparationFunction fcn;
    fcn.Initialize(cache, proxyA, sweepA, proxyB, sweepB, t1);
    float t2 = tMax;
    for (int pushBackIter = 0; pushBackIter < Settings::MaxPolygonVertices; ++pushBackIter) {
      int indexA = -1;
      int indexB = -1;
      float s2 = fcn.FindMinSeparation(indexA, indexB, t2);
      // Even the deepest vertex is clear of the target at t2, so this axis separates the shapes
      // there and the full tMax is reported.
      if (s2 > target + tolerance) {
        output = {TOIOutputState::Separated, tMax};
        return;
      }
      // The deepest vertex is at the target, so it is fine to advance to t2. The outer loop
      // measures again there, as other features may now be closest.
      if (s2 > target - tolerance) {
        t1 = t2;
        break;
      }
      float s1 = fcn.Evaluate(indexA, indexB, t1);
      // This vertex is already too deep at t1, so there is no bracket for a root and the search
      // gives up.
      if (s1 < target - tolerance) {
        output = {TOIOutputState::Failed, t1};
        return;
      }
      if (s1 <= target + tolerance) {
        output = {TOIOutputState::Touching, t1};
        return;
      }
      // The root is bracketed: separation is above the target at a1 and below it at a2, and each
      // update keeps that. With target 0.005, s1 = 0.105 at 0 and s2 = -0.095 at 1, false position
      // tries 0.5.
      float a1 = t1;
      float a2 = t2;
      for (int rootIterCount = 0; rootIterCount < 50; ++rootIterCount) {
        // Bisection and false position alternate: one guards the other's stalls.
        const float t = (rootIterCount & 1) ? a1 + (target - s1) * (a2 - a1) / (s2 - s1) : 0.5f * (a1 + a2);
        const float s = fcn.Evaluate(indexA, indexB, t);
        if (Math::Abs(s - target) < tolerance) {
          // Only this vertex pair is at the target at the new t2. The next push-back pass looks
          // for another vertex that is deeper there.
          t2 = t;
          break;
        }
        if (s > target) {
          a1 = t;
          s1 = s;
        } else {
          a2 = t;
          s2 = s;
        }
      }
    }
  }
  // The iterations ran out; t1 is the latest time the search had advanced to.
  output = {TOIOutputState::Failed, t1};
}

}  // namespace physics
