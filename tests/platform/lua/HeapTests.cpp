#include "platform/lua/detail/Heap.h"

#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform::lua::detail {
namespace {

void* Resize(Heap& heap, void* block, std::size_t from, std::size_t to) {
  return Heap::Allocate(&heap, block, from, to);
}

void Fill(void* block, std::size_t size, unsigned char seed) {
  auto* bytes = static_cast<unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(seed + i);
}

bool Holds(const void* block, std::size_t size, unsigned char seed) {
  const auto* bytes = static_cast<const unsigned char*>(block);
  for (std::size_t i = 0; i < size; ++i) {
    if (bytes[i] != static_cast<unsigned char>(seed + i)) return false;
  }
  return true;
}

TEST(HeapTest, AResizeKeepsTheBlocksContentsAcrossEveryKindOfBlock) {
  struct Case {
    std::size_t from, to;
  };
  // Within a class, to another class, out of the pool, into it, and beyond it.
  const Case cases[] = {{16, 16}, {20, 30}, {30, 20}, {16, 17}, {100, 40}, {500, 1024},
                        {1024, 1025}, {300, 4000}, {4000, 64}, {1000, 5000}, {5000, 1000}, {2000, 6000}};
  Heap heap;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
    void* block = Resize(heap, nullptr, LUA_TTABLE, c.from);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 16, 0u);
    Fill(block, c.from, 7);
    void* resized = Resize(heap, block, c.from, c.to);
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(resized) % 16, 0u);
    EXPECT_TRUE(Holds(resized, std::min(c.from, c.to), 7));
    // Its whole new size is usable.
    Fill(resized, c.to, 9);
    EXPECT_EQ(Resize(heap, resized, c.to, 0), nullptr);
  }
}

TEST(HeapTest, FreedBlocksServeTheirOwnClassOnly) {
  Heap heap;
  void* a = Resize(heap, nullptr, 0, 40);
  void* b = Resize(heap, nullptr, 0, 40);
  Resize(heap, a, 40, 0);
  // A block of another class does not take a's place; one of its class does.
  void* other = Resize(heap, nullptr, 0, 100);
  EXPECT_NE(other, a);
  void* again = Resize(heap, nullptr, 0, 33);
  EXPECT_EQ(again, a);
  // Live blocks never overlap.
  Fill(b, 40, 1);
  Fill(again, 48, 2);
  Fill(other, 100, 3);
  EXPECT_TRUE(Holds(b, 40, 1));
  EXPECT_TRUE(Holds(again, 48, 2));
}

TEST(HeapTest, ResetGivesEverySlabBack) {
  Heap heap;
  std::vector<void*> blocks;
  for (int i = 0; i < 2000; ++i) blocks.push_back(Resize(heap, nullptr, 0, 64));
  EXPECT_GE(heap.slabs(), 2u);
  heap.Reset();
  EXPECT_EQ(heap.slabs(), 0u);
  void* block = Resize(heap, nullptr, 0, 64);
  Fill(block, 64, 5);
  EXPECT_TRUE(Holds(block, 64, 5));
}

// A whole interpreter on the heap: tables grown and shrunk, strings, userdata
// and closures made and collected, with the script's results as they must be.
TEST(HeapTest, AStateRunsOnTheHeap) {
  Heap heap;
  lua_State* L = lua_newstate(&Heap::Allocate, &heap);
  ASSERT_NE(L, nullptr);
  luaL_openlibs(L);
  const char* script = R"(
    local total = 0
    for round = 1, 50 do
      local t = {}
      for i = 1, 300 do t[i] = { i, tostring(i) .. string.rep('x', i % 40), f = function() return i end } end
      for i = 1, 300, 2 do t[i] = nil end
      for i = 2, 300, 2 do total = total + t[i][1] + #t[i][2] + t[i].f() end
      collectgarbage()
    end
    return total
  )";
  ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
  long long expected = 0;
  for (int round = 0; round < 50; ++round) {
    for (int i = 2; i <= 300; i += 2) expected += 2 * i + static_cast<long long>(std::to_string(i).size()) + i % 40;
  }
  EXPECT_EQ(lua_tointeger(L, -1), expected);
  lua_close(L);
}

}  // namespace
}  // namespace platform::lua::detail
