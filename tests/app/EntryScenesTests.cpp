// The game-client and preview entries and the scene components for test and
// preview scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/level/AgentController.h"
#include "battle/level/CreateNpcInSceneBehavior.h"
#include "app/boot/GameClient.h"
#include "app/boot/GameEnvironment.h"
#include "app/boot/GameProxyBase.h"
#include "app/script/LuaManager.h"
#include "app/script/LuaManagerInitStep.h"
#include "app/native/NativeWrap.h"
#include "app/boot/ProcedureManager.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameScene.h"
#include "battle/world/WorldFixture.h"
#include "framework/events/EventManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/native/CommonLibrary.h"
#include "resources/GameObjectCacheManager.h"
#include "ui/LanguageService.h"

namespace {

using platform::engine::GameObject;

// One loading-progress event as the recorder received it, kept so that a test can check the order
// and the values after the boot.
struct Progress {
  float weight;
  float fraction;
};

// Counts entries whose whole text equals the given text; a message that merely contains it is not
// counted.
int Count(const platform::engine::LogCapture& capture, const std::string& text) {
  int n = 0;
  for (const auto& e : capture.Entries()) n += e.message == text ? 1 : 0;
  return n;
}

// Runs an entry component on a virtual clock against the client content and records the progress
// events it raises. Boot status, quit request, event listeners, procedures and the active scene
// are static or singleton state that outlives a test, so both ends of the fixture reset what a
// boot may leave behind.
class EntryTest : public ::testing::Test {
 protected:
  EntryTest() : engine(std::make_unique<platform::engine::VirtualClock>()) {
    app::BootStatus::Reset();
    app::GameEnvironment::ResetQuitRequest();
    platform::native::SetFileRoot(CLIENT_CONTENT_DIR);
    platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
    // The constructor body runs after all members are initialised, so the recorder is complete
    // here although it is declared last.
    fw::EventManager::AddListener(app::Preload::kLoadingProgressEvent, recorder);
  }
  ~EntryTest() override {
    // The destructor body runs before the members are destroyed, so the listener goes while the
    // recorder and its vector still exist. Without this the static event manager would keep a
    // handler holding a dangling fixture pointer.
    fw::EventManager::RemoveListener(app::Preload::kLoadingProgressEvent, recorder);
    app::ProcedureManager::Instance().Clear();
    GameLogic::GameScene::routineHost = nullptr;
    GameLogic::GameScene::isLoading = false;
    GameLogic::GameScene::activedScene = nullptr;
    // The cache test switches this static flag off; a boot in a later test would wait for the
    // cache if it stayed off.
    platform::engine::Caching::SetReady(true);
    app::NativeWrap::Close();
    app::BootStatus::Reset();
    app::GameEnvironment::ResetQuitRequest();
  }

  // Advances the content catalog once before every engine frame, at a fixed step of a thirtieth of
  // a second.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      platform::content::Catalog::Instance().Tick();
      engine.RunFrame(1.0f / 30.0f);
    }
  }
  // Returns the number of the frame, counted from 1, in which the boot ended, or -1 if it was
  // still going after the limit. A failed boot also gives a positive number, so callers check
  // finished() separately.
  int RunBoot(int limit = 60) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1);
      if (app::BootStatus::finished() || app::BootStatus::failed()) return frame;
    }
    return -1;
  }

  std::vector<float> Weights() const {
    std::vector<float> out;
    for (const Progress& p : progress) out.push_back(p.weight);
    return out;
  }

  platform::engine::Engine engine;
  std::vector<Progress> progress;
  // The handler captures the fixture and writes to the vector declared above it; members are
  // destroyed in reverse order, so the handler goes first.
  fw::EventHandler<float, float> recorder = fw::EventHandler<float, float>::Keyed(
      fw::DelegateKey{this, 6}, [this](float w, float f) { progress.push_back({w, f}); });
};

TEST_F(EntryTest, GameClientWithoutLuaBootsThreeStepsOfWeightSevenAndNeverStartsTheScripts) {
  auto* client = GameObject::Create("GameClient")->AddComponent<app::GameClient>();
  // The flag is set after AddComponent has returned, so the component must not act on it before
  // the first frame.
  client->noInitLua = true;
  EXPECT_EQ(app::GameClient::Instance(), client);
  ASSERT_GT(RunBoot(), 0);
  EXPECT_TRUE(app::BootStatus::finished());
  EXPECT_EQ(engine.FindObjectOfType<app::LuaManager>(), nullptr);
  EXPECT_TRUE(ui::LanguageService::DefaultFontLoader);
  // The first three events are the steps, 1 + 1 + 5 = 7; the closing event carries 10 and is the
  // one that reports a fraction of 1.
  EXPECT_EQ(Weights(), (std::vector<float>{1, 1, 5, 10}));
  // A step that is done still reports 0.96, which leaves the full value to the closing event.
  EXPECT_FLOAT_EQ(progress[2].fraction, 0.96f);
  EXPECT_EQ(progress.back().fraction, 1.0f);
  EXPECT_TRUE(GameObject::Find("GameClient")->keepOnLoad());
}

TEST_F(EntryTest, GameClientWaitsForTheContentCacheFrameByFrame) {
  platform::engine::Caching::SetReady(false);
  platform::engine::LogCapture capture;
  GameObject::Create("GameClient")->AddComponent<app::GameClient>()->noInitLua = true;
  Frames(3);
  EXPECT_EQ(app::ProcedureManager::Instance().Count(), 0);
  // The wait writes its message once a frame, so three frames give exactly three entries, and no
  // procedure is queued meanwhile.
  EXPECT_EQ(Count(capture, app::GameClient::kWaitingForCache), 3);
  platform::engine::Caching::SetReady(true);
  Frames(1);
  EXPECT_EQ(app::ProcedureManager::Instance().Count(), 2);
}

TEST_F(EntryTest, ProgressBelowOrAtZeroRaisesNothingAndAboveScalesBy96Percent) {
  app::GameClient::UpdateLoadProcSystem(14, 0.0f);
  EXPECT_TRUE(progress.empty());
  app::PreviewGame::UpdateLoadProcSystem(14, 50.0f);
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0].weight, 14.0f);
  // The second argument is a percentage: 50 / 100 * 0.96 = 0.48.
  EXPECT_FLOAT_EQ(progress[0].fraction, 0.48f);
}

TEST_F(EntryTest, PreviewGameSetsItsCachesAndMainModuleWithoutACrashReportStep) {
  GameObject::Create("PreviewGame")->AddComponent<app::PreviewGame>();
  // One frame is enough for the entry to make its caches, and they are looked up now, while its
  // own scene is still the active one.
  Frames(1);
  auto* caches = engine.FindObjectOfType<res::GameObjectCacheManager>();
  ASSERT_NE(caches, nullptr);
  EXPECT_EQ(caches->gameObject()->name(), "ObjectPool");
  ASSERT_NE(caches->GetCache("Player"), nullptr);
  EXPECT_EQ(caches->GetCache("Player")->keyCapacity, 12);
  EXPECT_EQ(caches->GetCache("Player")->valueCapacity, 3);
  ASSERT_NE(caches->GetCache("Enemy"), nullptr);
  EXPECT_EQ(caches->GetCache("Enemy")->valueCapacity, 5);

  // The preview script loads its stage, which replaces the entry's scene.
  ASSERT_GT(RunBoot(), 0);
  EXPECT_TRUE(app::BootStatus::finished());
  EXPECT_EQ(app::LuaManager::Instance()->gameMainScript(), "PreviewGame.Main");
  // The log step, the timers and the scripts (reporting while they load): no crash-report step.
  const std::vector<float> weights = Weights();
  // The script step reports a varying number of times, so the test fixes a minimum and reads the
  // last two events from the end.
  ASSERT_GE(weights.size(), 4u);
  EXPECT_EQ(weights[0], 1.0f);
  EXPECT_EQ(weights[1], 5.0f);
  EXPECT_EQ(weights[2], 14.0f);
  EXPECT_EQ(weights.back(), 10.0f);
  EXPECT_FLOAT_EQ(progress[progress.size() - 2].fraction, 0.96f);
  // The end of the boot is not taken as proof that the stage is up; these extra frames give its
  // load time to complete.
  Frames(8);
  ASSERT_NE(GameLogic::GameScene::activedScene, nullptr);
  EXPECT_EQ(GameLogic::GameScene::activedScene->sceneConfig->sceneAsset, "PreviewStage");
  EXPECT_EQ(engine.GetActiveScene()->name(), "PreviewStage");
}

// An NPC config with a character and a maximum health of 301.
std::shared_ptr<GameLogic::NpcConfigAsset> NpcConfig() {
  auto config = std::make_shared<GameLogic::NpcConfigAsset>();
  config->characterConfig = fw::AssetRef<GameLogic::CharacterConfig>(std::make_shared<GameLogic::CharacterConfig>());
  // The odd maximum makes rounding visible: half of 301 is 150.5, which no integer health can
  // hold.
  config->propertyConfig.properties.push_back({GameLogic::AgentPropertyType::MaxHp, 301.0f});
  return config;
}

class NpcInSceneTest : public GameLogic::test::WorldFixture {
 protected:
  // Makes a new object and a new config on every call, so the cases share no maker.
  GameLogic::CreateNpcInSceneBehavior* Behavior(float hp) {
    auto* behavior = GameObject::Create("npc")->AddComponent<GameLogic::CreateNpcInSceneBehavior>();
    behavior->npcConfig = NpcConfig();
    behavior->camp = 2;
    behavior->hp = hp;
    return behavior;
  }
};

// StartedWorld is deliberately not called: the maker has to answer null here instead of failing.
TEST_F(NpcInSceneTest, WithoutAWorldNothingIsMade) { EXPECT_EQ(Behavior(0.5f)->CreateNpc(), nullptr); }

TEST_F(NpcInSceneTest, StartingHealthIsTheFractionOfTheMaximumClampedToOne) {
  StartedWorld();
  struct Case {
    float hp;
    std::int32_t health;
  };
  // 0.5 * 301 = 150.5 is cut to 150. Zero and negative fractions mean full health, not a dead NPC,
  // and 1.5 is held to 1, so those give 301 as well.
  for (const Case& c : {Case{0.5f, 150}, Case{0.0f, 301}, Case{-1.0f, 301}, Case{1.5f, 301}, Case{1.0f, 301}}) {
    GameLogic::AgentEntity* agent = Behavior(c.hp)->CreateNpc();
    ASSERT_NE(agent, nullptr) << c.hp;
    EXPECT_EQ(agent->damageBahavior()->hp, c.health) << c.hp;
    EXPECT_EQ(agent->entityState()->GetCamp(), 2);
  }
}

class ControllerTest : public GameLogic::test::WorldFixture {
 protected:
  // Mouse, axes and the scripted hit are static, so they are cleared for the tests that follow.
  ~ControllerTest() override {
    platform::engine::Input::Reset();
    platform::engine::Physics::SetScriptedHit(std::nullopt);
  }
};

TEST_F(ControllerTest, ClicksOnTheGroundAndTheAxesChooseTheDestinations) {
  StartedWorld();
  auto* behavior = GameObject::Create("npc")->AddComponent<GameLogic::CreateNpcInSceneBehavior>();
  behavior->npcConfig = NpcConfig();
  GameLogic::AgentEntity* agent = behavior->CreateNpc();
  ASSERT_NE(agent, nullptr);
  // The axis cases count from this position: (1, 2) plus axes (1, -1) gives (2, 1), and plus (0,
  // 1) gives (1, 3).
  agent->SetPosition({1.0f, 2.0f});
  auto* controller = agent->gameObject()->AddComponent<GameLogic::AgentController>();
  using platform::engine::Input;
  using platform::engine::Vector2;
  struct Case {
    const char* what;
    bool click;
    const char* layer;
    float h, v;
    std::vector<Vector2> destinations;
  };
  // A hit at (4, 0, 5) becomes the destination (4, 5), x and z with the height dropped, and only
  // on the Ground layer. With both inputs the click is listed before the axes.
  const Case cases[] = {
      {"nothing", false, "Ground", 0.0f, 0.0f, {}},
      {"a click on the ground", true, "Ground", 0.0f, 0.0f, {{4.0f, 5.0f}}},
      {"a click elsewhere", true, "Wall", 0.0f, 0.0f, {}},
      {"the axes", false, "Ground", 1.0f, -1.0f, {{2.0f, 1.0f}}},
      {"both", true, "Ground", 0.0f, 1.0f, {{4.0f, 5.0f}, {1.0f, 3.0f}}},
  };
  for (const Case& c : cases) {
    Input::SetMouseButtonDown(0, c.click);
    Input::SetAxis(GameLogic::AgentController::kHorizontal, c.h);
    Input::SetAxis(GameLogic::AgentController::kVertical, c.v);
    platform::engine::Physics::SetScriptedHit(platform::engine::RaycastHit{{4.0f, 0.0f, 5.0f}, c.layer});
    engine.RunFrame(0.02f);
    // The list holds one frame's choices: the click elsewhere expects it empty straight after a
    // case that filled it.
    EXPECT_EQ(controller->destinations(), c.destinations) << c.what;
    if (!c.destinations.empty()) {
      // The walk goes to the last destination chosen, with the controller's stop distance.
      const auto* control = agent->movementControl();
      EXPECT_TRUE(control->movingToDestination()) << c.what;
      EXPECT_EQ(control->freeMoveDestination(), c.destinations.back()) << c.what;
      EXPECT_EQ(control->stopDistance(), GameLogic::AgentController::kStopDistance) << c.what;
      // Ends the walk and puts the agent back, since the next axis case is worked out from (1, 2).
      agent->movementControl()->StopMoveToDestination();
      agent->SetPosition({1.0f, 2.0f});
    }
  }
}

// Keeps each delta the proxy base hands to OnUpdate.
struct RecordingProxy : app::GameProxyBase {
  void OnUpdate(float deltaTime) override { updates.push_back(deltaTime); }
  std::vector<float> updates;
};

TEST_F(EntryTest, GameProxyPassesTheScaledFrameTime) {
  auto* proxy = GameObject::Create("proxy")->AddComponent<RecordingProxy>();
  EXPECT_TRUE(proxy->gameObject()->keepOnLoad());
  app::GameProxyBase::SetGameSpeed(0.5f);
  engine.RunFrame(0.02f);
  engine.RunFrame(0.02f);
  ASSERT_EQ(proxy->updates.size(), 2u);
  // At half speed a frame of 0.02 arrives as 0.02 * 0.5 = 0.01.
  EXPECT_FLOAT_EQ(proxy->updates[1], 0.01f);
  // The speed is static and the fixture does not restore it, so the test does.
  app::GameProxyBase::SetGameSpeed(1.0f);
  engine.Quit();
  EXPECT_TRUE(app::GameProxyBase::isQuiting());
}

}  // namespace
