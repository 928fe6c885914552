/*
 * Checks lookups by name and by key: enumeration members from their names, integer keys through
 * comparers that act as hash and equality, and animation clips from a container filled from two
 * lists. The enumerations are declared here together with the name tables that the mapper reads.
 * The cases concentrate on near misses, such as wrong letter case, equal hashes and absent names.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_map>

#include "framework/data/EnumMapper.h"
#include "framework/containers/MapContainer.h"
#include "framework/containers/VT_qorEqualityComparer.h"

namespace fw::namemaptest {
enum class Motion { Idle = 0, Run = 1 };
enum class Nothing {};
}  // namespace fw::namemaptest

// The mapper knows just the names listed here, so a new enumerator also needs an entry and a
// larger array size.
template <>
struct fw::EnumMembers<fw::namemaptest::Motion> {
  static constexpr std::array<std::pair<std::string_view, namemaptest::Motion>, 2> value{
      {{"Idle", namemaptest::Motion::Idle}, {"Run", namemaptest::Motion::Run}}};
};
template <>
struct fw::EnumMembers<fw::namemaptest::Nothing> {
  static constexpr std::array<std::pair<std::string_view, namemaptest::Nothing>, 0> value{};
};

namespace fw::namemaptest {
namespace {

TEST(EnumMapper, OnlyExactMemberNamesConvert) {
  auto& mapper = EnumMapper<Motion>::Instance();
  EXPECT_EQ(&EnumMapper<Motion>::Instance(), &mapper);
  struct Row {
    const char* key;
    bool found;
    Motion value;
  } rows[] = {
      {"Run", true, Motion::Run},    // converted
      {"Run", true, Motion::Run},    // and again, from the cache
      {"Idle", true, Motion::Idle},  //
      {"run", false, Motion::Idle},  // other letter case
      {"1", false, Motion::Idle},    // numbers
      {"Idle, Run", false, Motion::Idle},
      {"", false, Motion::Idle},
  };
  for (const Row& row : rows) {
    // Starts as Run so that a failed lookup is seen to overwrite it: the rows with found == false
    // expect Idle, the zero value.
    Motion got = Motion::Run;
    EXPECT_EQ(mapper.TryGetEnum(row.key, got), row.found) << row.key;
    EXPECT_EQ(got, row.value) << row.key;
  }
  // GetEnum returns the caller's fallback for an unknown name, whereas TryGetEnum resets its
  // output to zero.
  EXPECT_EQ(mapper.GetEnum("Walk", Motion::Run), Motion::Run);
  Nothing none;
  EXPECT_FALSE(EnumMapper<Nothing>::Instance().TryGetEnum("Anything", none)) << "an empty enumeration maps nothing";
}

TEST(VT_qorEqualityComparer, HashesTheLow32Bits) {
  const auto& longs = LongEqualityComparer::Instance();
  // 2^32 + 5 has 5 in its low half, so it hashes like 5, while Equals compares the full 64 bits
  // and keeps them apart.
  const std::int64_t big = (std::int64_t{1} << 32) + 5;
  EXPECT_EQ(longs.GetHashCode(big), 5);
  EXPECT_FALSE(longs.Equals(big, 5));
  // The 32 bits are kept and read as a signed number, so the largest unsigned value hashes to -1.
  EXPECT_EQ(UIntEqualityComparer::Instance().GetHashCode(0xFFFFFFFFu), -1);
  EXPECT_EQ(IntEqualityComparer::Instance().GetHashCode(-7), -7);
  EXPECT_EQ(ULongEqualityComparer::Instance().GetHashCode(0xFFFFFFFF00000002ull), 2);
  EXPECT_EQ(&LongEqualityComparer::Instance(), &longs) << "one shared comparer";

  using C = VT_qorEqualityComparer::_longEqualityComparer;
  // C is passed twice because the map takes the hash and the equality as separate types, and this
  // one serves as both.
  std::unordered_map<std::int64_t, int, C, C> map;
  map[big] = 1;
  map[5] = 2;
  EXPECT_EQ(map.size(), 2u) << "keys with the same hash stay apart";
}

TEST(AnimationContainer, LooksClipsUpByName) {
  using platform::engine::AnimationClip;
  AnimationContainer container;
  auto walk = std::make_shared<AnimationClip>(AnimationClip{"walk", 1});
  auto idle = std::make_shared<AnimationClip>(AnimationClip{"idle", 2});
  container.animationResourceKV.keys = {"walk", "idle"};
  container.animationResourceKV.values = {walk, idle};
  // The two lists are matched by position, and this call builds the lookup from them, so it must
  // come after they are filled.
  container.animationResourceKV.OnAfterDeserialize();
  EXPECT_EQ(container.GetAnimationClip("walk"), walk);
  EXPECT_EQ(container.GetAnimationClip("run"), nullptr);
  // idle comes first although walk was added first: the result follows the order of the names, not
  // of insertion.
  EXPECT_EQ(container.ToArray(), (std::vector<AnimationContainer::Clip>{idle, walk}));
}

}  // namespace
}  // namespace fw::namemaptest
