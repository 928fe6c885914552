/*
 * Checks how two parallel arrays, keys and values, are folded into a key-ordered map and written
 * back. OnAfterDeserialize moves the arrays into the entries and empties them; OnBeforeSerialize
 * fills them again from the entries, including what Set added in between.
 */
#include "platform/engine/SerializableDictionary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform::engine {
namespace {

TEST(SerializableDictionary, FoldsAuthoredArraysAfterLoading) {
  struct Row {
    const char* sentence;
    std::vector<std::string> keys;
    std::vector<int> values;
    std::vector<std::pair<std::string, int>> after;
  } rows[] = {
      {"pairs enter in array order", {"b", "a"}, {2, 1}, {{"a", 1}, {"b", 2}}},
      {"a repeated key keeps its later value", {"a", "b", "a"}, {1, 2, 3}, {{"a", 3}, {"b", 2}}},
      {"arrays of different lengths leave the map as it was", {"x", "y", "z"}, {7, 8}, {{"old", 0}}},
  };
  for (const Row& row : rows) {
    SerializableDictionary<std::string, int> map;
    // Only the mismatched row gets an earlier entry, so that a refused fold can be told from one
    // that cleared the map.
    if (row.keys.size() != row.values.size()) map.Set("old", 0);
    map.keys = row.keys;
    map.values = row.values;
    map.OnAfterDeserialize();
    std::vector<std::pair<std::string, int>> got(map.Entries().begin(), map.Entries().end());
    EXPECT_EQ(got, row.after) << row.sentence;
  }
}

TEST(SerializableDictionary, WritesBackOnePairPerKeyInKeyOrder) {
  SerializableDictionary<std::string, int> map;
  map.keys = {"b", "a", "b"};
  map.values = {1, 2, 3};
  map.OnAfterDeserialize();
  EXPECT_TRUE(map.keys.empty()) << "the arrays are dropped after folding";
  map.Set("c", 4);
  // The later "b" replaced 1 with 3 and Set added "c", so the arrays come back as a=2, b=3, c=4.
  map.OnBeforeSerialize();
  EXPECT_EQ(map.keys, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(map.values, (std::vector<int>{2, 3, 4}));
}

}  // namespace
}  // namespace platform::engine
