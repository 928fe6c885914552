// `ContactManager`: finds new proxy pairs, updates every contact once per step
// (a contact whose two bodies kept still keeps its state), destroys contacts
// whose proxies separate or whose filter refuses them, and keeps destroyed
// contacts in a pool per contact kind for reuse. Owned by the `World`; owns the
// broad phase, the live contacts, the set of their (fixture, child) pairs and
// the pooled contacts.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "physics/BroadPhase.h"
#include "physics/Contact.h"
#include "physics/ContactListener.h"
#include "physics/ContactPairSet.h"

namespace physics {

class ContactManager {
 public:
  // Pool keys: 4 x shape type of fixture A + shape type of fixture B.
  static constexpr int CircleCircle = 0, CircleEdge = 1, CirclePolygon = 2, CircleChain = 3, EdgeCircle = 4,
                       EdgeEdge = 5, EdgePolygon = 6, EdgeChain = 7, PolygonCircle = 8, PolygonEdge = 9,
                       PolygonPolygon = 10, PolygonChain = 11, ChainCircle = 12, ChainEdge = 13, ChainPolygon = 14,
                       ChainChain = 15;
  // Idle contacts kept per kind; a battle's peak of simultaneous contacts of one
  // kind stays far below it, and beyond it destroyed contacts are freed.
  static constexpr std::size_t MaxPooledPerKind = 1024;

  ContactManager();
  ~ContactManager();
  ContactManager(const ContactManager&) = delete;
  ContactManager& operator=(const ContactManager&) = delete;

  void FindNewContacts();
  void AddPair(void* proxyUserDataA, void* proxyUserDataB);
  void Collide();
  void Destroy(Contact* c);

  BroadPhase m_broadPhase;
  int m_contactCount = 0;
  ContactFilter* m_contactFilter;
  Contact* m_contactList = nullptr;
  ContactListener* m_contactListener = nullptr;

  std::size_t PooledCount(int key) const { return m_contactPool[key].size(); }
  // Contacts destroyed over the manager's life.
  std::uint64_t DestroyedCount() const { return m_destroyedCount; }
  void SetContactFilter(ContactFilter* filter) { m_contactFilter = filter != nullptr ? filter : &m_defaultFilter; }
  // Something that `Collide` would act on has happened: a body's transform or
  // fixtures changed, a contact was made, flagged for filtering or disabled.
  void NoteChange() { ++m_changes; }

 private:
  // What AddPair would turn away before asking anything of the caller's: a
  // pair within one body, two sensors under the default filter, a pair that
  // has its contact. Changes nothing.
  bool IsKnownPair(void* proxyUserDataA, void* proxyUserDataB) const;
  Contact* TakeContact(Fixture* fixtureA, int indexA, Fixture* fixtureB, int indexB);
  void PoolContact(Contact* c);

  ContactFilter m_defaultFilter;
  // The (fixture, child) pairs of the live contacts.
  ContactPairSet m_pairs;
  std::uint64_t m_destroyedCount = 0;
  // Numbers the `Collide` passes, for the children's once-per-pass boxes.
  std::uint64_t m_collidePass = 0;
  // The live contacts in making order, the reverse of the list's order (a new
  // contact heads the list). `Collide` walks this instead of the list, so that
  // its loads need not wait on each other; a destroyed contact leaves a null,
  // squeezed out once the nulls are half the list.
  std::vector<Contact*> m_made;
  std::size_t m_madeHoles = 0;
  void SqueezeMade();
  // `m_changes` as it stood when the last `Collide` left every contact
  // settled: each one updated at its bodies' current revisions and enabled,
  // none flagged for filtering. While nothing is noted after that, another
  // walk would change nothing, and most steps of a battle move no body.
  std::uint64_t m_changes = 1;
  std::uint64_t m_settledAt = 0;
  std::array<std::vector<std::unique_ptr<Contact>>, 16> m_contactPool;
};

}  // namespace physics
