/*
 * Drives a wave from agent to agent: BeginBehavior records the start point and sets a repeating
 * task, and each DoOnce picks an agent, runs the actions on it and records where it was hit. The
 * number of recorded positions doubles as the hit counter, start point included, so m_postions
 * must grow by exactly one per hit. Both the limit and a failed pick lead to Finish, which
 * destroys the host entity. Showing a jump is a last step that is skipped when the world has no
 * presentation.
 */
#include "battle/agents/EjectionWaveBehavior.h"

#include <algorithm>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "config/GameLogicClass.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/FloatUtil.h"
#include "framework/math/ViewProjection.h"

namespace GameLogic {

using platform::engine::Vector3;

namespace {

// The shown side only: nothing when the world has no presentation.
RepresentWorld* View(const GameEntity* entity) {
  const GameWorld* world = entity ? entity->world() : nullptr;
  return world && !world->noRepresent() ? world->view() : nullptr;
}

// One object serves all waves, so its excludedAgent is only meaningful between the write in DoOnce
// and the pick that follows it.
const std::shared_ptr<ExcludedSpecificAgentAgentSelectorCondition>& SharedExclusion() {
  static const auto condition = std::make_shared<ExcludedSpecificAgentAgentSelectorCondition>();
  return condition;
}

}  // namespace

fw::TypeKey EjectionWaveBehaviorConfig::GetBehaviorType() const { return fw::TypeKey::Of<EjectionWaveBehavior>(); }

float EjectionWaveBehavior::EjectionWaveCountFloatGetter::GetFloat(const InvokeContext& context) {
  EjectionWaveCountContext count;
  return context.GetData(count) ? static_cast<float>(count.count) : 0.0f;
}

AgentSelectorConditions& EjectionWaveBehavior::selectConditions() {
  static AgentSelectorConditions conditions;
  return conditions;
}

// The condition list is static and outlives each wave; the emptiness check keeps later waves from
// adding the same exclusion again.
void EjectionWaveBehavior::OnCreated() {
  EntityBehavior::OnCreated();
  m_postions.clear();
  AgentSelectorConditions& conditions = selectConditions();
  if (conditions.empty()) conditions.emplace_back(SharedExclusion());
}

AgentEntity* EjectionWaveBehavior::lastTarget() const { return m_lastTarget.Get(); }

void EjectionWaveBehavior::DisposeBahevior() {
  // The task would otherwise call into a component that has ended.
  m_task.Cancel();
}

// The copy detaches the wave from the caller's config. A config of another type clears m_config,
// and BeginBehavior then ends the wave at once.
void EjectionWaveBehavior::SetConfig(const IBehaviorConfig& config) {
  const auto* wave = dynamic_cast<const EjectionWaveBehaviorConfig*>(&config);
  m_config = wave ? std::make_unique<EjectionWaveBehaviorConfig>(*wave) : nullptr;
}

void EjectionWaveBehavior::BeginBehavior(GameEntity* startEntity, const InvokeContext& context) {
  m_postions.clear();
  GameEntity* host = hostEntity();
  if (destroied() || host == nullptr || host->timer() == nullptr) return;
  if (startEntity == nullptr || !m_config) {
    Finish();
    return;
  }
  // The floor keeps an authored interval of 0 or less from reaching the timer.
  m_intervalTime = std::max(m_config->intervalTime.GetFloat(context), 0.001f);
  m_maxCount = fw::FloatUtil::TruncateToInt(m_config->count.GetFloat(context));
  // The initial delay is 0 and later hits follow at the interval. The callback holds a bare this,
  // which is why disposal has to cancel the task.
  m_task = host->timer()->AddDelayAction(0.0f, m_intervalTime, [this] { DoOnce(); });
  m_context = InvokeContext::FromParent(context);
  m_lastTarget = startEntity->AsAgent();
  Vector3 start = ViewPosition(*startEntity, false);
  start.y += hightPos;
  m_postions.push_back(start);
}

void EjectionWaveBehavior::DoOnce() {
  if (m_finished || destroied()) return;
  // The start point counts as one position. With a limit of 3 the sizes before the hits are 1, 2
  // and 3; the next call finds 4 and finishes, so the wave ends one interval after its last hit.
  if (m_maxCount > 0 && static_cast<std::size_t>(m_maxCount) < m_postions.size()) {
    Finish();
    return;
  }
  AgentEntity* last = m_lastTarget.Get();
  SharedExclusion()->excludedAgent = last ? last->entityId() : 0u;
  AgentEntity* agent = m_config->agentSelector.GetAgent(m_context, &selectConditions());
  if (agent == nullptr) {
    Finish();
    return;
  }
  m_lastTarget = agent;
  // Set before the hit's position is pushed, so the size is 1 during the first hit and the actions
  // read the hit's own number.
  m_context.SetData(EjectionWaveCountContext{static_cast<std::int32_t>(m_postions.size()), m_maxCount});
  // Taken before the actions, which may end the agent.
  Vector3 hit = ViewPosition(*agent, false);
  // The actions may destroy the agent, so it is looked up again through a weak reference. If it
  // survives, its body centre replaces the plain position taken above.
  const platform::engine::ObjectRef<AgentEntity> target(agent);
  m_config->actions.RunActions(m_context, agent);
  if (destroied()) return;
  if (AgentEntity* still = target.Get()) hit = ViewPosition(*still, true);
  m_postions.push_back(hit);
  JumpToNewxtEvent.Invoke();
  if (m_postions.size() >= 2) ShowJump();
}

// The flag is set before the event, so a listener that leads back here changes nothing. The host
// goes last because its destruction ends this component too.
void EjectionWaveBehavior::Finish() {
  if (m_finished) return;
  m_finished = true;
  m_task.Cancel();
  FinishJumpEvent.Invoke();
  if (GameEntity* host = hostEntity()) host->Destroy();
}

// Without a view or a body-centre attach point it falls back to the projected plane position, so
// there is a result in either case.
Vector3 EjectionWaveBehavior::ViewPosition(GameEntity& entity, bool atBodyCenter) {
  if (RepresentWorld* view = atBodyCenter ? View(&entity) : nullptr) {
    AttachPoint point;
    if (view->GetAttachPoint(entity, CharacterBone::BodyCenter, point)) return point.position;
  }
  return fw::ViewProjection::PlaneToView(entity.position(), fw::ViewProjection::sceneYZratio(), 0.0f);
}

void EjectionWaveBehavior::ShowJump() const {
  RepresentWorld* view = View(hostEntity());
  if (view == nullptr || !m_config->waveEffect.IsValid()) return;
  const Vector3 from = m_postions[m_postions.size() - 2];
  const Vector3 to = m_postions.back();
  view->ShowWaveJump(m_config->waveEffect, MakeJumpView(from, to, *m_config, m_intervalTime));
}

// Lays the effect so that its leading edge touches the target. With waveSize.x 2 and a jump from
// (0,0) to (5,0), half is 1, so the effect's centre travels from (1,0) to (4,0).
WaveJumpView EjectionWaveBehavior::MakeJumpView(Vector3 from, Vector3 to, const EjectionWaveBehaviorConfig& config,
                                                float intervalTime) {
  const float ax = to.x - from.x;
  const float ay = to.y - from.y;
  // The floor avoids dividing by zero when both points coincide; the direction is then (0,0) and
  // no offset is applied.
  const float len = std::max(std::sqrt(ax * ax + ay * ay), 0.1f);
  const float dx = ax / len;
  const float dy = ay / len;
  const float s = config.waveEffect.scale;
  const float w = config.waveSize.x;
  WaveJumpView jump;
  float tilt = 0.0f;
  float e = 1.0f;
  jump.scale = {s, s, s};
  // Short jump: with w 2, len 0.5 and minDistScale 0.5, r is 0.25 and c is 0.5. The length is
  // scaled to 0.5 and acos(0.5) tilts it by 60 degrees, so 2 * 0.5 * 0.5 shows the 0.5 needed.
  if (len < w && config.minDistScale > 0.0f) {
    const float r = len / w;
    const float c = std::max(r, config.minDistScale);
    e = r;
    // Tilting the effect out of the view plane shortens what is seen of it.
    if (r < c) tilt = static_cast<float>(std::acos(static_cast<double>(r / c))) * 57.29578f;
    jump.scale = {c, s, s};
  }
  const float half = w * 0.5f * e;
  const Vector3 h{dx * half, dy * half, 0.0f};
  jump.rotation = platform::engine::Quaternion::Euler(0.0f, tilt, platform::engine::Mathf::Atan2(dy, dx) * 57.29578f);
  jump.end = {to.x - h.x, to.y - h.y, to.z};
  jump.start = jump.end;
  // A waveMoveTime of 0 or less means "over the interval": the effect lives as
  // long as it travels, never less.
  const float travel = config.waveMoveTime > 0.0f ? config.waveMoveTime : intervalTime;
  // The effect travels only if the gap exceeds its own length by more than 0.1. Otherwise, or with
  // a waveMoveTime of exactly 0, it stays at the end point for its lifetime.
  if (len - w > 0.1f && config.waveMoveTime != 0.0f) {
    jump.start = {from.x + h.x, from.y + h.y, from.z};
    jump.moveTime = travel;
  }
  jump.lifeTime = travel;
  return jump;
}

}  // namespace GameLogic

namespace GameLogic {

void RegisterEjectionWaveClasses() {
  RegisterGameLogicClass<EjectionWaveBehaviorConfig>("EjectionWaveBehaviorConfig");
  RegisterGameLogicClass<EjectionWaveBehavior::EjectionWaveCountFloatGetter, IFloatGetter>(
      "EjectionWaveBehavior+EjectionWaveCountFloatGetter");
}

}  // namespace GameLogic
