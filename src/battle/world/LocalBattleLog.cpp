#include "battle/world/LocalBattleLog.h"

#include <system_error>

#include "battle/agents/AbilityEvents.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/effects/Buff.h"
#include "battle/agents/AgentManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/level/GameLevel.h"
#include "battle/world/GameWorld.h"
#include "framework/text/Format.h"

namespace GameLogic {

namespace {
std::filesystem::path& DataFolder() {
  static std::filesystem::path folder;
  return folder;
}
constexpr std::string_view kLineEnd = "\n";
}  // namespace

LocalBattleLog* LocalBattleLog::s_instance = nullptr;

void LocalBattleLog::SetPersistentDataPath(std::filesystem::path folder) { DataFolder() = std::move(folder); }

const std::filesystem::path& LocalBattleLog::persistentDataPath() { return DataFolder(); }

std::string LocalBattleLog::FileNameFor(const std::tm& t) {
  // 24-hour hours: a 12-hour stamp would give the logs of 01:05:07 and 13:05:07
  // one name, and the later would overwrite the earlier.
  return fw::Format("{0:D4}{1:D2}{2:D2}{3:D2}{4:D2}{5:D2}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                    t.tm_min, t.tm_sec);
}

void LocalBattleLog::Awake() {
  s_instance = this;
  GameWorld::FollowRegisteredServices();
  stringBuilder.clear();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  CraeteLogFile(FileNameFor(local));
  GameDebug::DebugLog("LocalBattleLog CraeteLogFile Finish");
}

void LocalBattleLog::OnDestroy() {
  if (output.is_open()) {
    WriteLog();
    output.close();
  }
  if (s_instance != this) return;
  s_instance = nullptr;
  GameWorld::FollowRegisteredServices();
}

std::filesystem::path LocalBattleLog::FreeLogPath(const std::filesystem::path& folder, const std::string& name) {
  // The battle host plays several battles a second: a log never replaces one
  // that is already there, it takes the next free suffix instead.
  std::filesystem::path path = fw::Format("{0}/{1}.log", folder.string(), name);
  for (int suffix = 1; std::filesystem::exists(path); ++suffix) {
    path = fw::Format("{0}/{1}-{2}.log", folder.string(), name, suffix);
  }
  return path;
}

bool LocalBattleLog::CraeteLogFile(const std::string& name) {
  if (output.is_open()) output.close();
  if (DataFolder().empty()) {
    GameDebug::ErrorLog("LocalBattleLog CraeteLogFile Error :{0}", "no persistent data folder is set");
    return false;
  }
  const std::filesystem::path folder = DataFolder() / "BattleLog";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  m_path = FreeLogPath(folder, name);
  output.open(m_path, std::ios::binary | std::ios::trunc);
  if (!output.is_open()) {
    GameDebug::ErrorLog("LocalBattleLog CraeteLogFile Error :{0}", m_path.string());
    return false;
  }
  output << "\xEF\xBB\xBF";
  return true;
}

std::uint32_t LocalBattleLog::WorldTick() const { return m_world ? m_world->worldTick : 0u; }

void LocalBattleLog::OnUpdate() {
  const GameWorld* world = m_world;
  if (!world) return;
  if (world->gameLevel() && world->gameLevel()->gameOver) return;
  EntityManager& entities = *world->entityManager();
  fw::FormatTo(stringBuilder, "LocalBattleLog.OnUpdate : {0} {1}>>>>>>>>>>>>>>>>>>>>\n ",
               std::array<fw::FormatArg, 2>{world->worldTick, entities.EntityCount()});
  for (const GameEntity* entity : entities.Entites()) {
    fw::FormatTo(stringBuilder, "{0} position {1} toDestroy {2} ",
                 std::array<fw::FormatArg, 3>{entity->entityId(), Float2ToString(entity->position()),
                                              entity->toDestroy()});
    stringBuilder += kLineEnd;
  }
  WriteLog();
}

void LocalBattleLog::StartLog(GameWorld& world) {
  // A free function rather than this component: the world's dispatcher may
  // outlive the log, and a handler must never reach a log that has gone. The
  // dispatcher's host is never null.
  static constexpr void (*kOnDie)(AgentEntity*, const AgentDieEvent&) = [](AgentEntity* host,
                                                                            const AgentDieEvent& died) {
    if (LocalBattleLog* log = host->world()->battleLog()) log->OnDie(host, died);
  };
  static constexpr void (*kOnAfterMakeHurt)(AgentEntity*, const AfterMakeDamageEvent&) =
      [](AgentEntity* host, const AfterMakeDamageEvent& damage) {
        if (LocalBattleLog* log = host->world()->battleLog()) log->OnAfterMakeHurt(host, damage);
      };
  world.worldEventManager().agentEvent.RegsiterLitsener<AgentDieEvent>(AgentEvent::Die, kOnDie,
                                                                       EventDispatcheType::Syn);
  world.worldEventManager().agentEvent.RegsiterLitsener<AfterMakeDamageEvent>(
      AgentEvent::AfterMakeDamage, kOnAfterMakeHurt, EventDispatcheType::Syn);
}

void LocalBattleLog::LogAgentsFightProperty() {
  const GameWorld* world = m_world;
  if (!world || !world->agentManager()) return;
  // A copy: the dump writes to the debug log, whose hooks may query agents again.
  const std::vector<AgentEntity*> agents = world->agentManager()->GetAllAgentsList();
  for (const AgentEntity* agent : agents) PushLog(agent->DebugLogProperty());
  WriteLog();
}

void LocalBattleLog::LogAgentsState(const AgentEntity* agent) {
  if (agent) PushLog(agent->GetAgentDebugState());
}

void LocalBattleLog::OnDie(AgentEntity* host, const AgentDieEvent&) {
  fw::FormatTo(stringBuilder, "OnDie {0}: {1} ",
               std::array<fw::FormatArg, 2>{WorldTick(), host ? host->entityId() : 0u});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
}

void LocalBattleLog::OnAfterMakeHurt(AgentEntity* host, const AfterMakeDamageEvent& damage) {
  fw::FormatTo(stringBuilder, "OnAfterMakeHurt {0}: {1} ",
               std::array<fw::FormatArg, 2>{WorldTick(), host ? host->entityId() : 0u});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
  if (host) fw::FormatTo(stringBuilder, "S {0} ", std::array<fw::FormatArg, 1>{host->entityId()});
  if (const AgentEntity* target = damage.target.Get()) {
    fw::FormatTo(stringBuilder, "T {0} ", std::array<fw::FormatArg, 1>{target->entityId()});
  }
  fw::FormatTo(stringBuilder, "Damage {0} {1} ",
               std::array<fw::FormatArg, 2>{damage.damage.damageValue, damage.damage.damagefrom});
  stringBuilder += kLineEnd;
  WriteLog();
}

void LocalBattleLog::OnAddBuff(AgentEntity* host, const Buff& buff) {
  const std::uint32_t hostId = host ? host->entityId() : 0u;
  fw::FormatTo(stringBuilder, "OnAddBuff {0}: {1} {2}",
               std::array<fw::FormatArg, 3>{WorldTick(), hostId, buff.buffConfig()->buffName});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
  fw::FormatTo(stringBuilder, "Host:{0}", std::array<fw::FormatArg, 1>{hostId});
  stringBuilder += kLineEnd;
  WriteLog();
}

void LocalBattleLog::OnReleasableAbilityEvent(AgentEntity* host, const ReleasableAbilityEvent& released) {
  fw::FormatTo(stringBuilder, "OnReleasableAbilityEvent {0}:{1} ",
               std::array<fw::FormatArg, 2>{WorldTick(), host ? host->entityId() : 0u});
  if (host) stringBuilder += host->GetAgentDebugState();
  stringBuilder += kLineEnd;
  if (host) {
    const ReleasableAbility* ability = released.ability.Get();
    const std::string name = ability && ability->config() ? ability->config()->abilityName : std::string();
    fw::FormatTo(stringBuilder, "H:{0} Name:{1}", std::array<fw::FormatArg, 2>{host->entityId(), name});
  }
  if (const GameEntity* target = released.abilityTarget.Get()) {
    fw::FormatTo(stringBuilder, " T:{0}", std::array<fw::FormatArg, 1>{target->entityId()});
  }
  stringBuilder += kLineEnd;
  WriteLog();
}

void LocalBattleLog::PushFormatted(const std::string& message) {
  GameDebug::DebugLog(message);
  fw::FormatTo(stringBuilder, "tick : {0}  ", std::array<fw::FormatArg, 1>{WorldTick()});
  stringBuilder += message;
  stringBuilder += kLineEnd;
}

void LocalBattleLog::PushLog(std::string_view text) {
  stringBuilder += text;
  stringBuilder += kLineEnd;
}

void LocalBattleLog::WriteLog(std::string_view text) {
  if (output.is_open()) output << text;
}

void LocalBattleLog::WriteLog() {
  if (output.is_open()) {
    output << stringBuilder;
    output.flush();
  }
  stringBuilder.clear();
}

}  // namespace GameLogic
