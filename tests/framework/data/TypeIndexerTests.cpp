/*
 * Exercises the type-keyed record store and then the state machine. The store tests cover
 * replacement, copying out, shared hand-outs, lookup by dynamic type and key order, using small
 * records whose keys are registered at global scope between the two namespace blocks. The seeded
 * walk then applies the same random operations to the store and to a std::map and compares the two
 * after every step. Live counts its own living instances, so the walk can also tell whether a copy
 * was leaked or ended twice.
 */
#include "framework/data/TypeIndexer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/containers/StateMachine.h"

namespace fw::indexertest {

struct DamageContext {
  int damage = 0;
};
struct TreatmentContext {
  float amount = 0;
};
struct Owner {
  virtual ~Owner() = default;
};
struct Agent : Owner {};
// Has no FW_TYPE_KEY below, so storing one must throw.
struct Stranger : Owner {};

// Records for the seeded walk: some kept in the store's room, one too large
// for it, some with a destructor whose runs are counted.
struct Live {
  // Both constructors add one and the destructor takes one away, while assignment leaves the
  // number alone because it creates no object. Declaring the copy constructor suppresses the
  // implicit move, so moving a record is counted as a copy too.
  static inline int count = 0;
  Live() { ++count; }
  Live(const Live&) { ++count; }
  Live& operator=(const Live&) = default;
  ~Live() { --count; }
};
template <int N>
struct Plain {
  std::int32_t value = 0;
};
template <int N>
struct Counted {
  std::int32_t value = 0;
  std::string text;
  Live live;
};
struct Large {
  std::int32_t value = 0;
  std::array<char, 200> bytes{};
  Live live;
};

}  // namespace fw::indexertest

FW_TYPE_KEY(fw::indexertest::DamageContext, "Tests.MakeDamageContext");
FW_TYPE_KEY(fw::indexertest::TreatmentContext, "Tests.TreatmentContext");
FW_TYPE_KEY(fw::indexertest::Owner, "Tests.Owner");
FW_TYPE_KEY(fw::indexertest::Agent, "Tests.Agent");
FW_TYPE_KEY(fw::indexertest::Plain<0>, "Tests.Plain0");
FW_TYPE_KEY(fw::indexertest::Plain<1>, "Tests.Plain1");
FW_TYPE_KEY(fw::indexertest::Plain<2>, "Tests.Plain2");
FW_TYPE_KEY(fw::indexertest::Counted<0>, "Tests.Counted0");
FW_TYPE_KEY(fw::indexertest::Counted<1>, "Tests.Counted1");
FW_TYPE_KEY(fw::indexertest::Counted<2>, "Tests.Counted2");
FW_TYPE_KEY(fw::indexertest::Large, "Tests.Large");

namespace fw::indexertest {
namespace {

TEST(TypeIndexer, HoldsOneRecordPerType) {
  TypeIndexer store;
  // Starts at 99 so that the reset to 0 on a miss is visible.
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
  // The type is already gone here. Removal by type and removal by object must both be harmless
  // then, and must leave the other type's record in place.
  store.RemoveObject<DamageContext>();
  store.RemoveObject(DamageContext{});
  EXPECT_TRUE(store.HasObject<TreatmentContext>()) << "removing an absent type changes nothing";
  store.Clear();
  EXPECT_FALSE(store.HasObject<TreatmentContext>());
}

TEST(TypeIndexer, ARecordHandedOutIsNotChangedByTheNextWrite) {
  TypeIndexer store;
  store.SetObject(DamageContext{1});
  // Asking with a shared_ptr gives the stored record instead of a copy. The next write must
  // therefore put a new record in place and not assign into the old one: held stays at 1 while the
  // store answers 2.
  std::shared_ptr<DamageContext> held;
  ASSERT_TRUE(store.GetObject(held));
  store.SetObject(DamageContext{2});
  EXPECT_EQ(held->damage, 1);
  DamageContext now;
  store.GetObject(now);
  EXPECT_EQ(now.damage, 2);
}

TEST(TypeIndexer, ObjectsAreSharedUnderTheirDynamicType) {
  TypeIndexer store;
  auto agent = std::make_shared<Agent>();
  // The static type is Owner, but the record is filed under Agent, the type of the object itself.
  // The removal below passes a base reference and has to find it the same way.
  store.SetObject(std::shared_ptr<Owner>(agent));
  std::shared_ptr<Agent> asAgent;
  std::shared_ptr<Owner> asOwner;
  EXPECT_TRUE(store.GetObject(asAgent));
  EXPECT_EQ(asAgent, agent) << "the same object, not a copy";
  EXPECT_FALSE(store.GetObject(asOwner)) << "not found through its base";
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
  // The strict comparison of neighbours also rules out the same key appearing twice.
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].type.Key(), all[i].type.Key());
}

// One of the walk's record types, by number: writes, reads, hands out and
// removes it as the test asks, each answering what the model expects.
struct Kinds {
  // Turns a run-time number into a compile-time type: the generic callable receives a default-made
  // record and takes its type from the argument.
  template <class F>
  static void With(int kind, F&& f) {
    switch (kind) {
      case 0: return f(Plain<0>{});
      case 1: return f(Plain<1>{});
      case 2: return f(Plain<2>{});
      case 3: return f(Counted<0>{});
      case 4: return f(Counted<1>{});
      case 5: return f(Counted<2>{});
      default: return f(Large{});
    }
  }
  // Cases 0 to 5 plus the default for 6. It has to grow with the switch, since draw(kCount) yields
  // 0 to kCount - 1 and a later case would not be reached.
  static constexpr int kCount = 7;
};

// Drives the store and a plain ordered map with the same writes, removals,
// hand-outs and clears, across the inline slots, the spilled list, the room
// and the pooled blocks. Values handed out as shared pointers must keep the
// value they had then; every copy the store made must be ended exactly once.
TEST(TypeIndexer, MatchesAnOrderedModelOverASeededWalk) {
  for (std::uint32_t seed : {1u, 7u, 42u, 1234u}) {
    SCOPED_TRACE(seed);
    // Taken outside the inner block, so that the store and the handed-out pointers are destroyed
    // before the count is compared again.
    const int liveBefore = Live::count;
    {
      std::uint32_t state = seed;
      const auto draw = [&state](std::uint32_t below) {
        // A linear congruential generator; unsigned arithmetic wraps modulo 2^32, so each seed
        // replays the same walk on any platform. The low bits of such a generator repeat quickly,
        // hence the shift before the remainder.
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
      };
      TypeIndexer store;
      std::map<std::int32_t, std::int32_t> model;  // key -> value
      // The pointee type is erased so that all kinds fit one list; the shared_ptr still destroys
      // the object correctly. The reader at the same index in the next vector casts back to the
      // real type, so both must be appended together.
      std::vector<std::pair<std::shared_ptr<const void>, std::int32_t>> handedOut;
      std::vector<std::function<std::int32_t(const void*)>> readers;
      for (int step = 0; step < 4000; ++step) {
        const int kind = static_cast<int>(draw(Kinds::kCount));
        // Out of 100 draws, about 45 write, 15 remove, 10 hand out, 2 clear and 28 read a copy.
        const std::uint32_t op = draw(100);
        Kinds::With(kind, [&](auto record) {
          using T = decltype(record);
          const std::int32_t key = TypeKey::Of<T>().Key();
          if (op < 45) {
            record.value = static_cast<std::int32_t>(draw(1000));
            // Only the Counted records have a text. Its length runs from 0 to 39, so 85 gives five
            // characters, and both short strings and ones that usually need the heap occur.
            if constexpr (requires { record.text; }) record.text = std::string(record.value % 40, 'x');
            store.SetObject(record);
            model[key] = record.value;
          } else if (op < 60) {
            store.RemoveObject<T>();
            model.erase(key);
          } else if (op < 70) {
            std::shared_ptr<T> held;
            // A failed ASSERT inside the lambda leaves only the lambda; the comparison after the
            // call still runs.
            ASSERT_EQ(store.GetObject(held), model.count(key) == 1);
            if (held) {
              ASSERT_EQ(held->value, model[key]);
              ASSERT_EQ(held.get(), store.FindObject<T>()) << "the stored record itself";
              handedOut.emplace_back(held, held->value);
              readers.push_back([](const void* p) { return static_cast<const T*>(p)->value; });
            }
          } else if (op < 72) {
            store.Clear();
            model.clear();
          } else {
            T got;
            ASSERT_EQ(store.GetObject(got), model.count(key) == 1);
            ASSERT_EQ(got.value, model.count(key) ? model[key] : 0);
          }
        });
        const auto all = store.allObjects();
        ASSERT_EQ(all.size(), model.size());
        // The map iterates in ascending key order, so walking both together checks the keys and
        // their order. The size check above keeps this iterator from running past the end.
        auto expected = model.begin();
        for (const auto& stored : all) {
          ASSERT_EQ(stored.type.Key(), expected->first);
          ++expected;
        }
      }
      // The store is still alive here, but later steps may have replaced, removed or cleared the
      // records behind these pointers.
      for (std::size_t i = 0; i < handedOut.size(); ++i) {
        ASSERT_EQ(readers[i](handedOut[i].first.get()), handedOut[i].second) << "a handed-out record kept its value";
      }
    }
    EXPECT_EQ(Live::count, liveBefore) << "every copy the store made was ended once";
  }
}

struct Watcher {
  std::vector<std::pair<int, int>> seen;
  // Stores the new state first, then the previous one, which is the order of the pairs expected
  // below.
  void OnChange(StateChangeEvent<int>& e) { seen.emplace_back(e.newState, e.previousState); }
};

TEST(StateMachine, RaisesEachRealChange) {
  StateMachine<int> machine(0);
  // Before any change, the previous state equals the initial one.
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
  // A newly built delegate with the same object and method removes the one added earlier, so
  // delegates compare by target. The change to 1 then goes unseen and two entries remain.
  machine.OnStateChangeEvent.Remove(StateMachine<int>::OnStateChangeDelegate(&w, &Watcher::OnChange));
  machine.ChangeState(1);
  EXPECT_EQ(w.seen.size(), 2u);
}

}  // namespace
}  // namespace fw::indexertest
