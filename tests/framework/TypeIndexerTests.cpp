#include "framework/TypeIndexer.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "framework/RecordStore.h"
#include "framework/StateMachine.h"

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
struct Stranger : Owner {};

// Records of the sizes and kinds a context holds: small ones, one that fills
// most of a store's own room, ones that never fit it, and ones with owned
// parts that must be destroyed exactly once.
struct Tiny {
  std::int32_t v = 0;
};
struct Pair {
  float a = 0;
  float b = 0;
};
struct Wide {
  std::array<std::int64_t, 6> v{};
};
struct Big {
  std::array<std::int64_t, 13> v{};
};
struct Huge {
  std::array<std::int64_t, 30> v{};
};
struct Listed {
  std::vector<std::int32_t> v;
};
struct Counted {
  static inline int live = 0;
  std::int32_t v = 0;
  Counted() { ++live; }
  explicit Counted(std::int32_t value) : v(value) { ++live; }
  Counted(const Counted& other) : v(other.v) { ++live; }
  Counted& operator=(const Counted&) = default;
  ~Counted() { --live; }
};

}  // namespace fw::indexertest

FW_TYPE_KEY(fw::indexertest::DamageContext, "Tests.MakeDamageContext");
FW_TYPE_KEY(fw::indexertest::TreatmentContext, "Tests.TreatmentContext");
FW_TYPE_KEY(fw::indexertest::Owner, "Tests.Owner");
FW_TYPE_KEY(fw::indexertest::Agent, "Tests.Agent");
FW_TYPE_KEY(fw::indexertest::Tiny, "Tests.Records.Tiny");
FW_TYPE_KEY(fw::indexertest::Pair, "Tests.Records.Pair");
FW_TYPE_KEY(fw::indexertest::Wide, "Tests.Records.Wide");
FW_TYPE_KEY(fw::indexertest::Big, "Tests.Records.Big");
FW_TYPE_KEY(fw::indexertest::Huge, "Tests.Records.Huge");
FW_TYPE_KEY(fw::indexertest::Listed, "Tests.Records.Listed");
FW_TYPE_KEY(fw::indexertest::Counted, "Tests.Records.Counted");

namespace fw::indexertest {
namespace {

TEST(TypeIndexer, HoldsOneRecordPerType) {
  TypeIndexer store;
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
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].type.Key(), all[i].type.Key());
}

// Both stores answer alike after the same writes, in any order of types, with
// more types than the record store keeps in its own slots; every record it
// placed stays where it was, and each is destroyed once with the store.
TEST(RecordStore, AnswersAsTheTypedStoreOverRandomWrites) {
  std::mt19937 rng(20261229);
  for (int round = 0; round < 400; ++round) {
    {
      RecordStore fast;
      TypeIndexer plain;
      std::array<const void*, 7> placed{};
      auto check = [&](auto tag, std::size_t index, auto same) {
        using T = decltype(tag);
        const T* got = fast.FindObject<T>();
        const T* want = plain.FindObject<T>();
        ASSERT_EQ(got != nullptr, want != nullptr) << "round " << round << " type " << index;
        ASSERT_EQ(fast.HasObject<T>(), plain.HasObject<T>());
        if (!got) return;
        ASSERT_TRUE(same(*got, *want)) << "round " << round << " type " << index;
        if (placed[index] == nullptr) placed[index] = got;
        ASSERT_EQ(placed[index], got) << "a record moved, round " << round;
      };
      auto checkAll = [&] {
        check(Tiny{}, 0, [](const Tiny& a, const Tiny& b) { return a.v == b.v; });
        check(Pair{}, 1, [](const Pair& a, const Pair& b) { return a.a == b.a && a.b == b.b; });
        check(Wide{}, 2, [](const Wide& a, const Wide& b) { return a.v == b.v; });
        check(Big{}, 3, [](const Big& a, const Big& b) { return a.v == b.v; });
        check(Huge{}, 4, [](const Huge& a, const Huge& b) { return a.v == b.v; });
        check(Listed{}, 5, [](const Listed& a, const Listed& b) { return a.v == b.v; });
        check(Counted{}, 6, [](const Counted& a, const Counted& b) { return a.v == b.v; });
      };
      const int writes = std::uniform_int_distribution<int>(0, 12)(rng);
      for (int w = 0; w < writes; ++w) {
        const auto v = static_cast<std::int32_t>(rng());
        auto both = [&](const auto& record) {
          fast.SetObject(record);
          plain.SetObject(record);
        };
        switch (rng() % 7) {
          case 0: both(Tiny{v}); break;
          case 1: both(Pair{static_cast<float>(v), -0.0f}); break;
          case 2: both(Wide{{v, v + 1, 0, 0, 0, -v}}); break;
          case 3: both(Big{{v, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, v}}); break;
          case 4: both(Huge{{v}}); break;
          case 5: both(Listed{std::vector<std::int32_t>(static_cast<std::size_t>(rng() % 40), v)}); break;
          default: both(Counted{v}); break;
        }
        checkAll();
        if (HasFatalFailure()) return;
      }
    }
    ASSERT_EQ(Counted::live, 0) << "round " << round;
  }
}

struct Watcher {
  std::vector<std::pair<int, int>> seen;
  void OnChange(StateChangeEvent<int>& e) { seen.emplace_back(e.newState, e.previousState); }
};

TEST(StateMachine, RaisesEachRealChange) {
  StateMachine<int> machine(0);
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
  machine.OnStateChangeEvent.Remove(StateMachine<int>::OnStateChangeDelegate(&w, &Watcher::OnChange));
  machine.ChangeState(1);
  EXPECT_EQ(w.seen.size(), 2u);
}

}  // namespace
}  // namespace fw::indexertest
