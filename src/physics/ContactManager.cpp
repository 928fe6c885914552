#include "physics/ContactManager.h"

#include <utility>

#include "physics/Body.h"
#include "physics/Fixture.h"

namespace physics {
namespace {

int PairKey(const Fixture* a, const Fixture* b) { return 4 * a->GetShape()->ContactMatch() + b->GetShape()->ContactMatch(); }

// The contact kind of a pair as passed, and whether it is built swapped so that
// its fixture A carries the kind's first shape type.
struct PairKind {
  bool supported = false;
  bool swapped = false;
};

PairKind KindOf(int key) {
  switch (key) {
    case ContactManager::CircleCircle:
    case ContactManager::EdgeCircle:
    case ContactManager::EdgePolygon:
    case ContactManager::PolygonCircle:
    case ContactManager::PolygonPolygon:
    case ContactManager::ChainCircle:
    case ContactManager::ChainPolygon:
      return {true, false};
    case ContactManager::CircleEdge:
    case ContactManager::CirclePolygon:
    case ContactManager::CircleChain:
    case ContactManager::PolygonEdge:
    case ContactManager::PolygonChain:
      return {true, true};
    default:
      return {};
  }
}

std::unique_ptr<Contact> NewContact(int canonicalKey) {
  switch (canonicalKey) {
    case ContactManager::CircleCircle:
      return std::make_unique<CircleContact>();
    case ContactManager::EdgeCircle:
      return std::make_unique<EdgeAndCircleContact>();
    case ContactManager::EdgePolygon:
      return std::make_unique<EdgeAndPolygonContact>();
    case ContactManager::PolygonCircle:
      return std::make_unique<PolyAndCircleContact>();
    case ContactManager::PolygonPolygon:
      return std::make_unique<PolygonContact>();
    case ContactManager::ChainCircle:
      return std::make_unique<ChainAndCircleContact>();
    case ContactManager::ChainPolygon:
      return std::make_unique<ChainAndPolygonContact>();
    default:
      return nullptr;
  }
}

}  // namespace

ContactManager::ContactManager() : m_contactFilter(&m_defaultFilter) {}

ContactManager::~ContactManager() {
  Contact* c = m_contactList;
  while (c != nullptr) {
    Contact* next = c->m_next;
    delete c;
    c = next;
  }
}

void ContactManager::FindNewContacts() {
  // Under the default filter no two sensors pair.
  const bool sensorsApart = m_contactFilter == &m_defaultFilter;
  // A body's own children never pair.
  m_broadPhase.UpdatePairs(
      [this](void* a, void* b) { AddPair(a, b); }, [this](void* a, void* b) { return IsKnownPair(a, b); },
      [sensorsApart](void* a) {
        const Fixture* fixture = static_cast<const FixtureProxy*>(a)->fixture;
        return ProxyClass{fixture->GetBody(), sensorsApart && fixture->IsSensor()};
      });
}

bool ContactManager::IsKnownPair(void* proxyUserDataA, void* proxyUserDataB) const {
  const auto* proxyA = static_cast<const FixtureProxy*>(proxyUserDataA);
  const auto* proxyB = static_cast<const FixtureProxy*>(proxyUserDataB);
  // Most candidates have their contact: that answer needs nothing of the
  // fixtures, whose records lie all over the heap.
  if (m_pairs.Contains(proxyA, proxyB)) return true;
  const Fixture* fixtureA = proxyA->fixture;
  const Fixture* fixtureB = proxyB->fixture;
  if (fixtureA->GetBody() == fixtureB->GetBody()) return true;
  // The default filter refuses two sensors whatever their filter data; a
  // filter of the caller's is asked only where it was asked before.
  return m_contactFilter == &m_defaultFilter && fixtureA->IsSensor() && fixtureB->IsSensor();
}

Contact* ContactManager::TakeContact(Fixture* fixtureA, int indexA, Fixture* fixtureB, int indexB) {
  const PairKind kind = KindOf(PairKey(fixtureA, fixtureB));
  if (!kind.supported) return nullptr;
  if (kind.swapped) {
    std::swap(fixtureA, fixtureB);
    std::swap(indexA, indexB);
  }
  // The pool is looked up by the kind's own order, so a pair that arrives
  // swapped reuses the contacts its kind left behind instead of growing the pool.
  const int key = PairKey(fixtureA, fixtureB);
  std::vector<std::unique_ptr<Contact>>& pool = m_contactPool[key];
  std::unique_ptr<Contact> c;
  if (!pool.empty()) {
    c = std::move(pool.back());
    pool.pop_back();
  } else {
    c = NewContact(key);
  }
  c->Reset(fixtureA, indexA, fixtureB, indexB);
  return c.release();
}

void ContactManager::PoolContact(Contact* c) {
  std::unique_ptr<Contact> owned(c);
  std::vector<std::unique_ptr<Contact>>& pool = m_contactPool[PairKey(c->m_fixtureA, c->m_fixtureB)];
  c->Clear();
  if (pool.size() < MaxPooledPerKind) pool.push_back(std::move(owned));
}

void ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB) {
  const auto* proxyA = static_cast<const FixtureProxy*>(proxyUserDataA);
  const auto* proxyB = static_cast<const FixtureProxy*>(proxyUserDataB);
  Fixture* fixtureA = proxyA->fixture;
  Fixture* fixtureB = proxyB->fixture;
  const int indexA = proxyA->childIndex;
  const int indexB = proxyB->childIndex;
  Body* bodyA = fixtureA->GetBody();
  Body* bodyB = fixtureB->GetBody();
  if (bodyA == bodyB) return;

  if (m_pairs.Contains(proxyA, proxyB)) return;
  if (!bodyB->ShouldCollide(bodyA)) return;
  if (m_contactFilter != nullptr && !m_contactFilter->ShouldCollide(fixtureA, fixtureB)) return;

  Contact* c = TakeContact(fixtureA, indexA, fixtureB, indexB);
  if (c == nullptr) return;

  bodyA = c->GetFixtureA()->GetBody();
  bodyB = c->GetFixtureB()->GetBody();
  c->m_proxyIdA = c->GetFixtureA()->GetProxy(c->GetChildIndexA()).proxyId;
  c->m_proxyIdB = c->GetFixtureB()->GetProxy(c->GetChildIndexB()).proxyId;
  c->m_prev = nullptr;
  c->m_next = m_contactList;
  if (m_contactList != nullptr) m_contactList->m_prev = c;
  m_contactList = c;

  c->m_nodeA.contact = c;
  c->m_nodeA.other = bodyB;
  c->m_nodeA.prev = nullptr;
  c->m_nodeA.next = bodyA->m_contactList;
  if (bodyA->m_contactList != nullptr) bodyA->m_contactList->prev = &c->m_nodeA;
  bodyA->m_contactList = &c->m_nodeA;

  c->m_nodeB.contact = c;
  c->m_nodeB.other = bodyA;
  c->m_nodeB.prev = nullptr;
  c->m_nodeB.next = bodyB->m_contactList;
  if (bodyB->m_contactList != nullptr) bodyB->m_contactList->prev = &c->m_nodeB;
  bodyB->m_contactList = &c->m_nodeB;

  c->m_madeIndex = m_made.size();
  m_made.push_back(c);
  NoteChange();
  m_pairs.Insert(proxyA, proxyB);
  ++m_contactCount;
}

namespace {

// What the contact pass reads of a body: its type, placing and revision.
void PrefetchPlacing(const Body* body) {
  __builtin_prefetch(&body->m_type);
  __builtin_prefetch(&body->m_transformRevision);
}

// Each child's tight box is computed once per contact pass, however many
// contacts it has; within a pass no transform changes (the world is locked).
const AABB& StepBox(FixtureProxy& proxy, std::uint64_t pass) {
  if (proxy.stepBoxPass != pass) {
    const Fixture& fixture = *proxy.fixture;
    fixture.GetShape()->ComputeAABB(proxy.stepBox, fixture.GetBody()->GetTransform(), proxy.childIndex);
    proxy.stepBoxPass = pass;
  }
  return proxy.stepBox;
}

}  // namespace

void ContactManager::SqueezeMade() {
  if (m_madeHoles == 0) return;
  std::size_t kept = 0;
  for (Contact* c : m_made) {
    if (c == nullptr) continue;
    c->m_madeIndex = kept;
    m_made[kept++] = c;
  }
  m_made.resize(kept);
  m_madeHoles = 0;
}

void ContactManager::Collide() {
  if (m_changes == m_settledAt) return;
  const std::uint64_t changesBefore = m_changes;
  ++m_collidePass;
  // The walk passes over holes, so the list is only squeezed once they are
  // half of it: a melee destroys contacts at most steps, and a squeeze at
  // each of them would walk every contact once more.
  if (m_madeHoles * 2 > m_made.size()) SqueezeMade();
  // From the newest, as the list runs. One that a listener makes during the
  // walk is not reached, as it would head the list; one destroyed is skipped.
  for (std::size_t i = m_made.size(); i-- > 0;) {
    // Contacts and their bodies lie wherever they were allocated: each is
    // asked for ahead of its turn, and what it leads to (the bodies' placing,
    // the proxies' tree nodes and records) once the contact has arrived.
    // (Read through the vector each time: a listener may make a contact.)
    if (i >= 8) {
      if (const Contact* ahead = m_made[i - 8]; ahead != nullptr) {
        __builtin_prefetch(ahead);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + 64);
      }
    }
    if (i >= 4) {
      if (const Contact* near = m_made[i - 4]; near != nullptr) {
        PrefetchPlacing(near->m_bodyA);
        PrefetchPlacing(near->m_bodyB);
        m_broadPhase.PrefetchProxy(near->m_proxyIdA);
        m_broadPhase.PrefetchProxy(near->m_proxyIdB);
      }
    }
    Contact* c = m_made[i];
    if (c == nullptr) continue;
    Body* bodyA = c->m_bodyA;
    Body* bodyB = c->m_bodyB;
    if (c->HasFlag(CollisionFlags::Filter)) {
      Fixture* fixtureA = c->GetFixtureA();
      Fixture* fixtureB = c->GetFixtureB();
      if (!bodyB->ShouldCollide(bodyA) ||
          (m_contactFilter != nullptr && !m_contactFilter->ShouldCollide(fixtureA, fixtureB))) {
        Destroy(c);
        continue;
      }
      c->UnsetFlag(CollisionFlags::Filter);
    }
    if (bodyA->GetType() == BodyType::Static && bodyB->GetType() == BodyType::Static) continue;
    if (c->m_revisionA == bodyA->m_transformRevision && c->m_revisionB == bodyB->m_transformRevision) {
      // Neither body moved since this contact's last update: its fat boxes
      // still overlap and the exact test would give the same answer.
      c->SetFlag(CollisionFlags::Enabled);
      continue;
    }
    if (!m_broadPhase.TestOverlap(c->m_proxyIdA, c->m_proxyIdB)) {
      Destroy(c);
      continue;
    }
    c->m_revisionA = bodyA->m_transformRevision;
    c->m_revisionB = bodyB->m_transformRevision;
    FixtureProxy& proxyA = *static_cast<FixtureProxy*>(m_broadPhase.GetUserData(c->m_proxyIdA));
    FixtureProxy& proxyB = *static_cast<FixtureProxy*>(m_broadPhase.GetUserData(c->m_proxyIdB));
    c->Update(m_contactListener, StepBox(proxyA, m_collidePass), StepBox(proxyB, m_collidePass));
  }
  // A listener may have flagged or disabled a contact behind the walk.
  if (m_changes == changesBefore) m_settledAt = m_changes;
}

void ContactManager::Destroy(Contact* c) {
  Body* bodyA = c->GetFixtureA()->GetBody();
  Body* bodyB = c->GetFixtureB()->GetBody();

  // Unlinked before the listener hears of it: a listener that destroys a body
  // of this contact (allowed outside the step's lock) no longer finds it.
  if (c->m_prev != nullptr) c->m_prev->m_next = c->m_next;
  if (c->m_next != nullptr) c->m_next->m_prev = c->m_prev;
  if (c == m_contactList) m_contactList = c->m_next;

  if (c->m_nodeA.prev != nullptr) c->m_nodeA.prev->next = c->m_nodeA.next;
  if (c->m_nodeA.next != nullptr) c->m_nodeA.next->prev = c->m_nodeA.prev;
  if (&c->m_nodeA == bodyA->m_contactList) bodyA->m_contactList = c->m_nodeA.next;

  if (c->m_nodeB.prev != nullptr) c->m_nodeB.prev->next = c->m_nodeB.next;
  if (c->m_nodeB.next != nullptr) c->m_nodeB.next->prev = c->m_nodeB.prev;
  if (&c->m_nodeB == bodyB->m_contactList) bodyB->m_contactList = c->m_nodeB.next;

  m_pairs.Erase(&c->GetFixtureA()->GetProxy(c->GetChildIndexA()), &c->GetFixtureB()->GetProxy(c->GetChildIndexB()));
  m_made[c->m_madeIndex] = nullptr;
  ++m_madeHoles;
  --m_contactCount;
  ++m_destroyedCount;

  // Pooled even when the listener throws, so the contact is never lost.
  struct PoolOnExit {
    ContactManager* manager;
    Contact* contact;
    ~PoolOnExit() { manager->PoolContact(contact); }
  } poolOnExit{this, c};
  if (m_contactListener != nullptr && c->IsTouching()) m_contactListener->EndContact(c);
}

}  // namespace physics
