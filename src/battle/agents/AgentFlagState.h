// The counted flag states of an agent: immunities (2 to 15), prohibitions (100
// to 107) and states (201 to 205). A flag is active while its count is above 0.
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/data/TypeKey.h"

namespace GameLogic {

enum class AgentFlagState : std::int32_t {
  DamageImmune = 2,
  FixedDamageImmune = 5,
  DisableFreeMoveImmune = 6,
  StrikeFlyImmune = 7,
  RepelImmune = 8,
  DisplacementImmune = 9,
  FatalDamageImmune = 10,
  AttackDamageImmune = 11,
  DieImmune = 12,
  StopBehaviorImmune = 13,
  HitDownImmune = 14,
  TransfigurationImmune = 15,
  DisableFreeMove = 100,
  DisableReleaseSkill = 101,
  DisableAnimation = 102,
  DisablePassiveSkill = 103,
  DisableDodge = 104,
  DisableReleaseUltimateSkill = 105,
  DisableReleaseLittleSkill = 106,
  DisableReleaseNormalSkill = 107,
  Invincible = 201,
  Fear = 202,
  Disarm = 203,
  Confusion = 204,
  Disappeared = 205,
};

// The member name; the number as text for a value that names no member.
std::string_view FlagStateName(AgentFlagState flag);
const std::vector<std::pair<std::string_view, AgentFlagState>>& FlagStateMembers();

// Sent on the typed buses when a flag's count goes from 0 to 1.
struct ActiveAgentFlagStateEvent {
  AgentFlagState agentFlagState = AgentFlagState::DamageImmune;
};

// Sent on the typed buses when a flag's count goes from 1 to 0.
struct DisactiveAgentFlagState {
  AgentFlagState agentFlagState = AgentFlagState::DamageImmune;
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::ActiveAgentFlagStateEvent, "GameLogic.ActiveAgentFlagStateEvent");
FW_TYPE_KEY(GameLogic::DisactiveAgentFlagState, "GameLogic.DisactiveAgentFlagState");
