// The revision of everything the levels' agent counts read: which agents the
// entity lists hold, their destroyed and dead marks, their states, camps and
// summoned marks. Each change moves the revision on, so a count taken at the
// current revision still holds and is not walked again. One revision serves all
// worlds: a change in another world costs one needless recount, never a stale
// one. Main thread only.
#pragma once

#include <cstdint>

namespace GameLogic {

class AgentCountRevision {
 public:
  static std::uint64_t Current() { return s_revision; }
  static void Advance() { ++s_revision; }

 private:
  static inline std::uint64_t s_revision = 0;
};

// A field the counts read, kept as a plain value: every write that changes it
// moves the revision on, whoever makes it (the battle, the scripts, a test), so
// a direct write can never leave a count stale. Reads convert to the value.
template <class T>
class CountedValue {
 public:
  CountedValue() = default;
  // Explicit, so that `state ? state->camp : 0` reads the value rather than
  // being ambiguous.
  explicit CountedValue(T value) : m_value(value) {}
  CountedValue(const CountedValue&) = default;
  CountedValue& operator=(const CountedValue& other) { return *this = other.m_value; }
  CountedValue& operator=(T value) {
    if (value != m_value) {
      m_value = value;
      AgentCountRevision::Advance();
    }
    return *this;
  }

  // A write that moves nothing on: for an entity not yet listed, whose joining
  // the lists moves the revision on anyway.
  void SetUnlisted(T value) { m_value = value; }

  operator T() const { return m_value; }
  T value() const { return m_value; }

 private:
  T m_value{};
};

}  // namespace GameLogic
