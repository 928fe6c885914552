/*
 * Checks how input commands are queued, run by the world's ticks, recorded as JSON and replayed.
 * Commands enter through the world's InputCommanInterface or straight through AddInputCommand,
 * wait for the next tick, and are kept in a frame stamped with that tick if they run without
 * failing. GetCommandRecordsJson writes those frames, and SetInputCommandsJson or the inputComds
 * of a new world reads them back for replay. The gold of camps 1 and 2 and the shared recorder rec
 * make the effects and their order visible. A table of records covers the loading rules, and the
 * last tests drive the same path from Lua.
 */
#include "battle/level/InputCmdProcessor.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/world/WorldFixture.h"
#include "battle/context/RunableAction.h"
#include "battle/effects/CampEffect.h"
#include "battle/context/InvokeContext.h"
#include "battle/agents/AgentsLua.h"
#include "battle/world/EntityManager.h"
#include "battle/level/GameWorldLua.h"
#include "battle/level/InputCommands.h"
#include "battle/level/WorldManagers.h"
#include "framework/FrameworkLua.h"
#include "platform/engine/Debug.h"
#include "platform/lua/LuaEnv.h"
#include "support/ScriptFixture.h"

namespace GameLogic::test {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;

// Keeps error entries only, in log order, so tests can count errors without being upset by other
// log output.
std::vector<std::string> Errors(const LogCapture& capture) {
  std::vector<std::string> errors;
  for (const auto& e : capture.Entries()) {
    if (e.type == LogType::Error) errors.push_back(e.message);
  }
  return errors;
}

// A command that records its run in the recorder, failing when told to.
struct ProbeCommand : IInputCommand {
  // Holds the recorder by reference, so the recorder must outlive the command, which the processor
  // may keep in its records after the run.
  ProbeCommand(Recorder& r, std::string n, bool f = false) : rec(r), name(std::move(n)), fails(f) {}
  void Run(GameWorld&) override {
    // Recorded before the throw, so a failing command still shows that it was started.
    rec.push_back(name);
    if (fails) throw std::runtime_error(name + " failed");
  }
  // Not among the ids the reader can build, so a record that holds a probe command is checked
  // through its frames and not replayed.
  std::int32_t GetId() override { return 9; }
  Recorder& rec;
  std::string name;
  bool fails;
};

// Records the gold of camp 1 in each entity update, with the tick it ran in.
struct GoldProbe : platform::engine::Component, ISelfUpdate {
  // Reads the camp from the active world, so it needs a level with camp 1. The recorder pointer
  // starts as null and must be set before the first update.
  void OnUpdate() override {
    const CampEffect* camp = GameWorld::activedWorld()->gameLevel()->GetCampEffect(1);
    rec->push_back("tick " + std::to_string(GameWorld::activedWorld()->worldTick) + " gold " +
                   std::to_string(camp->currentGold));
  }
  Recorder* rec = nullptr;
};

// A plain level on default configs, there to hold the camps.
struct CampLevel : GameLevel {
  explicit CampLevel(GameWorld& world)
      : GameLevel(world, std::make_shared<GameLevelConfig>(), std::make_shared<LevelConfigAsset>()) {}
};

class InputCmdTest : public WorldFixture {
 protected:
  // A started world whose level knows camps 1 and 2.
  GameWorld* CampWorld(CreateWorldArg arg = {}) {
    // The level must be set before camps can be added to it, and both come before the start, so
    // the first tick already finds camps 1 and 2. Whatever setup wrote to the recorder is dropped
    // at the end, so tests compare only their own entries.
    GameWorld* world = MakeWorld(std::move(arg));
    world->SetGameLevel(std::make_unique<CampLevel>(*world));
    world->gameLevel()->AddCamp(1);
    world->gameLevel()->AddCamp(2);
    world->StartWorld();
    rec.clear();
    return world;
  }
  static void Tick(GameWorld* world, int ticks = 1) {
    // Slightly more than one interval, so rounding cannot leave a frame short of its tick. The
    // spare 1% can add up to a whole interval over about 100 frames, so a long test must read the
    // tick from the world and not count frames.
    for (int i = 0; i < ticks; ++i) world->OnFrame(world->gameTime().tickInterval * 1.01f);
  }
  static std::int32_t Gold(GameWorld* world, std::int32_t camp) {
    // Does not check the lookup, so it may be asked only for camps the level knows.
    return world->gameLevel()->GetCampEffect(camp)->currentGold;
  }
};

TEST_F(InputCmdTest, ARecordStartsEmpty) {
  GameWorld* world = CampWorld();
  EXPECT_EQ(world->inputCmdProcessor()->GetCommandRecordsJson(), "[]");
  // Ticks without commands leave no empty frames behind.
  Tick(world, 3);
  EXPECT_EQ(world->inputCmdProcessor()->GetCommandRecordsJson(), "[]");
}

TEST_F(InputCmdTest, CommandsIssuedBeforeTheFirstTickRunAsOneFrameOfTickZeroInIssueOrder) {
  GameWorld* world = CampWorld();
  InputCommanInterface& input = *world->inputCommanInterface();
  input.AddGold(1, 5);
  input.AddGold(2, -3);
  input.AddGold(7, 4);  // an unknown camp: nothing happens, and the command counts as run
  // Issuing only queues: the gold changes in the tick and not in the call.
  EXPECT_EQ(Gold(world, 1), 0);
  Tick(world);
  EXPECT_EQ(Gold(world, 1), 5);
  EXPECT_EQ(Gold(world, 2), -3);
  EXPECT_EQ(world->inputCmdProcessor()->GetCommandRecordsJson(),
            R"([{"tick":0,"cmds":[{"Id":2,"campId":1,"value":5},{"Id":2,"campId":2,"value":-3},)"
            R"({"Id":2,"campId":7,"value":4}]}])");
}

TEST_F(InputCmdTest, ACommandIssuedDuringATimePauseIsStampedWithTheNoPauseTick) {
  GameWorld* world = CampWorld();
  world->PauseTime(true);
  Tick(world, 3);
  world->inputCommanInterface()->AddGold(1, 2);
  Tick(world);
  // Game time stood still at 0 while the other clock went on. The three paused frames were its
  // ticks 0, 1 and 2, so the command ran in tick 3 and is stamped with that.
  EXPECT_EQ(world->gameTime().tick, 0u);
  const auto& records = world->inputCmdProcessor()->processedCommandRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].tick, 3u);
}

TEST_F(InputCmdTest, AFailingCommandIsLoggedAndNeitherRecordedNorLeavesAnEmptyFrame) {
  GameWorld* world = CampWorld();
  InputCmdProcessor& processor = *world->inputCmdProcessor();
  LogCapture capture;
  processor.AddInputCommand(std::make_shared<ProbeCommand>(rec, "a", true));
  Tick(world);
  EXPECT_EQ(Errors(capture), (std::vector<std::string>{"InputCmdProcessor Error :a failed"}));
  // The only command of the tick failed, so its frame is left out as a whole instead of being kept
  // with an empty list.
  EXPECT_EQ(processor.GetCommandRecordsJson(), "[]");

  // In a tick where one fails and the next runs, only the one that ran is kept.
  processor.AddInputCommand(std::make_shared<ProbeCommand>(rec, "b", true));
  world->inputCommanInterface()->AddGold(1, 1);
  Tick(world);
  // Both failing probes did start; they are missing from the record because they threw.
  EXPECT_EQ(rec, (Recorder{"a", "b"}));
  EXPECT_EQ(processor.GetCommandRecordsJson(), R"([{"tick":1,"cmds":[{"Id":2,"campId":1,"value":1}]}])");
}

TEST_F(InputCmdTest, ACommandWithAFloatThatIsNotFiniteIsRefusedUnrun) {
  GameWorld* world = CampWorld();
  ReleaseAbilityArg arg;
  // JSON has no way to write NaN, so such a command could not be replayed from the record.
  arg.radis = std::numeric_limits<float>::quiet_NaN();
  LogCapture capture;
  world->inputCommanInterface()->ReleaseAbilityWithArg(1, ReleasableAbilityType::Normal, 0, arg);
  Tick(world);
  ASSERT_EQ(Errors(capture).size(), 1u);
  // rfind with position 0 tests for a prefix. The rest of the message is left open here.
  EXPECT_EQ(Errors(capture)[0].rfind("InputCmdProcessor Error :", 0), 0u);
  EXPECT_EQ(world->inputCmdProcessor()->GetCommandRecordsJson(), "[]");
}

TEST_F(InputCmdTest, ACommandIssuedWhileTheLiveCommandsRunWaitsForTheNextTick) {
  GameWorld* world = CampWorld();
  InputCmdProcessor& processor = *world->inputCmdProcessor();
  // Calls back into the processor from inside its own update, which tests both adding to the queue
  // while it is worked through and a nested Update.
  struct Issuing : ProbeCommand {
    using ProbeCommand::ProbeCommand;
    void Run(GameWorld& w) override {
      ProbeCommand::Run(w);
      w.inputCmdProcessor()->AddInputCommand(std::make_shared<ProbeCommand>(rec, "issued"));
      // An update asked for from inside the tick's update changes nothing.
      w.inputCmdProcessor()->Update();
    }
  };
  processor.AddInputCommand(std::make_shared<Issuing>(rec, "first"));
  processor.AddInputCommand(std::make_shared<ProbeCommand>(rec, "second"));
  Tick(world);
  // "issued" is absent: the tick works through the commands that were waiting when it began, and
  // one added meanwhile keeps until the next tick.
  EXPECT_EQ(rec, (Recorder{"first", "second"}));
  Tick(world);
  EXPECT_EQ(rec, (Recorder{"first", "second", "issued"}));
  const auto& records = processor.processedCommandRecords();
  ASSERT_EQ(records.size(), 2u);
  // The first frame holds "first" and "second"; "issued" gets a frame of its own, stamped with
  // tick 1.
  EXPECT_EQ(records[0].cmds.size(), 2u);
  EXPECT_EQ(records[1].tick, 1u);
}

TEST_F(InputCmdTest, AReplayedRecordRunsAtItsTicksBeforeThatTicksEntityUpdate) {
  CreateWorldArg arg;
  // The frames lie at ticks 10 and 12 with a gap between them, so a replay that merely played one
  // frame per tick would be noticed.
  arg.inputComds = R"([{"tick":10,"cmds":[{"Id":2,"campId":1,"value":7}]},{"tick":12,"cmds":[{"Id":2,"campId":1,"value":1}]}])";
  GameWorld* world = CampWorld(arg);
  ASSERT_TRUE(world->inputCmdProcessor()->inputCommands().has_value());
  EXPECT_EQ(world->inputCmdProcessor()->inputCommands()->size(), 2u);
  GameEntity* entity = world->entityManager()->CreateEntity("probe");
  entity->gameObject()->AddComponent<GoldProbe>()->rec = &rec;
  Tick(world, 13);
  // Thirteen frames play ticks 0 to 12, so the last four entries are those of ticks 9 to 12.
  const Recorder seen(rec.end() - 4, rec.end());
  // The probe already sees 7 in tick 10 itself, which shows that commands run before the entities
  // update. Tick 12 then adds 1 and gives 8.
  EXPECT_EQ(seen, (Recorder{"tick 9 gold 0", "tick 10 gold 7", "tick 11 gold 7", "tick 12 gold 8"}));
  // Replayed without live commands, the record is the replayed one, text for text.
  EXPECT_EQ(world->inputCmdProcessor()->GetCommandRecordsJson(), arg.inputComds);
}

TEST_F(InputCmdTest, LiveCommandsOfATickRunBeforeReplayedOnesAndPastFramesRunAtOnceWithTheirLoadedTick) {
  GameWorld* world = CampWorld();
  InputCmdProcessor& processor = *world->inputCmdProcessor();
  // Ticks 0 to 4 are over, so both frames loaded next lie in the past.
  Tick(world, 5);
  ASSERT_TRUE(processor.SetInputCommandsJson(
      R"([{"tick":1,"cmds":[{"Id":2,"campId":1,"value":10}]},{"tick":3,"cmds":[{"Id":2,"campId":1,"value":20}]}])"));
  world->inputCommanInterface()->AddGold(1, 1);
  Tick(world);
  // All three ran in the one tick: 1 from the live command plus 10 and 20 from the late frames.
  EXPECT_EQ(Gold(world, 1), 31);
  // The live command comes first under tick 5, then the late frames under their loaded ticks 1 and
  // 3. A record is therefore in the order of running and not always sorted by tick.
  EXPECT_EQ(processor.GetCommandRecordsJson(),
            R"([{"tick":5,"cmds":[{"Id":2,"campId":1,"value":1}]},{"tick":1,"cmds":[{"Id":2,"campId":1,"value":10}]},)"
            R"({"tick":3,"cmds":[{"Id":2,"campId":1,"value":20}]}])");
  // The index points past the last of the two loaded frames, so neither can run a second time.
  EXPECT_EQ(processor.currentInputIndex(), 2);
}

TEST_F(InputCmdTest, AReplayedCommandForAMissingAgentDoesNothingAndItsFrameIsRecordedAsLoaded) {
  GameWorld* world = CampWorld();
  InputCmdProcessor& processor = *world->inputCmdProcessor();
  // An agent the world does not have: finishing does nothing; the gold still comes.
  const std::string record =
      R"([{"tick":0,"cmds":[{"Id":3,"entity":99},{"Id":2,"campId":1,"value":4}]}])";
  ASSERT_TRUE(processor.SetInputCommandsJson(record));
  Tick(world);
  // Finishing the behaviour of an unknown agent is not a failure: it neither stops the command
  // behind it nor drops out of the record.
  EXPECT_EQ(Gold(world, 1), 4);
  EXPECT_EQ(processor.GetCommandRecordsJson(), record);
}

TEST_F(InputCmdTest, ARecordWrittenReadAndWrittenAgainIsTheSameText) {
  GameWorld* world = CampWorld();
  InputCommanInterface& input = *world->inputCommanInterface();
  ReleaseAbilityArg arg;
  arg.target = 42;
  // These floats are awkward to print: 0.1 and 1/3 have no exact binary form, one value is very
  // small and one is the largest a float holds. Each must be written with enough digits to read
  // back as the same float.
  arg.position = {0.1f, -1.0e-7f};
  arg.direction = {3.4028235e38f, 1.0f / 3.0f};
  arg.radis = 2.5f;
  input.ReleaseAbilityWithArg(7, ReleasableAbilityType::Ultimate, 1, arg);
  // The last argument has no field in the written command, which holds only entity, type and
  // index.
  input.ReleaseAbility(8, ReleasableAbilityType::Little, 2, true);
  input.FinishCurrentBehavior(9);
  // The lowest 32-bit value, whose positive counterpart does not fit the type.
  input.AddGold(1, std::numeric_limits<std::int32_t>::min());
  // The commands run in tick 0 and tick 1 passes empty, so the next command lands in tick 2 and
  // the record has a gap.
  Tick(world, 2);
  input.AddGold(2, 3);
  Tick(world);
  const std::string written = world->inputCmdProcessor()->GetCommandRecordsJson();
  EXPECT_EQ(written,
            R"([{"tick":0,"cmds":[{"Id":4,"entity":7,"type":3,"index":1,"arg":{"target":42,)"
            R"("position":{"x":0.1,"y":-1E-07},"direction":{"x":3.4028235E+38,"y":0.33333334},"radis":2.5}},)"
            R"({"Id":1,"entity":8,"type":2,"index":2},{"Id":3,"entity":9},{"Id":2,"campId":1,"value":-2147483648}]},)"
            R"({"tick":2,"cmds":[{"Id":2,"campId":2,"value":3}]}])");

  CreateWorldArg replay;
  replay.inputComds = written;
  GameWorld* second = CampWorld(replay);
  const auto& loaded = *second->inputCmdProcessor()->inputCommands();
  ASSERT_EQ(loaded.size(), 2u);
  // The cast shows that the reader rebuilt the command type named by Id 4 and not just some
  // command.
  const auto* withArg = dynamic_cast<const ReleaseAbilityWithArgCmd*>(loaded[0].cmds[0].get());
  ASSERT_NE(withArg, nullptr);
  EXPECT_EQ(withArg->arg.target, 42u);
  // Compared exactly: replay has to start from the same bits, and a nearly equal value would not
  // do.
  EXPECT_EQ(withArg->arg.position.y, -1.0e-7f);
  EXPECT_EQ(withArg->arg.direction.x, 3.4028235e38f);
  EXPECT_EQ(withArg->arg.direction.y, 1.0f / 3.0f);
  EXPECT_EQ(withArg->type, ReleasableAbilityType::Ultimate);
  // Three frames cover ticks 0 to 2, so both recorded frames have run before the text is compared.
  Tick(second, 3);
  EXPECT_EQ(second->inputCmdProcessor()->GetCommandRecordsJson(), written);
}

TEST_F(InputCmdTest, ALongRecordKeepsEveryFrameInOrderAndReplaysToTheSameText) {
  // More frames than the record makes room for at once, so that it grows
  // while commands keep coming, and a frame of several commands among them.
  constexpr int kFrames = 700;
  GameWorld* world = CampWorld();
  InputCommanInterface& input = *world->inputCommanInterface();
  std::string expected = "[";
  for (int tick = 0; tick < kFrames; ++tick) {
    input.AddGold(1, tick);
    // Ticks 50, 150 and so on up to 650 carry a second command, which makes seven frames of two
    // commands.
    if (tick % 100 == 50) input.AddGold(2, -tick);
    // Stamped with the tick they run in, the first one the frame plays.
    const std::uint32_t runsIn = world->noPauseGameTime().tick;
    if (tick > 0) expected += ',';
    expected += "{\"tick\":" + std::to_string(runsIn) + ",\"cmds\":[{\"Id\":2,\"campId\":1,\"value\":" +
                std::to_string(tick) + "}";
    if (tick % 100 == 50) expected += ",{\"Id\":2,\"campId\":2,\"value\":" + std::to_string(-tick) + "}";
    expected += "]}";
    Tick(world);
  }
  expected += "]";
  // One frame per loop round, since each round issues at least one command, even the first, which
  // adds 0 gold.
  ASSERT_EQ(world->inputCmdProcessor()->processedCommandRecords().size(), static_cast<std::size_t>(kFrames));
  const std::string written = world->inputCmdProcessor()->GetCommandRecordsJson();
  EXPECT_EQ(written, expected);
  // Copied before the second world is made, so the comparison does not rely on the first one still
  // being there. Camp 1 should hold 0 + 1 + ... + 699 = 244650 and camp 2 -(50 + 150 + ... + 650)
  // = -2450.
  const std::int32_t gold[] = {Gold(world, 1), Gold(world, 2)};

  CreateWorldArg replay;
  replay.inputComds = written;
  GameWorld* second = CampWorld(replay);
  Tick(second, kFrames);
  EXPECT_EQ(Gold(second, 1), gold[0]);
  EXPECT_EQ(Gold(second, 2), gold[1]);
  EXPECT_EQ(second->inputCmdProcessor()->GetCommandRecordsJson(), written);
}

TEST_F(InputCmdTest, ToInputCommandBuildsTheCommandsARecordMayNameAndNoOther) {
  struct Case {
    std::int32_t id;
    const char* json;
    bool made;
  };
  // Ids 1 to 4 can be built from text. Id 5 gives null although a command with that id exists and
  // is recorded, and 0 and 6 give null as well.
  const Case cases[] = {
      {0, R"({"Id":0})", false},
      {1, R"({"Id":1,"entity":3,"type":1,"index":2})", true},
      {2, R"({"Id":2,"campId":1,"value":5})", true},
      {3, R"({"Id":3,"entity":3})", true},
      {4, R"({"Id":4,"entity":3,"type":1,"index":0,"arg":{"target":1,"position":{"x":1,"y":2},"direction":{"x":0,"y":1},"radis":0.5}})", true},
      {5, R"({"Id":5,"campId":1,"index":0})", false},
      {6, R"({"Id":6})", false},
  };
  for (const Case& c : cases) {
    // The id passed in chooses the type, while the text only fills the fields. The texts therefore
    // list them in the order in which ToJson writes them, so that they can be compared as they
    // are.
    std::unique_ptr<IInputCommand> command = InputCommanInterface::ToInputCommand(c.id, c.json);
    ASSERT_EQ(command != nullptr, c.made) << c.id;
    if (command) {
      EXPECT_EQ(command->GetId(), c.id);
      EXPECT_EQ(command->ToJson(), c.json) << "fields are read through the table and written back in its order";
    }
  }
  // Started after the table, so only the two calls below are counted: a field of the wrong type
  // and text that breaks off. Each gives null with one error and lets no exception out.
  LogCapture capture;
  EXPECT_EQ(InputCommanInterface::ToInputCommand(1, R"({"entity":"x"})"), nullptr);
  EXPECT_EQ(InputCommanInterface::ToInputCommand(2, "{"), nullptr);
  EXPECT_EQ(Errors(capture).size(), 2u);
}

// Notes the current target of each run of a camp ability.
struct TargetNote : IRunableAction {
  explicit TargetNote(Recorder& r) : rec(r) {}
  void Run(InvokeContext& context) override {
    // The target may be null, which is recorded as its own case and not treated as an error.
    GameEntity* target = context.currentTarget();
    rec.push_back(target ? "target " + std::to_string(target->entityId()) : "no target");
  }
  Recorder& rec;
};

TEST_F(InputCmdTest, APlayerAbilityCommandRunsTheCampsAbilityAndItsRecordDoesNotReplay) {
  GameWorld* world = CampWorld();
  auto ability = std::make_shared<ActionSetConfig>();
  ability->actionList.emplace_back(std::make_shared<TargetNote>(rec));
  // AddAbility returns the position of the ability, and the commands below refer to it by that
  // index.
  ASSERT_EQ(world->gameLevel()->GetCampEffect(1)->AddAbility(ability), 0);
  GameEntity* target = world->entityManager()->CreateEntity("target");
  const auto command = [](std::int32_t camp, std::int32_t index, std::uint32_t target) {
    // Filled by hand and queued directly, so the test controls camp, index and target without
    // going through the interface.
    auto cmd = std::make_shared<ReleasePlayerAbilityCmd>();
    cmd->campId = camp;
    cmd->index = index;
    cmd->arg.target = target;
    return cmd;
  };
  InputCmdProcessor& processor = *world->inputCmdProcessor();
  LogCapture capture;
  processor.AddInputCommand(command(1, 0, target->entityId()));
  // Target 0 stands for no entity: the ability still runs, but with an empty target.
  processor.AddInputCommand(command(1, 0, 0));
  processor.AddInputCommand(command(1, 3, 0));  // no such ability: nothing runs
  processor.AddInputCommand(command(7, 0, 0));  // an unknown camp: nothing runs
  Tick(world);
  EXPECT_EQ(rec, (Recorder{"target " + std::to_string(target->entityId()), "no target"}));
  EXPECT_TRUE(Errors(capture).empty());
  const std::string record = processor.GetCommandRecordsJson();
  EXPECT_EQ(record.rfind(R"([{"tick":0,"cmds":[{"Id":5,"campId":1,"index":0,"arg":{"target":)", 0), 0u) << record;
  // All four are recorded, including the two that found no ability or camp, because finding
  // nothing to do is not a failure.
  EXPECT_EQ(processor.processedCommandRecords()[0].cmds.size(), 4u);
  // Every command in this record has Id 5, which the reader skips, so no frame is left and the
  // result is false.
  EXPECT_FALSE(processor.SetInputCommandsJson(record)) << "the reader knows no camp ability";
}

struct LoadCase {
  const char* rule;
  const char* record;
  // False does not mean that nothing was installed: a skipped command also makes the result false,
  // while the remaining frames are installed and no error is logged.
  bool result;
  // Frames installed, by tick.
  std::vector<std::uint32_t> ticks;
  // The one error logged, or empty for none.
  const char* error;
};

class RecordLoading : public InputCmdTest, public ::testing::WithParamInterface<LoadCase> {};

// Checks result, installed ticks and logged error separately, because they do not follow from one
// another.
TEST_P(RecordLoading, InstallsTheReadableFramesOrNothing) {
  const LoadCase& c = GetParam();
  GameWorld* world = CampWorld();
  InputCmdProcessor& processor = *world->inputCmdProcessor();
  // A replay already installed is replaced whatever the new record holds.
  ASSERT_TRUE(processor.SetInputCommandsJson(R"([{"tick":50,"cmds":[{"Id":2,"campId":1,"value":1}]}])"));
  // Started after the first install, so only messages about the tested record are counted.
  LogCapture capture;
  EXPECT_EQ(processor.SetInputCommandsJson(c.record), c.result) << c.rule;
  // Even after a refusal there is a replay, an empty one. The frame of tick 50 would show up in
  // the list if the old replay had survived.
  ASSERT_TRUE(processor.inputCommands().has_value());
  std::vector<std::uint32_t> ticks;
  for (const auto& frame : *processor.inputCommands()) ticks.push_back(frame.tick);
  EXPECT_EQ(ticks, c.ticks) << c.rule;
  // Replay starts over from the first frame with each new record.
  EXPECT_EQ(processor.currentInputIndex(), 0);
  const std::vector<std::string> errors = Errors(capture);
  if (c.error[0] == '\0') {
    EXPECT_TRUE(errors.empty()) << c.rule << ": " << errors.front();
  } else {
    ASSERT_EQ(errors.size(), 1u) << c.rule;
    // Only the start is compared, so the table may list a message cut short, such as one that goes
    // on to repeat the whole record.
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << c.rule << ": " << errors[0];
  }
}

// Builds the text of one valid frame. The tick is turned into text by the preprocessor, so it must
// be a literal: GOLD(4) gives a frame with "tick":4 and one command for camp 1.
#define GOLD(tick) "{\"tick\":" #tick ",\"cmds\":[{\"Id\":2,\"campId\":1,\"value\":1}]}"

// Broken JSON or a wrong outer shape is rejected as a whole. An ill-formed element also refuses
// the entire record, even good frames before it, and names its position counted from 0. Unknown
// ids are merely skipped, and empty cmds in the second element end the reading without an error.
// The numbers sit just past their limits: 4294967296 is 2^32, 256 is one more than a byte holds,
// and 1e39 exceeds the largest float of about 3.4e38. The Id 4294967298 is 2^32 + 2 and would pass
// as 2 if it were cut to 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordLoading,
    ::testing::Values(
        LoadCase{"an empty record", "[]", true, {}, ""},
        LoadCase{"frames in order", "[" GOLD(1) "," GOLD(4) "]", true, {1, 4}, ""},
        LoadCase{"one table, not an array", GOLD(1), false, {}, "SetInputCommands is not a array {\"tick\":1"},
        LoadCase{"text that is no JSON", "[{\"tick\":", false, {}, "SetInputCommands is not a array [{\"tick\":"},
        LoadCase{"escaped member names read as their text",
                 "[{\"\\u0074ick\":3,\"cmds\":[{\"Id\":2}]}]", true, {3}, ""},
        LoadCase{"a repeated member counts as its last",
                 "[{\"tick\":1,\"tick\":4,\"cmds\":[{\"Id\":2}]}]", true, {4}, ""},
        LoadCase{"white space between tokens", " [ {\"tick\" : 1 ,\n\"cmds\" :\t[ {\"Id\":2} ] } ]\r\n", true, {1}, ""},
        LoadCase{"a trailing comma is no JSON", "[" GOLD(1) ",]", false, {}, "SetInputCommands is not a array"},
        LoadCase{"text after the record is no JSON", "[" GOLD(1) "]x", false, {}, "SetInputCommands is not a array"},
        LoadCase{"a lone surrogate is no JSON", "[{\"tick\":1,\"cmds\":[{\"Id\":2,\"s\":\"\\ud800\"}]}]", false, {},
                 "SetInputCommands is not a array"},
        LoadCase{"a second element with empty cmds ends the reading",
                 "[" GOLD(1) ",{\"tick\":2,\"cmds\":[]}," GOLD(3) "]", true, {1}, ""},
        LoadCase{"ids 0, 5 and 6 are skipped, the rest loads",
                 "[{\"tick\":1,\"cmds\":[{\"Id\":0},{\"Id\":2,\"campId\":1,\"value\":1},{\"Id\":5,\"campId\":1},{\"Id\":6}]}]",
                 false, {1}, ""},
        LoadCase{"a frame of skipped commands only is not installed",
                 "[{\"tick\":1,\"cmds\":[{\"Id\":5,\"campId\":1}]}," GOLD(2) "]", false, {2}, ""},
        LoadCase{"an element without tick", "[" GOLD(1) ",{\"cmds\":[{\"Id\":2}]}]", false, {},
                 "SetInputCommands refused: element 1: \"tick\""},
        LoadCase{"a negative tick", "[{\"tick\":-1,\"cmds\":[{\"Id\":2}]}]", false, {},
                 "SetInputCommands refused: element 0: \"tick\""},
        LoadCase{"a fractional tick", "[{\"tick\":1.5,\"cmds\":[{\"Id\":2}]}]", false, {},
                 "SetInputCommands refused: element 0: \"tick\""},
        LoadCase{"a tick past 32 bits", "[{\"tick\":4294967296,\"cmds\":[{\"Id\":2}]}]", false, {},
                 "SetInputCommands refused: element 0: \"tick\""},
        LoadCase{"an element without cmds", "[" GOLD(1) ",{\"tick\":2}]", false, {},
                 "SetInputCommands refused: element 1: \"cmds\""},
        LoadCase{"cmds that is no array", "[{\"tick\":2,\"cmds\":{}}]", false, {},
                 "SetInputCommands refused: element 0: \"cmds\""},
        LoadCase{"an element that is no object", "[" GOLD(1) ",3]", false, {},
                 "SetInputCommands refused: element 1: it is not an object"},
        LoadCase{"a command without Id", "[{\"tick\":2,\"cmds\":[{\"campId\":1}]}]", false, {},
                 "SetInputCommands refused: element 0: command 0 has no 32-bit integer \"Id\""},
        LoadCase{"an Id that is text", "[{\"tick\":2,\"cmds\":[{\"Id\":\"2\"}]}]", false, {},
                 "SetInputCommands refused: element 0: command 0"},
        LoadCase{"an Id past 32 bits", "[{\"tick\":2,\"cmds\":[{\"Id\":4294967298}]}]", false, {},
                 "SetInputCommands refused: element 0: command 0"},
        LoadCase{"a command that is no object", "[{\"tick\":2,\"cmds\":[2]}]", false, {},
                 "SetInputCommands refused: element 0: command 0"},
        LoadCase{"an ill-typed field names its place", "[" GOLD(1) ",{\"tick\":2,\"cmds\":[{\"Id\":1,\"entity\":\"x\"}]}]",
                 false, {}, "SetInputCommands refused: element 1: $[1].cmds[0].entity: expected integer"},
        LoadCase{"an ill-typed nested field", "[{\"tick\":2,\"cmds\":[{\"Id\":4,\"arg\":{\"position\":{\"x\":true}}}]}]",
                 false, {}, "SetInputCommands refused: element 0: $[0].cmds[0].arg.position.x: expected number"},
        LoadCase{"a float past the float range", "[{\"tick\":2,\"cmds\":[{\"Id\":4,\"arg\":{\"radis\":1e39}}]}]",
                 false, {}, "SetInputCommands refused: element 0: $[0].cmds[0].arg.radis: a number lies outside the float range"},
        LoadCase{"a type past a byte", "[{\"tick\":2,\"cmds\":[{\"Id\":1,\"type\":256}]}]", false, {},
                 "SetInputCommands refused: element 0: $[0].cmds[0].type"}));

#undef GOLD

}  // namespace
}  // namespace GameLogic::test

namespace GameLogic::test {
namespace {

// Adds a script environment with the framework, world and agent bindings registered, so a chunk
// can reach the same world the C++ side made. As a member of the derived class, the environment is
// destroyed before the base fixture.
class InputCmdLuaTest : public InputCmdTest {
 protected:
  InputCmdLuaTest() : env(platform::lua::LuaEnv::Create()) {
    fw::RegisterScriptInterface(*env);
    RegisterGameWorldLua(*env);
    RegisterAgentsLua(*env);
  }
  ::testing::AssertionResult Run(std::string_view chunk) { return fw::test::RunChunk(*env, chunk); }
  std::unique_ptr<platform::lua::LuaEnv> env;
};

TEST_F(InputCmdLuaTest, ScriptsIssueCommandsAndReadTheRecord) {
  GameWorld* world = CampWorld();
  // The command is changed after it was queued, and the record must still show index 1 and not 9.
  // The final assert sees "[]" because nothing runs before the tick. ToInputCommand gives nil for
  // Id 5, as it gives null in C++.
  ASSERT_TRUE(Run(R"(
    local input = GameLogic.GameWorld.inputCommanInterface
    local processor = GameLogic.GameWorld.inputCmdProcessor
    input:AddGold(1, 5)
    local cmd = GameLogic.ReleaseAbilityCmd.New()
    cmd.entity = 3
    cmd.type = 2
    cmd.index = 1
    processor:AddInputCommand(cmd)
    cmd.index = 9 -- the processor keeps its own copy
    local arg = GameLogic.ReleaseAbilityArg.New()
    arg.target = 4
    arg.radis = 0.25
    input:ReleaseAbilityWithArg(3, 1, 0, arg)
    input:ReleasePlayerAbility(1, 0, arg)
    assert(GameLogic.InputCommanInterface.ToInputCommand(5, '{"Id":5}') == nil)
    local gold = GameLogic.InputCommanInterface.ToInputCommand(2, '{"Id":2,"campId":2,"value":3}')
    assert(gold:GetId() == 2 and gold:ToJson() == '{"Id":2,"campId":2,"value":3}')
    processor:AddInputCommand(gold)
    assert(processor:GetCommandRecordsJson() == "[]"))"));
  Tick(world);
  EXPECT_EQ(Gold(world, 1), 5);
  EXPECT_EQ(Gold(world, 2), 3);
  // Stored in a Lua global, since a local would be gone before the C++ side could read it.
  ASSERT_TRUE(Run(R"(
    record = GameLogic.GameWorld.inputCmdProcessor:GetCommandRecordsJson())"));
  // The commands stand in the order of issue, across both ways of queuing them. The call to
  // ReleasePlayerAbility leaves no entry, unlike a ReleasePlayerAbilityCmd queued directly. The
  // two commands for entity 3 are recorded although this test creates no such agent.
  EXPECT_EQ(env->GetGlobal<std::string>("record").value(),
            R"([{"tick":0,"cmds":[{"Id":2,"campId":1,"value":5},{"Id":1,"entity":3,"type":2,"index":1},)"
            R"({"Id":4,"entity":3,"type":1,"index":0,"arg":{"target":4,"position":{"x":0,"y":0},)"
            R"("direction":{"x":0,"y":0},"radis":0.25}},{"Id":2,"campId":2,"value":3}]}])");
}

TEST_F(InputCmdLuaTest, AReplayPassedAtCreationRunsAndAProcessorMadeByAScriptEndsWithItsWorld) {
  // The world is made by the script, with the replay given in its arguments. own is a global on
  // purpose: it has to survive this chunk so that it can be used after the world is gone.
  ASSERT_TRUE(Run(R"(
    local arg = GameLogic.CreateWorldArg.New()
    arg.randomSeed = 3
    arg.noRepresent = true
    arg.inputComds = '[{"tick":0,"cmds":[{"Id":2,"campId":1,"value":1}]}]'
    assert(GameLogic.GameWorld.CreateAndActiveWorld(arg))
    own = GameLogic.InputCmdProcessor.New()
    assert(own:SetInputCommandsJson('[]') and own:GetCommandRecordsJson() == '[]'))"));
  InputCmdProcessor* processor = GameWorld::activedWorld()->inputCmdProcessor();
  ASSERT_TRUE(processor->inputCommands().has_value());
  // No tick has run yet, so the frame was installed when the world was created.
  EXPECT_EQ(processor->inputCommands()->size(), 1u);
  GameWorld::DestroyCurrentWorld();
  // A processor made by a script is bound to the world that was active at the time. After that
  // world ends, using it or making a new one fails as a script error, while merely reading the
  // world's processor gives nil.
  EXPECT_FALSE(Run("own:Update()"));
  EXPECT_FALSE(Run("GameLogic.InputCmdProcessor.New()"));
  EXPECT_TRUE(Run("assert(GameLogic.GameWorld.inputCmdProcessor == nil)"));
}

}  // namespace
}  // namespace GameLogic::test
