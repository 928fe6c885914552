/*
 * Exposes the resource classes to Lua scripts. RegisterResourcesLua is the entry and binds the
 * engine types, the loader and the bundle settings in turn. Scripts hold handles to scene objects
 * and textures, and the bindings reach the object behind one through its Get. Calls that report
 * through a callback take a Lua function, which is wrapped into the C++ callback the loader
 * expects; results become handles, names or plain values on the way, and CallBack runs the
 * function and logs its failure.
 */
#include "resources/ResourcesLua.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/text/Log.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/lua/LuaEnv.h"
#include "resources/BundleManager.h"
#include "resources/ResourceLoader.h"

namespace res {

using platform::engine::GameObject;
using platform::engine::Quaternion;
using platform::engine::Vector3;
using platform::lua::LuaFunction;

// An owned texture is returned directly; otherwise the weak reference is locked, and a texture
// already unloaded raises an error. The lock ends on return, so in that case the result is good
// only while something else holds the texture.
platform::engine::Texture2D& Texture2DHandle::Get() const {
  if (owned) return *owned;
  auto held = texture.lock();
  if (!held) throw std::runtime_error("the Texture2D is unloaded");
  return *held;
}

namespace {

// A null object becomes an empty optional, so a script gets an absent value and not a handle that
// leads nowhere.
std::optional<GameObjectHandle> HandleOf(GameObject* object) {
  if (!object) return std::nullopt;
  return GameObjectHandle{object};
}

// A script callback's failure is the script's: logged, never raised into the
// load that completed.
template <class... A>
void CallBack(const LuaFunction& callback, const A&... args) {
  // An empty function is accepted, so a script may start a load without asking for its result.
  if (!callback) return;
  auto result = callback.Call(args...);
  if (!result.ok()) {
    if (auto* log = fw::Log::Error()) log->Put("ResourceLoader callback failed: {0}", result.error().message);
  }
}

// The Lua function is moved into the returned closure, which keeps it for as long as the loader
// holds the callback.
ResourceLoader::ObjectCallback ObjectCallbackOf(LuaFunction callback) {
  return [callback = std::move(callback)](GameObject* copy) { CallBack(callback, HandleOf(copy)); };
}

ResourceLoader::SceneCallback SceneCallbackOf(LuaFunction callback) {
  return [callback = std::move(callback)](std::optional<platform::content::SceneInstance> scene) {
    // Scripts receive the scene's name alone, or an empty optional when no scene came; the
    // SceneInstance stays on the C++ side.
    CallBack(callback, scene ? std::optional<std::string>(scene->name()) : std::nullopt);
  };
}

void BindEngine(platform::lua::LuaEnv& env) {
  // Every accessor goes through self.Get() anew, so nothing about the object is stored at the time
  // the script receives the handle.
  env.Class<GameObjectHandle>("platform.engine.GameObject")
      .Property("name", [](const GameObjectHandle& self) { return self.Get().name(); })
      .Property("activeSelf", [](const GameObjectHandle& self) { return self.Get().activeSelf(); })
      .Property("childCount", [](const GameObjectHandle& self) { return self.Get().childCount(); })
      .Method("SetActive", [](const GameObjectHandle& self, bool value) { self.Get().SetActive(value); })
      .Method("GetInstanceID", [](const GameObjectHandle& self) { return self.Get().GetInstanceID(); });
  env.Class<Texture2DHandle>("platform.engine.Texture2D")
      .Property("width", [](const Texture2DHandle& self) { return self.Get().width(); })
      .Property("height", [](const Texture2DHandle& self) { return self.Get().height(); });
  using platform::engine::Application;
  env.Class<Application>("platform.engine.Application")
      .StaticProperty("dataPath", [] { return Application::dataPath(); })
      .StaticProperty("persistentDataPath", [] { return Application::persistentDataPath(); })
      .StaticProperty("streamingAssetsPath", [] { return Application::streamingAssetsPath(); })
      .StaticProperty("temporaryCachePath", [] { return Application::temporaryCachePath(); });
  using platform::content::AssetReference;
  // A script can build a reference from a string and pass it to the forms of Instantiate that take
  // an AssetReference.
  env.Class<AssetReference>("platform.content.AssetReference")
      .Constructor<std::string>()
      .Property("RuntimeKey", [](const AssetReference& self) { return self.RuntimeKey(); });
}

void BindResourceLoader(platform::lua::LuaEnv& env) {
  using platform::content::AssetReference;
  // The two methods for collected assets need a loader made with the constructor; the other
  // entries are plain functions called without one. Instantiate is registered three times, with
  // five, two and four arguments, and InstantiatePrefab twice, so a changed argument list must
  // stay distinct from the others under its name.
  env.Class<ResourceLoader>("res.ResourceLoader")
      .Constructor<>()
      .Method("BeginCollectedLoadedAsset", &ResourceLoader::BeginCollectedLoadedAsset)
      .Method("UnloadCollectedLoadedAsset", &ResourceLoader::UnloadCollectedLoadedAsset)
      .Function("Instantiate",
                [](const AssetReference& reference, Vector3 position, Quaternion rotation,
                   std::optional<GameObjectHandle> parent, LuaFunction callback) {
                  // An absent parent is passed as null. A given one is resolved now, when the
                  // script makes the call, and the loader receives a plain pointer.
                  ResourceLoader::Instantiate(reference, position, rotation, parent ? &parent->Get() : nullptr,
                                              ObjectCallbackOf(std::move(callback)));
                })
      .Function("Instantiate",
                [](const AssetReference& reference, LuaFunction callback) {
                  ResourceLoader::Instantiate(reference, ObjectCallbackOf(std::move(callback)));
                })
      .Function("Instantiate",
                [](const std::string& address, Vector3 position, Quaternion rotation, LuaFunction callback) {
                  ResourceLoader::Instantiate(address, position, rotation, ObjectCallbackOf(std::move(callback)));
                })
      .Function("InstantiatePrefab",
                [](const GameObjectHandle& prefab, Vector3 position, Quaternion rotation,
                   std::optional<GameObjectHandle> parent) {
                  // The copy is returned directly as a handle, whereas Instantiate delivers its
                  // copy through the callback.
                  return HandleOf(ResourceLoader::InstantiatePrefab(&prefab.Get(), position, rotation,
                                                                    parent ? &parent->Get() : nullptr));
                })
      .Function("InstantiatePrefab",
                [](const GameObjectHandle& prefab) { return HandleOf(ResourceLoader::InstantiatePrefab(&prefab.Get())); })
      .Function("LoadScene",
                [](const std::string& address, LuaFunction callback) {
                  ResourceLoader::LoadScene(address, SceneCallbackOf(std::move(callback)));
                })
      .Function("LoadSceneAdditive",
                [](const std::string& address, LuaFunction callback) {
                  ResourceLoader::LoadSceneAdditive(address, SceneCallbackOf(std::move(callback)));
                })
      .Function("IsResourcesExist",
                [](const std::string& address, LuaFunction callback) {
                  ResourceLoader::IsResourcesExist(address,
                                                   [callback = std::move(callback)](bool found) { CallBack(callback, found); });
                })
      .Function("IsAssetExist", [](const std::string& assetId) { return ResourceLoader::IsAssetExist(assetId); })
      .Function("PreloadTextAssets",
                [](const std::vector<std::string>& addresses) { ResourceLoader::PreloadTextAssets(addresses); })
      .Function("LoadTextAsset", [](const std::string& address) { return ResourceLoader::LoadTextAsset(address); })
      .Function("LoadByteAsset", [](const std::string& address) { return ResourceLoader::LoadByteAsset(address); })
      .Function("TextAssetExist", [](const std::string& address) { return ResourceLoader::TextAssetExist(address); })
      .Function("ClearAll", [] { ResourceLoader::ClearAll(); });
}

void BindBundleManager(platform::lua::LuaEnv& env) {
  // Each pair of lambdas reads and writes the static field itself, so a script's change is what
  // C++ code sees at its next read.
  env.Class<BundleManager>("res.BundleManager")
      .StaticProperty(
          "k_MaxBundleLoadPerframe", [] { return BundleManager::k_MaxBundleLoadPerframe; },
          [](std::int32_t value) { BundleManager::k_MaxBundleLoadPerframe = value; })
      .StaticProperty(
          "k_AssetBundleDelay", [] { return BundleManager::k_AssetBundleDelay; },
          [](std::int32_t value) { BundleManager::k_AssetBundleDelay = value; });
}

}  // namespace

void RegisterResourcesLua(platform::lua::LuaEnv& env) {
  RegisterFileDownloadManagerLua(env);
  BindEngine(env);
  BindResourceLoader(env);
  BindBundleManager(env);
}

}  // namespace res
