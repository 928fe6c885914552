/*
 * Places a rigid body, moves it and keeps its mass, velocity and collision boxes in step. The pose
 * is held twice: `m_xf` places the body's origin, while `m_sweep` tracks the centre of mass at the
 * start and end of a move. `SetTransform` derives the sweep from `m_xf`, and
 * `SynchronizeTransform` goes the other way. Fixture, type and enabled changes pass through the
 * world's broad phase and contact manager, and set `m_newContacts` when new pairs may exist. While
 * the world is locked, fixture and enabled changes are queued on it; `SetTransform`, `SetType` and
 * `SetMassData` do nothing.
 */
#include "physics/Body.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "physics/Contact.h"
#include "physics/ContactManager.h"
#include "physics/Fixture.h"
#include "physics/Joint.h"
#include "physics/Math.h"
#include "physics/OwnedList.h"
#include "physics/PhysicsException.h"
#include "physics/World.h"
#include "platform/engine/Debug.h"

namespace physics {

Body::Body(const BodyDef& bd, World* world) : m_world(world) {
  if (bd.bullet) SetFlag(BodyFlags::Bullet);
  if (bd.fixedRotation) SetFlag(BodyFlags::FixedRotation);
  if (bd.allowSleep) SetFlag(BodyFlags::AutoSleep);
  // A static body starts out not awake whatever the definition says, in line with `SetAwake`,
  // which ignores static bodies.
  if (bd.awake && bd.type != BodyType::Static) SetFlag(BodyFlags::Awake);
  if (bd.enabled) SetFlag(BodyFlags::Enabled);
  m_xf.p = bd.position;
  m_xf.q = Matrex::CreateRotation(bd.angle);
  // Without fixtures there is no mass, so the centre of mass coincides with the origin until
  // `ResetMassData` or `SetMassData` moves it.
  m_sweep.localCenter = Vector2();
  m_sweep.c0 = bd.position;
  m_sweep.c = bd.position;
  m_sweep.a0 = bd.angle;
  m_sweep.a = bd.angle;
  m_sweep.alpha0 = 0.0f;
  m_linearVelocity = bd.linearVelocity;
  m_linearDamping = bd.linearDamping;
  m_angularDamping = bd.angularDamping;
  m_angularVelocity = bd.angularVelocity;
  m_gravityScale = bd.gravityScale;
  m_type = bd.type;
  UserData = bd.userData;
}

// Defined here because the header only forward-declares `Fixture`, and destroying the
// `unique_ptr<Fixture>` elements needs the complete type.
Body::~Body() = default;

Fixture* Body::CreateFixture(const FixtureDef& def) {
  if (m_destroyed) throw PhysicsException("Body.CreateFixture: the body was destroyed");
  auto owned = std::make_unique<Fixture>();
  owned->Create(this, def);
  // Ownership is taken even when the world is locked, so the returned pointer is usable at once.
  // Until `ToCreateFixture` runs, though, the fixture is not in `m_fixtureList`, is not counted
  // and adds no mass.
  Fixture* fixture = AddOwned(m_ownedFixtures, std::move(owned));
  if (m_world->IsLocked()) {
    m_world->m_toCreateFixture.push_back(fixture);
  } else {
    ToCreateFixture(fixture);
  }
  return fixture;
}

Fixture* Body::CreateFixture(const Shape& shape, float density) {
  FixtureDef def;
  def.shape = &shape;
  def.density = density;
  return CreateFixture(def);
}

void Body::ToCreateFixture(Fixture* fixture) {
  // A disabled body has no proxies; `ApplyEnabled` creates them for the whole list once it is
  // enabled.
  if (IsEnabled()) fixture->CreateProxies(m_world->GetContactManager().m_broadPhase, m_xf);
  fixture->m_next = m_fixtureList;
  m_fixtureList = fixture;
  ++m_fixtureCount;
  if (fixture->m_density > 0.0f) ResetMassData();
  m_world->m_newContacts = true;
}

void Body::DestroyFixture(Fixture* fixture) {
  if (fixture == nullptr) return;
  if (m_world->IsLocked()) {
    m_world->m_toDestroyFixture.push_back(fixture);
    return;
  }
  // `node` points at the link that leads to the fixture, so removing the head needs no special
  // case. A fixture not in the list, such as one already removed, ends the call with nothing
  // changed.
  Fixture** node = &m_fixtureList;
  while (*node != nullptr && *node != fixture) node = &(*node)->m_next;
  if (*node == nullptr) return;
  *node = fixture->m_next;

  ContactManager& manager = m_world->GetContactManager();
  ContactEdge* edge = m_contactList;
  while (edge != nullptr) {
    Contact* contact = edge->contact;
    ContactEdge* next = edge->next;
    if (contact->GetFixtureA() != fixture && contact->GetFixtureB() != fixture) {
      edge = next;
      continue;
    }
    // If the count goes from 7 to 8, only this contact went and `next` is still valid; at 9 or
    // more, a listener destroyed others too.
    const std::uint64_t destroyedBefore = manager.DestroyedCount();
    manager.Destroy(contact);
    // A listener that destroyed other contacts may have taken `next` with
    // them: then the walk starts over from the head of the list.
    edge = manager.DestroyedCount() == destroyedBefore + 1 ? next : m_contactList;
  }
  if (IsEnabled()) fixture->DestroyProxies(manager.m_broadPhase);
  fixture->m_body = nullptr;
  fixture->m_next = nullptr;
  --m_fixtureCount;
  // Has to follow the unlinking, because `ResetMassData` sums whatever is still in
  // `m_fixtureList`.
  if (fixture->m_density > 0.0f) ResetMassData();
  // The fixture is handed to the world instead of being freed here.
  if (auto released = ReleaseOwned(m_ownedFixtures, fixture)) m_world->Retire(std::move(released));
}

void Body::SetTransform(Vector2 position, float angle) {
  if (m_world->IsLocked()) return;
  if (!Vectex::IsValid(position) || !std::isfinite(angle)) {
    platform::engine::Debug::LogError("Body.SetTransform: position and angle must be finite; the body stays where it is");
    return;
  }
  // Both sides are squared distances: with a threshold of 0.01, a move of 0.05 gives 0.0025 and is
  // dropped. Only the position is compared.
  if (m_world->minPhysicalMoveStepQ > 0.0f && Math::Distancesq(position, m_xf.p) < m_world->minPhysicalMoveStepQ) {
    return;
  }
  m_xf.q = RotationOf(angle);
  m_xf.p = position;
  // Needs the new `m_xf`, so rotation and position are set first. Start and end of the sweep are
  // then made equal: a placement is a jump, with no motion in between to sweep over.
  m_sweep.c = Math::Mul(m_xf, m_sweep.localCenter);
  m_sweep.c0 = m_sweep.c;
  m_sweep.a = angle;
  m_sweep.a0 = angle;
  TransformChanged();
  BroadPhase& broadPhase = m_world->GetContactManager().m_broadPhase;
  for (Fixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->Synchronize(broadPhase, m_xf, m_xf);
  m_world->m_newContacts = true;
}

Matrix3x2 Body::RotationOf(float angle) {
  const auto bits = std::bit_cast<std::uint32_t>(angle);
  // The flag is needed because the initial bits, 0, are also those of angle 0.0f: without it, a
  // first placement at that angle would return a rotation that was never computed.
  if (!m_hasPlacedRotation || bits != m_placedAngleBits) {
    m_placedRotation = Matrex::CreateRotation(angle);
    m_placedAngleBits = bits;
    m_hasPlacedRotation = true;
  }
  return m_placedRotation;
}

// Rereads the head on each round, so no saved pointer can go stale when a destroy removes further
// contacts. The loop ends because `Destroy` unlinks the contact from this list.
void Body::DestroyContacts() {
  ContactManager& manager = m_world->GetContactManager();
  while (m_contactList != nullptr) manager.Destroy(m_contactList->contact);
}

void Body::SetType(BodyType type) {
  if (m_world->IsLocked() || type == m_type) return;
  m_type = type;
  ResetMassData();
  if (m_type == BodyType::Static) {
    m_linearVelocity = Vector2();
    m_angularVelocity = 0.0f;
    m_sweep.a0 = m_sweep.a;
    m_sweep.c0 = m_sweep.c;
    // Cleared before `SynchronizeFixtures`, which then takes its resting branch and fits the boxes
    // to `m_xf` alone.
    UnsetFlag(BodyFlags::Awake);
    SynchronizeFixtures();
  } else {
    m_sleepTime = 0.0f;
    SetFlag(BodyFlags::Awake);
  }
  m_force = Vector2();
  m_torque = 0.0f;
  // Contacts made under the old type are dropped, and touching the proxies has their pairs
  // considered again although no box moved.
  DestroyContacts();
  BroadPhase& broadPhase = m_world->GetContactManager().m_broadPhase;
  for (Fixture* f = m_fixtureList; f != nullptr; f = f->m_next) {
    for (int i = 0; i < f->m_proxyCount; ++i) broadPhase.TouchProxy(f->m_proxies[i].proxyId);
  }
  // The pairs still overlapping are looked up at the next step, not at the
  // first step after some unrelated move.
  m_world->m_newContacts = true;
}

void Body::SetEnabled(bool flag) {
  if (flag == IsEnabled()) return;
  if (m_world->IsLocked()) {
    // Destroying contacts now would pull them from under the contact update.
    m_world->m_toSetEnabled.emplace_back(this, flag);
    return;
  }
  ApplyEnabled(flag);
}

void Body::ApplyEnabled(bool flag) {
  // Checked again because a queued change may find the body already in that state; creating the
  // proxies twice must not happen.
  if (flag == IsEnabled()) return;
  BroadPhase& broadPhase = m_world->GetContactManager().m_broadPhase;
  if (flag) {
    SetFlag(BodyFlags::Enabled);
    for (Fixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->CreateProxies(broadPhase, m_xf);
    m_world->m_newContacts = true;
  } else {
    UnsetFlag(BodyFlags::Enabled);
    for (Fixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->DestroyProxies(broadPhase);
    DestroyContacts();
  }
}

void Body::SetAwake(bool flag) {
  if (m_type == BodyType::Static) return;
  if (flag) {
    SetFlag(BodyFlags::Awake);
    m_sleepTime = 0.0f;
  } else {
    // A sleeping body keeps no motion or pending force, so it wakes at rest.
    UnsetFlag(BodyFlags::Awake);
    m_sleepTime = 0.0f;
    m_linearVelocity = Vector2();
    m_angularVelocity = 0.0f;
    m_force = Vector2();
    m_torque = 0.0f;
  }
}

void Body::SetSleepingAllowed(bool flag) {
  if (flag) {
    SetFlag(BodyFlags::AutoSleep);
  } else {
    UnsetFlag(BodyFlags::AutoSleep);
    // A body already asleep is woken, since it may no longer sleep.
    SetAwake(true);
  }
}

void Body::SetBullet(bool flag) { flag ? SetFlag(BodyFlags::Bullet) : UnsetFlag(BodyFlags::Bullet); }

void Body::SetFixedRotation(bool flag) {
  if (flag == IsFixedRotation()) return;
  flag ? SetFlag(BodyFlags::FixedRotation) : UnsetFlag(BodyFlags::FixedRotation);
  // Zeroed before `ResetMassData`, whose velocity correction is then zero, so a shift of the
  // centre leaves the linear velocity alone.
  m_angularVelocity = 0.0f;
  ResetMassData();
}

void Body::SetLinearVelocity(Vector2 v) {
  if (m_type == BodyType::Static) return;
  // A zero velocity does not wake a sleeping body.
  if (Dot(v, v) > 0.0f) SetAwake(true);
  m_linearVelocity = v;
}

void Body::SetAngularVelocity(float omega) {
  if (m_type == BodyType::Static) return;
  if (omega * omega > 0.0f) SetAwake(true);
  m_angularVelocity = omega;
}

void Body::ApplyForce(Vector2 force, Vector2 point, bool wake) {
  if (m_type != BodyType::Dynamic) return;
  if (wake && !IsAwake()) SetAwake(true);
  // With `wake` false, a force on a sleeping body is discarded, not saved for later. The other
  // force and impulse methods do the same.
  if (!IsAwake()) return;
  m_force += force;
  // The lever arm runs from the centre of mass, not the origin: a force of 3 acting at right
  // angles, 2 units away, gives a torque of magnitude 6.
  m_torque += Vectex::Cross(point - m_sweep.c, force);
}

void Body::ApplyForceToCenter(Vector2 force, bool wake) {
  if (m_type != BodyType::Dynamic) return;
  if (wake && !IsAwake()) SetAwake(true);
  if (IsAwake()) m_force += force;
}

void Body::ApplyTorque(float torque, bool wake) {
  if (m_type != BodyType::Dynamic) return;
  if (wake && !IsAwake()) SetAwake(true);
  if (IsAwake()) m_torque += torque;
}

void Body::ApplyLinearImpulse(Vector2 impulse, Vector2 point, bool wake) {
  if (m_type != BodyType::Dynamic) return;
  if (wake && !IsAwake()) SetAwake(true);
  if (!IsAwake()) return;
  m_linearVelocity += m_invMass * impulse;
  // `m_invI` is 0 under fixed rotation, so an off-centre impulse then changes only the linear
  // velocity.
  m_angularVelocity += m_invI * Vectex::Cross(point - m_sweep.c, impulse);
}

void Body::ApplyLinearImpulseToCenter(Vector2 impulse, bool wake) {
  if (m_type != BodyType::Dynamic) return;
  if (wake && !IsAwake()) SetAwake(true);
  if (IsAwake()) m_linearVelocity += m_invMass * impulse;
}

void Body::ApplyAngularImpulse(float impulse, bool wake) {
  if (m_type != BodyType::Dynamic) return;
  if (wake && !IsAwake()) SetAwake(true);
  if (IsAwake()) m_angularVelocity += m_invI * impulse;
}

float Body::GetInertia() const {
  // `m_I` is about the centre of mass; the parallel axis theorem moves it to the body's origin.
  // With `m_I` 4, mass 2 and a centre 3 units away, the result is 4 + 2 * 9 = 22.
  return m_I + m_mass * Dot(m_sweep.localCenter, m_sweep.localCenter);
}

void Body::GetMassData(MassData& data) const {
  data.mass = m_mass;
  data.I = GetInertia();
  data.center = m_sweep.localCenter;
}

void Body::SetMassData(const MassData& data) {
  if (m_world->IsLocked() || m_type != BodyType::Dynamic) return;
  m_invMass = 0.0f;
  m_I = 0.0f;
  m_invI = 0.0f;
  m_mass = data.mass > 0.0f ? data.mass : 1.0f;
  m_invMass = 1.0f / m_mass;
  if (data.I > 0.0f && !IsFixedRotation()) {
    // The reverse of `GetInertia`: 22 about the origin becomes 22 - 18 = 4 about the centre.
    // `data.I` must therefore exceed mass times the squared distance to the centre.
    m_I = data.I - m_mass * Dot(data.center, data.center);
    m_invI = 1.0f / m_I;
  }
  const Vector2 oldCenter = m_sweep.c;
  m_sweep.localCenter = data.center;
  m_sweep.c = Math::Mul(m_xf, m_sweep.localCenter);
  m_sweep.c0 = m_sweep.c;
  // The velocity belongs to the centre of mass, so moving that centre on a spinning body must
  // adjust it to keep the same motion. At angular velocity 2, a shift of 1 adds a speed of 2 at
  // right angles to the shift.
  m_linearVelocity += Vectex::Cross(m_angularVelocity, m_sweep.c - oldCenter);
}

// Rebuilds the mass from the fixtures and overwrites values given to `SetMassData`. Adding or
// destroying a fixture with density, changing the type and toggling fixed rotation all lead here.
void Body::ResetMassData() {
  m_mass = 0.0f;
  m_invMass = 0.0f;
  m_I = 0.0f;
  m_invI = 0.0f;
  m_sweep.localCenter = Vector2();
  if (m_type != BodyType::Dynamic) {
    m_sweep.c0 = m_xf.p;
    m_sweep.c = m_xf.p;
    m_sweep.a0 = m_sweep.a;
    return;
  }
  Vector2 localCenter;
  for (Fixture* f = m_fixtureList; f != nullptr; f = f->m_next) {
    if (f->m_density == 0.0f) continue;
    MassData md;
    f->GetMassData(md);
    m_mass += md.mass;
    // Sums centres weighted by mass, divided by the total below: mass 1 at x = 0 and mass 3 at x =
    // 4 give 12, then 12 / 4 = 3.
    localCenter += md.mass * md.center;
    m_I += md.I;
  }
  if (m_mass > 0.0f) {
    m_invMass = 1.0f / m_mass;
    localCenter *= m_invMass;
  }
  if (m_I > 0.0f && !IsFixedRotation()) {
    // The fixtures' inertias are summed about the body's origin; this shifts the total to the
    // centre of mass.
    m_I -= m_mass * Dot(localCenter, localCenter);
    m_invI = 1.0f / m_I;
  } else {
    m_I = 0.0f;
    m_invI = 0.0f;
  }
  // Read before `m_sweep.c` is overwritten, as the velocity correction needs the distance the
  // centre moved.
  const Vector2 oldCenter = m_sweep.c;
  m_sweep.localCenter = localCenter;
  m_sweep.c = Math::Mul(m_xf, m_sweep.localCenter);
  m_sweep.c0 = m_sweep.c;
  m_linearVelocity += Vectex::Cross(m_angularVelocity, m_sweep.c - oldCenter);
}

// Points are rotated and translated, vectors only rotated; the `MulT` versions apply the inverse.
Vector2 Body::GetWorldPoint(Vector2 localPoint) const { return Math::Mul(m_xf, localPoint); }
Vector2 Body::GetWorldVector(Vector2 localVector) const { return Math::Mul(m_xf.q, localVector); }
Vector2 Body::GetLocalPoint(Vector2 worldPoint) const { return Math::MulT(m_xf, worldPoint); }
Vector2 Body::GetLocalVector(Vector2 worldVector) const { return Math::MulT(m_xf.q, worldVector); }

Vector2 Body::GetLinearVelocityFromWorldPoint(Vector2 worldPoint) const {
  return m_linearVelocity + Vectex::Cross(m_angularVelocity, worldPoint - m_sweep.c);
}

Vector2 Body::GetLinearVelocityFromLocalPoint(Vector2 localPoint) const {
  return GetLinearVelocityFromWorldPoint(GetWorldPoint(localPoint));
}

void Body::SetUserData(void* data) {
  UserData = data;
  if (m_world != nullptr) m_world->NoteFixtureChange();
}

void Body::TransformChanged() {
  ++m_transformRevision;
  m_world->GetContactManager().NoteChange();
}

void Body::SynchronizeFixtures() {
  TransformChanged();
  BroadPhase& broadPhase = m_world->GetContactManager().m_broadPhase;
  if (IsAwake()) {
    Transform xf1;
    xf1.q = Matrex::CreateRotation(m_sweep.a0);
    // The sweep stores the centre, so the origin is found by subtracting the rotated local centre:
    // `c0` (5, 0) with local centre (1, 0) and angle 0 gives (4, 0). Passing both poses lets the
    // boxes account for the whole move.
    xf1.p = m_sweep.c0 - Math::Mul(xf1.q, m_sweep.localCenter);
    for (Fixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->Synchronize(broadPhase, xf1, m_xf);
  } else {
    for (Fixture* f = m_fixtureList; f != nullptr; f = f->m_next) f->Synchronize(broadPhase, m_xf, m_xf);
  }
}

// Rebuilds `m_xf` from the end of the sweep, rotation first because the position uses it. The
// broad phase is not updated; that is left to `SynchronizeFixtures`.
void Body::SynchronizeTransform() {
  TransformChanged();
  m_xf.q = Matrex::CreateRotation(m_sweep.a);
  m_xf.p = m_sweep.c - Math::Mul(m_xf.q, m_sweep.localCenter);
}

void Body::Advance(float alpha) {
  m_sweep.Advance(alpha);
  // The end of the sweep is pulled back to its advanced start, so the body stands at `alpha` with
  // no motion left in the sweep.
  m_sweep.c = m_sweep.c0;
  m_sweep.a = m_sweep.a0;
  SynchronizeTransform();
}

bool Body::ShouldCollide(const Body* other) const {
  for (const JointEdge* edge = m_jointList; edge != nullptr; edge = edge->next) {
    // One joint that forbids collision is enough, even if another joint between the same two
    // bodies allows it; with no joint between them they may collide.
    if (edge->other == other && !edge->joint->m_collideConnected) return false;
  }
  return true;
}

bool Body::IsConnected(const Body* other) const {
  for (const JointEdge* edge = m_jointList; edge != nullptr; edge = edge->next) {
    if (edge->other == other) return !edge->joint->m_collideConnected;
  }
  return false;
}

}  // namespace physics
