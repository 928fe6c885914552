// The scripts' side of the effects: view.VfxManager and view.VfxResourceIconsFly
// with script functions as callbacks, and view.AgentVfx records that
// view.RepresentWorld.PlayAgentVfx plays on an entity's object.
#include <optional>
#include <string>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/GameObjectHandle.h"
#include "platform/lua/LuaEnv.h"
#include "presentation/EntityClient.h"
#include "presentation/PresentationLua.h"
#include "presentation/RepresentWorld.h"
#include "presentation/VfxManager.h"
#include "presentation/VfxPlayer.h"
#include "presentation/VfxResourceIconsFly.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::GameObjectHandle;
using platform::lua::LuaFunction;
using platform::engine::Vector3;

// A null object becomes an empty optional, so no handle is built around a null pointer.
std::optional<GameObjectHandle> HandleOf(GameObject* object) {
  if (object == nullptr) return std::nullopt;
  return GameObjectHandle{object};
}

// The way back from HandleOf: an absent handle becomes null, which is how the bindings below pass
// on a missing parent or object.
GameObject* ObjectOf(const std::optional<GameObjectHandle>& handle) { return handle ? &handle->Get() : nullptr; }

// Runs a script function from native code. An error in the script is logged and goes no further,
// so the effect code that made the call carries on.
template <class... A>
void CallBack(const LuaFunction& callback, const A&... args) {
  if (!callback) return;
  auto result = callback.Call(args...);
  if (!result.ok()) {
    if (auto* log = fw::Log::Error()) log->Put("Vfx callback failed: {0}", result.error().message);
  }
}

// An absent or empty script function gives a null callback, which the manager's own tests then
// skip. Otherwise the wrapper owns the function, keeping it available until a load or timer
// finishes long after the script's call has returned.
VfxManager::ObjectCallback ObjectCallbackOf(std::optional<LuaFunction> callback) {
  if (!callback || !*callback) return nullptr;
  return [callback = std::move(*callback)](GameObject* object) { CallBack(callback, HandleOf(object)); };
}

// The items are turned into a vector of handles, so the script receives handles and not raw
// pointers. Unlike ObjectCallbackOf this wraps an empty function too; CallBack ignores it when the
// items arrive.
VfxResourceIconsFly::ItemsCallback ItemsCallbackOf(LuaFunction callback) {
  return [callback = std::move(callback)](const std::vector<GameObject*>& items, bool isImage) {
    std::vector<GameObjectHandle> handles;
    handles.reserve(items.size());
    for (GameObject* item : items) handles.push_back(GameObjectHandle{item});
    CallBack(callback, handles, isImage);
  };
}

void BindVfxManager(platform::lua::LuaEnv& env) {
  // Instance is a getter and not a value captured at registration, so the binding does not depend
  // on a manager existing at that moment.
  env.Class<VfxManager>("view.VfxManager")
      .StaticProperty("Instance", [] { return VfxManager::Instance(); })
      .Method("ShowVfx",
              [](VfxManager& self, std::optional<GameObjectHandle> parent, const std::string& name, bool autoRemove,
                 std::optional<LuaFunction> onLoaded, std::optional<LuaFunction> onFinished) {
                // For an unknown name the manager reports null to onLoaded, which reaches the
                // script as an absent handle; a script's onLoaded therefore has to allow for one.
                self.ShowVfx(ObjectOf(parent), name, autoRemove, ObjectCallbackOf(std::move(onLoaded)),
                             ObjectCallbackOf(std::move(onFinished)));
              })
      .Method("ShowVfxInParent",
              [](VfxManager& self, std::optional<GameObjectHandle> parent, Vector3 worldPosition,
                 const std::string& name, bool autoRemove, std::optional<LuaFunction> onFinished) {
                // The position is in world space even when a parent is given; the manager converts
                // it. There is no onLoaded here, so the script hears of the effect when its timed
                // removal ends, if at all.
                self.ShowVfxInParent(ObjectOf(parent), worldPosition, name, autoRemove,
                                     ObjectCallbackOf(std::move(onFinished)));
              })
      .Method("RemoveVfx", [](VfxManager& self, std::optional<GameObjectHandle> object) {
        // An absent handle arrives as null, which RemoveVfx ignores.
        self.RemoveVfx(ObjectOf(object));
      });
}

void BindIconsFly(platform::lua::LuaEnv& env) {
  // Assigning m_template an absent handle clears it, as ObjectOf turns that into null.
  env.Class<VfxResourceIconsFly>("view.VfxResourceIconsFly")
      .StaticProperty("Instance", [] { return VfxResourceIconsFly::Instance(); })
      .Property(
          "m_template", [](const VfxResourceIconsFly& self) { return HandleOf(self.m_template.Get()); },
          [](VfxResourceIconsFly& self, std::optional<GameObjectHandle> wrapper) { self.m_template = ObjectOf(wrapper); })
      .Method("GetItemsByTemplatePath",
              [](VfxResourceIconsFly& self, const std::string& address, int count, LuaFunction callback) {
                // The callback is a plain parameter here, not an optional one as in the manager's
                // methods, and it is moved into the wrapper that waits for the items.
                self.GetItemsByTemplatePath(address, count, ItemsCallbackOf(std::move(callback)));
              })
      .Method("GetItems",
              [](VfxResourceIconsFly& self, const std::string& address, int count, LuaFunction callback) {
                self.GetItems(address, count, ItemsCallbackOf(std::move(callback)));
              })
      .Method("Remove", [](VfxResourceIconsFly& self, std::optional<GameObjectHandle> object) {
        self.Remove(ObjectOf(object));
      })
      .Method("GetPoolNode", [](VfxResourceIconsFly& self, const std::string& name) {
        return HandleOf(self.GetPoolNode(name));
      })
      .Function("PoolName", [](const std::string& address) { return VfxResourceIconsFly::PoolName(address); });
}

// The player's counts, for the samples' reports.
void BindVfxPlayer(platform::lua::LuaEnv& env) {
  // The counts are registered with getters alone, so scripts can read them but not set them; each
  // read asks the player anew.
  env.Class<VfxPlayer>("view.VfxPlayer")
      .StaticProperty("Instance", [] { return VfxPlayer::Instance(); })
      .Property("shown", [](const VfxPlayer& self) { return self.stats().shown; })
      .Property("fromPool", [](const VfxPlayer& self) { return self.stats().fromPool; })
      .Property("parked", [](const VfxPlayer& self) { return self.stats().parked; })
      .Property("peak", [](const VfxPlayer& self) { return self.stats().peak; })
      .Property("liveCount", [](const VfxPlayer& self) { return self.liveCount(); })
      .Function("ClearCurrentScene", [] { VfxPlayer::ClearCurrentScene(); });
}

void BindAgentVfx(platform::lua::LuaEnv& env) {
  // The first three properties go through functions because their values sit in the nested asset
  // record; the last three are members of AgentVfx itself and are bound by pointer.
  env.Class<AgentVfx>("view.AgentVfx")
      .Constructor<>()
      .Property(
          "objectAsset", [](const AgentVfx& self) { return self.asset.objectAsset; },
          [](AgentVfx& self, const std::string& value) { self.asset.objectAsset = value; })
      .Property(
          "scale", [](const AgentVfx& self) { return self.asset.scale; },
          [](AgentVfx& self, float value) { self.asset.scale = value; })
      .Property(
          "audio", [](const AgentVfx& self) { return self.asset.audio; },
          [](AgentVfx& self, const std::string& value) { self.asset.audio = value; })
      .Property(
          "parent", [](const AgentVfx& self) { return static_cast<std::int32_t>(self.parent); },
          [](AgentVfx& self, std::int32_t value) {
            // A number outside 0 to BodySide is ignored and the previous bone stays: assigning -1
            // changes nothing. The upper bound relies on BodySide being the last bone, so a bone
            // added after it needs the bound moved along.
            if (value >= 0 && value <= static_cast<std::int32_t>(CharacterBone::BodySide))
              self.parent = static_cast<CharacterBone>(value);
          })
      .Property("attchParent", &AgentVfx::attchParent)
      .Property("duration", &AgentVfx::duration)
      .Property("useUnsacledTime", &AgentVfx::useUnsacledTime);
}

}  // namespace

// The binders are local to this file, so a class bound here reaches the scripts through a call in
// this function.
void RegisterVfxLua(platform::lua::LuaEnv& env) {
  BindVfxManager(env);
  BindIconsFly(env);
  BindVfxPlayer(env);
  BindAgentVfx(env);
}

// Starts from the entity's scene object and looks for the EntityClient on it. With no object or no
// client the call is still made, with a null client, and a null result comes back as an absent
// handle.
std::optional<GameObjectHandle> PlayAgentVfxOn(std::optional<GameObjectHandle> entityObject, const AgentVfx* vfx) {
  GameObject* object = ObjectOf(entityObject);
  EntityClient* client = object ? object->GetComponent<EntityClient>() : nullptr;
  return HandleOf(RepresentWorld::PlayAgentVfx(client, vfx));
}

}  // namespace view
