/*
 * Runs the actions that write into an invoke context and reads the result back by the same string
 * key, covering distances, numbers, agents and regions. The fixture gives each test a context of
 * its own, whose host is a camp 1 agent, so keys stored by one test are not seen by another.
 * Inputs reach the actions through selectors that look up context variables, so a test has to
 * store a variable before it runs the action that reads it. The last test differs in that its
 * action changes the active scene and not the context.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/ContextValueActions.h"
#include "battle/actions/SelectorMembers.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;

// The name is only looked up when the action runs. A variable that was never stored makes the
// selector fail, which the test with "missing" uses.
PositionSelector PointIn(std::string variable) {
  auto member = std::make_shared<VariablePositionSelector>();
  member->variable = std::move(variable);
  PositionSelector s;
  s.selector = member;
  return s;
}

class ContextValueTest : public EffectFixture {
 protected:
  ContextValueTest() : context(Make(1)) { Join(); }
  InvokeContext context;
};

TEST_F(ContextValueTest, TheDistanceIsStoredUnrounded) {
  struct Case {
    const char* sentence;
    Vector2 a, b;
    float stored;
  };
  const Case cases[] = {
      {"(0, 0) to (3, 4) is 5", {0, 0}, {3, 4}, 5.0f},
      {"(0, 0) to (1, 1) keeps every digit of the root of 2", {0, 0}, {1, 1}, std::sqrt(2.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    context.SetValue("a", GameDataValue(c.a));
    context.SetValue("b", GameDataValue(c.b));
    SaveDistanceAction action;
    action.position1 = PointIn("a");
    action.position2 = PointIn("b");
    action.key = "d";
    action.Run(context);
    const GameDataValue d = context.GetValue("d");
    EXPECT_EQ(d.type, GameDataValue::Type::Float);
    // An exact comparison on purpose: for (0, 0) to (1, 1) a stored 1.41 would fail against the
    // float root of 2.
    EXPECT_EQ(d.value.floatValue, c.stored);
  }
}

TEST_F(ContextValueTest, AFailedSelectorOrAnEmptyKeyStoresNothing) {
  SaveDistanceAction distance;
  distance.position1 = PointIn("missing");
  distance.position2 = PointIn("missing");
  distance.key = "d";
  distance.Run(context);
  // The mirror of the case above: here the value is good and the variable name is left unset.
  SaveFloatToContextValue number;
  number.value.value = 2.0f;
  number.Run(context);
  EXPECT_TRUE(context.GetValue("d").IsNull());
  // Neither the two runs nor the read above brought a blackboard into being, so a run that stores
  // nothing leaves the context as it was.
  EXPECT_EQ(context.blackboard(), nullptr);
}

TEST_F(ContextValueTest, NoAgentReadsAsUnsetAndAnAgentReadsBack) {
  SaveAgentToContextValue action;
  action.variable = "who";
  action.Run(context);
  // Saving no agent gives a value of type Object that is null, so a reader has to ask IsNull and
  // cannot go by the type.
  const GameDataValue none = context.GetValue("who");
  EXPECT_EQ(none.type, GameDataValue::Type::Object);
  EXPECT_TRUE(none.IsNull());

  action.agent.type = EntityContextType::Host;
  action.Run(context);
  EXPECT_EQ(context.GetValue("who").GetEntity(), context.hostEntity());
}

TEST_F(ContextValueTest, ARegionRoundTripsThroughTheVariableRegionSelector) {
  // Sine 0.6 and cosine 0.8 form a unit rotation (0.36 + 0.64 = 1), and since they differ,
  // swapping them on the way would show.
  const Region original{{2.0f, 3.0f}, fw::rotation2(0.6f, 0.8f), Shape{}};
  context.SetValue("src", GameDataValue(std::make_shared<Region>(original)));
  auto from = std::make_shared<VariableRegionSelector>();
  from->variable = "src";
  SaveRegionVariableAction action;
  action.region.selector = from;
  action.savePositionToVariable = "pos";
  action.saveRegionToVariable = "copy";
  action.Run(context);

  VariableRegionSelector back;
  back.variable = "copy";
  Region read;
  ASSERT_TRUE(back.GetRegion(context, read));
  EXPECT_EQ(read.position, original.position);
  EXPECT_EQ(read.rotation.s, 0.6f);
  EXPECT_EQ(read.rotation.c, 0.8f);
  EXPECT_EQ(context.GetValue("pos").value.floa2Value, original.position);
}

TEST_F(ContextValueTest, ADelayedSetKeepsItsValuesFromTheContextThatScheduledIt) {
  auto save = std::make_shared<SaveFloatToContextValue>();
  save->variable = "v";
  save->value.value = 7.0f;
  float seenInside = 0.0f;
  ActionSetConfig set = Set(save);
  // The reader stands after the save in the same set, so it sees the value in the context that the
  // delayed run uses.
  set.actionList.push_back(Do([&](InvokeContext& inner) { seenInside = inner.GetValue("v").value.floatValue; }));
  set.delayTime = 0.5f;
  set.Run(context);
  RunSeconds(1);
  EXPECT_EQ(seenInside, 7.0f);
  // The write went to the delayed run's own context; the one that scheduled it still has no "v".
  EXPECT_TRUE(context.GetValue("v").IsNull());
}

TEST_F(ContextValueTest, TheWindTurnsOnTheActiveSceneOnly) {
  // Starts at Left so that the action's default direction, None, is a visible change.
  GameScene::activedScene->windDirectionType = SceneDirection::Left;
  SetWindDirectionAction action;
  action.Run(context);
  EXPECT_EQ(GameScene::activedScene->windDirectionType, SceneDirection::None);
  action.windDirectionTo = SceneDirection::Up;
  GameScene* scene = GameScene::activedScene;
  GameScene::activedScene = nullptr;
  action.Run(context);
  // The pointer is static, so it is put back before the check. The scene must still hold None from
  // the first run and not Up.
  GameScene::activedScene = scene;
  EXPECT_EQ(scene->windDirectionType, SceneDirection::None);
}

}  // namespace
}  // namespace GameLogic::test
