/*
 * Turns an event id into its name by searching a constant table of id and name pairs, one table
 * and one overload for each enum. The returned views refer to string literals, so they stay valid
 * for the whole run.
 */
#include "battle/world/AgentEvent.h"

#include <array>
#include <utility>

#include "battle/world/MemberName.h"

namespace GameLogic {

std::string_view EventIdName(AgentEvent id) {
  using E = AgentEvent;
  // Ids are paired with names rather than used as indexes because the values have gaps: 0 to 23
  // without 10 and 17 makes 22 entries. A size larger than the list would leave trailing pairs of
  // id 0 with an empty name.
  static constexpr std::array<std::pair<E, std::string_view>, 22> kNames{{
      {E::None, "None"},
      {E::BeforeReleseAbility, "BeforeReleseAbility"},
      {E::ReleseAbility, "ReleseAbility"},
      {E::BeforeGetHurt, "BeforeGetHurt"},
      {E::AfterGetDamage, "AfterGetDamage"},
      {E::Die, "Die"},
      {E::AfterMakeDamage, "AfterMakeDamage"},
      {E::HpChagne, "HpChagne"},
      {E::MakeAttack, "MakeAttack"},
      {E::GetAttack, "GetAttack"},
      {E::ArmorValueChange, "ArmorValueChange"},
      {E::BeforeAttack, "BeforeAttack"},
      {E::BeforeBeAttack, "BeforeBeAttack"},
      {E::Kill, "Kill"},
      {E::GetTreatment, "GetTreatment"},
      {E::Treatment, "Treatment"},
      {E::GetFatalDamage, "GetFatalDamage"},
      {E::FinishReleseAbility, "FinishReleseAbility"},
      {E::ActiveAgentFlagState, "ActiveAgentFlagState"},
      {E::DisactiveAgentFlagState, "DisactiveAgentFlagState"},
      {E::AddBuff, "AddBuff"},
      {E::RemoveBuff, "RemoveBuff"},
  }};
  return MemberName(kNames, id);
}

std::string_view EventIdName(GameWorldEvent id) {
  using E = GameWorldEvent;
  static constexpr std::array<std::pair<E, std::string_view>, 3> kNames{{
      {E::GameStart, "GameStart"},
      {E::GameOver, "GameOver"},
      {E::AfterCreateAgent, "AfterCreateAgent"},
  }};
  return MemberName(kNames, id);
}

}  // namespace GameLogic
