// The members of GameWorld that name the managers, the level and the effects of
// the floors above the world. The top floor assembles each world: it makes the
// managers in their fixed order between the world's own pieces, and gives the
// tick the steps it runs at its fixed places.
#include <memory>

#include "battle/context/InvokeContext.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/EffectManager.h"
#include "battle/level/GameLevel.h"
#include "battle/level/InputCmdProcessor.h"
#include "battle/level/WorldManagers.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Engine.h"

namespace GameLogic {

// The engine check comes first, so without an engine the call returns null and leaves the running
// world alone. Past it, the old world is destroyed before the new world's object is made.
GameWorld* GameWorld::CreateAndActiveWorld(const CreateWorldArg& arg) {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  if (!engine) {
    GameDebug::ErrorLog("GameWorld.CraeteAndActiveWorld {0}", "no engine");
    return nullptr;
  }
  engine->SetTargetFrameRate(30);
  DestroyCurrentWorld();
  platform::engine::Scene* scene = engine->GetActiveScene();
  GameDebug::DebugLog("GameWorld.CraeteAndActiveWorld {0} {1}", scene ? scene->name() : std::string(), arg.randomSeed);
  auto* world = platform::engine::GameObject::Create("GameWorld")->AddComponent<GameWorld>(
      std::make_shared<InvokeContext>());
  // Set before Assemble, so code that asks for the active world while the pieces are being built
  // finds this one, with some of its managers still unset.
  s_activedWorld = world;
  world->FollowRegisteredFromNowOn();
  world->Assemble(arg, WorldServices::Registered());
  world->CreateWorldClient(arg);
  return s_activedWorld;
}

// Unlike CreateAndActiveWorld, this leaves the active world and the frame rate alone and takes its
// services from the caller.
GameWorld* GameWorld::CreateWorld(const CreateWorldArg& arg, const WorldServices& services) {
  if (!platform::engine::Engine::Current()) {
    GameDebug::ErrorLog("GameWorld.CreateWorld {0}", "no engine");
    return nullptr;
  }
  auto* world = platform::engine::GameObject::Create("GameWorld")->AddComponent<GameWorld>(
      std::make_shared<InvokeContext>());
  world->Assemble(arg, services);
  world->CreateWorldClient(arg);
  return world;
}

void GameWorld::Assemble(const CreateWorldArg& arg, const WorldServices& services) {
  TakeServices(services);
  InitGround(arg);
  // Filled by position: commands, level update, late level update. The last two take the same
  // argument, so the compiler would not notice a swap.
  m_upperSteps = {[](InputCmdProcessor& commands) { commands.Update(); },
                  [](GameLevel& level) { level.UpdateLevel(); },
                  [](GameLevel& level) { level.LateUpdateLevel(); }};
  auto agents = std::make_unique<AgentManager>(*this, *m_entityManager);
  auto commands = std::make_unique<InputCmdProcessor>(*this);
  auto commandInterface = std::make_unique<InputCommanInterface>(*this);
  // Made before the collision world, started and disposed after it.
  auto statistics = std::make_unique<LevelStatistics>(*this);
  // Taken while the unique_ptrs still hold the managers, since each is empty once moved into
  // AddManager. The managers themselves do not move, so these pointers stay good; the callback
  // passed with each one clears its pointer.
  m_agentManager = agents.get();
  m_inputCmdProcessor = commands.get();
  m_inputCommanInterface = commandInterface.get();
  m_levelStatistics = statistics.get();
  AddManager(std::move(agents), [](GameWorld& w) { w.m_agentManager = nullptr; });
  AddManager(std::move(commands), [](GameWorld& w) { w.m_inputCmdProcessor = nullptr; });
  AddManager(std::move(commandInterface), [](GameWorld& w) { w.m_inputCommanInterface = nullptr; });
  InitCollision(arg);
  AddManager(std::move(statistics), [](GameWorld& w) { w.m_levelStatistics = nullptr; });
  invokeContext = InvokeContext(m_worldEntity, "GameWorld");
  // Needs m_inputCmdProcessor, set above. Empty text leaves the processor as it was made.
  if (!arg.inputComds.empty()) m_inputCmdProcessor->SetInputCommandsJson(arg.inputComds);
}

void GameWorld::SetGameLevel(std::unique_ptr<GameLevel> level) {
  // Read before the move below empties the argument. A null level clears both members.
  m_gameLevel = level.get();
  m_level = std::move(level);
}

// Does nothing, without a log line, for a null asset, an asset with no effect, or when there is no
// global effect manager.
void GameWorld::ActiveEffect(const EffectConfigAsset* asset) {
  if (asset == nullptr || !asset->effect) return;
  if (EffectManager* effects = globalEffectManager()) effects->ActiveEffect(asset->effect.shared(), invokeContext);
}

void GameWorld::AddCampEffect(std::int32_t campId, const CampEffectConfig& config) {
  if (m_gameLevel == nullptr) {
    GameDebug::ErrorLog("GameWorld.AddCampEffect {0}: the world has no level", campId);
    return;
  }
  // Looked up first because AddCamp returns null for a known camp. Two configurations for camp 2
  // thus share one entry: the first call makes it, the second finds it.
  CampEffect* camp = m_gameLevel->GetCampEffect(campId);
  if (camp == nullptr) camp = m_gameLevel->AddCamp(campId);
  if (camp != nullptr) camp->AddCampEffect(config);
}

CampEffect* GameWorld::GetCampEffect(std::int32_t campId) const {
  return m_gameLevel ? m_gameLevel->GetCampEffect(campId) : nullptr;
}

}  // namespace GameLogic
