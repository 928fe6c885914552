// The entry points of the native library "common" behind VT_Real's operators,
// looked up by name once and kept. Reached through one inline load so that an
// operator costs a single call of its primitive. Read-only once bound; any thread.
#pragma once

#include <atomic>
#include <cstdint>

namespace VT_MathI::detail {

struct Primitives {
  using I64 = std::int64_t;
  I64 (*add)(I64, I64);
  I64 (*sub)(I64, I64);
  I64 (*mod)(I64, I64);
  I64 (*mul)(I64, I64);
  I64 (*div)(I64, I64);
  double (*divDouble)(I64, I64);
  I64 (*divSpecial)(I64, I64);
  I64 (*mulFloat)(float, I64);
  I64 (*mulDouble)(double, I64);
  I64 (*mulPrecision)(I64, I64);
  I64 (*divPrecision)(I64, I64);
  bool (*larger)(I64, I64);
  bool (*smaller)(I64, I64);
  bool (*largerEqual)(I64, I64);
  bool (*smallerEqual)(I64, I64);
  bool (*equal)(I64, I64);
  bool (*notEqual)(I64, I64);
  I64 (*degreeAppr)(I64, I64);
};

// Starts at a table whose entries bind the real one and forward, so that no
// operator tests for it; constant-initialised, so static initialisers of
// other files may call in at any time.
extern std::atomic<const Primitives*> g_primitives;
const Primitives& BindPrimitives();

inline const Primitives& P() { return *g_primitives.load(std::memory_order_acquire); }

}  // namespace VT_MathI::detail
