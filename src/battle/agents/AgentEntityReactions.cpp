// The agent's reactions to hits and the stages of its death.
#include <string>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentConfig.h"

namespace GameLogic {

namespace {

// The seconds between the death's end and the destruction of the agent.
constexpr float kDisappearToDestroyTime = 5.0f;
constexpr float kDieVfxDuration = 2.0f;

RepresentWorld* View() {
  GameWorld* world = GameWorld::activedWorld();
  return world && !world->noRepresent() ? RepresentWorld::Instance() : nullptr;
}

float DieToDisappearTime() {
  const ConfigManager* configs = ConfigManager::Instance();
  const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
  return common ? common->dieToDisappearTime : 0.0f;
}

}  // namespace

void AgentEntity::ScheduleDeathEnd(float delay) {
  if (Timer* own = timer()) own->AddDelayAction(delay, 0.0f, [this] { EndDeath(); });
}

void AgentEntity::EndDeath() {
  Timer* own = timer();
  if (own == nullptr) return;
  own->AddDelayAction(DieToDisappearTime(), 0.0f, [this] {
    PlayDieVfx();
    if (m_agentState) m_agentState->Disappear(true);
    if (Timer* later = timer()) later->AddDelayAction(kDisappearToDestroyTime, 0.0f, [this] { Destroy(); });
  });
}

void AgentEntity::ClearOnDeath() {
  if (auto* movement = GetBehavior<EntityMovementControl>()) movement->StopAllMotion();
  if (m_agentState) m_agentState->AddFlagState(AgentFlagState::DisableFreeMove);
  if (BuffManager* buffs = FindBuffManager()) buffs->RemoveAllBuffs();
  if (EffectManager* effects = FindEffectManager()) effects->DisableAllEffects();
  RemoveBehavior<CollisionBehavior>();
}

void AgentEntity::PostAudioEvent(std::string view::AgentRepresentConfig::*eventName) {
  RepresentWorld* view = View();
  const view::AgentRepresentConfig* config = view ? GetRepresentConfig() : nullptr;
  if (config == nullptr || (config->*eventName).empty()) return;
  view->PostAudioEvent(config->*eventName, gameObject());
}

void AgentEntity::HitDownClient() { PostAudioEvent(&view::AgentRepresentConfig::hitDownAudioEvent); }

void AgentEntity::HitFlyClient() { PostAudioEvent(&view::AgentRepresentConfig::hitFlyAudioEvent); }

void AgentEntity::PlayDieAudio() { PostAudioEvent(&view::AgentRepresentConfig::dieAudioEvent); }

void AgentEntity::PlayDieVfx() {
  RepresentWorld* view = View();
  if (view == nullptr || GetAgentRepresent() == nullptr) return;
  const ConfigManager* configs = ConfigManager::Instance();
  const view::RepresentConfig* global = configs ? configs->representConfig() : nullptr;
  const view::AgentRepresentConfig* own = GetRepresentConfig();
  const view::RepresentAsset* asset = own && own->userDieVfx ? &own->dieVfx : global ? &global->dieVfx : nullptr;
  if (asset == nullptr || !asset->IsValid()) return;
  platform::engine::GameObject* node = view->GetViewNode(*this);
  VfxPlayArg arg;
  arg.duration = kDieVfxDuration;
  if (node) {
    arg.position = node->transform().localPosition;
    arg.rotation = node->transform().localRotation;
  }
  AttachPoint center;
  if (view->GetAttachPoint(*this, CharacterBone::BodyCenter, center)) arg.position = center.position;
  view->PlayEffectAsset(*asset, arg);
}

}  // namespace GameLogic
