/*
 * Checks the table that keeps an agent's fight properties by type. Each record has a base value
 * and an addition held apart from it, and a read gives their sum unless the type is locked. Single
 * types are written with SetProperty and AddPropertyValue, which tell the update handlers, and
 * SetPropertyTable replaces all records at once. Reads take the first record of a type and fall
 * back on the caller's default when there is none.
 */
#include "battle/agents/FightPropertyBehavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace GameLogic {
namespace {

using T = AgentPropertyType;

TEST(FightProperty, MissingTypesGiveTheDefaultAndAddingCreatesThemFromZero) {
  FightPropertyBehavior table;
  std::vector<float> olds;
  table.OnPropertyUpdateEvent.Add(FightPropertyBehavior::UpdateHandler::Keyed(
      {&table, 1}, [&](AgentPropertyType, AgentProperty&, float old) { olds.push_back(old); }));
  // Each read hands back the default of its own call, so one missing type gives 7.5, -1 and 3 in
  // turn.
  EXPECT_EQ(table.GetProperty(T::Attack, 7.5f), 7.5f);
  EXPECT_EQ(table.GetBaseProperty(T::Attack, -1.0f), -1.0f);
  EXPECT_EQ(table.GetPropertyInt(T::Attack, 3), 3);
  table.AddPropertyValue(T::Attack, 5.0f);
  EXPECT_EQ(table.GetProperty(T::Attack), 5.0f);
  // The record now exists, so the default of -1 no longer counts: the 5 went into the addition and
  // the base is 0.
  EXPECT_EQ(table.GetBaseProperty(T::Attack, -1.0f), 0.0f);
  EXPECT_EQ(olds, (std::vector<float>{0.0f}));
}

TEST(FightProperty, PercentageIsAFactorOfTheBaseAlone) {
  FightPropertyBehavior table;
  // With a base of 200 and a total of 250, ten percent is 20 when taken of the base and 25 when
  // taken of the total.
  table.SetProperty(T::Attack, 200.0f);
  table.AddPropertyValue(T::Attack, 50.0f);
  AddPropertyArg arg;
  arg.calcType = PropertyCalcType::Percentage;
  arg.propertyType = T::Attack;
  arg.value = 0.1f;
  // This only works out the amount. If it applied it as well, the final sum would be 290 and not
  // 200 + 50 + 20 = 270.
  EXPECT_EQ(table.GetFightProperty(arg).value, 20.0f);
  EXPECT_EQ(table.AddPropertyValue(arg), 20.0f);
  EXPECT_EQ(table.GetProperty(T::Attack), 270.0f);
}

TEST(FightProperty, LockHoldsTheValueWhileAdditionsAccumulateBehindIt) {
  FightPropertyBehavior table;
  int told = 0;
  table.OnPropertyUpdateEvent.Add(
      FightPropertyBehavior::UpdateHandler::Keyed({&table, 1}, [&](AgentPropertyType, AgentProperty&, float) { ++told; }));
  table.SetProperty(T::Defense, 10.0f);
  table.LockValue(T::Defense, 99.0f);
  table.AddPropertyValue(T::Defense, 5.0f);
  EXPECT_EQ(table.GetProperty(T::Defense), 99.0f);
  // The lock covers the total alone: the base still reads 10, and the 5 added meanwhile shows
  // after the unlock as 10 + 5.
  EXPECT_EQ(table.GetBaseProperty(T::Defense), 10.0f);
  table.UnLockValue(T::Defense);
  EXPECT_EQ(table.GetProperty(T::Defense), 15.0f);
  EXPECT_EQ(told, 2);  // the lock and unlock tell nobody
}

TEST(FightProperty, TableKeepsTheOrderTypesWereFirstStored) {
  FightPropertyBehavior table;
  table.SetProperty(T::MoveSpeed, 1.0f);
  table.AddPropertyValue(T::MaxHp, 1.0f);
  table.SetProperty(T::Attack, 1.0f);
  // Storing a type again changes its record in place, so MoveSpeed stays first.
  table.SetProperty(T::MoveSpeed, 2.0f);
  std::vector<AgentPropertyType> order;
  for (const auto& [type, record] : table.property()) order.push_back(type);
  EXPECT_EQ(order, (std::vector<AgentPropertyType>{T::MoveSpeed, T::MaxHp, T::Attack}));
}

// Reads go through an index of the table: a replaced table, a type stored
// twice and types outside the enum must read as a walk of the table would.
TEST(FightProperty, ReadsFindTheFirstRecordOfATypeInTheCurrentTable) {
  FightPropertyBehavior table;
  table.SetProperty(T::Attack, 1.0f);
  const auto big = static_cast<T>(5000);
  const auto negative = static_cast<T>(-3);
  table.SetPropertyTable({{T::Defense, AgentProperty(2.0f)},
                          {big, AgentProperty(3.0f)},
                          {T::Defense, AgentProperty(4.0f)},
                          {negative, AgentProperty(5.0f)}});
  EXPECT_EQ(table.GetProperty(T::Attack, -1.0f), -1.0f) << "gone with the old table";
  EXPECT_EQ(table.GetProperty(T::Defense), 2.0f);
  EXPECT_EQ(table.GetProperty(big), 3.0f);
  EXPECT_EQ(table.GetProperty(negative), 5.0f);
  table.AddPropertyValue(T::Defense, 1.0f);
  table.AddPropertyValue(T::Attack, 6.0f);
  // This and Attack are the two new records behind the four of the replaced table, hence six at
  // the end; the addition to Defense makes none.
  table.AddPropertyValue(static_cast<T>(127), 7.0f);
  EXPECT_EQ(table.GetProperty(T::Defense), 3.0f);
  EXPECT_EQ(table.property()[2].second.Value(), 4.0f) << "the second record is left alone";
  EXPECT_EQ(table.GetProperty(T::Attack), 6.0f);
  EXPECT_EQ(table.GetProperty(static_cast<T>(127)), 7.0f);
  EXPECT_EQ(table.property().size(), 6u);
}

TEST(FightProperty, ARecordBeyondTheIndexRangeIsStillTheFirstOfItsType) {
  // More records than an index entry can number: the far ones are found by a walk.
  std::vector<FightPropertyBehavior::Entry> records(70000, {T::Defense, AgentProperty(1.0f)});
  records[69000] = {T::Attack, AgentProperty(2.0f)};
  records[69500] = {T::Attack, AgentProperty(3.0f)};
  FightPropertyBehavior table;
  table.SetPropertyTable(std::move(records));
  EXPECT_EQ(table.GetProperty(T::Attack), 2.0f);
  EXPECT_EQ(table.GetProperty(T::Defense), 1.0f);
  table.AddPropertyValue(T::CritRate, 4.0f);
  EXPECT_EQ(table.GetProperty(T::CritRate), 4.0f) << "a new type made past the range";
  EXPECT_EQ(table.property().back().first, T::CritRate);
  // The first Attack record goes from 2 to 3. The later one held 3 from the start and would read 4
  // had the addition landed there.
  table.AddPropertyValue(T::Attack, 1.0f);
  EXPECT_EQ(table.property()[69000].second.Value(), 3.0f);
  EXPECT_EQ(table.property()[69500].second.Value(), 3.0f) << "the later record is left alone";
}

// A value that fits loses its fraction, so -2.9 gives -2 and not -3. Converting NaN or an
// out-of-range float is undefined in C++, so one answer is fixed for them here. 2147483520 is the
// largest float below 2^31 and converts exactly.
TEST(FightProperty, IntegerReadTruncatesTowardZeroAndNonNumbersGiveTheSmallestInt) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    std::int32_t expected;
  };
  const Case cases[] = {{2.9f, 2},       {-2.9f, -2},       {inf, INT32_MIN},       {-inf, INT32_MIN},
                        {NAN, INT32_MIN}, {3e9f, INT32_MIN}, {-2147483648.0f, INT32_MIN}, {2147483520.0f, 2147483520}};
  for (const Case& c : cases) {
    FightPropertyBehavior table;
    table.SetProperty(T::MaxHp, c.value);
    EXPECT_EQ(table.GetPropertyInt(T::MaxHp, 0), c.expected) << c.value;
  }
}

}  // namespace
}  // namespace GameLogic
