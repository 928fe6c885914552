/*
 * Checks that a type, an object and a name all lead to the same registered key, and that
 * contradictory registrations throw. The bases have virtual destructors so that a lookup through a
 * base reference can see the dynamic type; one derived type is left without a key to show the
 * invalid result.
 */
#include "framework/data/TypeKey.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace fw::keytest {
struct Base {
  virtual ~Base() = default;
};
struct Derived : Base {};
struct Unregistered : Base {};
struct Outer {
  struct Nested {};
};
}  // namespace fw::keytest

FW_TYPE_KEY(fw::keytest::Base, "Tests.Base");
FW_TYPE_KEY(fw::keytest::Derived, "Tests.Derived");
FW_TYPE_KEY(fw::keytest::Outer::Nested, "Tests.Outer+Nested");

namespace fw {
namespace {

TEST(TypeKey, NameAndHashAreStable) {
  TypeKey key = TypeKey::Of<keytest::Base>();
  EXPECT_EQ(key.Name(), "Tests.Base");
  EXPECT_EQ(key.ShortName(), "Base");
  // The short name starts after the last '.' or '+'.
  EXPECT_EQ(TypeKey::Of<keytest::Outer::Nested>().ShortName(), "Nested");
  EXPECT_EQ(key.Hash(), TypeKey::HashName("Tests.Base"));
  // FNV-1a reference values, so the hash cannot drift between builds.
  EXPECT_EQ(TypeKey::HashName(""), 2166136261u);
  // One round by hand: (2166136261 xor 0x61) * 16777619, kept to 32 bits, is 0xe40c292c.
  EXPECT_EQ(TypeKey::HashName("a"), 0xe40c292cu);
  EXPECT_EQ(TypeKey::HashName("foobar"), 0xbf9cf968u);
}

TEST(TypeKey, FoundByObjectAndByName) {
  keytest::Derived derived;
  const keytest::Base& asBase = derived;
  EXPECT_EQ(TypeKey::OfObject(asBase), TypeKey::Of<keytest::Derived>()) << "the dynamic type counts";
  EXPECT_FALSE(TypeKey::OfObject(keytest::Unregistered{}).IsValid());
  EXPECT_EQ(TypeKey::FromName("Tests.Derived"), TypeKey::Of<keytest::Derived>());
  EXPECT_FALSE(TypeKey::FromName("Tests.Nothing").IsValid());
  EXPECT_EQ(TypeKey().Hash(), 0u);
}

TEST(TypeKey, ConflictingRegistrationsFailLoudly) {
  // Repeating an identical registration is allowed and returns the existing key.
  EXPECT_EQ(TypeKey::Register("Tests.Base", typeid(keytest::Base)), TypeKey::Of<keytest::Base>());
  EXPECT_THROW(TypeKey::Register("Tests.Renamed", typeid(keytest::Base)), std::logic_error);
  EXPECT_THROW(TypeKey::Register("Tests.Base", typeid(keytest::Unregistered)), std::logic_error)
      << "a second type under a taken name (and so a taken hash)";
}

}  // namespace
}  // namespace fw
