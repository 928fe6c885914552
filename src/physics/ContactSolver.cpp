/*
 * Copies an island's contacts into flat constraint arrays, then drives the bodies' velocities and
 * positions toward non-penetration by correcting one contact after another. The constructor
 * captures masses, manifolds and old impulses, and `InitializeVelocityConstraints` must follow,
 * since it derives the normals, arms and effective masses that `WarmStart` and
 * `SolveVelocityConstraints` read. Both work in place on the caller's velocity array, so each
 * contact sees the changes made by those before it. `StoreImpulses` then copies the accumulated
 * impulses back into the manifolds. The position passes use their own constraint array and write
 * the caller's positions, rebuilding world geometry as the bodies move.
 */
#include "physics/ContactSolver.h"

#include "physics/Body.h"
#include "physics/Contact.h"
#include "physics/Fixture.h"
#include "physics/Math.h"

namespace physics {
namespace {

// The block solver is used only while the 2x2 system is well conditioned.
constexpr float kMaxConditionNumber = 1000.0f;

// The solver moves centres of mass, while shapes are placed from the body origin, so the origin is
// recovered by stepping back along the rotated local centre. With c = (5, 0), a = 0 and
// localCenter = (1, 0), the origin is (4, 0).
Transform FrameOf(Vector2 c, float a, Vector2 localCenter) {
  Transform xf;
  xf.q = Matrex::CreateRotation(a);
  xf.p = c - Math::Mul(xf.q, localCenter);
  return xf;
}

// World-space normal, point and separation of one manifold point, worked out afresh from trial
// transforms. The normal ends up pointing from A to B in all three cases, which the signs in
// `SolvePositions` rely on, and a negative separation means overlap.
struct PositionSolverManifold {
  Vector2 normal;
  Vector2 point;
  float separation = 0.0f;

  void Initialize(const ContactPositionConstraint& pc, const Transform& xfA, const Transform& xfB, int index) {
    switch (pc.type) {
      case ManifoldType::Circles: {
        // For circles the local points are the two centres. Centres 1.5 apart with radii of 1 each
        // give a separation of 1.5 - 2 = -0.5.
        const Vector2 pointA = Math::Mul(xfA, pc.localPoint);
        const Vector2 pointB = Math::Mul(xfB, pc.localPoints[0]);
        normal = pointB - pointA;
        const float length = normal.Length();
        // Nearly coincident centres skip the scaling, which avoids dividing by a length close to
        // zero.
        if (length >= Settings::FltEpsilon) normal *= 1.0f / length;
        point = 0.5f * (pointA + pointB);
        separation = Dot(pointB - pointA, normal) - pc.radiusA - pc.radiusB;
        break;
      }
      case ManifoldType::FaceA: {
        // The reference face belongs to A, and `index` picks the point of B measured against it.
        // Both radii are subtracted because the shapes are rounded by them.
        normal = Math::Mul(xfA.q, pc.localNormal);
        const Vector2 planePoint = Math::Mul(xfA, pc.localPoint);
        const Vector2 clipPoint = Math::Mul(xfB, pc.localPoints[index]);
        separation = Dot(clipPoint - planePoint, normal) - pc.radiusA - pc.radiusB;
        point = clipPoint;
        break;
      }
      case ManifoldType::FaceB: {
        normal = Math::Mul(xfB.q, pc.localNormal);
        const Vector2 planePoint = Math::Mul(xfB, pc.localPoint);
        const Vector2 clipPoint = Math::Mul(xfA, pc.localPoints[index]);
        separation = Dot(clipPoint - planePoint, normal) - pc.radiusA - pc.radiusB;
        point = clipPoint;
        // Flipped last: the separation above needs the normal pointing out of B's face, while
        // callers expect it to point from A to B.
        normal = -normal;
        break;
      }
    }
  }
};

}  // namespace

// Both arrays are sized from `def.count` rather than `m_count`, which is declared after them and
// so is not yet initialized at that point. The bodies' island indices must already be assigned, as
// they are copied here and later index the position and velocity arrays.
ContactSolver::ContactSolver(const ContactSolverDef& def)
    : m_step(def.step),
      m_positions(def.positions),
      m_velocities(def.velocities),
      m_positionConstraints(static_cast<std::size_t>(def.count)),
      m_velocityConstraints(static_cast<std::size_t>(def.count)),
      m_contacts(def.contacts),
      m_count(def.count) {
  for (int i = 0; i < m_count; ++i) {
    Contact* contact = m_contacts[i];
    const Fixture* fixtureA = contact->GetFixtureA();
    const Fixture* fixtureB = contact->GetFixtureB();
    const Body* bodyA = fixtureA->GetBody();
    const Body* bodyB = fixtureB->GetBody();
    const Manifold& manifold = contact->GetManifold();
    const int pointCount = manifold.pointCount;

    ContactVelocityConstraint& vc = m_velocityConstraints[i];
    vc.friction = contact->GetFriction();
    vc.restitution = contact->GetRestitution();
    vc.tangentSpeed = contact->GetTangentSpeed();
    vc.indexA = bodyA->m_islandIndex;
    vc.indexB = bodyB->m_islandIndex;
    vc.invMassA = bodyA->m_invMass;
    vc.invMassB = bodyB->m_invMass;
    vc.invIA = bodyA->m_invI;
    vc.invIB = bodyB->m_invI;
    vc.contactIndex = i;
    vc.pointCount = pointCount;
    vc.K.SetZero();
    vc.normalMass.SetZero();

    ContactPositionConstraint& pc = m_positionConstraints[i];
    pc.indexA = bodyA->m_islandIndex;
    pc.indexB = bodyB->m_islandIndex;
    pc.invMassA = bodyA->m_invMass;
    pc.invMassB = bodyB->m_invMass;
    pc.localCenterA = bodyA->m_sweep.localCenter;
    pc.localCenterB = bodyB->m_sweep.localCenter;
    pc.invIA = bodyA->m_invI;
    pc.invIB = bodyB->m_invI;
    pc.localNormal = manifold.localNormal;
    pc.localPoint = manifold.localPoint;
    pc.pointCount = pointCount;
    pc.radiusA = fixtureA->GetShape()->m_radius;
    pc.radiusB = fixtureB->GetShape()->m_radius;
    pc.type = manifold.type;

    for (int j = 0; j < pointCount; ++j) {
      const ManifoldPoint& cp = manifold.points[j];
      VelocityConstraintPoint& vcp = vc.points[j];
      if (m_step.warmStarting) {
        // An impulse is force times time, so last step's value is rescaled to the new step length:
        // with dtRatio = 0.5, a stored 8 starts as 4.
        vcp.normalImpulse = m_step.dtRatio * cp.normalImpulse;
        vcp.tangentImpulse = m_step.dtRatio * cp.tangentImpulse;
      } else {
        vcp.normalImpulse = 0.0f;
        vcp.tangentImpulse = 0.0f;
      }
      vcp.rA = Vector2();
      vcp.rB = Vector2();
      vcp.normalMass = 0.0f;
      vcp.tangentMass = 0.0f;
      vcp.velocityBias = 0.0f;
      pc.localPoints[j] = cp.localPoint;
    }
  }
}

// Must run before `WarmStart`: the restitution bias has to be taken from the approach speed before
// any contact impulse alters the velocities.
void ContactSolver::InitializeVelocityConstraints() {
  for (int i = 0; i < m_count; ++i) {
    ContactVelocityConstraint& vc = m_velocityConstraints[i];
    const ContactPositionConstraint& pc = m_positionConstraints[i];
    const Manifold& manifold = m_contacts[vc.contactIndex]->GetManifold();
    const float mA = vc.invMassA, mB = vc.invMassB, iA = vc.invIA, iB = vc.invIB;
    const Vector2 cA = m_positions[vc.indexA].c;
    const Vector2 cB = m_positions[vc.indexB].c;
    const Vector2 vA = m_velocities[vc.indexA].v;
    const Vector2 vB = m_velocities[vc.indexB].v;
    const float wA = m_velocities[vc.indexA].w;
    const float wB = m_velocities[vc.indexB].w;
    const Transform xfA = FrameOf(cA, m_positions[vc.indexA].a, pc.localCenterA);
    const Transform xfB = FrameOf(cB, m_positions[vc.indexB].a, pc.localCenterB);

    WorldManifold worldManifold;
    worldManifold.Initialize(manifold, xfA, pc.radiusA, xfB, pc.radiusB);
    vc.normal = worldManifold.normal;
    const Vector2 tangent = Vectex::Cross(vc.normal, 1.0f);

    for (int j = 0; j < vc.pointCount; ++j) {
      VelocityConstraintPoint& vcp = vc.points[j];
      vcp.rA = worldManifold.points[j] - cA;
      vcp.rB = worldManifold.points[j] - cB;
      const float rnA = Vectex::Cross(vcp.rA, vc.normal);
      const float rnB = Vectex::Cross(vcp.rB, vc.normal);
      // Inverse effective mass along the normal. With mA = 1, iA = 0.5, rnA = 2 and an immovable B
      // it is 1 + 0.5 * 4 = 3, so normalMass is 1/3. When neither body can move the sum is 0, and
      // the mass is set to 0 instead of dividing.
      const float kNormal = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
      vcp.normalMass = kNormal > 0.0f ? 1.0f / kNormal : 0.0f;
      const float rtA = Vectex::Cross(vcp.rA, tangent);
      const float rtB = Vectex::Cross(vcp.rB, tangent);
      const float kTangent = mA + mB + iA * rtA * rtA + iB * rtB * rtB;
      vcp.tangentMass = kTangent > 0.0f ? 1.0f / kTangent : 0.0f;
      vcp.velocityBias = 0.0f;
      const float vRel =
          Dot(vc.normal, vB + Vectex::Cross(wB, vcp.rB) - vA - Vectex::Cross(wA, vcp.rA));
      // A negative vRel means approach. With restitution 0.5 and vRel = -4 the bias is 2, and the
      // solver then aims for a separating speed of 2. Slower approaches keep a bias of 0, so
      // resting contacts do not jitter.
      if (vRel < -Settings::VelocityThreshold) vcp.velocityBias = -vc.restitution * vRel;
    }

    if (vc.pointCount == 2 && Settings::BlockSolve) {
      const VelocityConstraintPoint& vcp1 = vc.points[0];
      const VelocityConstraintPoint& vcp2 = vc.points[1];
      const float rn1A = Vectex::Cross(vcp1.rA, vc.normal);
      const float rn1B = Vectex::Cross(vcp1.rB, vc.normal);
      const float rn2A = Vectex::Cross(vcp2.rA, vc.normal);
      const float rn2B = Vectex::Cross(vcp2.rB, vc.normal);
      const float k11 = mA + mB + iA * rn1A * rn1A + iB * rn1B * rn1B;
      const float k22 = mA + mB + iA * rn2A * rn2A + iB * rn2B * rn2B;
      const float k12 = mA + mB + iA * rn1A * rn2A + iB * rn1B * rn2B;
      // The bracket is the determinant of K, which shrinks toward 0 as the two rows become alike.
      // For k11 = k22 = 2 and k12 = 1 the test is 4 < 3000 and the block is kept; with k12 = 2 it
      // is 4 < 0 and one point is dropped. That drop affects the velocity constraint alone: the
      // position constraint keeps both points.
      if (k11 * k11 < kMaxConditionNumber * (k11 * k22 - k12 * k12)) {
        vc.K = Mat22({k11, k12}, {k12, k22});
        vc.normalMass = vc.K.GetInverse();
      } else {
        // Nearly redundant points: keep one.
        vc.pointCount = 1;
      }
    }
  }
}

// Applies the impulses carried over by the constructor. The velocity solver treats its accumulated
// impulses as already present in the velocities, so skipping this while they are nonzero would
// make its clamping wrong.
void ContactSolver::WarmStart() {
  for (int i = 0; i < m_count; ++i) {
    const ContactVelocityConstraint& vc = m_velocityConstraints[i];
    const float mA = vc.invMassA, mB = vc.invMassB, iA = vc.invIA, iB = vc.invIB;
    Velocity& velA = m_velocities[vc.indexA];
    Velocity& velB = m_velocities[vc.indexB];
    // Must have the same sense as the tangent in `SolveVelocityConstraints`, because
    // tangentImpulse is signed along it.
    const Vector2 tangent = Vectex::Cross(vc.normal, 1.0f);
    for (int j = 0; j < vc.pointCount; ++j) {
      const VelocityConstraintPoint& vcp = vc.points[j];
      const Vector2 P = vcp.normalImpulse * vc.normal + vcp.tangentImpulse * tangent;
      velA.w -= iA * Vectex::Cross(vcp.rA, P);
      velA.v -= mA * P;
      velB.w += iB * Vectex::Cross(vcp.rB, P);
      velB.v += mB * P;
    }
  }
}

// One sweep over the contacts; repeated calls refine the result, since fixing one contact can
// disturb another that shares a body. Impulses accumulate in the constraint points across calls.
void ContactSolver::SolveVelocityConstraints() {
  for (int i = 0; i < m_count; ++i) {
    ContactVelocityConstraint& vc = m_velocityConstraints[i];
    const float mA = vc.invMassA, mB = vc.invMassB, iA = vc.invIA, iB = vc.invIB;
    // Local copies take the changes of all points of this contact and are written back once at the
    // end of the loop body.
    Vector2 vA = m_velocities[vc.indexA].v;
    float wA = m_velocities[vc.indexA].w;
    Vector2 vB = m_velocities[vc.indexB].v;
    float wB = m_velocities[vc.indexB].w;
    const Vector2 normal = vc.normal;
    const Vector2 tangent = Vectex::Cross(normal, 1.0f);

    auto apply = [&](const VelocityConstraintPoint& vcp, Vector2 P) {
      vA -= mA * P;
      wA -= iA * Vectex::Cross(vcp.rA, P);
      vB += mB * P;
      wB += iB * Vectex::Cross(vcp.rB, P);
    };

    // Friction first: the normal impulses bound it and matter more.
    for (int j = 0; j < vc.pointCount; ++j) {
      VelocityConstraintPoint& vcp = vc.points[j];
      const Vector2 dv = vB + Vectex::Cross(wB, vcp.rB) - vA - Vectex::Cross(wA, vcp.rA);
      // Subtracting tangentSpeed makes friction pull toward that relative surface speed instead of
      // toward rest, as on a conveyor belt.
      const float vt = Dot(dv, tangent) - vc.tangentSpeed;
      float lambda = vcp.tangentMass * (-vt);
      const float maxFriction = vc.friction * vcp.normalImpulse;
      // The clamp is on the accumulated impulse, not on this sweep's increment. With friction 0.5
      // and a normal impulse of 10 the limit is 5: an accumulated 4 plus lambda 3 is cut to 5, and
      // just 2 is applied.
      const float newImpulse = Math::Clamp(vcp.tangentImpulse + lambda, -maxFriction, maxFriction);
      lambda = newImpulse - vcp.tangentImpulse;
      vcp.tangentImpulse = newImpulse;
      apply(vcp, lambda * tangent);
    }

    if (vc.pointCount == 1 || !Settings::BlockSolve) {
      for (int j = 0; j < vc.pointCount; ++j) {
        VelocityConstraintPoint& vcp = vc.points[j];
        const Vector2 dv = vB + Vectex::Cross(wB, vcp.rB) - vA - Vectex::Cross(wA, vcp.rA);
        const float vn = Dot(dv, normal);
        float lambda = -vcp.normalMass * (vn - vcp.velocityBias);
        // The total may not pull the bodies together, yet a single increment may be negative to
        // undo an earlier excess: 3 accumulated with lambda -5 becomes 0, so -3 is applied.
        const float newImpulse = Math::Max(vcp.normalImpulse + lambda, 0.0f);
        lambda = newImpulse - vcp.normalImpulse;
        vcp.normalImpulse = newImpulse;
        apply(vcp, lambda * normal);
      }
    } else {
      // The two points as one linear complementarity problem, case by case.
      VelocityConstraintPoint& cp1 = vc.points[0];
      VelocityConstraintPoint& cp2 = vc.points[1];
      const Vector2 a(cp1.normalImpulse, cp2.normalImpulse);
      const Vector2 dv1 = vB + Vectex::Cross(wB, cp1.rB) - vA - Vectex::Cross(wA, cp1.rA);
      const Vector2 dv2 = vB + Vectex::Cross(wB, cp2.rB) - vA - Vectex::Cross(wA, cp2.rA);
      Vector2 b(Dot(dv1, normal) - cp1.velocityBias, Dot(dv2, normal) - cp2.velocityBias);
      // Removes the effect of the impulses already applied, so that b is the normal velocity error
      // at zero impulse. For a total impulse x the error is then K * x + b, and the cases below
      // look for x >= 0 with error >= 0 where one of the two is zero at each point.
      b -= vc.K.Mul(a);

      // x holds total impulses, so just the difference from the old totals a is applied to the
      // velocities before x is stored.
      auto accept = [&](Vector2 x) {
        const Vector2 d = x - a;
        const Vector2 P1 = d.x * normal;
        const Vector2 P2 = d.y * normal;
        vA -= mA * (P1 + P2);
        wA -= iA * (Vectex::Cross(cp1.rA, P1) + Vectex::Cross(cp2.rA, P2));
        vB += mB * (P1 + P2);
        wB += iB * (Vectex::Cross(cp1.rB, P1) + Vectex::Cross(cp2.rB, P2));
        cp1.normalImpulse = x.x;
        cp2.normalImpulse = x.y;
      };

      // Case 1, both points press. With K = (2, 1; 1, 2) and b = (-3, -3), x is (1, 1) and is
      // accepted. With b = (-3, 1), x is about (2.33, -1.67), so the next case is tried.
      Vector2 x = -vc.normalMass.Mul(b);
      if (x.x >= 0.0f && x.y >= 0.0f) {
        accept(x);
      } else {
        // Case 2, just point 1 presses, and point 2 must not be approaching. Continuing with b =
        // (-3, 1): x.x = 3 / 2 = 1.5 and vn2 = 1 * 1.5 + 1 = 2.5, which is accepted.
        x = Vector2(-cp1.normalMass * b.x, 0.0f);
        float vn2 = vc.K.ex.y * x.x + b.y;
        if (x.x >= 0.0f && vn2 >= 0.0f) {
          accept(x);
        } else {
          // Case 3, the mirror image: just point 2 presses, and vn1 checks that point 1 is not
          // approaching.
          x = Vector2(0.0f, -cp2.normalMass * b.y);
          const float vn1 = vc.K.ey.x * x.y + b.x;
          if (x.y >= 0.0f && vn1 >= 0.0f) {
            accept(x);
          } else if (b.x >= 0.0f && b.y >= 0.0f) {
            // Case 4, both points separate unaided, so the accumulated impulses are taken back
            // out. If no case holds, which rounding can bring about, velocities and normal
            // impulses stay as friction left them.
            accept(Vector2());
          }
        }
      }
    }

    m_velocities[vc.indexA].v = vA;
    m_velocities[vc.indexA].w = wA;
    m_velocities[vc.indexB].v = vB;
    m_velocities[vc.indexB].w = wB;
  }
}

// Call after the last velocity sweep and while the manifolds still have the points they had at
// construction, since results are matched by index. If the block test dropped a second point, that
// manifold point keeps its earlier impulses.
void ContactSolver::StoreImpulses() {
  for (int i = 0; i < m_count; ++i) {
    const ContactVelocityConstraint& vc = m_velocityConstraints[i];
    Manifold& manifold = m_contacts[vc.contactIndex]->GetManifold();
    for (int j = 0; j < vc.pointCount; ++j) {
      manifold.points[j].normalImpulse = vc.points[j].normalImpulse;
      manifold.points[j].tangentImpulse = vc.points[j].tangentImpulse;
    }
  }
}

namespace {

// One position sweep, shared by the regular and the time-of-impact solve. It returns the deepest
// separation met, each measured before its own correction, and never more than 0, so an empty list
// gives 0.
float SolvePositions(const std::vector<ContactPositionConstraint>& constraints, Position* positions, float baumgarte,
                     int toiIndexA, int toiIndexB, bool toi) {
  float minSeparation = 0.0f;
  for (const ContactPositionConstraint& pc : constraints) {
    const int indexA = pc.indexA;
    const int indexB = pc.indexB;
    float mA = 0.0f, iA = 0.0f, mB = 0.0f, iB = 0.0f;
    // In the time-of-impact solve, bodies other than the two named get zero inverse mass and act
    // as immovable. With indices 0 and 1, a contact between bodies 1 and 4 moves just body 1.
    if (!toi || indexA == toiIndexA || indexA == toiIndexB) {
      mA = pc.invMassA;
      iA = pc.invIA;
    }
    if (!toi || indexB == toiIndexA || indexB == toiIndexB) {
      mB = pc.invMassB;
      iB = pc.invIB;
    }
    Vector2 cA = positions[indexA].c;
    float aA = positions[indexA].a;
    Vector2 cB = positions[indexB].c;
    float aB = positions[indexB].a;
    for (int j = 0; j < pc.pointCount; ++j) {
      // Rebuilt for each point, so the second one is measured after the first one's correction has
      // moved the bodies.
      const Transform xfA = FrameOf(cA, aA, pc.localCenterA);
      const Transform xfB = FrameOf(cB, aB, pc.localCenterB);
      PositionSolverManifold psm;
      psm.Initialize(pc, xfA, xfB, j);
      const Vector2 normal = psm.normal;
      const Vector2 rA = psm.point - cA;
      const Vector2 rB = psm.point - cB;
      minSeparation = Math::Min(minSeparation, psm.separation);
      // Leave a slop of overlap so contacts stay touching between steps.
      const float C =
          Math::Clamp(baumgarte * (psm.separation + Settings::LinearSlop), -Settings::MaxLinearCorrection, 0.0f);
      const float rnA = Vectex::Cross(rA, normal);
      const float rnB = Vectex::Cross(rB, normal);
      const float K = mA + mB + iA * rnA * rnA + iB * rnB * rnB;
      // C is clamped to at most 0, so the impulse can push the bodies apart but never pull them
      // together. An overlap of three slops gives C = -2 * baumgarte * slop, unless the correction
      // limit cuts it.
      const float impulse = K > 0.0f ? -C / K : 0.0f;
      const Vector2 P = impulse * normal;
      cA -= mA * P;
      aA -= iA * Vectex::Cross(rA, P);
      cB += mB * P;
      aB += iB * Vectex::Cross(rB, P);
    }
    positions[indexA].c = cA;
    positions[indexA].a = aA;
    positions[indexB].c = cB;
    positions[indexB].a = aB;
  }
  return minSeparation;
}

}  // namespace

// True once no overlap exceeds three slops. Corrections aim for one slop and close a fraction of
// the gap per sweep, so demanding exactly one would rarely be met. The -1 indices go unused here
// because `toi` is false.
bool ContactSolver::SolvePositionConstraints() {
  const float minSeparation = SolvePositions(m_positionConstraints, m_positions, Settings::Baumgarte, -1, -1, false);
  return minSeparation >= -3.0f * Settings::LinearSlop;
}

// Stricter than the regular pass, with a limit of one and a half slops, and moves just the two
// bodies given by their island indices.
bool ContactSolver::SolveTOIPositionConstraints(int toiIndexA, int toiIndexB) {
  const float minSeparation =
      SolvePositions(m_positionConstraints, m_positions, Settings::TOIBaumgarte, toiIndexA, toiIndexB, true);
  return minSeparation >= -1.5f * Settings::LinearSlop;
}

}  // namespace physics
