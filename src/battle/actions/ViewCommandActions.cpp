/*
 * Carries out the battle's presentation commands: chain hooks, inserted animations, effects,
 * camera shakes, words and sounds. Each action reaches the view through the context's world and
 * does nothing visible without one. Two of the effect actions split their work: Resolve settles
 * the placement from logic state, including any draws from the world, and Play turns it into view
 * arguments. Purely visual draws come from the view instead. Delayed calls keep a reference to the
 * world and look the view up again when they fire.
 */
#include "battle/actions/ViewCommandActions.h"

#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/PassiveAbility.h"
#include "battle/agents/ReleasableAbility.h"
#include "config/GameLogicClass.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/events/DelayCall.h"
#include "framework/math/ViewProjection.h"
#include "platform/camerashake/CameraShaker.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {

using platform::engine::GameObject;
using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;

namespace {

// A logic point at height 0 in view space, raised by `raise`.
Vector3 ViewPoint(Vector2 point, float raise) {
  Vector3 v = fw::ViewProjection::PlaneToView(point, fw::ViewProjection::sceneYZratio(), 0.0f);
  // Added after the projection, so `raise` is in view units and the scene ratio does not scale it.
  v.y += raise;
  return v;
}

// The view of the battle the context runs in; null headless or without a world.
RepresentWorld* ViewOf(const InvokeContext& context) {
  GameWorld* world = context.world();
  return world ? world->view() : nullptr;
}

// A later call reaches the view through the world while that lives, never
// through a world that has gone meanwhile.
RepresentWorld* ViewOf(const platform::engine::ObjectRef<GameWorld>& world) {
  GameWorld* alive = world.Get();
  return alive ? alive->view() : nullptr;
}

}  // namespace

void ChainHookCommandAction::RunInternal(InvokeContext& context) {
  // Resolved before the view is checked, so draws made by the authored selector happen headless
  // too.
  AgentEntity* target = taret.GetAgent(context);
  GameEntity* host = context.hostEntity();
  RepresentWorld* view = ViewOf(context);
  if (target == nullptr || host == nullptr || view == nullptr) return;
  GameObject* instance = view->CreateRepresentObject(asset);
  if (instance == nullptr) return;
  if (ChainHook* hook = view->GetChainHook(*instance)) {
    // rotate(rotation, forward) is +x for every facing: the offset does not
    // follow the host's facing.
    const Vector2 start = host->position() + Vector2(offset, 0.0f);
    AttachPoint body;
    // Without a body attach point the chain ends at the target's logic position, at height 0.
    const Vector3 end = view->GetAttachPoint(*target, CharacterBone::BodyCenter, body) ? body.position
                                                                                         : ViewPoint(target->position(), 0.0f);
    hook->SetTiming(trackTime, stayTime, backTime);
    hook->SetEndpoints(ViewPoint(start, hight), end);
  }
  // Times of 0.2, 0.5 and 0.3 with a tarry time of 1 keep the instance for 2 seconds. A total of 0
  // or less schedules no release here. An instance without a hook component is still released on
  // time.
  const float life = trackTime + stayTime + backTime + tarryTime;
  if (life > 0.0f) {
    // Hosted on the instance, so the call goes with it if something else releases it first.
    fw::DelayCall::Call(
        life,
        [instance, world = platform::engine::ObjectRef<GameWorld>(context.world())] {
          if (RepresentWorld* v = ViewOf(world)) v->DestroyRepresentObject(*instance);
        },
        instance);
  }
}

void InsertAnimationCmdAction::RunInternal(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  RepresentWorld* view = ViewOf(context);
  if (agent == nullptr || view == nullptr || agent->GetAgentRepresent() == nullptr) return;
  // Speed and mix time belong to this one entry, so they are set only when the view returns one.
  if (AnimationTrackEntry* entry = view->InsertAnimation(*agent, animation, 0.0f)) {
    entry->SetTimeScale(speed);
    entry->SetMixTime(mixTime);
  }
}

VfxPlacementAction::Placement VfxPlacementAction::Resolve(const InvokeContext& context, bool randomFacing) const {
  Placement placement;
  // A hung effect needs only its parent entity: `position` and `direction` are not read, and Play
  // takes the place and rotation from the attach point.
  if (hangUp) {
    placement.parentEntity = parent.target.GetEntity(context);
    placement.found = placement.parentEntity != nullptr;
    return placement;
  }
  placement.found = position.GetPosition(context, placement.point);
  // Without a member the facing draws nothing, so headless it need not be found.
  const bool facingMatters = ViewOf(context) != nullptr || direction.selector;
  // With a random facing `direction` is not asked, even when it has a member, because Play chooses
  // the facing itself.
  if (placement.found && !randomFacing && facingMatters) placement.facing = direction.GetRotation(context);
  return placement;
}

void VfxPlacementAction::Play(RepresentWorld* view, const view::RepresentAsset& vfx, const Placement& placement,
                              bool randomFacing) const {
  // The `found` check also protects the parent entity dereferenced below, which is null when
  // Resolve failed.
  if (view == nullptr || !placement.found) return;
  VfxPlayArg arg;
  arg.duration = duration;
  arg.useUnsacledTime = useUnsacledTime;
  if (hangUp) {
    AttachPoint point;
    if (!view->GetAttachPoint(*placement.parentEntity, parent.hangUp, point)) return;
    // When following, the effect is parented to the node with no rotation of its own. Otherwise it
    // takes the attach point's position and rotation as they are now and stays there when the
    // entity moves.
    if (followParent) {
      arg.parent = point.node;
      arg.rotation = Quaternion::identity();
    } else {
      arg.position = point.position;
      arg.rotation = point.rotation;
    }
  } else {
    fw::rotation2 facing = placement.facing;
    // A draw of 0.3 gives (0, -1) and one of 0.8 gives (0, 1).
    if (randomFacing) facing = view->ViewRandom(0.0f, 1.0f) <= 0.5f ? fw::rotation2(0.0f, -1.0f) : fw::rotation2(0.0f, 1.0f);
    arg.position = ViewPoint(placement.point, height);
    // The roll about z is the right-hand factor, so it acts first, in the effect's own frame, and
    // the facing then turns the result.
    arg.rotation = fw::CoordinateSystem2D::ToLeftRightQuaternion(facing) * Quaternion::Euler(0.0f, 0.0f, angle);
  }
  view->PlayEffectAsset(vfx, arg);
}

void PlayRandomVfxCmdAction::RunInternal(InvokeContext& context) {
  if (vfxs.empty()) return;
  // Before the view's pick, so the world's draws do not hang on what it picks.
  const Placement placement = Resolve(context, false);
  RepresentWorld* view = ViewOf(context);
  if (view == nullptr) return;
  const view::RepresentAsset& chosen = vfxs[static_cast<std::size_t>(view->ViewRandom(0, static_cast<std::int32_t>(vfxs.size())))];
  // There is no second pick: an invalid entry in the list acts as a chance of showing nothing.
  if (!chosen.IsValid()) return;
  Play(view, chosen, placement, false);
}

void PlayVfxAction::RunInternal(InvokeContext& context) {
  if (!vfx.IsValid()) return;
  // Runs without a view as well, so the world makes the same placement draws headless; Play then
  // returns early.
  const Placement placement = Resolve(context, randomDirection);
  Play(ViewOf(context), vfx, placement, randomDirection);
}

float RandomPlayVfxCmdAction::SpreadTime(float duration) {
  // Written as a negation so that NaN also ends at 10. A duration of 0.3 becomes 1, 4 stays 4 and
  // 25 becomes 10.
  if (!(duration <= 10.0f)) return 10.0f;
  return duration < 1.0f ? 1.0f : duration;
}

void RandomPlayVfxCmdAction::RunInternal(InvokeContext& context) {
  if (!vfx.IsValid()) return;
  RepresentWorld* view = ViewOf(context);
  // Nothing in this action draws from the world, so leaving early headless does not shift the
  // battle's random sequence.
  if (view == nullptr) return;
  const float spread = SpreadTime(duration);
  GameObject* player = view->EffectPlayerObject();
  for (std::int32_t i = 0; i < count; ++i) {
    // One statement each: the order of the view's draws stays fixed.
    const float x = view->ViewRandom(range.x - range.width, range.x + range.width);
    const float y = view->ViewRandom(range.y - range.height, range.y + range.height);
    const Vector2 point(x, y);
    const float scale = view->ViewRandom(minScale, maxScale);
    const float delay = view->ViewRandom(0.0f, spread);
    // The call captures copies of all it needs, so it touches neither this action nor the context
    // when it fires. It is hosted on the effect player's object.
    fw::DelayCall::Call(
        delay,
        [asset = vfx, point, scale, life = oneDuration, world = platform::engine::ObjectRef<GameWorld>(context.world())] {
          RepresentWorld* v = ViewOf(world);
          if (v == nullptr) return;
          VfxPlayArg arg;
          arg.position = ViewPoint(point, 0.0f);
          arg.duration = life;
          GameObject* shown = v->PlayEffectAsset(asset, arg);
          // A drawn scale of 0 or 1 leaves the size alone. Others multiply the effect's own scale,
          // so 1.5 on a scale of 2 gives 3.
          if (shown != nullptr && scale != 0.0f && scale != 1.0f) shown->transform().localScale = shown->transform().localScale * scale;
        },
        player);
  }
}

void ShakeCameraCommandAction::RunInternal(InvokeContext& context) {
  RepresentWorld* view = ViewOf(context);
  platform::camerashake::CameraShaker* shaker = view ? view->CameraShaker() : nullptr;
  if (shaker == nullptr) return;
  platform::camerashake::CameraShakeInstance* shake =
      shaker->ShakeOnce(Magnitude, Roughness, Duration, FadeInTime, FadeOutTime);
  if (shake == nullptr) return;
  // ShakeOnce takes no arguments for these two, so they are set on the instance it returns.
  shake->isWave = IsWave;
  shake->positionInfluence = {PositionInfluence.x, PositionInfluence.y, PositionInfluence.z};
}

namespace {

// The releasing ability's id, else the passive's, when the context holds one.
std::string AbilityIdOf(const InvokeContext& context) {
  if (const ReleasableAbility* ability = ReleasableAbility::FromContext(context)) {
    // A releasing ability without a config ends the search with an empty id; the passive is not
    // tried then.
    return ability->config() ? ability->config()->abilityId : std::string();
  }
  platform::engine::ObjectRef<PassiveAbility> passive;
  context.GetData(passive);
  if (passive.Get() != nullptr && passive.Get()->config()) return passive.Get()->config()->abilityId;
  return {};
}

}  // namespace

void ShowWordsCmdAction::RunInternal(InvokeContext& context) {
  AgentEntity* agent = target.GetAgent(context);
  RepresentWorld* view = ViewOf(context);
  if (agent == nullptr || view == nullptr || agent->GetAgentRepresent() == nullptr) return;
  // Authored content wins over the ability id, and when both are empty nothing is shown.
  const std::string text = content.empty() ? AbilityIdOf(context) : content;
  if (text.empty()) return;
  AttachPoint top;
  if (!view->GetAttachPoint(*agent, CharacterBone::Top, top)) return;
  // Raised in view space, on top of the attach point's own height.
  top.position.y += height;
  view->ShowInfo(text, top.position, style);
}

void PlayAudioAction::RunInternal(InvokeContext& context) {
  GameEntity* host = context.hostEntity();
  RepresentWorld* view = ViewOf(context);
  if (host == nullptr || view == nullptr) return;
  // The event is posted on the host's game object, so the sound belongs to the host and not to a
  // target.
  view->PostAudioEvent(audio, host->gameObject());
}

// Each name must stay in step with its class by hand, since the string is not checked against the
// type.
void RegisterViewCommandActions() {
  RegisterGameLogicClass<ChainHookCommandAction, IRunableAction>("ChainHookCommandAction");
  RegisterGameLogicClass<InsertAnimationCmdAction, IRunableAction>("InsertAnimationCmdAction");
  RegisterGameLogicClass<PlayRandomVfxCmdAction, IRunableAction>("PlayRandomVfxCmdAction");
  RegisterGameLogicClass<PlayVfxAction, IRunableAction>("PlayVfxAction");
  RegisterGameLogicClass<RandomPlayVfxCmdAction, IRunableAction>("RandomPlayVfxCmdAction");
  RegisterGameLogicClass<ShakeCameraCommandAction, IRunableAction>("ShakeCameraCommandAction");
  RegisterGameLogicClass<ShowWordsCmdAction, IRunableAction>("ShowWordsCmdAction");
  RegisterGameLogicClass<PlayAudioAction, IRunableAction>("PlayAudioAction");
}

}  // namespace GameLogic
