// The world's joints and rigid-body dynamics: joint creation, the island solve
// and the time-of-impact pass. `World::Step` reaches none of it.
#include <vector>

#include "physics/Island.h"
#include "physics/Math.h"
#include "physics/OwnedList.h"
#include "physics/PhysicsException.h"
#include "physics/Settings.h"
#include "physics/TimeOfImpact.h"
#include "physics/World.h"

namespace physics {

// Adds the new joint at the head of the world's list and of each body's edge list. m_joints owns
// it; all other links are raw pointers into it.
Joint* World::CreateJoint(JointDef& def) {
  if (m_locked) {
    throw PhysicsException(
        "Cannot create joints in the middle of Step. Has this been spawned from an event such as a "
        "ContactListener callback?");
  }
  Joint* j = AddOwned(m_joints, Joint::Create(def));

  // The new joint goes in at the head, so the old head gets its back link before m_jointList is
  // overwritten.
  j->m_prev = nullptr;
  j->m_next = m_jointList;
  if (m_jointList != nullptr) m_jointList->m_prev = j;
  m_jointList = j;
  ++m_jointCount;

  // Each edge names the body at the far end, so a walk from either body reaches the other. The
  // edges are part of the joint, so they must be unlinked before it is freed.
  auto link = [j](Body* body, Body* other, JointEdge& edge) {
    edge.joint = j;
    edge.other = other;
    edge.Prev = nullptr;
    edge.next = body->m_jointList;
    if (body->m_jointList != nullptr) body->m_jointList->Prev = &edge;
    body->m_jointList = &edge;
  };
  Body* bodyA = j->m_bodyA;
  Body* bodyB = j->m_bodyB;
  link(bodyA, bodyB, j->m_edgeA);
  link(bodyB, bodyA, j->m_edgeB);

  // Contacts that already exist between the two bodies were accepted before the joint, so they are
  // flagged to go through the filter again. Such a contact is in both bodies' lists, so walking
  // bodyB's is enough.
  if (!def.collideConnected) {
    for (ContactEdge* edge = bodyB->GetContactList(); edge != nullptr; edge = edge->next) {
      if (edge->other == bodyA) edge->contact->FlagForFiltering();
    }
  }
  return j;
}

// Groups bodies linked by touching contacts or joints into islands with a depth-first search and
// solves each island by itself. The island flags mark what has been taken, so they are all cleared
// first. Example: balls A and B touch each other and static ground, and C rests elsewhere on that
// ground. A's island takes B and the ground, while C gets its own, because the search does not
// pass through the ground.
void World::Solve(const TimeStep& step) {
  Island island(m_bodyCount, m_contactManager.m_contactCount, m_jointCount, m_contactManager.m_contactListener);
  for (Body* b = m_bodyList; b != nullptr; b = b->m_next) b->UnsetFlag(BodyFlags::Island);
  for (Contact* c = m_contactManager.m_contactList; c != nullptr; c = c->m_next) c->UnsetFlag(CollisionFlags::Island);
  for (Joint* j = m_jointList; j != nullptr; j = j->m_next) j->m_islandFlag = false;

  std::vector<Body*> stack;
  stack.reserve(static_cast<std::size_t>(m_bodyCount));
  for (Body* seed = m_bodyList; seed != nullptr; seed = seed->m_next) {
    if (seed->HasFlag(BodyFlags::Island)) continue;
    if (!seed->IsAwake() || !seed->IsEnabled()) continue;
    if (seed->GetType() == BodyType::Static) continue;

    island.Clear();
    stack.clear();
    stack.push_back(seed);
    // A body is flagged when pushed, not when popped, so it cannot be on the stack twice and the
    // reserved size is enough.
    seed->SetFlag(BodyFlags::Island);
    while (!stack.empty()) {
      Body* b = stack.back();
      stack.pop_back();
      island.Add(b);
      // Static bodies end a branch: they do not carry the island across.
      if (b->GetType() == BodyType::Static) continue;
      // A sleeping body is no seed, but it wakes here when an awake neighbour reaches it.
      b->SetFlag(BodyFlags::Awake);

      for (ContactEdge* ce = b->m_contactList; ce != nullptr; ce = ce->next) {
        Contact* contact = ce->contact;
        if (contact->HasFlag(CollisionFlags::Island)) continue;
        if (!contact->IsEnabled() || !contact->IsTouching()) continue;
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) continue;
        contact->RefreshManifold();
        island.Add(contact);
        contact->SetFlag(CollisionFlags::Island);
        Body* other = ce->other;
        if (other->HasFlag(BodyFlags::Island)) continue;
        stack.push_back(other);
        other->SetFlag(BodyFlags::Island);
      }
      for (JointEdge* je = b->m_jointList; je != nullptr; je = je->next) {
        if (je->joint->m_islandFlag) continue;
        Body* other = je->other;
        // A joint to a disabled body stays out of the island, and its flag stays clear.
        if (!other->IsEnabled()) continue;
        island.Add(je->joint);
        je->joint->m_islandFlag = true;
        if (other->HasFlag(BodyFlags::Island)) continue;
        stack.push_back(other);
        other->SetFlag(BodyFlags::Island);
      }
    }

    island.Solve(step, m_gravity, m_allowSleep);
    // Static bodies are released so that a later island can take them too. With the flag left set,
    // that island would add its contact with the ground but not the ground body itself. Other
    // bodies keep the flag, which stops the seed loop from solving them twice.
    for (int i = 0; i < island.m_bodyCount; ++i) {
      Body* b = island.m_bodies[i];
      if (b->GetType() == BodyType::Static) b->UnsetFlag(BodyFlags::Island);
    }
  }

  // Bodies outside every island were not solved, so their proxies stay as they are. The pair
  // search comes after this loop so that it sees all the new positions.
  for (Body* b = m_bodyList; b != nullptr; b = b->GetNext()) {
    if (!b->HasFlag(BodyFlags::Island) || b->GetType() == BodyType::Static) continue;
    b->SynchronizeFixtures();
  }
  m_contactManager.FindNewContacts();
}

// Repeatedly picks the contact with the earliest impact, moves its two bodies there and solves a
// small island over the rest of the step, until no impact is left before the end. Times are
// fractions of the step, from 0 to 1.
void World::SolveTOI(const TimeStep& step) {
  Island island(2 * Settings::MaxTOIContacts, Settings::MaxTOIContacts, 0, m_contactManager.m_contactListener);
  // After a sub-step that ended early, m_stepComplete is false and the sweeps, counts and cached
  // times carry on from the previous call.
  if (m_stepComplete) {
    for (Body* b = m_bodyList; b != nullptr; b = b->m_next) {
      b->UnsetFlag(BodyFlags::Island);
      b->m_sweep.alpha0 = 0.0f;
    }
    for (Contact* c = m_contactManager.m_contactList; c != nullptr; c = c->m_next) {
      c->UnsetFlag(CollisionFlags::Toi);
      c->UnsetFlag(CollisionFlags::Island);
      c->m_toiCount = 0;
      c->m_toi = 1.0f;
    }
  }

  for (;;) {
    Contact* minContact = nullptr;
    float minAlpha = 1.0f;
    for (Contact* c = m_contactManager.m_contactList; c != nullptr; c = c->m_next) {
      // The count goes up at each pick, so one contact is picked at most MaxSubSteps + 1 times in
      // a step and cannot keep the loop running.
      if (!c->IsEnabled() || c->m_toiCount > Settings::MaxSubSteps) continue;
      float alpha = 1.0f;
      if (c->HasFlag(CollisionFlags::Toi)) {
        alpha = c->m_toi;
      } else {
        Fixture* fA = c->GetFixtureA();
        Fixture* fB = c->GetFixtureB();
        if (fA->IsSensor() || fB->IsSensor()) continue;
        Body* bA = fA->GetBody();
        Body* bB = fB->GetBody();
        const BodyType typeA = bA->GetType();
        const BodyType typeB = bB->GetType();
        const bool activeA = bA->IsAwake() && typeA != BodyType::Static;
        const bool activeB = bB->IsAwake() && typeB != BodyType::Static;
        if (!activeA && !activeB) continue;
        // Two dynamic bodies get an impact time only if one is a bullet; a static or kinematic
        // partner is enough by itself.
        const bool collideA = bA->IsBullet() || typeA != BodyType::Dynamic;
        const bool collideB = bB->IsBullet() || typeB != BodyType::Dynamic;
        if (!collideA && !collideB) continue;

        // Both sweeps must start at the same fraction before they are compared. With starts of
        // 0.25 and 0.5, the first is advanced to 0.5.
        float alpha0 = bA->m_sweep.alpha0;
        if (bA->m_sweep.alpha0 < bB->m_sweep.alpha0) {
          alpha0 = bB->m_sweep.alpha0;
          bA->m_sweep.Advance(alpha0);
        } else if (bB->m_sweep.alpha0 < bA->m_sweep.alpha0) {
          alpha0 = bA->m_sweep.alpha0;
          bB->m_sweep.Advance(alpha0);
        }
        TOIInput input;
        input.proxyA.Set(*fA->GetShape(), c->GetChildIndexA());
        input.proxyB.Set(*fB->GetShape(), c->GetChildIndexB());
        input.sweepA = bA->m_sweep;
        input.sweepB = bB->m_sweep;
        input.tMax = 1.0f;
        TOIOutput output;
        TOI::TimeOfImpact(output, input);
        // beta is a fraction of what remains after alpha0, so it is scaled back to the whole step:
        // alpha0 0.5 and beta 0.5 give 0.75. Results other than Touching count as 1, no impact.
        const float beta = output.t;
        alpha = output.state == TOIOutputState::Touching ? Math::Min(alpha0 + (1.0f - alpha0) * beta, 1.0f) : 1.0f;
        c->m_toi = alpha;
        c->SetFlag(CollisionFlags::Toi);
      }
      if (alpha < minAlpha) {
        minContact = c;
        minAlpha = alpha;
      }
    }

    // An impact within ten epsilons of the end counts as none. This also keeps 1 - minAlpha above
    // zero for the division that gives inv_dt.
    if (minContact == nullptr || 1.0f - 10.0f * Settings::FltEpsilon < minAlpha) {
      m_stepComplete = true;
      break;
    }

    Body* bA = minContact->GetFixtureA()->GetBody();
    Body* bB = minContact->GetFixtureB()->GetBody();
    const Sweep backup1 = bA->m_sweep;
    const Sweep backup2 = bB->m_sweep;
    bA->Advance(minAlpha);
    bB->Advance(minAlpha);
    minContact->Update(m_contactManager.m_contactListener);
    minContact->UnsetFlag(CollisionFlags::Toi);
    ++minContact->m_toiCount;
    // The update at the impact pose found nothing to solve, so the move is undone. The contact is
    // disabled because the next search would otherwise pick it again.
    if (!minContact->IsEnabled() || !minContact->IsTouching()) {
      minContact->SetEnabled(false);
      bA->m_sweep = backup1;
      bB->m_sweep = backup2;
      bA->SynchronizeTransform();
      bB->SynchronizeTransform();
      continue;
    }
    minContact->RefreshManifold();
    bA->SetAwake(true);
    bB->SetAwake(true);

    island.Clear();
    island.Add(bA);
    island.Add(bB);
    island.Add(minContact);
    bA->SetFlag(BodyFlags::Island);
    bB->SetFlag(BodyFlags::Island);
    minContact->SetFlag(CollisionFlags::Island);

    // Only direct neighbours of the pair join; their own contacts are not followed. When the
    // island is full, the remaining contacts are left out.
    for (Body* body : {bA, bB}) {
      if (body->GetType() != BodyType::Dynamic) continue;
      for (ContactEdge* ce = body->m_contactList; ce != nullptr; ce = ce->next) {
        if (island.m_bodyCount == island.m_bodyCapacity || island.m_contactCount == island.m_contactCapacity) break;
        Contact* contact = ce->contact;
        if (contact->HasFlag(CollisionFlags::Island)) continue;
        Body* other = ce->other;
        if (other->GetType() == BodyType::Dynamic && !body->IsBullet() && !other->IsBullet()) continue;
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) continue;
        const Sweep backup = other->m_sweep;
        // A body already in the island is at minAlpha and must not be advanced again.
        if (!other->HasFlag(BodyFlags::Island)) other->Advance(minAlpha);
        contact->Update(m_contactManager.m_contactListener);
        if (!contact->IsEnabled() || !contact->IsTouching()) {
          other->m_sweep = backup;
          other->SynchronizeTransform();
          continue;
        }
        contact->RefreshManifold();
        contact->SetFlag(CollisionFlags::Island);
        island.Add(contact);
        if (other->HasFlag(BodyFlags::Island)) continue;
        other->SetFlag(BodyFlags::Island);
        if (other->GetType() != BodyType::Static) other->SetAwake(true);
        island.Add(other);
      }
    }

    // The island is solved for the time left after the impact: minAlpha 0.75 of a 0.02 step leaves
    // dt 0.005 and inv_dt 200.
    TimeStep subStep;
    subStep.dt = (1.0f - minAlpha) * step.dt;
    subStep.inv_dt = 1.0f / subStep.dt;
    subStep.dtRatio = 1.0f;
    subStep.positionIterations = 20;
    subStep.velocityIterations = step.velocityIterations;
    subStep.warmStarting = false;
    island.SolveTOI(subStep, bA->m_islandIndex, bB->m_islandIndex);

    for (int i = 0; i < island.m_bodyCount; ++i) {
      Body* body = island.m_bodies[i];
      body->UnsetFlag(BodyFlags::Island);
      if (body->GetType() != BodyType::Dynamic) continue;
      body->SynchronizeFixtures();
      // These bodies have moved, so the cached impact times of their contacts are stale. Clearing
      // Toi makes the next search compute them again.
      for (ContactEdge* ce = body->m_contactList; ce != nullptr; ce = ce->next) {
        ce->contact->UnsetFlag(CollisionFlags::Toi);
        ce->contact->UnsetFlag(CollisionFlags::Island);
      }
    }
    // The moved proxies may overlap new ones, and those contacts must be in the list before the
    // next search.
    m_contactManager.FindNewContacts();
    if (m_subStepping) {
      m_stepComplete = false;
      break;
    }
  }
}

}  // namespace physics
