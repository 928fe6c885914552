/*
 * Exercises delegates on their own and then the lists built from them. Equality comes first,
 * because removing a handler means building an equal delegate anew: methods compare by target and
 * function, keyed lambdas by owner and id. The next tests follow captured state through copies,
 * down to its release with the last holder. The list tests run once per list type on one thread; a
 * last one adds and removes from four threads, joins them and counts the calls left.
 */
#include "framework/events/Delegate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace fw {
namespace {

// OnB stores the negated value, so `got` shows which method ran as well as in what order.
struct Listener {
  std::vector<int> got;
  void OnA(int v) { got.push_back(v); }
  void OnB(int v) { got.push_back(-v); }
  int Peek(int v) const { return v + static_cast<int>(got.size()); }
};
struct DerivedListener : Listener {};

// FreeA has no target to record on, so its calls are counted here; the test that reads the count
// resets it first.
int g_freeCalls = 0;
void FreeA(int) { ++g_freeCalls; }
void FreeB(int) {}

using D = Delegate<void(int)>;

TEST(Delegate, EqualWhenTheyCallTheSameThingOnTheSameTarget) {
  Listener x, y;
  DerivedListener derived;
  int owner = 0;
  auto lambda = [](int) {};
  struct Row {
    const char* sentence;
    D a, b;
    bool equal;
  } rows[] = {
      {"same method on the same target", D(&x, &Listener::OnA), D(&x, &Listener::OnA), true},
      {"same method on another target", D(&x, &Listener::OnA), D(&y, &Listener::OnA), false},
      {"another method on the same target", D(&x, &Listener::OnA), D(&x, &Listener::OnB), false},
      {"a derived and a base pointer to one object", D(&derived, &Listener::OnA),
       D(static_cast<Listener*>(&derived), &Listener::OnA), true},
      {"the same free function", D(&FreeA), D(&FreeA), true},
      {"two free functions", D(&FreeA), D(&FreeB), false},
      {"lambdas with the same key", D::Keyed({&owner, 1}, lambda), D::Keyed({&owner, 1}, [](int) {}), true},
      {"lambdas with another id", D::Keyed({&owner, 1}, lambda), D::Keyed({&owner, 2}, lambda), false},
      {"a keyed lambda and a method on its owner", D::Keyed({&x, 0}, lambda), D(&x, &Listener::OnA), false},
      {"two empty delegates", D(), D(nullptr), true},
      {"an empty delegate and a bound one", D(), D(&x, &Listener::OnA), false},
  };
  for (const Row& row : rows) EXPECT_EQ(row.a == row.b, row.equal) << row.sentence;
}

TEST(Delegate, CallsWhatItHolds) {
  Listener x;
  D(&x, &Listener::OnA)(3);
  D(&x, &Listener::OnB)(4);
  EXPECT_EQ(x.got, (std::vector<int>{3, -4}));
  // `got` holds two values by now, so Peek(1) gives 1 + 2 = 3.
  EXPECT_EQ((Delegate<int(int)>(&x, &Listener::Peek)(1)), 3);
  int seen = 0;
  D::Keyed({&seen, 0}, [&seen](int v) { seen = v; })(7);
  EXPECT_EQ(seen, 7);
  g_freeCalls = 0;
  D{&FreeA}(0);
  EXPECT_EQ(g_freeCalls, 1);
  EXPECT_EQ(D(&x, &Listener::OnA).Target(), &x);
  EXPECT_FALSE(D(static_cast<Listener*>(nullptr), &Listener::OnA)) << "no target makes an empty delegate";
  EXPECT_THROW(D()(1), std::bad_function_call);
}

TEST(Delegate, AKeyedLambdaCallsWhatItCapturedThroughCopies) {
  std::vector<int> seen;
  // This lambda captures a reference and an int, the next one a vector, whose copying takes more
  // than a copy of bytes. Both first delegates are gone before the calls, so 10 + 2 and 10 + 3
  // come from the copies.
  const auto small = [&seen, add = 2](int v) { seen.push_back(v + add); };
  const auto large = [&seen, add = std::vector<int>{3}](int v) { seen.push_back(v + add[0]); };
  D copies[2];
  {
    const D first = D::Keyed({&seen, 0}, small);
    const D second = D::Keyed({&seen, 1}, large);
    copies[0] = first;
    copies[1] = second;
  }
  for (const D& d : copies) d(10);
  EXPECT_EQ(seen, (std::vector<int>{12, 13}));
}

TEST(Delegate, AnOutOfLineLambdaIsOneCallableSharedByItsCopiesAndFreedWithTheLast) {
  auto token = std::make_shared<int>(0);
  // Watches the capture without keeping it alive; `token` itself is moved into the lambda, which
  // leaves the delegates as its holders.
  const std::weak_ptr<int> watch = token;
  std::vector<int> seen;
  {
    // Too large and not plain: held out of line. Mutable: its count is state.
    D first = D::Keyed({&seen, 0}, [&seen, token = std::move(token), count = 0](int v) mutable {
      seen.push_back(v + ++count);
    });
    const D second = first;
    first(10);
    second(10);
    // Drops one of two holders. The count goes on in the other, so the third call gives 10 + 3.
    first = D();
    EXPECT_FALSE(watch.expired()) << "a copy still holds the callable";
    second(10);
  }
  EXPECT_EQ(seen, (std::vector<int>{11, 12, 13}));
  EXPECT_TRUE(watch.expired()) << "the capture goes with the last copy";
}

// The locked list and the single-thread one behave alike on one thread.
template <class Event>
class MulticastDelegateForms : public ::testing::Test {};
using Forms = ::testing::Types<MulticastDelegate<void(int)>, LocalMulticastDelegate<void(int)>>;
TYPED_TEST_SUITE(MulticastDelegateForms, Forms);

TYPED_TEST(MulticastDelegateForms, CallsInAddingOrderAndRemovesTheLastMatch) {
  Listener x;
  TypeParam event;
  EXPECT_FALSE(event.HasHandlers());
  event.Add(D(&x, &Listener::OnA));
  event.Add(D(&x, &Listener::OnB));
  event.Add(D(&x, &Listener::OnA));
  event.Invoke(1);
  EXPECT_EQ(x.got, (std::vector<int>{1, -1, 1}));
  // The list is A, B, A; taking the last A leaves A, B, hence 2 then -2 below. Taking the first
  // would give -2, 2.
  event.Remove(D(&x, &Listener::OnA));
  x.got.clear();
  event.Invoke(2);
  EXPECT_EQ(x.got, (std::vector<int>{2, -2}));
  event.Remove(D(&x, &Listener::OnA));
  event.Remove(D(&x, &Listener::OnB));
  event.Remove(D(&x, &Listener::OnB));
  EXPECT_FALSE(event.HasHandlers());
}

TYPED_TEST(MulticastDelegateForms, ACallWalksTheListItBeganWith) {
  TypeParam event;
  std::vector<int> seen;
  // Builds a new delegate at each call; the key of `&seen` and id makes it equal to the one added
  // before, so Remove can find it.
  const auto record = [&](std::uint64_t id) {
    return D::Keyed({&seen, id}, [&seen, id](int v) { seen.push_back(static_cast<int>(id) * 10 + v); });
  };
  // The first handler takes the second out and adds a third: the call
  // still reaches the second, and not the third.
  event.Add(D::Keyed({&event, 0}, [&](int) {
    event.Remove(record(2));
    event.Add(record(3));
  }));
  event.Add(record(2));
  event.Invoke(1);
  EXPECT_EQ(seen, (std::vector<int>{21}));
  seen.clear();
  event.Clear();
  event.Invoke(2);
  EXPECT_TRUE(seen.empty());
  EXPECT_FALSE(event.HasHandlers());
}

TEST(MulticastDelegate, ConcurrentAddsAndRemovesLoseNothing) {
  MulticastDelegate<void(int)> event;
  constexpr int kThreads = 4, kEach = 200;
  std::atomic<int> calls{0};
  std::vector<int> owners(kThreads);
  // `owners` supplies one distinct address per thread, so no thread can remove another's handlers.
  auto handler = [&](int t, int i) {
    return D::Keyed({&owners[t], static_cast<std::uint64_t>(i)}, [&calls](int) { ++calls; });
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) event.Add(handler(t, i));
      // Runs after this thread's adds, so each even id is there to be removed; 100 of 200 stay per
      // thread, 400 calls in all.
      for (int i = 0; i < kEach; i += 2) event.Remove(handler(t, i));
    });
  }
  for (auto& th : threads) th.join();
  event.Invoke(0);
  EXPECT_EQ(calls.load(), kThreads * kEach / 2);
}

}  // namespace
}  // namespace fw
