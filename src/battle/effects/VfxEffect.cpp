/*
 * Activation resolves a point and a facing, converts both from the battle plane to view space and
 * keeps a reference to the played object; disabling uses that reference to give it back.
 */
#include "battle/effects/VfxEffect.h"

#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "framework/math/ViewProjection.h"

namespace GameLogic {

void VfxEffect::EffectIns::OnActive() {
  const VfxEffect& item = config();
  if (!item.vfx.IsValid()) return;
  platform::engine::Vector2 at;
  fw::rotation2 facing;
  // Runs before the view is looked up, so a headless battle evaluates the selectors too. Direction
  // is skipped when position fails.
  if (!item.position.GetPosition(context(), at) || !item.direction.GetRotation(context(), facing)) return;
  GameWorld* world = hostWorld();
  RepresentWorld* view = world && !world->noRepresent() ? world->view() : nullptr;
  if (view == nullptr) return;
  VfxPlayArg arg;
  arg.position = fw::ViewProjection::PlaneToView(at, fw::ViewProjection::sceneYZratio(), 0.0f);
  arg.rotation = fw::CoordinateSystem2D::To3DQuaternion(facing);
  // Duration 0: it stays until the effect ends.
  vfx = view->PlayEffectAsset(item.vfx, arg);
}

// After an activation that returned early the reference is empty, so nothing is removed.
void VfxEffect::EffectIns::OnDisable() {
  platform::engine::GameObject* shown = vfx.Get();
  vfx = nullptr;
  GameWorld* world = hostWorld();
  RepresentWorld* view = world ? world->view() : nullptr;
  if (shown != nullptr && view != nullptr) view->RemoveVfx(config().vfx, *shown);
}

}  // namespace GameLogic
