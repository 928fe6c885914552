/*
 * Ties a cloned shape to its body and mirrors each shape child as a proxy in the broad phase.
 * Create only fills in the fields; CreateProxies must follow before Synchronize or Refilter has
 * proxies to act on, and DestroyProxies ends that span. The loops run over the proxy count, which
 * is zero outside it.
 */
#include "physics/Fixture.h"

#include "physics/Body.h"
#include "physics/BroadPhase.h"
#include "physics/Contact.h"
#include "physics/PhysicsException.h"
#include "physics/World.h"

namespace physics {

void Fixture::Create(Body* body, const FixtureDef& def) {
  // Both checks come before the first field is written, so a throw leaves the fixture as it was.
  if (def.shape == nullptr) throw PhysicsException("Value cannot be null. (Parameter 'def.shape')");
  // A non-finite shape would put NaN boxes into the broad phase.
  if (!def.shape->IsFinite()) throw PhysicsException("Fixture.Create: the shape must be finite");
  m_userData = def.userData;
  m_friction = def.friction;
  m_restitution = def.restitution;
  m_body = body;
  m_next = nullptr;
  m_filter = def.filter != nullptr ? def.filter : std::make_shared<Filter>();
  m_isSensor = def.isSensor;
  m_shape = def.shape->Clone();
  // The array gets its full size here because CreateProxies hands out the addresses of its
  // elements; resizing it while proxies exist would leave those pointers dangling.
  m_proxies.assign(static_cast<std::size_t>(m_shape->GetChildCount()), FixtureProxy());
  m_proxyCount = 0;
  m_density = def.density;
}

void Fixture::CreateProxies(BroadPhase& broadPhase, const Transform& xf) {
  m_proxyCount = m_shape->GetChildCount();
  for (int i = 0; i < m_proxyCount; ++i) {
    FixtureProxy& proxy = m_proxies[i];
    m_shape->ComputeAABB(proxy.aabb, xf, i);
    proxy.fixture = this;
    proxy.childIndex = i;
    proxy.proxyId = broadPhase.CreateProxy(proxy.aabb, &proxy);
  }
}

void Fixture::DestroyProxies(BroadPhase& broadPhase) {
  for (int i = 0; i < m_proxyCount; ++i) {
    broadPhase.DestroyProxy(m_proxies[i].proxyId);
    m_proxies[i].proxyId = -1;
  }
  m_proxyCount = 0;
}

void Fixture::Synchronize(BroadPhase& broadPhase, const Transform& transform1, const Transform& transform2) {
  for (int i = 0; i < m_proxyCount; ++i) {
    FixtureProxy& proxy = m_proxies[i];
    AABB aabb1, aabb2;
    m_shape->ComputeAABB(aabb1, transform1, proxy.childIndex);
    // A body placed by position passes its transform twice: the second box
    // would be the first again.
    if (&transform2 == &transform1) {
      aabb2 = aabb1;
    } else {
      m_shape->ComputeAABB(aabb2, transform2, proxy.childIndex);
    }
    // Covers both poses: a box from 0 to 2 that moves to 3 to 5 gives 0 to 5, with a displacement
    // of 3.
    proxy.aabb = AABB::Combine(aabb1, aabb2);
    const Vector2 displacement = aabb2.GetCenter() - aabb1.GetCenter();
    broadPhase.MoveProxy(proxy.proxyId, proxy.aabb, displacement);
  }
}

void Fixture::SetFilterData(std::shared_ptr<Filter> filter) {
  // A null filter is replaced, since GetFilterData dereferences the pointer without a test.
  m_filter = filter != nullptr ? std::move(filter) : std::make_shared<Filter>();
  Refilter();
}

void Fixture::SetSensor(bool sensor) {
  if (m_isSensor == sensor) return;
  m_isSensor = sensor;
  // A sensor's touching rule differs: its contacts must be updated again even
  // when the body keeps still.
  if (m_body != nullptr) m_body->TransformChanged();
  if (m_body != nullptr && m_body->GetWorld() != nullptr) m_body->GetWorld()->NoteFixtureChange();
}

void Fixture::Refilter() {
  if (m_body == nullptr) return;
  // The list holds the contacts of the whole body, so those of its other fixtures are skipped.
  for (ContactEdge* edge = m_body->GetContactList(); edge != nullptr; edge = edge->next) {
    Contact* contact = edge->contact;
    if (contact->GetFixtureA() == this || contact->GetFixtureB() == this) contact->FlagForFiltering();
  }
  World* world = m_body->GetWorld();
  if (world == nullptr) return;
  BroadPhase& broadPhase = world->GetContactManager().m_broadPhase;
  // Pairs that the old filter rejected may have no contact to flag; they are reached through the
  // proxies instead.
  for (int i = 0; i < m_proxyCount; ++i) broadPhase.TouchProxy(m_proxies[i].proxyId);
  // Without this the re-examined pairs would wait for an unrelated move.
  world->m_newContacts = true;
}

// Needs an attached body, as do the ray cast and its transform below; Refilter and SetSensor also
// work without one.
bool Fixture::TestPoint(Vector2 p) const { return m_shape->TestPoint(m_body->GetTransform(), p); }

bool Fixture::RayCast(RayCastOutput& output, const RayCastInput& input, int childIndex) const {
  return m_shape->RayCast(output, input, m_body->GetTransform(), childIndex);
}

void Fixture::GetMassData(MassData& massData) const { m_shape->ComputeMass(massData, m_density); }

}  // namespace physics
