// The records that travel with battle events: plain values copied at every
// hand-over (a queued delivery keeps its own copy). Agents are held by weak
// reference, so a record queued past its agent's end reads the agent as absent.
// The records of attacks, damage, abilities, buffs, flag states and deaths come
// with the combat, ability, buff and timeline code whose values they carry.
#pragma once

#include <cstdint>
#include <string>

#include "framework/data/TypeKey.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace GameLogic {

class AgentEntity;
using AgentRef = platform::engine::ObjectRef<AgentEntity>;

struct HpChangeEvent {
  std::int32_t oldValue = 0;
  std::int32_t newValue = 0;
};

// value: the heal computed; realValue: the HP gained after the cap at maximum HP.
struct GetTreatmentEvent {
  std::int32_t value = 0;
  std::int32_t realValue = 0;
  AgentRef source;
  AgentRef target;
};

struct MakeTreatmentEvent {
  std::int32_t value = 0;
  std::int32_t realValue = 0;
  AgentRef source;
  AgentRef target;
};

struct KillAgentEvent {
  AgentRef taret;
};

struct AgentRepelEvent {
  platform::engine::Vector2 direction;
  // The agent refused the repel motion.
  bool immune = false;
};

struct ManaChangeEvent {
  float oldValue = 0.0f;
  float newValue = 0.0f;
};

struct ArmorChangeEvent {
  float oldValue = 0.0f;
  float newValue = 0.0f;
};

struct IntValueChangeEvent {
  std::int32_t oldValue = 0;
  std::int32_t newValue = 0;
};

struct CreateAgentEvent {
  AgentRef agent;
};

struct GameStartEvent {
  std::int32_t value = 0;
};

struct GameOverEvent {
  std::string tag;
};

struct GetGoldEvent {
  std::int32_t campId = 0;
  std::int32_t addGold = 0;
  std::int32_t totalGold = 0;
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::HpChangeEvent, "GameLogic.HpChangeEvent");
FW_TYPE_KEY(GameLogic::GetTreatmentEvent, "GameLogic.GetTreatmentEvent");
FW_TYPE_KEY(GameLogic::MakeTreatmentEvent, "GameLogic.MakeTreatmentEvent");
FW_TYPE_KEY(GameLogic::KillAgentEvent, "GameLogic.KillAgentEvent");
FW_TYPE_KEY(GameLogic::AgentRepelEvent, "GameLogic.RunableAction+AgentRepelEvent");
FW_TYPE_KEY(GameLogic::ManaChangeEvent, "GameLogic.ManaChangeEvent");
FW_TYPE_KEY(GameLogic::ArmorChangeEvent, "GameLogic.ArmorChangeEvent");
FW_TYPE_KEY(GameLogic::IntValueChangeEvent, "GameLogic.IntValueChangeEvent");
FW_TYPE_KEY(GameLogic::CreateAgentEvent, "GameLogic.CreateAgentEvent");
FW_TYPE_KEY(GameLogic::GameStartEvent, "GameLogic.GameStartEvent");
FW_TYPE_KEY(GameLogic::GameOverEvent, "GameLogic.GameOverEvent");
FW_TYPE_KEY(GameLogic::GetGoldEvent, "GameLogic.GetGoldEvent");
