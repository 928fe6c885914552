/*
 * Drives a battle world frame by frame and checks how frame time becomes ticks, in what order a
 * tick runs its steps, and how pausing, failure, disposal and entity changes act on it. Frame time
 * gathers in an accumulator, and a pass runs when more than one tick interval has been gathered,
 * with at most two passes in a frame. Most tests make a world through the fixture, start it, call
 * OnFrame with chosen lengths and compare the tick count or the recorded step names. A frame of
 * 0.04 or 0.05 s is used where one tick is wanted, and 1 s where a second pass should be possible.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/world/EntityManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "battle/world/WorldFixture.h"
#include "platform/engine/Debug.h"
#include "support/ScopedView.h"

namespace GameLogic::test {
namespace {

using platform::engine::LogCapture;
using platform::engine::LogType;

// The type must match exactly, while the text may stand anywhere in the message. An empty capture
// gives false.
bool HasEntry(const LogCapture& capture, LogType type, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    if (e.type == type && e.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// The two vectors run in parallel: ticksAfterEachFrame needs an entry for each frame and holds the
// running total, not the ticks of that frame alone.
struct FrameCase {
  const char* rule;
  std::int32_t tickRate;
  std::int32_t updateStepCount;
  float waitCleanTime;
  std::vector<float> frames;
  std::vector<std::uint32_t> ticksAfterEachFrame;
};

class FrameToTick : public WorldFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(FrameToTick, TicksPerFrame) {
  const FrameCase& c = GetParam();
  CreateWorldArg arg;
  arg.tickRate = c.tickRate;
  arg.waitCleanTime = c.waitCleanTime;
  GameWorld* world = StartedWorld(arg);
  world->updateStepCount = c.updateStepCount;
  for (std::size_t i = 0; i < c.frames.size(); ++i) {
    world->OnFrame(c.frames[i]);
    EXPECT_EQ(world->worldTick, c.ticksAfterEachFrame[i]) << c.rule << ", frame " << i;
  }
  // Without a time pause both clocks have to agree with the world's own count.
  EXPECT_EQ(world->gameTime().tick, world->worldTick) << c.rule;
  EXPECT_EQ(world->noPauseGameTime().tick, world->worldTick) << c.rule;
}

// The interval is 1/30 rounded to five decimals, and the cases depend on the exact value. A true
// 1/30 is slightly longer than 0.03333, so a first frame of that length would tick at once instead
// of waiting.
const float kDt30 = 0.03333f;

// The comparison with the interval is strict. At rate 20 a frame of 0.05 s leaves 0.05 waiting.
// The next brings 0.11, which pays for two passes (0.11, then 0.06) and leaves 0.01. At rate 30
// three frames of 0.03333 give 0, 1 and 2 ticks, since one interval stays behind each time.
INSTANTIATE_TEST_SUITE_P(
    Accumulator, FrameToTick,
    ::testing::Values(
        FrameCase{"a frame of exactly one tick waits; the next ticks once", 30, 0, 0, {kDt30, kDt30, kDt30}, {0, 1, 2}},
        FrameCase{"a 5 s frame counts as 1 s and runs two passes; the backlog goes two per frame",
                  30, 0, 0, {5.0f, 0.0f, 0.0f}, {2, 4, 6}},
        FrameCase{"step count 0 runs one tick per pass", 30, 0, 0, {0.05f}, {1}},
        FrameCase{"step count 1 runs one tick per pass", 30, 1, 0, {0.05f}, {1}},
        FrameCase{"negative step count runs one tick per pass", 30, -3, 0, {0.05f}, {1}},
        FrameCase{"step count 3 runs three ticks per pass", 30, 3, 0, {0.05f}, {3}},
        FrameCase{"start delay 0.5 on 0.2 s frames: three frames count down, the fourth ticks",
                  30, 0, 0.5f, {0.2f, 0.2f, 0.2f, 0.2f}, {0, 0, 0, 2}},
        FrameCase{"tick rate 0 means 30", 0, 0, 0, {kDt30, kDt30}, {0, 1}},
        FrameCase{"tick rate 20: 0.05 s waits, 0.11 s runs two passes", 20, 0, 0, {0.05f, 0.06f}, {0, 2}}));

TEST_F(WorldFixture, WorldDtIsTheRoundedTickInterval) {
  const std::pair<std::int32_t, float> cases[] = {{30, 0.03333f}, {60, 0.01667f}, {20, 0.05f}, {0, 0.03333f}};
  // Each round's world replaces the one before, so the static worldDt must follow the newest
  // world. Rate 60 gives 0.016667, rounded to 0.01667, and rate 0 falls back to 30.
  for (auto [rate, dt] : cases) {
    CreateWorldArg arg;
    arg.tickRate = rate;
    GameWorld* world = MakeWorld(arg);
    EXPECT_EQ(world->gameTime().tickInterval, dt) << rate;
    EXPECT_EQ(GameTime::worldDt(), dt) << rate;
  }
}

TEST_F(WorldFixture, StepCountThreeAdvancesGameTimeByThreeIntervals) {
  GameWorld* world = StartedWorld();
  world->updateStepCount = 3;
  world->OnFrame(0.05f);
  // The sum is written as three additions because the comparison is exact, and a product could
  // round differently from a clock that adds one interval at a time.
  EXPECT_EQ(world->gameTime().currentTime, kDt30 + kDt30 + kDt30);
}

TEST_F(WorldFixture, NothingTicksBeforeStartOrWhileTheWorldIsPaused) {
  GameWorld* world = MakeWorld();
  // Neither this frame nor the paused one may leave time behind. With 0.5 s stored, the last frame
  // would run two passes instead of one.
  world->OnFrame(0.5f);
  EXPECT_EQ(world->worldTick, 0u);
  world->StartWorld();
  world->PauseWorld(true);
  world->OnFrame(0.5f);
  EXPECT_EQ(world->worldTick, 0u);
  world->PauseWorld(false);
  world->OnFrame(0.05f);  // the accumulator was not fed while paused
  EXPECT_EQ(world->worldTick, 1u);
}

TEST_F(WorldFixture, OneTickRunsItsStepsInOrder) {
  // The log component added below needs a folder to write to.
  LocalBattleLog::SetPersistentDataPath(::testing::TempDir());
  // The override replaces the tick dump with a record of when the world calls the log.
  struct RecordingLog : LocalBattleLog {
    void OnUpdate() override { rec->push_back("battleLog"); }
    Recorder* rec = nullptr;
  };
  struct RecordingCommand : IInputCommand {
    explicit RecordingCommand(Recorder& r) : rec(r) {}
    void Run(GameWorld&) override { rec.push_back("command"); }
    std::int32_t GetId() override { return 1; }
    Recorder& rec;
  };
  struct RecordingBehavior : platform::engine::Component, ISelfUpdate, ISelfLateUpdate {
    void OnUpdate() override { rec->push_back("entity.Update"); }
    void OnLateUpdate() override { rec->push_back("entity.LateUpdate"); }
    Recorder* rec = nullptr;
  };
  auto* log = platform::engine::GameObject::Create("log")->AddComponent<RecordingLog>();
  log->rec = &rec;

  GameWorld* world = MakeWorld();
  world->SetGameLevel(std::make_unique<RecordingLevel>(*world, rec));
  GameEntity* entity = world->entityManager()->CreateEntity("e");
  entity->gameObject()->AddComponent<RecordingBehavior>()->rec = &rec;
  // The world is handed a plain pointer, so an updater has to live as long as frames are run.
  RecordingUpdater updater(rec, "updater");
  world->AddUserUpdater(&updater);
  // A delay of 0 makes both timers due in the first tick.
  world->noPauseTimer().AddDelayAction(0, 0, [&] { rec.push_back("noPauseTimer"); });
  world->timer().AddDelayAction(0, 0, [&] { rec.push_back("timer"); });
  // Registered without the Syn type, the listener hears the event in the tick's event step and not
  // inside StartWorld. Were it called at once, its entry would be lost to the clear below.
  world->worldEventManager().worldEvent.RegsiterLitsener(
      GameWorldEvent::GameStart, EventDispatcher<GameWorldEvent>::UntypedAction::Keyed({&rec, 1}, [&](const std::any& record) {
        rec.push_back("worldEvent " + std::to_string(std::any_cast<GameStartEvent>(record).value));
      }));
  world->StartWorld();
  world->inputCmdProcessor()->AddInputCommand(std::make_shared<RecordingCommand>(rec));
  // Starting the world records the level and scene start, which are dropped so that one tick's
  // steps remain.
  rec.clear();

  world->OnFrame(0.05f);
  const Recorder expected = {"battleLog", "command", "noPauseTimer", "timer",        "entity.Update",
                             "level.UpdateLevel", "updater", "entity.LateUpdate", "worldEvent 0",
                             "level.LateUpdateLevel"};
  EXPECT_EQ(rec, expected);
  EXPECT_EQ(world->worldTick, 1u);
  ASSERT_EQ(world->inputCmdProcessor()->processedCommandRecords().size(), 1u);
  // The command carries tick 0 although worldTick is already 1, because the count goes up after
  // the steps have run.
  EXPECT_EQ(world->inputCmdProcessor()->processedCommandRecords()[0].tick, 0u);
  platform::engine::Object::Destroy(log->gameObject());
  engine.RunFrame(0.0f);
}

// The Syn listener is called within StartWorld itself, since no frame runs here. The second
// StartWorld must add nothing to the record.
TEST_F(WorldFixture, StartWorldStartsLevelAndSceneOnceThenDispatchesGameStart) {
  GameWorld* world = MakeWorld();
  world->SetGameLevel(std::make_unique<RecordingLevel>(*world, rec));
  world->worldEventManager().worldEvent.RegsiterLitsener(
      GameWorldEvent::GameStart,
      EventDispatcher<GameWorldEvent>::UntypedAction::Keyed({&rec, 1}, [&](const std::any&) { rec.push_back("GameStart"); }),
      EventDispatcheType::Syn);
  world->StartWorld();
  world->StartWorld();
  EXPECT_EQ(rec, (Recorder{"level.Start", "scene.StartSceneEffect", "GameStart"}));
  EXPECT_TRUE(world->isStarted());
}

TEST_F(WorldFixture, StartWorldWithoutActiveSceneLogsAndSkipsSceneEffects) {
  // The missing scene costs an error entry and the scene effects, but the world still starts and
  // ticks.
  GameScene::activedScene = nullptr;
  LogCapture capture;
  GameWorld* world = StartedWorld();
  EXPECT_TRUE(world->isStarted());
  EXPECT_TRUE(HasEntry(capture, LogType::Error, "no active scene"));
  world->OnFrame(0.05f);
  EXPECT_EQ(world->worldTick, 1u);
}

struct PauseCase {
  std::vector<bool> calls;
  bool paused;
};

// Pauses are counted, so two calls with true need two with false. A false without a pause before
// it is ignored: if it went to -1, the following true would give 0 and the third case would not be
// paused.
TEST_F(WorldFixture, TimePausesNest) {
  const PauseCase cases[] = {
      {{true, true, false}, true},
      {{false}, false},
      {{false, true}, true},
      {{true, false}, false},
  };
  for (const PauseCase& c : cases) {
    // A new world for each case keeps the pause count of one from carrying over to the next.
    GameWorld* world = MakeWorld();
    for (bool call : c.calls) world->PauseTime(call);
    EXPECT_EQ(world->isPausedTime(), c.paused);
  }
}

TEST_F(WorldFixture, TimePauseFreezesGameTimeOnly) {
  GameWorld* world = StartedWorld();
  int gameTimerRuns = 0, noPauseRuns = 0;
  // With no first delay and a period of one interval, each timer runs once for every tick of its
  // own clock.
  world->timer().AddDelayAction(0, kDt30, [&] { ++gameTimerRuns; });
  world->noPauseTimer().AddDelayAction(0, kDt30, [&] { ++noPauseRuns; });
  world->PauseTime(true);
  // Each 0.04 s frame yields one tick, as the surplus of 0.00667 s adds up to only about 0.02
  // after three frames.
  for (int i = 0; i < 3; ++i) world->OnFrame(0.04f);
  EXPECT_EQ(world->worldTick, 3u);
  EXPECT_EQ(world->noPauseGameTime().tick, 3u);
  EXPECT_EQ(world->gameTime().tick, 0u);
  EXPECT_EQ(world->gameTime().currentTime, 0.0f);
  EXPECT_EQ(gameTimerRuns, 0);
  EXPECT_EQ(noPauseRuns, 3);
  world->PauseTime(false);
  world->OnFrame(0.04f);
  EXPECT_EQ(world->gameTime().tick, 1u);
  // The ticks missed during the pause are not made up: the game timer runs once, not four times.
  EXPECT_EQ(gameTimerRuns, 1);
}

// An updater added from within another's OnUpdate must neither disturb the walk in progress nor
// join it.
TEST_F(WorldFixture, UpdaterAddedDuringTheWalkRunsFromTheNextTick) {
  GameWorld* world = StartedWorld();
  RecordingUpdater late(rec, "late");
  struct Adder : ISelfUpdate {
    void OnUpdate() override {
      rec->push_back("adder");
      // Adding happens once, or `late` would be registered again in the second tick.
      if (!added) world->AddUserUpdater(other);
      added = true;
    }
    Recorder* rec = nullptr;
    GameWorld* world = nullptr;
    ISelfUpdate* other = nullptr;
    bool added = false;
  } adder;
  adder.rec = &rec;
  adder.world = world;
  adder.other = &late;
  rec.clear();
  world->AddUserUpdater(&adder);
  world->OnFrame(0.04f);
  EXPECT_EQ(rec, (Recorder{"adder"}));
  world->OnFrame(0.04f);
  EXPECT_EQ(rec, (Recorder{"adder", "adder", "late"}));
}

TEST_F(WorldFixture, FailingStepEndsTheFrameWithoutLeavingIt) {
  GameWorld* world = StartedWorld();
  struct Thrower : ISelfUpdate {
    void OnUpdate() override {
      if (armed) throw std::runtime_error("updater broke");
    }
    bool armed = true;
  } thrower;
  world->AddUserUpdater(&thrower);
  LogCapture capture;
  // A frame of 1 s has time for two passes, so a count of 0 shows that the exception ended the
  // whole frame, not just one pass.
  EXPECT_NO_THROW(world->OnFrame(1.0f));
  EXPECT_EQ(world->worldTick, 0u);  // the failed tick is not counted, and no second pass ran
  EXPECT_TRUE(HasEntry(capture, LogType::Error, "updater broke"));
  thrower.armed = false;
  // The frame brings no time of its own. Its two ticks come from what the failed frame left in the
  // accumulator, so the failure does not lose it.
  world->OnFrame(0.0f);
  EXPECT_EQ(world->worldTick, 2u);
}

TEST_F(WorldFixture, CreatingAWorldDisposesTheActiveOne) {
  GameWorld* first = MakeWorld();
  first->SetGameLevel(std::make_unique<RecordingLevel>(*first, rec));
  GameWorld* second = MakeWorld();
  EXPECT_NE(first, second);
  EXPECT_EQ(GameWorld::activedWorld(), second);
  // Looking up an arbitrary id still gives the active world.
  EXPECT_EQ(GameWorld::GetGameWorld(12345), second);
  EXPECT_EQ(rec, (Recorder{"level.DisposeManager"}));
  // The first world's object is freed only when the engine runs a frame, so it can still be asked
  // and shows that its entity manager is gone.
  EXPECT_EQ(first->entityManager(), nullptr);
}

// The timer step comes before the updaters, so `after` must not run once the timer has ended the
// world, and the second pass that 1 s would allow must not start.
TEST_F(WorldFixture, DisposingInsideATickStopsTheTickAndKeepsTheClockReadable) {
  GameWorld* world = StartedWorld();
  world->timer().AddDelayAction(0, 0, [] { GameWorld::DestroyCurrentWorld(); });
  RecordingUpdater after(rec, "after");
  world->AddUserUpdater(&after);
  rec.clear();
  world->OnFrame(1.0f);
  EXPECT_EQ(GameWorld::activedWorld(), nullptr);
  EXPECT_TRUE(rec.empty());
  engine.RunFrame(0.0f);  // frees the world's object
  // The clock outlives the world it belonged to. It reads tick 1 and one interval because it had
  // moved on before the timer ran.
  ASSERT_NE(GameTime::worldTime(), nullptr);
  EXPECT_EQ(GameTime::worldTime()->tick, 1u);
  EXPECT_EQ(GameTime::currentWorldTime(), kDt30);
}

TEST_F(WorldFixture, ObjectDestroyedWithoutDisposalWarnsAndEndsTheWorld) {
  std::vector<std::string> warnings;
  // The hook is global and holds a reference to a local vector, so it has to be reset before the
  // test returns. It stores the bare format text without filling in arguments.
  GameDebug::warningLogger = [&](std::string_view format, std::span<const fw::FormatArg>) {
    warnings.emplace_back(format);
  };
  GameWorld* world = StartedWorld();
  platform::engine::Object::Destroy(world->gameObject());
  engine.RunFrame(0.0f);
  GameDebug::warningLogger = nullptr;
  EXPECT_EQ(GameWorld::activedWorld(), nullptr);
  EXPECT_EQ(warnings, (std::vector<std::string>{"Destroy wrold without DestroyCurrentWorld"}));
}

TEST_F(WorldFixture, EngineFramesDriveTheWorld) {
  GameWorld* world = StartedWorld();
  EXPECT_EQ(engine.targetFrameRate(), 30);
  for (int i = 0; i < 10; ++i) engine.RunFrame(0.1f);
  // Frames of 0.1 s have time for three intervals, but the limit of two passes gives 10 * 2 = 20
  // ticks. Without the limit it would be about 30.
  EXPECT_EQ(world->worldTick, 20u);
}

// The world makes an entity for itself first, which takes id 1. It can be used through
// worldEntity() at once but is counted only after StartWorld.
TEST_F(WorldFixture, WorldEntityHoldsTheWorldContext) {
  GameWorld* world = MakeWorld();
  ASSERT_NE(world->worldEntity(), nullptr);
  EXPECT_EQ(world->worldEntity()->entityId(), 1u);
  EXPECT_EQ(world->worldEntity()->gameObject()->name(), "GameWorldEntity1");
  EXPECT_EQ(world->worldEntity()->gameObject()->parent(), world->gameObject());
  EXPECT_EQ(world->invokeContext.hostEntity(), world->worldEntity());
  EXPECT_EQ(world->invokeContext.displayName, "GameWorld");
  EXPECT_EQ(world->entityManager()->EntityCount(), 0u);  // pending until the world starts
  world->StartWorld();
  EXPECT_EQ(world->entityManager()->EntityCount(), 1u);
}

// Creating a world calls DestroyWorld on the view before Init, even when no world came before,
// hence the leading Destroy. The second world has noRepresent set, so no Init is recorded for it,
// while Destroy calls still arrive.
TEST_F(WorldFixture, PresentationIsCalledUnlessTheWorldHasNone) {
  struct RecordingView : RepresentWorld {
    void Init(const CreateWorldArg& arg) override { rec->push_back(arg.disableAudio ? "Init mute" : "Init"); }
    void PauseWorld(bool p) override { rec->push_back(p ? "Pause" : "Resume"); }
    void DestroyWorld() override { rec->push_back("Destroy"); }
    Recorder* rec;
  } view;
  view.rec = &rec;
  const ScopedView registration(&view);
  CreateWorldArg arg;
  arg.randomSeed = 3;
  arg.disableAudio = true;
  GameWorld* world = GameWorld::CreateAndActiveWorld(arg);
  world->PauseWorld(true);
  arg.noRepresent = true;
  GameWorld::CreateAndActiveWorld(arg);
  GameWorld::DestroyCurrentWorld();
  EXPECT_EQ(rec, (Recorder{"Destroy", "Init mute", "Pause", "Destroy", "Destroy"}));
}

TEST_F(WorldFixture, EntitiesMadeDuringATickJoinAtItsEndAndDestroyedOnesLeave) {
  GameWorld* world = StartedWorld();
  EntityManager& entities = *world->entityManager();
  GameEntity* made = nullptr;
  // Created inside the tick, the entity is pending until that tick's end and is then found under
  // id 2, after the world's own entity.
  world->timer().AddDelayAction(0, 0, [&] { made = entities.CreateEntity("made"); });
  world->OnFrame(0.05f);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->entityId(), 2u);
  EXPECT_EQ(entities.GetEntity(2), made);
  EXPECT_EQ(entities.EntityCount(), 2u);
  made->Destroy();
  EXPECT_EQ(entities.GetEntity(2), made);  // until the end of the tick
  world->OnFrame(0.05f);
  EXPECT_EQ(entities.GetEntity(2), nullptr);
  EXPECT_EQ(entities.EntityCount(), 1u);
  // Id 2 is free by now but is not given out again, so an old id cannot come to mean a new entity.
  EXPECT_EQ(entities.CreateEntity("next")->entityId(), 3u);
}

}  // namespace
}  // namespace GameLogic::test
