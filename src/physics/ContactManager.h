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
  // A contact needs the next `Collide`: it was made, flagged for filtering or
  // disabled, or one of its bodies moved or changed its fixtures.
  void NoteChange(Contact* c);
  // Every contact of the body needs the next `Collide`.
  void NoteBodyChange(const Body& body);

 private:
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
  // A bit per place of `m_made`, set for a contact that `Collide` must look
  // at: one that is not updated at its bodies' current revisions, not
  // enabled, or flagged for filtering. Every other contact would only be
  // passed over, so `Collide` visits the set bits alone, from the highest
  // place down, which is the walk's own order. In a crowd most contacts
  // belong to bodies that kept still this step.
  std::vector<std::uint64_t> m_dirty;
  std::size_t m_dirtyCount = 0;
  void SetDirty(std::size_t index) {
    std::uint64_t& word = m_dirty[index >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (index & 63);
    if ((word & bit) == 0) ++m_dirtyCount;
    word |= bit;
  }
  void ClearDirty(std::size_t index) {
    std::uint64_t& word = m_dirty[index >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (index & 63);
    if ((word & bit) != 0) --m_dirtyCount;
    word &= ~bit;
  }
  void UpdateOne(Contact* c);
  std::array<std::vector<std::unique_ptr<Contact>>, 16> m_contactPool;
};

}  // namespace physics
