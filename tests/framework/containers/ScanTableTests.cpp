/*
 * Checks a table that is looked up by key and keeps its entries in the order they were made, also
 * readable by index. The later tests make a key copy or a value's construction throw, through one
 * shared flag, to show that a failed insertion changes nothing. The flag is up only around the
 * insertion under test, because setup and later look-ups use the same types.
 */
#include "framework/containers/ScanTable.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace fw {
namespace {

TEST(ScanTable, FindsMakesAndKeepsEntriesInTheOrderMade) {
  ScanTable<int, std::string> table;
  EXPECT_EQ(table.Find(5), nullptr);
  table[5] = "five";
  table[0] = "zero";
  // Key 5 is already present, so this appends to its value and the size stays 2.
  table[5] += "!";
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table.KeyAt(0), 5);
  EXPECT_EQ(table.ValueAt(0), "five!");
  EXPECT_EQ(table.KeyAt(1), 0);
  ASSERT_NE(table.Find(0), nullptr);
  EXPECT_EQ(*table.Find(0), "zero");
  table.Clear();
  EXPECT_EQ(table.size(), 0u);
  EXPECT_EQ(table.Find(5), nullptr);
}

// A key whose copy and a value whose making fail on demand: a failed entry
// must leave no key without its value, which a later look-up would read past
// the values' end.
bool g_fail = false;
struct FragileKey {
  int id = 0;
  // Building from an int never throws, so a key can be made as an argument while the flag is up
  // and only the table's copy fails.
  explicit FragileKey(int i) : id(i) {}
  FragileKey(const FragileKey& other) : id(other.id) {
    if (g_fail) throw std::runtime_error("key copy failed");
  }
  FragileKey& operator=(const FragileKey&) = default;
  bool operator==(const FragileKey& other) const { return id == other.id; }
};
struct FragileValue {
  int value = 0;
  FragileValue() {
    if (g_fail) throw std::runtime_error("value failed");
  }
};

template <class K, class V, class MakeKey>
void ExpectAFailedEntryLeavesTheTableAsItWas(MakeKey key) {
  ScanTable<K, V> table;
  table[key(1)].value = 10;
  g_fail = true;
  EXPECT_THROW(table[key(2)], std::runtime_error);
  g_fail = false;
  EXPECT_EQ(table.size(), 1u);
  EXPECT_EQ(table.Find(key(2)), nullptr);
  // Inserting the same key again shows that keys and values are still in step after the failure.
  table[key(2)].value = 20;
  ASSERT_NE(table.Find(key(2)), nullptr);
  EXPECT_EQ(table.Find(key(2))->value, 20);
  EXPECT_EQ(table.Find(key(1))->value, 10);
}

// Its construction cannot throw, which leaves the key's copy as the only failure in that case.
struct PlainValue {
  int value = 0;
};

TEST(ScanTable, AFailedEntryLeavesTheTableAsItWas) {
  {
    SCOPED_TRACE("the key's copy fails");
    ExpectAFailedEntryLeavesTheTableAsItWas<FragileKey, PlainValue>([](int i) { return FragileKey(i); });
  }
  {
    SCOPED_TRACE("the value's making fails");
    ExpectAFailedEntryLeavesTheTableAsItWas<int, FragileValue>([](int i) { return i; });
  }
}

}  // namespace
}  // namespace fw
