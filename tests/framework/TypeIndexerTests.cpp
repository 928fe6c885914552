/*
 * Checks a store that holds one entry per type, found by the type's key, and then a small state
 * machine that announces its changes. Plain records are copied in and out, while objects given as
 * shared pointers stay shared and are filed under their dynamic type. The FW_TYPE_KEY lines must
 * precede the tests, as they supply the keys that the store looks up.
 */
#include "framework/TypeIndexer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "framework/StateMachine.h"

namespace fw::indexertest {

struct DamageContext {
  int damage = 0;
};
struct TreatmentContext {
  float amount = 0;
};
// The virtual destructor makes the type polymorphic, so the real type of an object can be found
// through an Owner pointer.
struct Owner {
  virtual ~Owner() = default;
};
struct Agent : Owner {};
// This type deliberately has no key, which makes storing it a logic error.
struct Stranger : Owner {};

}  // namespace fw::indexertest

FW_TYPE_KEY(fw::indexertest::DamageContext, "Tests.MakeDamageContext");
FW_TYPE_KEY(fw::indexertest::TreatmentContext, "Tests.TreatmentContext");
FW_TYPE_KEY(fw::indexertest::Owner, "Tests.Owner");
FW_TYPE_KEY(fw::indexertest::Agent, "Tests.Agent");

namespace fw::indexertest {
namespace {

TEST(TypeIndexer, HoldsOneRecordPerType) {
  TypeIndexer store;
  // The odd starting value shows that a miss overwrites the caller's variable instead of leaving
  // it.
  DamageContext got{99};
  EXPECT_FALSE(store.GetObject(got));
  EXPECT_EQ(got.damage, 0) << "a miss gives the default record";

  store.SetObject(DamageContext{1});
  store.SetObject(DamageContext{2});
  store.SetObject(TreatmentContext{0.5f});
  EXPECT_TRUE(store.GetObject(got));
  EXPECT_EQ(got.damage, 2) << "the second record replaced the first";
  got.damage = 7;
  DamageContext again;
  store.GetObject(again);
  EXPECT_EQ(again.damage, 2) << "reading copies out";

  EXPECT_TRUE(store.HasObject<DamageContext>());
  store.RemoveObject<DamageContext>();
  EXPECT_FALSE(store.HasObject<DamageContext>());
  store.RemoveObject<DamageContext>();
  // Only the type of the argument matters here; its value is not compared with anything.
  store.RemoveObject(DamageContext{});
  EXPECT_TRUE(store.HasObject<TreatmentContext>()) << "removing an absent type changes nothing";
  store.Clear();
  EXPECT_FALSE(store.HasObject<TreatmentContext>());
}

TEST(TypeIndexer, ARecordHandedOutIsNotChangedByTheNextWrite) {
  TypeIndexer store;
  store.SetObject(DamageContext{1});
  std::shared_ptr<DamageContext> held;
  ASSERT_TRUE(store.GetObject(held));
  // The second write must put a new record in place. Writing into the old one would change what
  // the holder of the shared pointer sees.
  store.SetObject(DamageContext{2});
  EXPECT_EQ(held->damage, 1);
  DamageContext now;
  store.GetObject(now);
  EXPECT_EQ(now.damage, 2);
}

TEST(TypeIndexer, ObjectsAreSharedUnderTheirDynamicType) {
  TypeIndexer store;
  auto agent = std::make_shared<Agent>();
  store.SetObject(std::shared_ptr<Owner>(agent));
  std::shared_ptr<Agent> asAgent;
  std::shared_ptr<Owner> asOwner;
  EXPECT_TRUE(store.GetObject(asAgent));
  EXPECT_EQ(asAgent, agent) << "the same object, not a copy";
  EXPECT_FALSE(store.GetObject(asOwner)) << "not found through its base";
  // The argument is typed as the base, yet the Agent entry goes, so removal also uses the dynamic
  // type.
  store.RemoveObject(static_cast<const Owner&>(*agent));
  EXPECT_FALSE(store.HasObject<Agent>());
  EXPECT_THROW(store.SetObject(std::make_shared<Stranger>()), std::logic_error);
}

TEST(TypeIndexer, WalksInAscendingKeyOrder) {
  TypeIndexer store;
  store.SetObject(TreatmentContext{});
  store.SetObject(DamageContext{});
  store.SetObject(std::make_shared<Agent>());
  auto all = store.allObjects();
  ASSERT_EQ(all.size(), 3u);
  // The comparison is strict, so it also proves that no key occurs twice.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].type.Key(), all[i].type.Key());
}

struct Watcher {
  std::vector<std::pair<int, int>> seen;
  void OnChange(StateChangeEvent<int>& e) { seen.emplace_back(e.newState, e.previousState); }
};

TEST(StateMachine, RaisesEachRealChange) {
  StateMachine<int> machine(0);
  // Before any change the previous state equals the initial one.
  EXPECT_EQ(machine.PreviousState(), 0);
  Watcher w;
  machine.OnStateChangeEvent.Add(StateMachine<int>::OnStateChangeDelegate(&w, &Watcher::OnChange));
  machine.ChangeState(0);
  EXPECT_TRUE(w.seen.empty()) << "no change, no event";
  machine.ChangeState(2);
  machine.ChangeState(5);
  EXPECT_EQ(machine.CurrentState(), 5);
  EXPECT_EQ(machine.PreviousState(), 2);
  EXPECT_EQ(w.seen, (std::vector<std::pair<int, int>>{{2, 0}, {5, 2}}));
  machine.ChangeState(5);
  EXPECT_EQ(machine.PreviousState(), 2) << "a change to the current state keeps the previous one";
  // A newly built delegate removes the earlier one because delegates compare by target and method,
  // so callers need not keep the original.
  machine.OnStateChangeEvent.Remove(StateMachine<int>::OnStateChangeDelegate(&w, &Watcher::OnChange));
  machine.ChangeState(1);
  EXPECT_EQ(w.seen.size(), 2u);
}

}  // namespace
}  // namespace fw::indexertest
