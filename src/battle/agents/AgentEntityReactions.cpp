// The agent's reactions to hits and the stages of its death.
#include <string>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/world/CollisionBehavior.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/FloatUtil.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentConfig.h"

namespace GameLogic {

namespace {

// The seconds between the death's end and the destruction of the agent.
constexpr float kDisappearToDestroyTime = 5.0f;
// Passed to the effect as its playing time when the agent disappears. It fits inside the 5 seconds
// before the agent is destroyed.
constexpr float kDieVfxDuration = 2.0f;
constexpr float kDefaultHitDownTime = 2.0f;
constexpr float kStrikeFlyTime = 2.0f;

// Gives null for a missing world and for one that runs without presentation. The audio and effect
// methods below go through it, so in such a world they do nothing while the battle logic runs on
// unchanged.
RepresentWorld* View(const GameWorld* world) {
  return world && !world->noRepresent() ? world->view() : nullptr;
}

// Falls back to 0 when the world, its configs or the common agent config is missing, so the death
// still moves on without a pause.
float DieToDisappearTime(const GameWorld* world) {
  const ConfigManager* configs = world ? world->configs() : nullptr;
  const AgentCommonConfig* common = configs ? configs->agentCommonConfig() : nullptr;
  return common ? common->dieToDisappearTime : 0.0f;
}

// A zero direction stays zero: a push that has no way to go moves nothing.
float2 UnitOrZero(float2 direction) {
  if (direction.x == 0.0f && direction.y == 0.0f) return direction;
  return fw::FloatUtil::Normalize(direction, 6);
}

}  // namespace

// The agent's resistance is subtracted from the rate before the draw: a rate of 0.5 against a
// resistance of 0.2 leaves 0.3, so a draw of 0.25 plays the hit animation and 0.35 does not.
void AgentEntity::Stiff(float stiffRate, const InvokeContext& /*context*/) {
  if (CheackFlagState(AgentFlagState::Invincible)) return;
  GameWorld* world = this->world();
  if (world == nullptr) return;
  // The draw comes after the Invincible check but before the timeline check, so an invincible
  // agent uses up no random number while one without a timeline does. Moving it changes the
  // sequence later draws see.
  const float r = world->GetRandom();
  if (stiffRate - m_fightProperty.GetProperty(AgentPropertyType::ResisStiffRate, 0.0f) < r) return;
  if (m_timeLineBehavior) {
    m_timeLineBehavior->DoBehavior(AnimationActionType::NormalHited, 0.0f, AnimationPriority::Passive,
                                   DirectorWrapMode::Hold, true);
  }
}

// Returns the handler of the started animation, or null when the agent is immune, cannot be
// animated or the timeline refuses. A negative duration selects the 2 second default, while 0 is
// passed on as it is.
TimeLineBehavior::HandlerPtr AgentEntity::HitDown(float duration, const InvokeContext& /*context*/,
                                                  AnimationPriority animationPriority) {
  if (GetAnimationConfig() == nullptr || m_timeLineBehavior == nullptr ||
      CheackFlagState(AgentFlagState::HitDownImmune) || CheackFlagState(AgentFlagState::DisplacementImmune) ||
      CheackFlagState(AgentFlagState::Invincible)) {
    return nullptr;
  }
  TimeLineBehavior::HandlerPtr handler =
      m_timeLineBehavior->DoBehavior(AnimationActionType::KnockedDown, duration < 0.0f ? kDefaultHitDownTime : duration,
                                     animationPriority, DirectorWrapMode::Hold, true);
  // The sound follows the animation's success, so a refused knockdown stays silent.
  if (handler) HitDownClient();
  return handler;
}

// Returns the added motion, or null when the push is refused. A direction shorter than 0.01 counts
// as none, since its squared length is compared with 0.0001, and a speed curve without keys gives
// nothing to move by.
CurveLinearMotion* AgentEntity::Repel(float2 direction, const CurveMotionConfig& curveMotion) {
  // Any resistance at all refuses the push: it is a switch, not a chance.
  if (m_fightProperty.GetProperty(AgentPropertyType::ResisRepel, 0.0f) > 0.0f ||
      CheackFlagState(AgentFlagState::RepelImmune) || CheackFlagState(AgentFlagState::DisplacementImmune) ||
      CheackFlagState(AgentFlagState::Invincible) || direction.x * direction.x + direction.y * direction.y < 0.0001f ||
      curveMotion.speedCurve.curve.keys.empty()) {
    return nullptr;
  }
  EntityMovementControl* movement = movementControl();
  if (movement == nullptr) return nullptr;
  CurveLinearMotionArg arg;
  arg.direction = direction;
  arg.motion = curveMotion;
  auto* motion = movement->AddMotionData<CurveLinearMotion>(arg, MotionPriority::Forced);
  // The push stays whether or not the agent can show it.
  if (m_timeLineBehavior) {
    m_timeLineBehavior->DoBehavior(AnimationActionType::Repelled, curveMotion.duration, AnimationPriority::Passive,
                                   DirectorWrapMode::Hold, true);
  }
  return motion;
}

// The animation decides here, unlike in Repel: if the timeline refuses it, the agent neither moves
// nor makes a sound.
void AgentEntity::StrikeFly(float2 direction, float distance, const InvokeContext& /*context*/) {
  if (CheackFlagState(AgentFlagState::StrikeFlyImmune) || CheackFlagState(AgentFlagState::DisplacementImmune) ||
      CheackFlagState(AgentFlagState::Invincible) || m_timeLineBehavior == nullptr) {
    return;
  }
  if (!m_timeLineBehavior->DoBehavior(AnimationActionType::HittedFly, kStrikeFlyTime, AnimationPriority::Passive,
                                      DirectorWrapMode::Hold, true)) {
    return;
  }
  const float d = fw::FloatUtil::Divide(distance, 1.0f, 6);
  LinearMotionArg arg;
  arg.direction = UnitOrZero(direction);
  // Starting at 1.05 d and slowing by 0.1 d per second covers d in the motion's 1 s.
  arg.initSpeed = 1.05f * d;
  // For a distance of 4 the speed starts at 4.2 and falls by 0.4 over the second, which covers 4.2
  // - 0.2 = 4. The two factors and maxDuration belong together, so changing one alone changes the
  // distance covered.
  arg.acceleration = -0.1f * d;
  arg.maxDuration = 1.0f;
  arg.maxSpeed = 0.0f;
  arg.maxDistance = distance;
  if (EntityMovementControl* movement = movementControl()) movement->AddMotionData<LinearMotion>(arg, MotionPriority::Forced);
  HitFlyClient();
}

// First stage of the death: waits for the length of the death timeline, then calls EndDeath. With
// no handler or no config there is no length to wait for, so EndDeath follows at once.
void AgentEntity::ScheduleDeathEnd(const TimeLineBehavior::HandlerPtr& death) {
  if (!death || !death->config()) {
    EndDeath();
    return;
  }
  // The delay is read from the config once, not from the handler's progress. The action captures
  // this, so it must not run after the agent is gone.
  if (Timer* own = timer()) own->AddDelayAction(death->config()->duration, 0.0f, [this] { EndDeath(); });
}

// Runs the last two stages on the agent's timer. With a 2 second timeline and a dieToDisappearTime
// of 1, the agent disappears 3 seconds after the death was scheduled and is destroyed at 8.
void AgentEntity::EndDeath() {
  Timer* own = timer();
  if (own == nullptr) return;
  own->AddDelayAction(DieToDisappearTime(world()), 0.0f, [this] {
    // The effect takes its place from the agent's view, so it starts before Disappear changes the
    // agent's state.
    PlayDieVfx();
    if (m_agentState) m_agentState->Disappear(true);
    if (Timer* later = timer()) later->AddDelayAction(kDisappearToDestroyTime, 0.0f, [this] { Destroy(); });
  });
}

void AgentEntity::ClearOnDeath() {
  if (auto* movement = GetBehavior<EntityMovementControl>()) movement->StopAllMotion();
  // Flag states are counted, so this adds one more hold on free movement, which releasing another
  // holder's count does not lift.
  if (m_agentState) m_agentState->AddFlagState(AgentFlagState::DisableFreeMove);
  if (BuffManager* buffs = FindBuffManager()) buffs->RemoveAllBuffs();
  if (EffectManager* effects = FindEffectManager()) effects->DisableAllEffects();
  RemoveBehavior<CollisionBehavior>();
}

// The caller picks the config field through a member pointer, so the three kinds of sound share
// one set of checks. The config is looked up only when there is a view, and an empty event name
// means no sound.
void AgentEntity::PostAudioEvent(std::string view::AgentRepresentConfig::*eventName) {
  RepresentWorld* view = View(world());
  const view::AgentRepresentConfig* config = view ? GetRepresentConfig() : nullptr;
  if (config == nullptr || (config->*eventName).empty()) return;
  view->PostAudioEvent(config->*eventName, gameObject());
}

void AgentEntity::HitDownClient() { PostAudioEvent(&view::AgentRepresentConfig::hitDownAudioEvent); }

void AgentEntity::HitFlyClient() { PostAudioEvent(&view::AgentRepresentConfig::hitFlyAudioEvent); }

void AgentEntity::PlayDieAudio() { PostAudioEvent(&view::AgentRepresentConfig::dieAudioEvent); }

void AgentEntity::PlayDieVfx() {
  RepresentWorld* view = View(world());
  if (view == nullptr || GetAgentRepresent() == nullptr) return;
  const ConfigManager* configs = world()->configs();
  const view::RepresentConfig* global = configs ? configs->representConfig() : nullptr;
  const view::AgentRepresentConfig* own = GetRepresentConfig();
  // The agent's own effect is used only if its config asks for it, otherwise the global one. An
  // own effect that is chosen but invalid does not fall back to the global one, and nothing plays.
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
  // The body centre replaces only the position. The rotation still comes from the view node, which
  // also supplies the position when the attach point is not found.
  if (view->GetAttachPoint(*this, CharacterBone::BodyCenter, center)) arg.position = center.position;
  view->PlayEffectAsset(*asset, arg);
}

}  // namespace GameLogic
