// The event ids of a battle: what can happen to an agent (AgentEvent) and to the
// battle as a whole (GameWorldEvent). The values are fixed (AgentEvent has gaps:
// there is no 10 and no 17); ids whose records travel on the typed buses only
// are never dispatched. EventIdName gives the member name for log lines.
#pragma once

#include <cstdint>
#include <string_view>

namespace GameLogic {

enum class AgentEvent : std::int32_t {
  None = 0,
  BeforeReleseAbility = 1,
  ReleseAbility = 2,
  BeforeGetHurt = 3,
  AfterGetDamage = 4,
  Die = 5,
  AfterMakeDamage = 6,
  HpChagne = 7,
  MakeAttack = 8,
  GetAttack = 9,
  ArmorValueChange = 11,
  BeforeAttack = 12,
  BeforeBeAttack = 13,
  Kill = 14,
  GetTreatment = 15,
  Treatment = 16,
  GetFatalDamage = 18,
  FinishReleseAbility = 19,
  ActiveAgentFlagState = 20,
  DisactiveAgentFlagState = 21,
  AddBuff = 22,
  RemoveBuff = 23,
};

enum class GameWorldEvent : std::int32_t {
  GameStart = 0,
  GameOver = 1,
  AfterCreateAgent = 2,
};

// The member name; the number as text for a value that names no member.
std::string_view EventIdName(AgentEvent id);
std::string_view EventIdName(GameWorldEvent id);

}  // namespace GameLogic
