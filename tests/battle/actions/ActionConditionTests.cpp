/*
 * Checks the conditions that decide whether a battle action may run, each asked through Check with
 * an InvokeContext that carries named values and possibly a host. Most rules sit in one table
 * whose rows give a condition, the context to ask it with, the expected answer and the number of
 * random draws it may take. The fixture supplies a host and three enemies at known distances, on
 * which the counting rows rely. A last test removes the world and expects the conditions that need
 * it to answer false.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/ActionConditions.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/world/GameTime.h"

namespace GameLogic::test {
namespace {

// Makes an object and lets the caller set its fields in place. T is always named by the caller, so
// the function type is fixed and the lambdas can take their parameter as auto&.
template <class T>
std::shared_ptr<T> New(std::function<void(T&)> fill = {}) {
  auto obj = std::make_shared<T>();
  if (fill) fill(*obj);
  return obj;
}

class ActionConditionTest : public TargetingFixture {
 protected:
  ActionConditionTest() {
    host = At(0, 0.0f);
    // With the host at 0, the enemies at 2 and 4 lie within a distance of 5 and the one at 30 does
    // not. The table counts two in the region and three in the world, so moving or adding an agent
    // changes those rows.
    for (float x : {2.0f, 4.0f, 30.0f}) At(1, x);
    Ready();
  }
  AgentEntity* host;
};

TEST_F(ActionConditionTest, AnswersAndDraws) {
  InvokeContext context(host, "host");
  context.SetValue("on", GameDataValue(true));
  context.SetValue("one", GameDataValue(std::int32_t(1)));
  GameDataValue lostObject;
  // The value claims to be an Object but holds none. It separates a stored value without an object
  // from a name that was not stored at all.
  lostObject.type = GameDataValue::Type::Object;
  context.SetValue("lost", lostObject);
  // Exactly as old as the 2 seconds asked for below, so the row passes only if the limit itself
  // counts as passed. The next value is a tenth of a second short of it.
  context.SetValue("since", GameDataValue(GameTime::currentWorldTime() - 2.0f));
  context.SetValue("recent", GameDataValue(GameTime::currentWorldTime() - 1.9f));
  // The 0.3 rows rely on 30 being 30 % of the host's full hit points.
  host->damageBahavior()->SetHp(30);
  host->agentState()->mp = 5.0f;
  // Has neither a host nor values, for the rules that must cope without them.
  const InvokeContext hostless;

  const auto probability = [](float p) { return New<ProbabilityActionCondition>([p](auto& c) { c.probability = p; }); };
  const auto sw = [](const char* key, bool open) {
    return New<SwitchActionCondition>([=](auto& c) {
      c.switchKey = key;
      c.open = open;
    });
  };
  const auto mp = [](float cost) { return New<MpCondition>([cost](auto& c) { c.mpCost = Number(cost); }); };
  // The number found stands on the left of the comparison: GreaterOrEqual with 0 asks whether
  // found >= 0, which any count meets.
  const auto count = [](CampRalation relation, CompareType type, std::int32_t n) {
    return New<AgentCountActionCondition>([=](auto& c) {
      c.filter = std::make_shared<AgentTargetFilter>(relation);
      c.compareType = type;
      c.count = n;
    });
  };
  const auto inRegion = [](bool withRegion, CompareType type, std::int32_t n) {
    return New<AgentCountInRegionCondition>([=](auto& c) {
      // Without a selector the region cannot be worked out. The condition must then be false, even
      // where a count of 0 would satisfy <= 0.
      if (withRegion) {
        c.region.selector = New<SceneRegionSelector>([](auto& r) {
          r.position.selector = New<EntityPositionSelector>([](auto& p) { p.target.type = EntityContextType::Host; });
          // A circle of radius 5 around the host's position.
          r.shape = Shape{Shape::ShapeType::Circle, {5.0f, 0.0f}, 0.0f};
        });
      }
      c.filter = std::make_shared<AgentTargetFilter>(CampRalation::Hostile);
      c.compareType = type;
      c.count = n;
    });
  };

  struct Row {
    const char* rule;
    std::shared_ptr<IActionCondition> condition;
    const InvokeContext* context;
    bool holds;
    // Random draws are part of the rule. A condition that took one more or one fewer would shift
    // the results of all later draws from the same sequence.
    int draws;
  } rows[] = {
      {"And with c1 false does not ask c2",
       New<AndActionCondition>([&](auto& c) {
         c.c1 = sw("on", false);
         // This chance would take a draw if it were asked, so the expected 0 draws proves that the
         // second condition was skipped.
         c.c2 = probability(1.0f);
       }),
       &context, false, 0},
      {"And with only c1 set is false", New<AndActionCondition>([&](auto& c) { c.c1 = sw("on", true); }), &context,
       false, 0},
      {"And asks c2 when c1 holds",
       New<AndActionCondition>([&](auto& c) {
         c.c1 = sw("on", true);
         // The chance of 0 makes the whole condition false but still costs one draw, which shows
         // that the second condition was asked.
         c.c2 = probability(0.0f);
       }),
       &context, false, 1},
      {"a missing switch satisfies open false", sw("missing", false), &context, true, 0},
      {"a true switch fails open false", sw("on", false), &context, false, 0},
      {"an Int 1 does not switch on", sw("one", true), &context, false, 0},
      {"a value of type Object without its object is present",
       New<ContextValueIsNullActionCondition>([](auto& c) { c.valueName = "lost"; }), &context, true, 0},
      {"an absent value is not",
       New<ContextValueIsNullActionCondition>([](auto& c) { c.valueName = "missing"; }), &context, false, 0},
      {"cost 0 holds at any mana", mp(0.0f), &context, true, 0},
      {"cost 5 holds at mana 5", mp(5.0f), &context, true, 0},
      {"cost 6 fails at mana 5", mp(6.0f), &context, false, 0},
      {"no host fails even at cost 0", mp(0.0f), &hostless, false, 0},
      {"hp 30 % is at most an author's 0.3", New<HpPercentCondition>([](auto& c) {
         // This row and the next share the same numbers. LessOrEqual holding while Less fails
         // means the host's share equals the authored 0.3 exactly, with no rounding gap between
         // them.
         c.compareType = CompareType::LessOrEqual;
         c.hpPercent = Number(0.3f);
       }),
       &context, true, 0},
      {"hp 30 % is not below 0.3", New<HpPercentCondition>([](auto& c) {
         c.compareType = CompareType::Less;
         c.hpPercent = Number(0.3f);
       }),
       &context, false, 0},
      {"2 s passed since the stored time", New<PassedTimeActionCondition>([](auto& c) {
         // Names the context value that holds the start time; the condition compares the time
         // since then with passedTime. When passedTime is 0 it holds even if no such value exists,
         // as a later row shows.
         c.sinceTime = "since";
         c.passedTime = 2.0f;
       }),
       &context, true, 0},
      {"1.9 s is not yet 2", New<PassedTimeActionCondition>([](auto& c) {
         c.sinceTime = "recent";
         c.passedTime = 2.0f;
       }),
       &context, false, 0},
      {"passedTime 0 holds without a value", New<PassedTimeActionCondition>([](auto&) {}), &hostless, true, 0},
      {"probability 0 fails and draws once", probability(0.0f), &context, false, 1},
      {"a selected probability 2 holds and draws once",
       New<ProbabilitySelectorActionCondition>([](auto& c) { c.probability = Number(2.0f); }), &context, true, 1},
      {"1 Less 2", New<ValueCompareActionCondition>([](auto& c) {
         c.v1 = Number(1.0f);
         c.compareType = CompareType::Less;
         c.v2 = Number(2.0f);
       }),
       &context, true, 0},
      {"count >= 0 always holds", count(CampRalation::Hostile, CompareType::GreaterOrEqual, 0), &context, true, 0},
      {"three enemies in the world", count(CampRalation::Hostile, CompareType::Equal, 3), &context, true, 0},
      {"two enemies within 5", inRegion(true, CompareType::Equal, 2), &context, true, 0},
      {"a failing region is false even for <= 0", inRegion(false, CompareType::LessOrEqual, 0), &context, false, 0},
      {"the host is no hostile target", New<TargetAgentActionCondition>([](auto& c) {
         c.target.type = EntityContextType::Host;
         // The filter judges the target in relation to the host, and here both are the same agent,
         // which is not hostile to itself.
         c.filter = std::make_shared<AgentTargetFilter>(CampRalation::Hostile);
       }),
       &context, false, 0},
      {"an excluded arm category fails", New<ArmCategoryActionCondition>([](auto& c) {
         c.target.type = EntityContextType::Host;
         c.filter = New<ArmCategoryFilter>([](auto& f) { f.excludes = {ArmCategory{WeaponType::Sword}}; });
       }),
       &context, false, 0},
      {"a condition without its filter is false", New<AgentCountActionCondition>([](auto& c) {
         c.compareType = CompareType::GreaterOrEqual;
       }),
       &context, false, 0},
  };
  StartLog();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    EXPECT_EQ(row.condition->Check(*row.context), row.holds);
    // The log is started once, yet the expected numbers are per row, so Draws is asked exactly
    // once after each check.
    EXPECT_EQ(Draws(), row.draws);
  }
}

TEST_F(ActionConditionTest, WithoutAWorldChancesAndCountsFail) {
  ProbabilityActionCondition certain;
  // A selected chance of 2 holds in the table above, so the false answer here comes from the
  // missing world and not from bad luck.
  certain.probability = 2.0f;
  AgentCountActionCondition any;
  any.filter = std::make_shared<AgentTargetFilter>();
  any.compareType = CompareType::GreaterOrEqual;
  // The conditions are set up first and the world is taken away just before they are asked. The
  // context made afterwards is empty and refers to no agent of that world.
  GameWorld::DestroyCurrentWorld();
  const InvokeContext context;
  EXPECT_FALSE(certain.Check(context));
  EXPECT_FALSE(any.Check(context));
}

}  // namespace
}  // namespace GameLogic::test
