/*
 * Describes the view's classes to a LuaEnv as properties, methods and static functions that
 * scripts can use. Scripts hold engine objects as GameObjectHandle values, so the lambdas turn
 * handles into raw pointers on the way in and pointers into optional handles on the way out, with
 * an empty optional standing for null. Beyond such conversions they keep no state and forward to
 * the C++ members. RegisterPresentationLua runs the binders defined here and the registration
 * functions of the other presentation parts against the same environment.
 */
#include "presentation/PresentationLua.h"

#include <optional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/engine/SceneDump.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/CharactorRepresentLua.h"
#include "presentation/HudLua.h"
#include "presentation/AudioLua.h"
#include "presentation/RepresentWorld.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/ViewMotions.h"
#include "presentation/debug/DebugRegistration.h"
#include "resources/ResourcesLua.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::GameObjectHandle;

// Keeps null out of GameObjectHandle. The getters below depend on this to report an anchor or
// target that is unset or gone as an empty value.
std::optional<GameObjectHandle> HandleOf(GameObject* object) {
  if (object == nullptr) return std::nullopt;
  return GameObjectHandle{object};
}

// The reverse of HandleOf. Get yields a reference, so null comes only from an empty optional,
// which is how a script clears an anchor or a target.
GameObject* ObjectOf(const std::optional<GameObjectHandle>& handle) { return handle ? &handle->Get() : nullptr; }

// The getter of offset returns a copy, so a script that changes one component of the vector it
// read must assign the whole vector back. The same holds for the vector properties of the
// followers further down.
void BindTransform3DTo2D(platform::lua::LuaEnv& env) {
  env.Class<Transform3DTo2D>("view.Transform3DTo2D")
      .Property(
          "obj3D", [](const Transform3DTo2D& self) { return HandleOf(self.obj3D.Get()); },
          [](Transform3DTo2D& self, std::optional<GameObjectHandle> anchor) { self.obj3D = ObjectOf(anchor); })
      .Property(
          "offset", [](const Transform3DTo2D& self) { return self.offset; },
          [](Transform3DTo2D& self, Vector3 offset) { self.offset = offset; })
      .Function("AttachTo",
                [](const GameObjectHandle& obj2D, const GameObjectHandle& obj3D, Vector3 offset) {
                  // Both handles are required here, unlike the optional ones elsewhere: the
                  // binding has no null form for either object.
                  return Transform3DTo2D::AttachTo(&obj2D.Get(), &obj3D.Get(), offset);
                })
      // By argument count: the plane form takes a view point, the 3D forms a
      // logic point with its depth addition, and the ratio between them.
      .Function("ViewPositionToLogicPosition",
                [](Vector2 view) { return Transform3DTo2D::ViewPositionToLogicPosition(view); })
      .Function("ViewPositionToLogicPosition",
                [](Vector2 view, float ratio) { return Transform3DTo2D::ViewPositionToLogicPosition(view, ratio); })
      .Function("WorldPositionToViewPosition",
                [](Vector3 logic, float depth) { return Transform3DTo2D::WorldPositionToViewPosition(logic, depth); })
      .Function("WorldPositionToViewPosition", [](Vector3 logic, float ratio, float depth) {
        // The ratio goes before the depth, so adding it moves the depth to third place: (p, 0.5)
        // means depth 0.5, while (p, 0.7, 0.5) means ratio 0.7 and depth 0.5.
        return Transform3DTo2D::WorldPositionToViewPosition(logic, ratio, depth);
      });
}

void BindRepresentWorld(platform::lua::LuaEnv& env) {
  // Assigning Instance goes through SetInstance, so it changes the current world for the C++ side
  // too. isHideGlobalEffectVfx has a getter only, because the flag must change together with the
  // effects' active state, as EnableGlobalEffectVfx and DisableGlobalEffectVfx do.
  env.Class<RepresentWorld>("view.RepresentWorld")
      .StaticProperty(
          "Instance", [] { return RepresentWorld::Instance(); },
          [](RepresentWorld* world) { RepresentWorld::SetInstance(world); })
      .Property(
          "disableAudio", [](const RepresentWorld& self) { return self.disableAudio; },
          [](RepresentWorld& self, bool value) { self.disableAudio = value; })
      .Property(
          "disableDamageNumber", [](const RepresentWorld& self) { return self.disableDamageNumber; },
          [](RepresentWorld& self, bool value) { self.disableDamageNumber = value; })
      .Property("isHideGlobalEffectVfx", [](const RepresentWorld& self) { return self.isHideGlobalEffectVfx(); })
      .Method("PauseWorld", [](RepresentWorld& self, bool isPause) { self.PauseWorld(isPause); })
      .Method("PostAudioEvent",
              [](RepresentWorld& self, const std::string& eventName, std::optional<GameObjectHandle> host) {
                // The host is optional; without one the event is posted with a null target.
                self.PostAudioEvent(eventName, ObjectOf(host));
              })
      .Method("EnableGlobalEffectVfx", [](RepresentWorld& self) { self.EnableGlobalEffectVfx(); })
      .Method("DisableGlobalEffectVfx", [](RepresentWorld& self) { self.DisableGlobalEffectVfx(); })
      .Function("CreateBackground",
                [](std::optional<res::Texture2DHandle> texture) {
                  std::shared_ptr<platform::engine::Texture2D> held;
                  // A handle that owns its texture gives that; otherwise its weak reference is
                  // locked, which yields null once the texture is gone. Either way the shared
                  // pointer keeps the texture alive during the call.
                  if (texture) held = texture->owned ? texture->owned : texture->texture.lock();
                  // With no texture, CreateBackground makes nothing and the script receives an
                  // empty value.
                  return HandleOf(RepresentWorld::CreateBackground(std::move(held)));
                })
      .Function("InstantiatePrefab",
                [](const GameObjectHandle& prefab) { return HandleOf(RepresentWorld::InstantiatePrefab(&prefab.Get())); })
      .Function("DestroyObject",
                [](std::optional<GameObjectHandle> object) { RepresentWorld::DestroyObject(ObjectOf(object)); })
      .Function("PlayAgentVfx", [](std::optional<GameObjectHandle> entity, const AgentVfx* vfx) {
        // Goes through a free function rather than a RepresentWorld member, because the script
        // names the entity by its object.
        return PlayAgentVfxOn(std::move(entity), vfx);
      });
}

void BindFollowers(platform::lua::LuaEnv& env) {
  env.Class<FollowFriend>("view.FollowFriend")
      .Property(
          "offset", [](const FollowFriend& self) { return self.offset; },
          [](FollowFriend& self, Vector3 value) { self.offset = value; })
      .Property(
          "moveSpeed", [](const FollowFriend& self) { return self.moveSpeed; },
          [](FollowFriend& self, float value) { self.moveSpeed = value; })
      .Property(
          "isLockX", [](const FollowFriend& self) { return self.isLockX; },
          [](FollowFriend& self, bool value) { self.isLockX = value; })
      .Property(
          "isLockY", [](const FollowFriend& self) { return self.isLockY; },
          [](FollowFriend& self, bool value) { self.isLockY = value; })
      .Property(
          "isLockZ", [](const FollowFriend& self) { return self.isLockZ; },
          [](FollowFriend& self, bool value) { self.isLockZ = value; })
      .Property(
          "faceAxisDims", [](const FollowFriend& self) { return self.faceAxisDims; },
          [](FollowFriend& self, std::int32_t value) { self.faceAxisDims = value; })
      .Method("AddTarget", [](FollowFriend& self, std::optional<GameObjectHandle> target) {
        // Each call hands over one target, and an empty handle arrives in AddTarget as null.
        self.AddTarget(ObjectOf(target));
      });
  // Target is read through an object reference, so a target destroyed since it was set reads as
  // empty instead of as a stale handle.
  env.Class<FollowObjectPosition>("view.FollowObjectPosition")
      .Property(
          "Target", [](const FollowObjectPosition& self) { return HandleOf(self.Target.Get()); },
          [](FollowObjectPosition& self, std::optional<GameObjectHandle> target) { self.Target = ObjectOf(target); })
      .Property(
          "Offset", [](const FollowObjectPosition& self) { return self.Offset; },
          [](FollowObjectPosition& self, Vector3 value) { self.Offset = value; })
      .Property(
          "FlipByRotationY", [](const FollowObjectPosition& self) { return self.FlipByRotationY; },
          [](FollowObjectPosition& self, bool value) { self.FlipByRotationY = value; })
      .Property(
          "ToUILocalPosition", [](const FollowObjectPosition& self) { return self.ToUILocalPosition; },
          [](FollowObjectPosition& self, bool value) { self.ToUILocalPosition = value; });
}

}  // namespace

void RegisterPresentationLua(platform::lua::LuaEnv& env) {
  // A new script class of the view needs its binder called from this list, or scripts will not
  // find it.
  RegisterVfxLua(env);
  RegisterSceneMapRoadLua(env);
  BindTransform3DTo2D(env);
  BindRepresentWorld(env);
  BindFollowers(env);
  RegisterCharactorRepresentLua(env);
  RegisterHudLua(env);
  RegisterDebugLua(env);
  RegisterAudioLua(env);
  // Bound inline because it is a single static function; the result of Write goes back to the
  // script.
  env.Class<platform::engine::SceneDump>("platform.engine.SceneDump")
      .Function("Write", [](const std::string& path) { return platform::engine::SceneDump::Write(path); });
}

}  // namespace view
