// The time of impact of two moving shape children by conservative advancement:
// a separation function along the closest features and a root finder. Used
// only by the dynamics' continuous pass. Pure function over caller records.
#pragma once

#include "physics/Distance.h"
#include "physics/Transform.h"

namespace physics {

struct TOIInput {
  Sweep sweepA, sweepB;
  DistanceProxy proxyA, proxyB;
  float tMax = 0.0f;
};

enum class TOIOutputState { Failed = 0, Touching = 1, Separated = 2, Overlapped = 3, Unknown = 4 };

struct TOIOutput {
  TOIOutputState state = TOIOutputState::Unknown;
  float t = 0.0f;
};

enum class SeparationFunctionType { Points = 0, FaceA = 1, FaceB = 2 };

struct SeparationFunction {
  const DistanceProxy* m_proxyA = nullptr;
  const DistanceProxy* m_proxyB = nullptr;
  Sweep m_sweepA, m_sweepB;
  SeparationFunctionType m_type = SeparationFunctionType::Points;
  Vector2 m_axis;
  Vector2 m_localPoint;

  float Initialize(const SimplexCache& cache, const DistanceProxy& proxyA, const Sweep& sweepA,
                   const DistanceProxy& proxyB, const Sweep& sweepB, float t1);
  float FindMinSeparation(int& indexA, int& indexB, float t) const;
  float Evaluate(int indexA, int indexB, float t) const;

 private:
  // Sets the axis to the normal of the face proxy's edge i1-i2 that points
  // towards the other proxy's vertex, and returns the distance along it.
  float InitializeFace(const DistanceProxy& faceProxy, const Transform& xfFace, int i1, int i2,
                       const DistanceProxy& otherProxy, const Transform& xfOther, int iOther);
  // The distance of the other proxy's vertex from the face kept in the axis
  // and the local point, at the given transforms.
  float FaceSeparation(const Transform& xfFace, const Transform& xfOther, const DistanceProxy& otherProxy,
                       int iOther) const;
};

struct TOI {
  static void TimeOfImpact(TOIOutput& output, const TOIInput& input);
};

}  // namespace physics
