// The represent world's effect calls: where the battle's effects are placed
// and how they reach the effect player. Every random spread comes from the
// view's own generator, never the battle's.
#include <algorithm>
#include <cmath>

#include "battle/agents/AgentEntity.h"
#include "battle/world/GameEntity.h"
#include "battle/world/Region.h"
#include "framework/events/DelayCall.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/GameObject.h"
#include "presentation/EntityClient.h"
#include "presentation/HangUpSystem.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/RepresentWorld.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/VfxPlayer.h"
#include "presentation/ViewMotions.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

constexpr float kHitVfxDuration = 2.0f;

// Null covers both an entity without a client and a client whose view node is gone, so callers
// need a single test.
GameObject* ViewNodeOf(GameLogic::GameEntity& entity) {
  EntityClient* client = RepresentWorld::ClientOf(entity);
  return client ? client->viewNode.Get() : nullptr;
}

}  // namespace

// Falls back step by step: an agent's hang-up point for the bone, then the view node when the
// hang-up system, the point or the point's object is missing. A null result therefore means just
// one thing: the entity has no view node.
GameObject* RepresentWorld::AnchorOf(GameLogic::GameEntity& entity, CharacterBone bone) {
  GameObject* node = ViewNodeOf(entity);
  if (node == nullptr) return nullptr;
  // For anything but an agent the bone is ignored and the children are not searched.
  if (dynamic_cast<GameLogic::AgentEntity*>(&entity) == nullptr) return node;
  auto* hangUp = node->GetComponentInChildren<HangUpSystem>();
  platform::engine::Transform* point = hangUp ? hangUp->GetTransform(bone) : nullptr;
  return point && point->gameObject() ? point->gameObject() : node;
}

GameObject* RepresentWorld::PlayEffectAsset(const RepresentAsset& asset, const GameLogic::VfxPlayArg& arg) {
  VfxPlayer* player = VfxPlayer::Instance();
  return player ? player->PlayEffectAsset(asset, arg) : nullptr;
}

GameObject* RepresentWorld::EffectPlayerObject() {
  VfxPlayer* player = VfxPlayer::Instance();
  return player ? player->gameObject() : nullptr;
}

// The position handed to the player is only the random spread around zero, because the anchor goes
// along as the parent. With a positionRange of 0.3, x and y each come from -0.3 to 0.3.
GameObject* RepresentWorld::PlayEffectVfx(GameLogic::GameEntity& host, const EffectVfx& vfx) {
  GameObject* anchor = AnchorOf(host, vfx.parent);
  // Leaving before the draws below keeps the view's generator where it was when there is nothing
  // to show.
  if (anchor == nullptr || !vfx.IsValid()) return nullptr;
  // One statement each: x is drawn before y.
  const float x = ViewRandom(-vfx.positionRange, vfx.positionRange);
  const float y = ViewRandom(-vfx.positionRange, vfx.positionRange);
  GameLogic::VfxPlayArg arg;
  arg.position = Vector3(x, y, 0.0f);
  arg.rotation = Quaternion::identity();
  arg.parent = anchor;
  arg.useUnsacledTime = vfx.useUnsacledTime;
  GameObject* shown = PlayEffectAsset(vfx.asset, arg);
  const float zOffset = vfx.GetZoffset();
  // Applied to the position after the effect is placed, so the offset runs along world z however
  // the anchor is turned. An effect standing at z 1.5 with an offset of -0.2 ends at 1.3.
  if (shown != nullptr && zOffset != 0.0f) {
    Vector3 at = shown->transform().position();
    at.z += zOffset;
    shown->transform().SetPosition(at);
  }
  return shown;
}

void RepresentWorld::RemoveEffectVfx(GameObject& shown, const EffectVfx& vfx) { RemoveVfx(vfx.asset, shown); }

// The player is given the template found from the asset as well as the instance, so callers must
// pass the same asset the instance was played from. Without a player the instance is left as it
// is.
void RepresentWorld::RemoveVfx(const RepresentAsset& asset, GameObject& instance) {
  VfxPlayer* player = VfxPlayer::Instance();
  if (player == nullptr) return;
  player->RemoveVfx(RepresentAssetObjects::Template(asset.objectAsset), &instance);
}

// Plays a one-off effect without a parent: the target's position is read once, so the effect does
// not follow a target that moves on.
void RepresentWorld::PlayHitVfx(GameLogic::AgentEntity& target, GameLogic::AgentEntity& attacker,
                                const RepresentAsset& asset, CharacterBone bone, float zOffset, float range) {
  if (!asset.IsValid()) return;
  const bool side = bone == CharacterBone::BodySide;
  // BodySide is not looked up as a bone of its own here: it starts from the body centre and is
  // then pushed sideways below.
  GameObject* anchor = AnchorOf(target, side ? CharacterBone::BodyCenter : bone);
  if (anchor == nullptr) return;
  Vector3 at = anchor->transform().position();
  if (side) {
    // Toward the attacker on view x, never past the body's edge.
    const view::AgentRepresentConfig* config = target.GetRepresentConfig();
    // A configured hit radius counts only when above zero; otherwise the agent's own radius sets
    // the body's edge.
    const float radius = config && config->hitBodyRadius > 0.0f ? config->hitBodyRadius : target.radius;
    GameObject* targetNode = ViewNodeOf(target);
    GameObject* attackerNode = ViewNodeOf(attacker);
    if (targetNode && attackerNode) {
      const float dx = attackerNode->transform().position().x - targetNode->transform().position().x;
      // With a radius of 0.5 and the attacker 3 to the left, dx is -3 and the effect moves 0.5
      // left. With the attacker only 0.2 to the right it moves 0.2, so it never passes the
      // attacker either.
      const float step = std::min(radius, std::fabs(dx));
      at.x += dx < 0.0f ? -step : step;
    }
  }
  // Drawn into locals because C++ does not fix the order in which function arguments are
  // evaluated; inside the Vector3 call the two draws could swap.
  const float x = ViewRandom(-range, range);
  const float y = ViewRandom(-range, range);
  GameLogic::VfxPlayArg arg;
  arg.position = Vector3(at.x + x, at.y + y, at.z + zOffset);
  // The facing comes from the attacker, not from the target that carries the anchor.
  arg.rotation = fw::CoordinateSystem2D::ToLeftRightQuaternion(attacker.rotation());
  arg.duration = kHitVfxDuration;
  PlayEffectAsset(asset, arg);
}

void RepresentWorld::PlayRegionVfx(const RegionVfx& vfx, const GameLogic::Region& region) {
  if (!vfx.IsValid()) return;
  GameLogic::VfxPlayArg arg;
  // The flag picks between two conversions of the same region rotation: the 2D one, or the one
  // that only tells left from right.
  arg.rotation = vfx.yRotateWithDirection ? fw::CoordinateSystem2D::To2DQuaternion(region.rotation)
                                          : fw::CoordinateSystem2D::ToLeftRightQuaternion(region.rotation);
  // A region lies in the battle's coordinates and has to be converted, unlike the anchors above,
  // which are view objects already.
  arg.position = Transform3DTo2D::WorldPositionToViewPosition(region.position, 0.0f);
  arg.duration = vfx.duration;
  PlayEffectAsset(vfx.asset, arg);
}

// Makes its object directly instead of through the effect player, so it must also arrange the
// release itself, after jump.lifeTime.
void RepresentWorld::ShowWaveJump(const RepresentAsset& asset, const GameLogic::WaveJumpView& jump) {
  GameObject* shown = CreateRepresentObject(asset);
  if (shown == nullptr) return;
  platform::engine::Transform& place = shown->transform();
  place.localRotation = jump.rotation;
  place.localScale = jump.scale;
  auto* mover = shown->GetComponent<MoveProxy>();
  // Without a move time or a MoveProxy on the object, it is put at the end point at once and
  // jump.start is not used.
  if (jump.moveTime != 0.0f && mover != nullptr) {
    mover->MoveFromTo(jump.start, jump.end, jump.moveTime);
  } else {
    place.localPosition = jump.end;
  }
  // The delayed call may run after the object or the world is gone, so it holds references it can
  // test instead of raw pointers. The asset is captured by value because the parameter is a
  // reference that may not outlive this call.
  platform::engine::ObjectRef<GameObject> ref(shown);
  platform::engine::ObjectRef<RepresentWorld> world(this);
  fw::DelayCall::Call(
      jump.lifeTime,
      [ref, world, asset] {
        GameObject* live = ref.Get();
        if (live == nullptr) return;
        // A living world releases the object itself, as it records which asset each made object
        // came from. Once the world is gone, the captured asset takes the place of that record.
        if (RepresentWorld* w = world.Get()) {
          w->DestroyRepresentObject(*live);
        } else {
          RepresentAssetObjects::DestroyObject(asset, live);
        }
      },
      shown);
}

GameObject* RepresentWorld::PlayAgentVfx(EntityClient* entityClient, const AgentVfx* agentVfx) {
  if (agentVfx == nullptr || entityClient == nullptr || entityClient->viewNode.Get() == nullptr) return nullptr;
  if (!agentVfx->IsValid()) return nullptr;
  GameLogic::GameEntity* host = entityClient->hostEntity();
  // A client without a host entity has no bones to ask for, so its view node serves as the anchor.
  GameObject* anchor = host ? AnchorOf(*host, agentVfx->parent) : entityClient->viewNode.Get();
  if (anchor == nullptr) anchor = entityClient->viewNode.Get();
  GameLogic::VfxPlayArg arg;
  arg.duration = agentVfx->duration;
  arg.useUnsacledTime = agentVfx->useUnsacledTime;
  // An attached effect gets the anchor as parent and leaves the position at its default. A
  // detached one copies the anchor's position and rotation as they are now and stays there when
  // the entity moves.
  if (agentVfx->attchParent) {
    arg.parent = anchor;
    arg.rotation = Quaternion::identity();
  } else {
    arg.position = anchor->transform().position();
    arg.rotation = anchor->transform().rotation();
  }
  VfxPlayer* player = VfxPlayer::Instance();
  return player ? player->PlayEffectAsset(agentVfx->asset, arg) : nullptr;
}

}  // namespace view
