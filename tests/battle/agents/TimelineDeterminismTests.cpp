/*
 * Plays one authored battle three times, twice without a view and once with a recording view, and
 * requires the same trace and battle log from each. Signals inside the timeline asset and the
 * polling loop in Slash() both write through Note(), which puts each line on the stage's trace and
 * in the log. Battle() wraps a run and returns its record, which the test compares with a
 * written-out trace and with the other runs. A difference means that the logic depends on
 * something beyond its inputs, such as the view.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "support/BattleRun.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/world/LocalBattleLog.h"
#include "resources/ScriptableContent.h"

namespace GameLogic::test {
namespace {

// Notes on the run's trace and in its battle log.
void Note(const std::string& what) {
  // The stage hands back the line as it stands on the trace, and that same line goes to the log,
  // so the two can be compared run by run. Without a log instance the trace alone is kept.
  const std::string& line = BattleStage::Current()->Note(what);
  if (auto* log = LocalBattleLog::Instance()) log->PushLogFormat("timeline {0}", line);
}

// An authored action that notes its name on the trace and in the battle log.
struct NoteAction : IRunableAction {
  std::string note;
  void Run(InvokeContext&) override { Note(note); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("note", self.note);
  }
};

std::shared_ptr<TimelineConfigAsset> ReadSlash() {
  std::ifstream in(std::string(CLIENT_TEST_DATA) + "/slash_timeline_90_ticks.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  res::ScriptableContent<fw::AssetRef<TimelineConfigAsset>> content;
  std::vector<std::string> errors;
  EXPECT_TRUE(fw::AssetReader::ReadRecord("slash_timeline_90_ticks.json", text, content, &errors));
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  return content.data.shared();
}

class TimelineDeterminismTest : public TimelineFixture {
 protected:
  TimelineDeterminismTest() {
    // The fixture is built anew for each test, while the static makes the class registration
    // happen once per process. It must come before ReadSlash(), whose asset can name the action by
    // this type string.
    static const bool registered = [] {
      fw::ClassRegistry::Register<NoteAction, IRunableAction>("TimelineTest.NoteAction");
      return true;
    }();
    (void)registered;
  }

  // One agent plays the authored 3 s slash from tick 0 while another is hit
  // every 20 ticks with one of three drawn stagger animations.
  BattleRecord Battle(const std::string& name, bool withView) {
    RecordingTimelineView view;
    return BattleRun(name, withView ? &view : nullptr, [&](BattleStage& stage) { Slash(stage); });
  }
  void Slash(BattleStage& stage) {
    // World is replaced so that Tick() drives this run's world. The fixture's own agent was made
    // before it, which is why the code below works on slasher and target and not through Play().
    world = GameWorld::CreateAndActiveWorld(stage.Arg(13));
    agents = world->agentManager();
    auto animations = std::make_shared<AgentAnimationConfig>();
    animations->animations.emplace_back();
    animations->animations.back().type = AnimationActionType::NormalHited;
    for (const char* variant : {"hitA", "hitB", "hitC"}) {
      AnimationActionConfig action;
      action.animation = std::make_shared<AnimationReference>();
      action.animation->animationName = variant;
      action.animation->length = 0.3f;
      animations->animations.back().actions.push_back(action);
    }
    character->animationConfig = animations;
    AgentEntity* slasher = Make(1);
    AgentEntity* target = Make(2, {1.0f, 0.0f});
    world->StartWorld();
    const auto slash = ReadSlash();
    // The shared pointer points at the config inside the asset but shares ownership of the whole
    // asset, so the config stays valid after the local pointer is gone.
    auto handler = slasher->timeLineBehavior()->DoBehavior(
        Arg(), std::shared_ptr<TimelineConfig>(slash, &slash->config), slasher->agentContext());
    handler->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed(
        {this, 0}, [](bool finish) { Note(finish ? "end finished" : "end stopped"); }));
    slasher->movementControl()->selfMove = true;
    bool charging = false;
    float attack = slasher->fightProperty().GetProperty(AgentPropertyType::Attack);
    // The 3 s slash ends on tick 90, so 95 ticks leave room for its end to reach the trace.
    for (int tick = 0; tick < 95; ++tick) {
      // Hits come before the tick, at 0, 20, 40, 60 and 80. That makes five picks among the three
      // variants, matching the five integer draws the test expects.
      if (tick % 20 == 0) {
        auto hit = target->timeLineBehavior()->DoBehavior(AnimationActionType::NormalHited, 0.0f,
                                                          AnimationPriority::Passive, DirectorWrapMode::None, true);
        Note("hit " + hit->animation()->animation->animationName);
      }
      Tick();
      // Polled after Tick(), when the stage's count has moved on by one: charging that begins in
      // tick 0 is noted as 1, and the attack gained in tick 30, at 1 s, as 31. Signals run inside
      // the tick and carry its own number. Only changes are noted.
      if (handler->isCharging() != charging) Note((charging = handler->isCharging()) ? "charging" : "charged");
      const float now = slasher->fightProperty().GetProperty(AgentPropertyType::Attack);
      if (now != attack) Note(fw::Format("attack {0}", attack = now));
      if (tick == 40) Note("at " + Float2ToString(slasher->position()));
    }
  }
};

TEST_F(TimelineDeterminismTest, AnAuthoredSlashGivesTheSameTraceAndLogEveryRunHeadlessOrWithTheView) {
  const BattleRecord first = Battle("first", false);
  const BattleRecord second = Battle("second", false);
  const BattleRecord viewed = Battle("viewed", true);
  // Ticks are counted from 0; a signal at 1.5 s is passed on the 46th tick.
  const std::vector<std::string> golden = {
      "0 hit hitB",  "0 start",   "1 charging",  "15 swing",    "16 charged",     "20 hit hitB",
      "31 attack 15", "38 pulse", "40 hit hitC", "41 at float2(1.5f, 0f)", "45 hit",      "46 pulse",       "53 pulse",
      "60 hit hitA",  "61 attack 0", "80 hit hitA", "90 end finished",
  };
  EXPECT_EQ(first.trace, golden);
  EXPECT_EQ(first.trace, second.trace);
  EXPECT_EQ(first.trace, viewed.trace);
  EXPECT_TRUE(first.log == second.log);
  EXPECT_TRUE(first.log == viewed.log);
  EXPECT_EQ(first.draws.integer, 5u);
  EXPECT_TRUE(first.viewCalls.empty());
  // Shows that the view really was fed in the third run, so that its equal trace means something.
  // The 0 after the name is the duration passed by Arg().
  EXPECT_EQ(std::count(viewed.viewCalls.begin(), viewed.viewCalls.end(), "PostAudioEvent slash_hit"), 1);
  EXPECT_EQ(std::count(viewed.viewCalls.begin(), viewed.viewCalls.end(), "DoTimeline Slash 0"), 1);
}

}  // namespace
}  // namespace GameLogic::test
