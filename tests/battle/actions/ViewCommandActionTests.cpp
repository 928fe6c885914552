/*
 * Runs the actions that ask the view for effects, hooks, words, sounds, animations, looks and
 * camera shakes, and compares the calls that a RecordingView notes as text. ViewCommandTest sets
 * up a world with a host and a target and clears the notes, so a test sees what its own commands
 * caused; delayed effects appear after engine frames have run. ViewDeterminismTest plays the same
 * battle without a view and with two view seeds, and requires equal battle logs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "support/RecordingView.h"
#include "support/BattleRun.h"
#include "support/ScopedView.h"
#include "battle/actions/AgentActions.h"
#include "battle/actions/SelectorMembers.h"
#include "battle/actions/ViewCommandActions.h"
#include "battle/agents/AbilityManager.h"
#include "framework/math/ViewProjection.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;
using platform::engine::Vector3;

// Gives the expected view position of a plane point: the point is projected with the scene's ratio
// and then lifted along y by `raise`.
Vector3 ViewAt(Vector2 p, float raise) {
  Vector3 v = fw::ViewProjection::PlaneToView(p, fw::ViewProjection::sceneYZratio(), 0.0f);
  v.y += raise;
  return v;
}

// Selects the host's position. A scatter above 0 sets the range and a 90 degree spread; at 0 both
// stay 0 and the point is exactly the host's.
PositionSelector HostPosition(float scatter = 0.0f) {
  auto member = std::make_shared<EntityPositionSelector>();
  member->target.type = EntityContextType::Host;
  PositionSelector s;
  s.selector = member;
  s.randomRange = scatter;
  s.randomDegree = scatter > 0.0f ? 90.0f : 0.0f;
  return s;
}

// A started world shown through the recording view, with a host and a target.
class ViewCommandTest : public ActionFixture {
 protected:
  ViewCommandTest() {
    GameWorld::DestroyCurrentWorld();
    // The view is registered before the new world is created, so the agents made below are shown
    // through it.
    registration.Show(&view);
    CreateWorldArg arg;
    arg.randomSeed = 7;
    world = GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    agents = world->agentManager();
    host = Make(1, {1.0f, 2.0f});
    target = Make(2, {5.0f, 0.0f});
    Join();
    context = InvokeContext(host);
    context.SetCurrentTarget(target);
    // Setting up the agents may leave calls behind. Clearing them lets the tests compare the whole
    // list with what their own commands add.
    view.calls.clear();
  }
  // The destructor body runs before the members are destroyed, so the world goes while the view
  // and its registration still exist.
  ~ViewCommandTest() override { GameWorld::DestroyCurrentWorld(); }
  // Advances in whole steps of 0.25 and rounds up to the next step: 1.5 seconds take 6 frames and
  // 10.5 take 42. The step is exact in binary, so the sum does not drift.
  void Frames(float seconds) {
    for (float t = 0.0f; t < seconds; t += 0.25f) engine.RunFrame(0.25f);
  }
  std::size_t Plays() const {
    return static_cast<std::size_t>(
        std::count_if(view.calls.begin(), view.calls.end(), [](const std::string& c) { return c.starts_with("play"); }));
  }

  RecordingView view;
  // Declared after the view and therefore destroyed before it, so the registration does not
  // outlive the view it was given.
  ScopedView registration;
  AgentEntity* host = nullptr;
  AgentEntity* target = nullptr;
  InvokeContext context;
};

TEST(RandomPlayVfxSpreadTest, TheSpreadIsHeldToOneToTenSecondsAndNaNCountsAsAbove) {
  struct Case {
    float duration;
    float spread;
  };
  // 0.2 is raised to 1, 30 is cut to 10 and 4.5 passes through. NaN compares false with both
  // bounds, so a plain clamp could let it through; it has to come out as 10.
  const Case cases[] = {{0.2f, 1.0f}, {30.0f, 10.0f}, {std::numeric_limits<float>::quiet_NaN(), 10.0f}, {4.5f, 4.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    EXPECT_EQ(RandomPlayVfxCmdAction::SpreadTime(c.duration), c.spread);
  }
}

TEST_F(ViewCommandTest, ScatteredEffectsWaitWithinTheSpreadAndKeepAScaleOfOne) {
  RandomPlayVfxCmdAction action;
  action.vfx = Shown("spark");
  // The first two numbers are the centre and the last two the half extents: x is drawn from 10 - 2
  // to 10 + 2 and y from 0 - 1 to 0 + 1.
  action.range = {10.0f, 0.0f, 2.0f, 1.0f};
  action.oneDuration = 0.5f;
  action.duration = 0.2f;
  action.count = 3;
  action.minScale = action.maxScale = 1.0f;
  action.Run(context);
  // Each effect makes four draws: x, y, scale and waiting time. The scale is drawn even though its
  // bounds are equal, and the duration of 0.2 widens to a wait of 0 to 1. Three effects make
  // twelve draws.
  EXPECT_EQ(view.draws, (std::vector<std::string>{"8..12", "-1..1", "1..1", "0..1", "8..12", "-1..1", "1..1", "0..1",
                                                  "8..12", "-1..1", "1..1", "0..1"}));
  EXPECT_EQ(Plays(), 0u);
  // The longest wait is 1 second, so 1.5 seconds are enough for all three effects to have played.
  Frames(1.5f);
  ASSERT_EQ(Plays(), 3u);
  for (auto* shown : view.shown) EXPECT_EQ(shown->transform().localScale, Vector3(1.0f, 1.0f, 1.0f));

  view.draws.clear();
  action.duration = 30.0f;
  action.count = 1;
  action.minScale = action.maxScale = 2.0f;
  action.Run(context);
  EXPECT_EQ(view.draws.back(), "0..10");
  // The duration of 30 is held to a wait of at most 10 seconds, which 10.5 covers.
  Frames(10.5f);
  EXPECT_EQ(view.shown.back()->transform().localScale, Vector3(2.0f, 2.0f, 2.0f));

  // The plays of the earlier runs are still in the list and would hide the result for a count of
  // 0.
  view.calls.clear();
  action.count = 0;
  action.Run(context);
  Frames(10.5f);
  EXPECT_EQ(Plays(), 0u);
}

TEST_F(ViewCommandTest, AnEffectGoesToItsPointOrAttachPointOrNowhere) {
  PlayVfxAction at;
  at.vfx = Shown("flash");
  at.position = HostPosition();
  at.height = 0.5f;
  at.Run(context);
  // The host's point (1, 2) is projected and then raised by the height of 0.5.
  EXPECT_EQ(view.calls.back(), "play flash at " + V3(ViewAt({1.0f, 2.0f}, 0.5f)) + " turn 0 for 2");

  PlayVfxAction hung;
  hung.vfx = Shown("aura");
  hung.hangUp = true;
  hung.followParent = true;
  hung.parent.target.type = EntityContextType::CurrentTarget;
  hung.parent.hangUp = CharacterBone::Head;
  hung.Run(context);
  // An attached effect is placed relative to its parent, hence the zero position, and the call
  // names the target's object as that parent.
  EXPECT_EQ(view.calls.back(), "play aura at (0, 0, 0) turn 0 under " + target->gameObject()->name() + " for 2");

  view.calls.clear();
  // With no current target there is nothing to hang on to. Both actions then play nothing and do
  // not fall back to a free position.
  context.SetCurrentTarget(nullptr);
  hung.Run(context);
  PlayRandomVfxCmdAction listed;
  listed.vfxs = {Shown("a"), Shown("b")};
  listed.hangUp = true;
  listed.parent = hung.parent;
  listed.Run(context);
  EXPECT_EQ(Plays(), 0u);
}

TEST_F(ViewCommandTest, TheChainHookRunsFromPlusXOfTheHostToTheTargetsBodyAndIsReleased) {
  ChainHookCommandAction action;
  action.asset = Shown("hook");
  action.taret = CurrentTarget();
  action.offset = 2.0f;
  action.hight = 1.0f;
  action.trackTime = 0.5f;
  action.stayTime = 0.25f;
  action.backTime = 0.25f;
  action.tarryTime = 0.5f;
  action.Run(context);
  // The hook starts 2 along +x from the host at (1, 2), so at (3, 2), raised by 1. It ends at the
  // target's x of 5 at the same height of 1.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"create hook", "hook timing 0.5 0.25 0.25",
                                                  "hook " + V3(ViewAt({3.0f, 2.0f}, 1.0f)) + " to (5, 1, 0)"}));
  // The four times add up to 0.5 + 0.25 + 0.25 + 0.5 = 1.5 seconds. At 1.25 the hook is still
  // there, and at 1.75 it has been destroyed.
  Frames(1.25f);
  EXPECT_EQ(view.calls.back(), "hook " + V3(ViewAt({3.0f, 2.0f}, 1.0f)) + " to (5, 1, 0)");
  Frames(0.5f);
  EXPECT_EQ(view.calls.back(), "destroy hook");
}

TEST_F(ViewCommandTest, WordsSoundsShakesAnimationsAndLooksReachTheView) {
  ShowWordsCmdAction words;
  words.target = CurrentTarget();
  words.height = 0.5f;
  // The first run has neither content nor an ability to name and shows nothing. The same holds for
  // the first audio run, which has no sound set, so the six runs up to the comparison below leave
  // four calls.
  words.Run(context);
  words.content = "Ouch";
  words.Run(context);

  PlayAudioAction audio;
  audio.Run(context);
  audio.audio = "hit";
  audio.Run(context);

  InsertAnimationCmdAction insert;
  insert.target = CurrentTarget();
  insert.animation = "wave";
  insert.speed = 1.5f;
  insert.mixTime = 0.2f;
  insert.Run(context);

  DeformationAction deform;
  deform.target = CurrentTarget();
  auto look = std::make_shared<view::AgentRepresentConfig>();
  look->objectAssetUI = "wolf";
  deform.representConfig = look;
  deform.Run(context);

  // The words appear at y 2.5: a base of 2 over the target plus the height of 0.5.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"words Ouch at (5, 2.5, 0) style 1",
                                                  "audio hit on " + host->gameObject()->name(), "insert wave 0",
                                                  "rebuild wolf"}));
  EXPECT_EQ(view.entry.timeScale, 1.5f);
  EXPECT_EQ(view.entry.mixTime, 0.2f);

  ShakeCameraCommandAction shake;
  shake.Run(context);
  ASSERT_EQ(view.shaker.Shakes().size(), 1u);
  const auto& made = *view.shaker.Shakes().front();
  EXPECT_EQ(made.magnitude, 1.0f);
  EXPECT_EQ(made.roughness, 10.0f);
  EXPECT_EQ(made.duration, 0.2f);
  EXPECT_TRUE(made.isWave);
  EXPECT_EQ(made.positionInfluence.y, 0.2f);
  // An update of 0.25 goes past the shake's duration of 0.2 and drops it from the list, so the
  // values are read through `made` before this line.
  view.shaker.Update(0.25f);
  EXPECT_TRUE(view.shaker.Shakes().empty());
}

TEST_F(ViewCommandTest, TheShakeReadsItsInfluenceAsAThreeDVector) {
  // The config classes are registered before the read, which looks up the action by its $type
  // name.
  RegisterBattleConfigClasses();
  std::vector<std::string> errors;
  auto action = fw::AssetReader::Read<IRunableAction>(
      "shake.json", R"({"$type": "GameLogic.ShakeCameraCommandAction", "Magnitude": 3, "PositionInfluence": {"x": 1, "z": 2}})",
      &errors);
  EXPECT_TRUE(errors.empty());
  auto* shake = dynamic_cast<ShakeCameraCommandAction*>(action.get());
  ASSERT_NE(shake, nullptr);
  EXPECT_EQ(shake->Magnitude, 3.0f);
  EXPECT_EQ(shake->Roughness, 10.0f);
  // A field absent from the JSON keeps its default, even inside the vector: x and z come from the
  // text while y stays 0.2.
  EXPECT_EQ(shake->PositionInfluence, Vector3(1.0f, 0.2f, 2.0f));
}

TEST_F(ViewCommandTest, WordsWithoutContentShowTheReleasingAbilitysIdThenThePassives) {
  auto fire = std::make_shared<ReleasableAbilityConfigAsset>();
  fire->abilityId = "fire";
  ReleasableAbility* releasing = host->abilityManager()->LearnReleasableAbility(fire);
  auto thorns = std::make_shared<PassiveAbilityConfigAsset>();
  thorns->abilityId = "thorns";
  PassiveAbility* passive = host->abilityManager()->LearnPassiveAbility(thorns);
  ASSERT_NE(releasing, nullptr);
  ASSERT_NE(passive, nullptr);
  view.calls.clear();

  // This context comes from the releasing ability and also carries the passive, so both ids are on
  // offer and the order of choice shows. The second context carries the passive alone.
  InvokeContext both = InvokeContext::FromParent(releasing->abilityContext());
  both.SetData(platform::engine::ObjectRef<PassiveAbility>(passive));
  both.SetCurrentTarget(target);
  InvokeContext passiveOnly(host);
  passiveOnly.SetData(platform::engine::ObjectRef<PassiveAbility>(passive));
  passiveOnly.SetCurrentTarget(target);
  ShowWordsCmdAction words;
  words.target = CurrentTarget();
  words.Run(both);
  words.Run(passiveOnly);
  // This context has no ability and the content is still empty, so nothing is shown: four runs
  // give three calls. In the last of them the content wins over both ids.
  words.Run(context);
  words.content = "Ouch";
  words.Run(both);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"words fire at (5, 2, 0) style 1", "words thorns at (5, 2, 0) style 1",
                                                  "words Ouch at (5, 2, 0) style 1"}));
  // Once the releasing ability is gone, the passive's id stands in.
  host->abilityManager()->RemoveReleasableAbility(releasing);
  // A frame runs after the removal and before the same context is used again.
  engine.RunFrame(0.25f);
  view.calls.clear();
  // The content has to be emptied, or "Ouch" would be shown and hide which id is chosen.
  words.content.clear();
  words.Run(both);
  EXPECT_EQ(view.calls, std::vector<std::string>{"words thorns at (5, 2, 0) style 1"});
}

// A battle in which every agent runs view commands with a scattering position
// each tick: the world's draws they make come out the same whether a view
// shows them or not, and whatever the view's own source draws.
class ViewDeterminismTest : public WorldFixture {
 protected:
  ViewDeterminismTest() { RegisterTestActions(); }

  // A view seed of 0 runs headless.
  BattleRecord Battle(const std::string& name, std::uint32_t viewSeed) {
    // The view lives in this function's scope, so it outlasts the run that uses it through a plain
    // pointer; an empty optional is passed on as null.
    std::optional<RecordingView> view;
    if (viewSeed != 0) view.emplace(viewSeed);
    return BattleRun(name, view ? &*view : nullptr, [&](BattleStage& stage) { Scatter(stage); });
  }
  void Scatter(BattleStage& stage) {
    // Every battle starts from the same argument, so the view is the only thing that differs
    // between the runs.
    GameWorld* world = GameWorld::CreateAndActiveWorld(stage.Arg(5));
    auto character = std::make_shared<CharacterConfig>();
    character->bodyRadius = 0.5f;
    std::vector<AgentEntity*> made;
    // Makes three agents at x 0, 2 and 4 in camps 1, 2 and 1.
    for (int i = 0; i < 3; ++i) {
      auto config = std::make_shared<AgentConfig>();
      config->characterConfig = character;
      config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
      CreateAgentArg where;
      where.camp = 1 + i % 2;
      where.position = {static_cast<float>(i) * 2.0f, 0.0f};
      made.push_back(world->agentManager()->CreateAgent(where, config));
    }
    auto vfx = std::make_shared<PlayVfxAction>();
    vfx->vfx = Shown("v");
    vfx->position = HostPosition(1.5f);
    vfx->randomDirection = true;
    auto listed = std::make_shared<PlayRandomVfxCmdAction>();
    listed->vfxs = {Shown(""), Shown("w")};
    listed->position = HostPosition(2.0f);
    auto scattered = std::make_shared<RandomPlayVfxCmdAction>();
    scattered->vfx = Shown("s");
    scattered->range = {0.0f, 0.0f, 3.0f, 3.0f};
    scattered->count = 2;
    scattered->minScale = 0.5f;
    scattered->maxScale = 1.5f;
    world->StartWorld();
    for (int tick = 0; tick < 60; ++tick) {
      for (AgentEntity* agent : made) {
        InvokeContext context(agent);
        vfx->Run(context);
        listed->Run(context);
        scattered->Run(context);
      }
      // Slightly more than one interval is passed, so that rounding cannot leave a frame short of
      // its tick. Over 60 frames the surplus adds up to 0.6 of an interval, not enough for an
      // extra tick.
      world->OnFrame(world->gameTime().tickInterval * 1.01f);
      engine.RunFrame(0.0f);
    }
  }
};

TEST_F(ViewDeterminismTest, ScatteringViewCommandsWriteTheSameLogHeadlessAndWithAnyViewSeed) {
  const BattleRecord headless = Battle("headless", 0);
  const BattleRecord viewed = Battle("viewed", 1);
  const BattleRecord reseeded = Battle("reseeded", 99);
  // Guards the comparisons below: two logs without a single draw would also be equal and prove
  // nothing.
  EXPECT_NE(headless.log.find("GetRandomB"), std::string::npos);
  EXPECT_EQ(headless.log, viewed.log);
  EXPECT_EQ(headless.log, reseeded.log);
  EXPECT_FALSE(viewed.viewCalls.empty());
  // The two seeds do change what the view shows, so the equal logs are not owed to views that
  // behave alike.
  EXPECT_NE(viewed.viewCalls, reseeded.viewCalls);
}

}  // namespace
}  // namespace GameLogic::test
