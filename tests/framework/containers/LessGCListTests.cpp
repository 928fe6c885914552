/*
 * Checks a linked list that keeps its removed nodes in a pool and takes them from there for later
 * adds. A counting allocator proves that a warmed-up list no longer allocates. The other tests
 * cover the sentinels at both ends, sorted and positional inserts, edits during a walk, and the
 * use of nodes that belong elsewhere or were recycled. A last test covers NoIterateDictionary.
 */
#include "framework/containers/LessGCList.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/CountingAllocator.h"
#include "framework/events/Delegate.h"
#include "platform/engine/Debug.h"

namespace fw {
namespace {

using test::AllocationsDuring;
using test::CountingAllocator;
using IntList = LessGCList<int, CountingAllocator<int>>;

// Collects the items from first to last through the enumerator, so a comparison checks links and
// order together.
template <class L>
std::vector<int> Walk(const L& list) {
  std::vector<int> out;
  for (auto e = list.GetEnumerator(); e.MoveNext();) out.push_back(e.Current());
  return out;
}

TEST(LessGCList, RecyclesNodesWithoutAllocatingOnceWarmedUp) {
  // The constructor creates eight nodes ahead, which is why the first eight adds need no memory.
  IntList list(8);
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 8; ++i) list.Add(i);
            }),
            0);
  EXPECT_EQ(AllocationsDuring([&] { list.Add(8); }), 1) << "the ninth add creates one node";
  while (list.Count() > 0) list.RemoveFirst();
  // Eight nodes from construction plus the one created by the ninth add; removal keeps them all.
  EXPECT_EQ(list.PooledCount(), 9);
  EXPECT_EQ(AllocationsDuring([&] {
              for (int i = 0; i < 9; ++i) list.AddFirst(i);
              for (int i = 0; i < 9; ++i) list.RemoveLast();
              for (int i = 0; i < 9; ++i) list.AddLast(i);
            }),
            0)
      << "nine further adds, at either end, reuse the pooled nodes";
  list.Reset();
  EXPECT_EQ(list.PooledCount(), 8) << "Reset gives back the nodes beyond the construction capacity";
}

TEST(LessGCList, EmptyListShowsItsSentinels) {
  LessGCList<std::string> list(0);
  // The list is bounded by two sentinel nodes. With nothing between them, the first node is the
  // end and the last is the head; both hold a default value and neither can be removed.
  EXPECT_EQ(list.First(), list.End());
  EXPECT_EQ(list.First()->Value(), "");
  EXPECT_EQ(list.Last(), list.Head());
  EXPECT_FALSE(list.Remove(list.Head()));
  EXPECT_FALSE(list.Remove(list.End()));
  auto e = list.GetEnumerator();
  EXPECT_FALSE(e.MoveNext());
  EXPECT_EQ(e.Current(), "");
}

TEST(LessGCList, AddBySortKeepsEqualItemsInAddingOrder) {
  struct Step {
    int priority;
  } a{2}, b{1}, c{2};
  // The comparison is a strict "less", so c with priority 2 goes behind a, which has the same
  // priority, and the order becomes b, a, c.
  LessGCList<Step*> list([](Step* x, Step* y) { return x->priority < y->priority; }, 8);
  list.AddBySort(&a);
  list.AddBySort(&b);
  list.AddBySort(&c);
  EXPECT_EQ(list.ItemAt(0), &b);
  EXPECT_EQ(list.ItemAt(1), &a);
  EXPECT_EQ(list.ItemAt(2), &c);
}

struct Handler {
  int calls = 0;
  void OnTick(float) { ++calls; }
};

TEST(LessGCList, CallbacksMatchByMethodAndTargetObjectsByIdentity) {
  Handler h, other;
  LessGCList<Delegate<void(float)>> callbacks(8);
  callbacks.Add(Delegate<void(float)>(&h, &Handler::OnTick));
  // The delegate is built afresh for the lookup; the same target and method are enough for a
  // match.
  EXPECT_TRUE(callbacks.Contains(Delegate<void(float)>(&h, &Handler::OnTick)));
  EXPECT_FALSE(callbacks.Contains(Delegate<void(float)>(&other, &Handler::OnTick)));
  EXPECT_TRUE(callbacks.Remove(Delegate<void(float)>(&h, &Handler::OnTick)));
  EXPECT_EQ(callbacks.Count(), 0);

  std::string held = "x", equal = "x";
  LessGCList<const std::string*> objects(8);
  objects.Add(&held);
  EXPECT_FALSE(objects.Contains(&equal)) << "an equal but distinct object does not match";
  EXPECT_FALSE(objects.Remove(&equal));
  EXPECT_EQ(objects.Count(), 1);
  objects.Add(nullptr);
  EXPECT_EQ(objects.IndexOf(nullptr), 1) << "null matches a node holding null";
}

TEST(LessGCList, WalkFollowsLiveLinks) {
  LessGCList<int> list(8);
  for (int i : {1, 2, 3, 4}) list.Add(i);
  std::vector<int> seen;
  // None of these edits removes the node the walk stands on, so its link onward stays valid
  // throughout.
  for (auto e = list.GetEnumerator(); e.MoveNext();) {
    seen.push_back(e.Current());
    if (e.Current() == 1) list.Remove(3);  // ahead of the walk: skipped
    if (e.Current() == 2) list.Add(5);     // behind the walk: visited
    if (e.Current() == 4) list.Remove(1);  // already passed: no effect on the walk
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 4, 5}));
  EXPECT_EQ(Walk(list), (std::vector<int>{2, 4, 5}));
}

TEST(LessGCList, PositionalOperations) {
  struct Row {
    std::vector<int> before;
    // A valid index runs from 0 to Count - 1, so Insert cannot append; use Add for that.
    int index;
    std::vector<int> after;
  } inserts[] = {
      {{}, 0, {}},             // on an empty list nothing is inserted
      {{1, 2}, 2, {1, 2}},     // Count is no position
      {{1, 2}, -1, {1, 2}},    // nor is a negative index
      {{1, 2}, 0, {9, 1, 2}},  // 0 makes it the first item
      {{1, 2}, 1, {1, 9, 2}},
  };
  for (const Row& row : inserts) {
    LessGCList<int> list(4);
    for (int i : row.before) list.Add(i);
    list.Insert(row.index, 9);
    EXPECT_EQ(Walk(list), row.after) << "Insert at " << row.index;
  }

  LessGCList<std::string> abc(4);
  for (const char* s : {"a", "b", "c"}) abc.Add(s);
  EXPECT_EQ(abc.ItemAt(1), "b");
  // Index 3 is one past the end: reading gives a default value, and the write and the removal
  // below do nothing.
  EXPECT_EQ(abc.ItemAt(3), "");
  abc.SetItemAt(3, "z");
  abc.RemoveAt(3);
  abc.SetItemAt(0, "A");
  // Removing "b" moves "c" down to index 1.
  abc.RemoveAt(1);
  EXPECT_EQ(abc.ItemAt(0), "A");
  EXPECT_EQ(abc.ItemAt(1), "c");
  EXPECT_EQ(abc.Count(), 2);
}

TEST(LessGCList, CopyToNeedsRoomForEveryItem) {
  LessGCList<int> list(4);
  for (int i : {1, 2, 3}) list.Add(i);
  // Copying is all or nothing. Three items fit into four places from index 1, but not into two
  // places, and not from index 4; in those cases the target stays untouched.
  std::vector<int> exact(3, 0), shorter(2, 0), offset(4, 0);
  list.CopyTo(exact, 0);
  list.CopyTo(shorter, 0);
  list.CopyTo(offset, 1);
  list.CopyTo(offset, 4);
  EXPECT_EQ(exact, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(shorter, (std::vector<int>{0, 0}));
  EXPECT_EQ(offset, (std::vector<int>{0, 1, 2, 3}));
}

TEST(LessGCList, ForeignOrRecycledNodesFailLoudly) {
  LessGCList<int> list(4), other(4);
  auto* node = list.AddItem(1);
  other.Add(7);
  EXPECT_THROW(other.Remove(node), std::logic_error) << "a node of another list";
  EXPECT_THROW(other.AddAfter(node, 2), std::logic_error);
  EXPECT_EQ(other.Count(), 1);

  // A handle remembers which use of the node it was made for. The bare pointer cannot, since the
  // pool hands out the same address again.
  auto handle = list.Handle(node);
  EXPECT_TRUE(list.Remove(handle));
  EXPECT_FALSE(list.Remove(node)) << "a node back in the pool is simply not removed";
  auto* reused = list.AddItem(2);
  // Must hold for the next check to mean anything: the handle has to point at a node that is live
  // again.
  ASSERT_EQ(reused, node) << "the pool hands the same node out again";
  EXPECT_THROW(list.Remove(handle), std::logic_error) << "the stale handle must not remove the new item";
  EXPECT_EQ(Walk(list), std::vector<int>{2});
}

TEST(LessGCList, MisuseIsReportedAndChangesNothing) {
  platform::engine::LogCapture log;
  LessGCList<int> list(4);
  list.AddBefore(nullptr, 1);
  list.AddAfter(nullptr, 1);
  // No comparison was given to the constructor, so a sorted add has no order to follow and is
  // refused.
  list.AddBySort(1);
  EXPECT_EQ(list.Count(), 0);
  std::vector<std::string> lines;
  for (const auto& e : log.Entries()) lines.push_back(e.message);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("curNode is null"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("curNode is null"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("m_compareFunc is null"), std::string::npos) << lines[2];
}

TEST(NoIterateDictionary, PassesStraightToItsMap) {
  NoIterateDictionary<int, std::string> dict;
  dict.Add(1, "a");
  // Add refuses a key that is present and keeps the old value; Set replaces it.
  EXPECT_THROW(dict.Add(1, "b"), std::invalid_argument);
  EXPECT_EQ(dict.Get(1), "a");
  EXPECT_THROW(dict.Get(2), std::out_of_range);
  dict.Set(1, "c");
  // A failed lookup resets the output to the default value instead of leaving it.
  std::string value = "stale";
  EXPECT_FALSE(dict.TryGetValue(2, value));
  EXPECT_EQ(value, "");
  EXPECT_TRUE(dict.ContainsValue("c"));
  dict.Remove(1);
  EXPECT_EQ(dict.Count(), 0);
}

}  // namespace
}  // namespace fw
