/*
 * Steps battle levels through simulated frames and checks their time limit, camp effects, scene
 * entities, game over sequence and creation. A typical test builds a level with MakePve, adds
 * agents with Make, whose argument is the camp, starts the world and then advances it with Tick or
 * RunSeconds. Results come back through event delegates, many of them writing to the shared
 * recorder rec, through captured log lines, or from the state of the level and world. Event
 * handlers and monitors are added before the frame or call that should reach them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/TempFolder.h"
#include "battle/actions/CreateEntitySceneAbility.h"
#include "battle/effects/CampEffect.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameEntityState.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/LevelStatistics.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/level/LevelFixture.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

using LevelTest = LevelFixture;

// Compares whole messages, so a trailing space in the expected text counts, and "no level config"
// is not satisfied by "no level config asset".
bool Logged(const platform::engine::LogCapture& capture, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    if (e.message == text) return true;
  }
  return false;
}

TEST_F(LevelTest, TimeOutFiresFromTheTickThatReachesTheLimitAndNeverWithoutOne) {
  struct Case {
    float limit;
    int seconds;
  };
  // Limits of 0 and -1 both mean no limit. With limit 2 the loop makes 4 * 30 = 120 frames and so
  // runs well past the limit, which leaves room for the more than 30 firings asked for below.
  for (const Case c : {Case{0.0f, 3}, Case{-1.0f, 3}, Case{2.0f, 4}}) {
    PVELevelConfig config;
    config.timeLimitation = c.limit;
    // An endless level does not end at its limit, so the event can be watched repeating tick after
    // tick instead of stopping with the game over.
    config.endless = true;
    PVELevel* level = MakePve(config);
    Make(0);
    Make(1);
    world->StartWorld();
    bool firedNow = false;
    level->TimeOutEvent.Add(fw::Delegate<void()>::Keyed({this, 1}, [&] { firedNow = true; }));
    int fired = 0;
    for (int i = 0; i < c.seconds * 30; ++i) {
      // Cleared before each frame, so the flag tells whether the event fired in this frame and not
      // in an earlier one.
      firedNow = false;
      Tick();
      // Read after the frame has run: a tick that lands exactly on the limit already counts as
      // reached, hence >= and not >.
      const bool reached = c.limit > 0.0f && world->gameTime().currentTime >= c.limit;
      // Two ticks may run in one frame: the check holds for the frame's last.
      EXPECT_EQ(firedNow, reached) << "limit " << c.limit << " tick " << world->worldTick;
      fired += firedNow;
    }
    if (c.limit <= 0.0f) {
      EXPECT_EQ(fired, 0);
      // Without a limit nothing is counted down, so the remaining time still holds the configured
      // 0 or -1.
      EXPECT_EQ(level->timeRemaining, c.limit);
    } else {
      EXPECT_GT(fired, 30);
      EXPECT_FALSE(level->gameOver) << "endless";
    }
  }
}

TEST_F(LevelTest, RemainingTimeStandsStillWhileGameTimeIsPaused) {
  PVELevelConfig config;
  config.timeLimitation = 60.0f;
  PVELevel* level = MakePve(config);
  Make(0);
  world->StartWorld();
  RunSeconds(1.0f);
  const float left = level->timeRemaining;
  EXPECT_LT(left, 60.0f);
  world->PauseTime(true);
  RunSeconds(2.0f);
  // Exact equality is meant: two paused seconds may not take even a rounding error off the
  // remaining time.
  EXPECT_EQ(level->timeRemaining, left);
  world->PauseTime(false);
  Tick();
  EXPECT_LT(level->timeRemaining, left);
}

TEST_F(LevelTest, FailingTimeOutHandlerIsLoggedAndTheBattleStillEnds) {
  PVELevelConfig config;
  config.timeLimitation = 1.0f;
  config.overtimeToWin = true;
  PVELevel* level = MakePve(config);
  Make(0);
  Make(1);
  world->StartWorld();
  // The handler throws in the middle of the level's own time out handling, so the game over
  // checked below can only come if the exception is caught on the way.
  level->TimeOutEvent.Add(fw::Delegate<void()>::Keyed({this, 1}, [] { throw std::runtime_error("bad handler"); }));
  level->gameOverEvent.Add(Record<bool>("gameOver"));
  platform::engine::LogCapture capture;
  RunSeconds(1.5f);
  EXPECT_TRUE(Logged(capture, "Error in DistachSynEvent bad handler "));
  EXPECT_TRUE(level->gameOver);
  // Record writes true as 1. The single entry shows that the event came once and that
  // overtimeToWin turned the time out into a win.
  EXPECT_EQ(rec, Recorder{"gameOver(1)"});
}

TEST_F(LevelTest, EveryCampGetsOneCampEffectWhenItsFirstAgentIsMade) {
  PVELevel* level = MakePve();
  Make(1);
  Make(2);
  // A second agent of camp 1 adds no effect: the list stays at two entries, in the order in which
  // the camps first appeared.
  Make(1);
  ASSERT_EQ(level->campEffects().size(), 2u);
  EXPECT_EQ(level->campEffects()[0].first, 1);
  EXPECT_EQ(level->campEffects()[1].first, 2);
  CampEffect* camp = level->GetCampEffect(2);
  ASSERT_NE(camp, nullptr);
  ASSERT_NE(camp->campEntity(), nullptr);
  EXPECT_EQ(camp->campEntity()->entityState()->camp, 2);
  EXPECT_EQ(camp->invokeContext().displayName, "CampBehavior2");
  // Adding a known camp again returns null and keeps the existing effect. A null result here
  // therefore does not mean that the camp is missing.
  EXPECT_EQ(level->AddCamp(2), nullptr);
  EXPECT_EQ(level->GetCampEffect(2), camp);
  EXPECT_EQ(level->GetCampEffect(5), nullptr);
}

// Keeps a copy of each event, so the values can be checked after the broadcast is over.
struct GoldListener : fw::EventBroadcaster::EventListener<GetGoldEvent> {
  void OnEvent(const GetGoldEvent& e) override { got.push_back(e); }
  std::vector<GetGoldEvent> got;
};

TEST_F(LevelTest, GoldIsAddedAndSpentAndToldOnTheWorldBus) {
  MakePve();
  // Built directly on the world and not through AddCamp. The events carry the change and the total
  // after it: +50 and then -20 leave a total of 30.
  CampEffect camp(world, 3);
  GoldListener listener;
  world->worldEventManager().worldEventBroadcaster.AddEventListener<GetGoldEvent>(&listener);
  camp.AddGold(50);
  camp.AddGold(-20);
  EXPECT_EQ(camp.currentGold, 30);
  ASSERT_EQ(listener.got.size(), 2u);
  EXPECT_EQ(listener.got[1].campId, 3);
  EXPECT_EQ(listener.got[1].addGold, -20);
  EXPECT_EQ(listener.got[1].totalGold, 30);
}

TEST_F(LevelTest, CampEffectWithoutWorldHasNoEntity) {
  platform::engine::LogCapture capture;
  CampEffect camp(nullptr, 1);
  EXPECT_EQ(camp.campEntity(), nullptr);
  EXPECT_TRUE(Logged(capture, "Add camp but GameWorld is nil"));
  // With no world there is no bus to tell, yet the gold is still counted.
  camp.AddGold(5);
  EXPECT_EQ(camp.currentGold, 5);
}

TEST_F(LevelTest, EntityInSceneWithoutHostHasCampMinusOneAndNoLayer) {
  PVELevel* level = MakePve();
  world->StartWorld();
  ASSERT_NE(level->createEntity, nullptr);
  EXPECT_EQ(level->createEntity->gameScene, scene);
  EntityObjectConfig config;
  config.tag = GameEntityTag::Bullet;
  InvokeContext context;
  // Layer 1 exists but is not used, so the layer 0 found below is a real outcome and not the only
  // one possible.
  world->entityManager()->AddSpecialUpdateLayer(1);
  GameEntity* made = level->createEntity->CreateEntityInScene({1.0f, 2.0f}, rotation2::Identity, config, 0.0f, context);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->entityState()->camp, -1);
  EXPECT_EQ(made->entityTag, GameEntityTag::Bullet);
  // The new entity is written back into the caller's context as its current derivative.
  EXPECT_EQ(context.currentDerivative(), made);
  EXPECT_EQ(world->entityManager()->GetSpecialUpdateLayer(made), 0);
  RunSeconds(2.0f);
  EXPECT_FALSE(made->toDestroy()) << "duration 0 lives on";
}

TEST_F(LevelTest, EntityInSceneTakesTheHostsCampAndLayerAndEndsAfterItsDuration) {
  PVELevel* level = MakePve();
  AgentEntity* host = Make(4);
  world->StartWorld();
  world->entityManager()->AddSpecialUpdateLayer(2);
  world->entityManager()->AddSpecialUpdateEntity(host, 2);
  InvokeContext context(host);
  // Keeps the id and not the pointer, because the entity ends after 0.5 seconds and can then only
  // be asked for by id.
  const std::uint32_t id = level->createEntity
                               ->CreateEntityInScene({}, rotation2::Identity, EntityObjectConfig{}, 0.5f, context)
                               ->entityId();
  GameEntity* made = world->entityManager()->GetEntity(id);
  EXPECT_EQ(made->entityState()->camp, 4);
  EXPECT_EQ(world->entityManager()->GetSpecialUpdateLayer(made), 2);
  // One second is past the 0.5 second duration. From here on made must not be used; the lookup by
  // id shows that the entity is gone.
  RunSeconds(1.0f);
  EXPECT_EQ(world->entityManager()->GetEntity(id), nullptr);
}

// Points the battle log at a temporary folder while a test runs. The folder member is built before
// the constructor body and destroyed after the destructor body, so the path is valid for as long
// as it is set.
class GameOverTest : public LevelFixture {
 protected:
  GameOverTest() { LocalBattleLog::SetPersistentDataPath(folder.path()); }
  ~GameOverTest() override { LocalBattleLog::SetPersistentDataPath({}); }
  app::test::TempFolder folder;
};

TEST_F(GameOverTest, FreezesAgentsPausesLaterAndRunsOnce) {
  PVELevelConfig config;
  config.endless = true;
  PVELevel* level = MakePve(config);
  AgentEntity* a = Make(0);
  AgentEntity* b = Make(1);
  world->StartWorld();
  level->gameOverEvent.Add(Record<bool>("gameOver"));
  Tick();
  // Raised from 1 so that the reset to single steps by the game over can be seen.
  world->updateStepCount = 3;
  level->FinishGame(true);
  EXPECT_TRUE(a->agentState()->CheackFlagState(AgentFlagState::Invincible));
  EXPECT_TRUE(b->agentState()->CheackFlagState(AgentFlagState::Invincible));
  EXPECT_EQ(world->updateStepCount, 1);
  // Counted after the first game over, whose own tasks are thus included; the next two calls may
  // not add to it.
  const std::size_t tasks = world->timer().Count();
  level->GameOver();
  level->FinishGame(false);
  EXPECT_EQ(world->timer().Count(), tasks) << "a second game over schedules nothing";
  EXPECT_EQ(rec, Recorder{"gameOver(1)"});
  EXPECT_FALSE(level->isWin) << "FinishGame after the game over still sets the result";

  // Brackets the first pause: the world still runs after 2.9 seconds and stands still by 3.1.
  RunSeconds(2.9f);
  EXPECT_FALSE(world->isPausedWorld());
  RunSeconds(0.2f);
  EXPECT_TRUE(world->isPausedWorld());
  // The later pause needs the world to run on after a resume.
  world->PauseWorld(false);
  // Brackets the second pause between 8.5 and 9.5 seconds after the resume.
  RunSeconds(8.5f);
  EXPECT_FALSE(world->isPausedWorld());
  RunSeconds(1.0f);
  EXPECT_TRUE(world->isPausedWorld());
}

TEST_F(GameOverTest, StatisticsLinesStandBeforeAndAfterTheGameOverEvent) {
  auto* log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  PVELevel* level = MakePve();
  AgentEntity* a = Make(0);
  Make(1);
  world->levelStatistics()->AddCampMonitor(1);
  world->levelStatistics()->AddAgentMonitor("hero", a);
  // The handler is registered as synchronous, so its line enters the log in the middle of the game
  // over, between the two blocks of statistics.
  world->worldEventManager().worldEvent.RegsiterLitsener<GameOverEvent>(
      GameWorldEvent::GameOver,
      fw::Delegate<void(const GameOverEvent&)>::Keyed({this, 99}, [](const GameOverEvent&) {
        LocalBattleLog::Instance()->PushLog("the GameOver event");
      }),
      EventDispatcheType::Syn);
  world->StartWorld();
  level->FinishGame(false);
  log->WriteLog();
  std::ifstream in(log->filePath(), std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // No tick and no fight comes before the game over, so each counter is 0 and each line carries
  // tick 0.
  const std::string zeros =
      "makeDamage:0,getDamage:0,makeTreatment0,releasableLittleAbilityCount:0,releasableUltimateAbilityCount:0";
  const std::string lines = "tick : 0  PushLogFormat levelStatistics  1 " + zeros +
                            "\ntick : 0  PushLogFormat agentStatistics  hero " + zeros + "\n";
  EXPECT_NE(text.find("tick : 0  PushLogFormat GameOver False\n"), std::string::npos);
  // Searched as one unbroken block: camp line, agent line, event line, then the same two lines
  // again. Another line in between would fail the match.
  EXPECT_NE(text.find(lines + "the GameOver event\n" + lines), std::string::npos)
      << text;
}

TEST_F(GameOverTest, DestroyedWorldWithPendingGameOverTasksThenANewLevelInTheSameFrame) {
  PVELevel* level = MakePve();
  Make(0);
  world->StartWorld();
  // Leaves the delayed pause tasks of the old world pending when it is destroyed.
  level->FinishGame(true);
  GameWorld::DestroyCurrentWorld();
  EXPECT_EQ(GameWorld::activedWorld(), nullptr);
  PVELevel* next = MakePve();
  ASSERT_NE(next, nullptr);
  Make(0);
  world->StartWorld();
  engine.RunFrame(0.0f);
  // Four seconds reach past the pause that follows a game over after about three, so a task left
  // from the old world would show up as a paused new one.
  RunSeconds(4.0f);
  EXPECT_FALSE(world->isPausedWorld());
  EXPECT_FALSE(next->gameOver);
}

TEST_F(LevelTest, CreateLevelRefusesMissingPiecesAndMakesNoWorld) {
  MakePve();
  GameWorld* current = world;
  platform::engine::LogCapture capture;
  EXPECT_EQ(PVELevel::CreateLevel(Arg(), nullptr, std::make_shared<LevelConfigAsset>()), nullptr);
  EXPECT_EQ(PVELevel::CreateLevel(Arg(), std::make_shared<PVELevelConfig>(), nullptr), nullptr);
  EXPECT_EQ(MultipleCampLevel::CreateLevel(Arg(), nullptr, nullptr), nullptr);
  // A refused creation leaves the active world in place instead of tearing it down first.
  EXPECT_EQ(GameWorld::activedWorld(), current);
  EXPECT_TRUE(Logged(capture, "PVELevel.CreateLevel no level config"));
  EXPECT_TRUE(Logged(capture, "PVELevel.CreateLevel no level config asset"));
  EXPECT_TRUE(Logged(capture, "MultipleCampLevel.CreateLevel no level config"));
}

}  // namespace
}  // namespace GameLogic::test
