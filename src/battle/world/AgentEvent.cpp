#include "battle/world/AgentEvent.h"

#include <array>
#include <string>
#include <utility>

namespace GameLogic {

namespace {

template <class Id, size_t N>
std::string_view NameOf(const std::array<std::pair<Id, std::string_view>, N>& names, Id id) {
  for (const auto& [value, name] : names) {
    if (value == id) return name;
  }
  // Unnamed values are rare and only reach error lines; one text per value is kept.
  thread_local std::string number;
  number = std::to_string(static_cast<std::int32_t>(id));
  return number;
}

}  // namespace

std::string_view EventIdName(AgentEvent id) {
  using E = AgentEvent;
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
  return NameOf(kNames, id);
}

std::string_view EventIdName(GameWorldEvent id) {
  using E = GameWorldEvent;
  static constexpr std::array<std::pair<E, std::string_view>, 3> kNames{{
      {E::GameStart, "GameStart"},
      {E::GameOver, "GameOver"},
      {E::AfterCreateAgent, "AfterCreateAgent"},
  }};
  return NameOf(kNames, id);
}

}  // namespace GameLogic
