/*
 * Publishes the UI services to Lua: two loader managers and the language service become classes
 * whose functions forward to C++ calls. A load goes from script to manager with the script's
 * callback wrapped by ObjectCallback or AssetCallback; on completion the wrapper turns the result
 * into a handle and CallBack runs the script function. The installable load functions also cross
 * the other way: the FromScript helpers turn a Lua function into a C++ one, and the ToScript
 * helpers wrap an installed C++ function for Lua to call. RegisterUiLua is the entry point and
 * runs the binders on one environment.
 */
#include "ui/UILua.h"
#include "ui/ListsRegistration.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/text/Log.h"
#include "platform/lua/LuaEnv.h"
#include "resources/ResourcesLua.h"
#include "ui/LanguageService.h"
#include "ui/UIHelper.h"
#include "ui/UIResLoaderManager.h"

namespace ui {

using platform::engine::GameObject;
using platform::lua::LuaFunction;

namespace {

// A script callback's failure is the script's: logged, never raised into the
// load that completed.
template <class... A>
void CallBack(const LuaFunction& callback, const A&... args) {
  // An empty callback ends here quietly, so the wrappers below can be built without testing theirs
  // first.
  if (!callback) return;
  auto result = callback.Call(args...);
  if (!result.ok()) {
    // With no error log to write to, the failure is dropped.
    if (auto* log = fw::Log::Error()) log->Put("UIResLoaderManager callback failed: {0}", result.error().message);
  }
}

// Gives an empty optional instead of a handle around null, so a script sees a failed load by the
// missing argument and need not question a handle.
std::optional<res::GameObjectHandle> HandleOf(GameObject* object) {
  if (!object) return std::nullopt;
  return res::GameObjectHandle{object};
}

// The raw pointer is turned into a handle only when the load completes. The returned function is
// non-empty even when the script's callback is empty, so a loader can call it either way.
ObjectLoaded ObjectCallback(LuaFunction callback) {
  return [callback = std::move(callback)](std::uint32_t id, GameObject* made) { CallBack(callback, id, HandleOf(made)); };
}

// The closure keeps `kind` as a bare pointer and reads it when the load completes, so it must
// outlive the request. The callers pass string literals, which do.
template <class T>
UIResLoaded<std::shared_ptr<T>> AssetCallback(LuaFunction callback, const char* kind) {
  return [callback = std::move(callback), kind](std::uint32_t id, std::shared_ptr<T> asset) {
    std::optional<AssetHandle> handle;
    // The test has to come before the move, which leaves `asset` empty. The handle then shares
    // ownership, so a script that keeps the handle keeps the asset alive.
    if (asset) handle = AssetHandle{std::move(asset), kind};
    CallBack(callback, id, handle);
  };
}

// A loader's callback as a script's load function gets it: called with
// (id, asset) once the asset is there, or with the id alone for none.
struct ObjectLoadedCall {
  ObjectLoaded done;
};
struct AssetLoadedCall {
  // Takes the base Object so that one bound class serves the different asset types;
  // AssetsFromScript casts back to the type that was asked for.
  std::function<void(std::uint32_t, std::shared_ptr<platform::engine::Object>)> done;
};
// An installed load function as the scripts read it: callable with
// (path, callback), answering the request id.
struct ObjectLoadCall {
  UIResLoadFunction<GameObject*> load;
};
struct AssetLoadCall {
  // The asset type is hidden in the closure made by AssetsToScript, so this struct needs no
  // template and one bound class is enough.
  std::function<std::uint32_t(const std::string&, LuaFunction)> load;
};
struct ExistCall {
  std::function<bool(const std::string&)> exist;
};

// A script's answer that is not a request id counts as none.
std::uint32_t IdOf(platform::lua::LuaResult<std::optional<std::uint32_t>> result) {
  if (!result.ok()) {
    if (auto* log = fw::Log::Error()) log->Put("UIResLoaderManager load function failed: {0}", result.error().message);
    return 0;
  }
  // A script answering 7 gives 7 and one answering nil gives 0. That is the same 0 as for a failed
  // call, but only the failed call is logged.
  return result.value().value_or(0);
}

UIResLoadFunction<GameObject*> ObjectsFromScript(LuaFunction script) {
  // An empty script function becomes nullptr, which uninstalls the loader instead of installing
  // one that fails on each request.
  if (!script) return nullptr;
  return [script](const std::string& path, ObjectLoaded resLoaded) {
    // The completion callback is moved into the object the script receives, so the script can call
    // it before returning the id or keep it for later.
    return IdOf(script.Call<std::optional<std::uint32_t>>(path, ObjectLoadedCall{std::move(resLoaded)}));
  };
}

// A script that hands over an asset of another kind delivers none.
template <class T>
UIResLoadFunction<std::shared_ptr<T>> AssetsFromScript(LuaFunction script) {
  if (!script) return nullptr;
  return [script](const std::string& path, UIResLoaded<std::shared_ptr<T>> resLoaded) {
    AssetLoadedCall call{[resLoaded = std::move(resLoaded)](std::uint32_t id, std::shared_ptr<platform::engine::Object> asset) {
      // dynamic_pointer_cast gives null when the object is not a T, so the caller then sees the id
      // with null, exactly as for a missing asset.
      if (resLoaded) resLoaded(id, std::dynamic_pointer_cast<T>(std::move(asset)));
    }};
    return IdOf(script.Call<std::optional<std::uint32_t>>(path, call));
  };
}

// A loader that a script installed reads back as this wrapper, not as the original Lua function;
// calling it passes through C++ and ends in that script function again.
std::optional<ObjectLoadCall> ObjectsToScript(const UIResLoadFunction<GameObject*>& installed) {
  if (!installed) return std::nullopt;
  return ObjectLoadCall{installed};
}

template <class T>
std::optional<AssetLoadCall> AssetsToScript(const UIResLoadFunction<std::shared_ptr<T>>& installed, const char* kind) {
  if (!installed) return std::nullopt;
  return AssetLoadCall{[installed, kind](const std::string& path, LuaFunction callback) {
    // The script's callback is wrapped on each call, so the asset reaches it as an AssetHandle
    // labelled with `kind`, in the same form as from the manager's own load functions.
    return installed(path, AssetCallback<T>(std::move(callback), kind));
  }};
}

// Registers the callables that cross between the two sides. The two completion types have two
// __call forms, one with the id alone and one with a handle; both end in the same `done`, with
// null standing for no asset.
void BindInstallableCalls(platform::lua::LuaEnv& env) {
  env.Class<ObjectLoadedCall>("ui.ObjectLoaded")
      .Metamethod("__call", [](const ObjectLoadedCall& self, std::uint32_t id) {
        if (self.done) self.done(id, nullptr);
      })
      .Metamethod("__call", [](const ObjectLoadedCall& self, std::uint32_t id, const res::GameObjectHandle* made) {
        // A null handle counts as no object. Otherwise the handle's reference is resolved now, at
        // the moment the script reports the load, not when the handle was made.
        if (self.done) self.done(id, made ? made->ref.Get() : nullptr);
      });
  env.Class<AssetLoadedCall>("ui.AssetLoaded")
      .Metamethod("__call", [](const AssetLoadedCall& self, std::uint32_t id) {
        if (self.done) self.done(id, nullptr);
      })
      .Metamethod("__call", [](const AssetLoadedCall& self, std::uint32_t id, const AssetHandle* asset) {
        // The pointer is copied out of the handle, so the script's handle stays valid and shares
        // the asset with whoever asked for the load.
        if (self.done) self.done(id, asset ? asset->asset : nullptr);
      });
  env.Class<ObjectLoadCall>("ui.ObjectLoadFunction")
      .Metamethod("__call", [](const ObjectLoadCall& self, const std::string& path, LuaFunction callback) {
        // `load` is called untested because ObjectsToScript makes this object only from a
        // non-empty function; a new place that builds one must keep to that.
        return self.load(path, ObjectCallback(std::move(callback)));
      });
  env.Class<AssetLoadCall>("ui.AssetLoadFunction")
      .Metamethod("__call", [](const AssetLoadCall& self, const std::string& path, LuaFunction callback) {
        return self.load(path, std::move(callback));
      });
  env.Class<ExistCall>("ui.AssetExistFunction").Metamethod("__call", [](const ExistCall& self, const std::string& id) {
    return self.exist(id);
  });
}

void BindAsset(platform::lua::LuaEnv& env) {
  // The properties have getters only. They dereference `asset` untested, so an AssetHandle given
  // to a script must hold a non-null pointer, which AssetCallback and the CurrentFont property
  // ensure by testing first.
  env.Class<AssetHandle>("ui.Asset")
      .Property("name", [](const AssetHandle& self) { return self.asset->name(); })
      .Property("kind", [](const AssetHandle& self) { return self.kind; })
      .Property("size", [](const AssetHandle& self) { return static_cast<std::int64_t>(AssetSize(*self.asset)); });
}

void BindFrameworkManager(platform::lua::LuaEnv& env) {
  // Asks for the instance on each use instead of storing it, so registering the bindings does not
  // touch the manager; the first script call does.
  auto m = [] { return UIResLoaderManager::Instance(); };
  // These functions take the path as first argument, not a self object. A load returns the
  // manager's answer at once, and the asset comes later through the callback, whose first argument
  // is the id.
  env.Class<UIResLoaderManager>("ui.UIResLoaderManager")
      .Function("LoadViewAsync",
                [m](const std::string& path, LuaFunction cb) { return m()->LoadViewAsync(path, ObjectCallback(std::move(cb))); })
      .Function("LoadObjectAsync",
                [m](const std::string& path, LuaFunction cb) { return m()->LoadObjectAsync(path, ObjectCallback(std::move(cb))); })
      .Function("LoadSpriteAsync",
                [m](const std::string& path, LuaFunction cb) {
                  // The template argument and the text have to name the same type. The text is
                  // only what the script reads as `kind`, and nothing checks that the two agree.
                  return m()->LoadSpriteAsync(path, AssetCallback<Sprite>(std::move(cb), "Sprite"));
                })
      .Function("LoadFontAsync",
                [m](const std::string& path, LuaFunction cb) {
                  return m()->LoadFontAsync(path, AssetCallback<Font>(std::move(cb), "Font"));
                })
      .Function("LoadMaterialAsync",
                [m](const std::string& path, LuaFunction cb) {
                  return m()->LoadMaterialAsync(path, AssetCallback<Material>(std::move(cb), "Material"));
                })
      .Function("LoadDataAssetAsync",
                [m](const std::string& path, LuaFunction cb) {
                  return m()->LoadDataAssetAsync(path, AssetCallback<DataAsset>(std::move(cb), "DataAsset"));
                })
      .Function("LoadAudioAsync",
                [m](const std::string& path, LuaFunction cb) {
                  return m()->LoadAudioAsync(path, AssetCallback<AudioClip>(std::move(cb), "AudioClip"));
                })
      .Function("LoadAnimatorAsync",
                [m](const std::string& path, LuaFunction cb) {
                  return m()->LoadAnimatorAsync(path, AssetCallback<AnimatorController>(std::move(cb), "AnimatorController"));
                })
      .Function("UnLoadViewAsync", [m](std::uint32_t resId) { m()->UnLoadViewAsync(resId); })
      .Function("UnLoadSpriteAsync", [m](std::uint32_t resId) { m()->UnLoadSpriteAsync(resId); })
      .Function("IsAssetExist", [m](const std::string& assetId) { return m()->IsAssetExist(assetId); })
      .Function("Clear", [m] { m()->Clear(); })
      // The installable functions: a script installs a function (path,
      // callback) answering a request id, or nil; reading one gives a
      // callable of the same form, or nil.
      .StaticProperty(
          "viewLoadDelegate", [m] { return ObjectsToScript(m()->viewLoadDelegate); },
          [m](LuaFunction f) { m()->viewLoadDelegate = ObjectsFromScript(std::move(f)); })
      .StaticProperty(
          "objLoadDelegate", [m] { return ObjectsToScript(m()->objLoadDelegate); },
          [m](LuaFunction f) { m()->objLoadDelegate = ObjectsFromScript(std::move(f)); })
      .StaticProperty(
          "spLoadDelegate", [m] { return AssetsToScript<Sprite>(m()->spLoadDelegate, "Sprite"); },
          [m](LuaFunction f) { m()->spLoadDelegate = AssetsFromScript<Sprite>(std::move(f)); })
      .StaticProperty(
          "fontLoadDelegate", [m] { return AssetsToScript<Font>(m()->fontLoadDelegate, "Font"); },
          [m](LuaFunction f) { m()->fontLoadDelegate = AssetsFromScript<Font>(std::move(f)); })
      .StaticProperty(
          "materialLoadDelegate", [m] { return AssetsToScript<Material>(m()->materialLoadDelegate, "Material"); },
          [m](LuaFunction f) { m()->materialLoadDelegate = AssetsFromScript<Material>(std::move(f)); })
      .StaticProperty(
          "scriptableLoadDelegate", [m] { return AssetsToScript<DataAsset>(m()->scriptableLoadDelegate, "DataAsset"); },
          [m](LuaFunction f) { m()->scriptableLoadDelegate = AssetsFromScript<DataAsset>(std::move(f)); })
      .StaticProperty(
          "audioClipLoadDelegate", [m] { return AssetsToScript<AudioClip>(m()->audioClipLoadDelegate, "AudioClip"); },
          [m](LuaFunction f) { m()->audioClipLoadDelegate = AssetsFromScript<AudioClip>(std::move(f)); })
      .StaticProperty(
          "animatorLoadDelegate",
          [m] { return AssetsToScript<AnimatorController>(m()->animatorLoadDelegate, "AnimatorController"); },
          [m](LuaFunction f) { m()->animatorLoadDelegate = AssetsFromScript<AnimatorController>(std::move(f)); })
      .StaticProperty(
          "isAssetExistDelegate",
          [m]() -> std::optional<ExistCall> {
            // ExistCall calls its function untested, and calling an empty std::function throws, so
            // an unset delegate has to read as nil.
            if (!m()->isAssetExistDelegate) return std::nullopt;
            return ExistCall{m()->isAssetExistDelegate};
          },
          [m](LuaFunction f) {
            // Without this branch a nil would install a closure around an empty function, and the
            // delegate would look set when read back.
            if (!f) {
              m()->isAssetExistDelegate = nullptr;
              return;
            }
            m()->isAssetExistDelegate = [f](const std::string& assetId) {
              auto answer = f.Call<std::optional<bool>>(assetId);
              if (!answer.ok()) {
                if (auto* log = fw::Log::Error()) log->Put("UIResLoaderManager existence test failed: {0}", answer.error().message);
                // An error here and a nil answer below both mean that the asset does not exist;
                // only the error leaves a log line.
                return false;
              }
              return answer.value().value_or(false);
            };
          });
}

void BindGameManager(platform::lua::LuaEnv& env) {
  using Game = GameLogic::UIResLoaderManager;
  // Forwards to static functions, so no instance is looked up. Unlike the table above it binds no
  // installable functions and no unload calls, but it adds Init, LoadTexture2DAsync and
  // GetLuaScriptPath.
  env.Class<Game>("GameLogic.UIResLoaderManager")
      .Function("Init", [] { Game::Init(); })
      .Function("LoadViewAsync",
                [](const std::string& path, LuaFunction cb) { return Game::LoadViewAsync(path, ObjectCallback(std::move(cb))); })
      .Function("LoadObjectAsync",
                [](const std::string& path, LuaFunction cb) { return Game::LoadObjectAsync(path, ObjectCallback(std::move(cb))); })
      .Function("LoadSpriteAsync",
                [](const std::string& path, LuaFunction cb) {
                  return Game::LoadSpriteAsync(path, AssetCallback<Sprite>(std::move(cb), "Sprite"));
                })
      .Function("LoadFontAsync",
                [](const std::string& path, LuaFunction cb) {
                  return Game::LoadFontAsync(path, AssetCallback<Font>(std::move(cb), "Font"));
                })
      .Function("LoadMaterialAsync",
                [](const std::string& path, LuaFunction cb) {
                  return Game::LoadMaterialAsync(path, AssetCallback<Material>(std::move(cb), "Material"));
                })
      .Function("LoadDataAssetAsync",
                [](const std::string& path, LuaFunction cb) {
                  return Game::LoadDataAssetAsync(path, AssetCallback<DataAsset>(std::move(cb), "DataAsset"));
                })
      .Function("LoadAudioAsync",
                [](const std::string& path, LuaFunction cb) {
                  return Game::LoadAudioAsync(path, AssetCallback<AudioClip>(std::move(cb), "AudioClip"));
                })
      .Function("LoadAnimatorAsync",
                [](const std::string& path, LuaFunction cb) {
                  return Game::LoadAnimatorAsync(path, AssetCallback<AnimatorController>(std::move(cb), "AnimatorController"));
                })
      .Function("LoadTexture2DAsync",
                [](const std::string& path, LuaFunction cb) {
                  // Written out by hand because a texture goes to the script as a
                  // res::Texture2DHandle, not as the AssetHandle that AssetCallback makes, so the
                  // `ui.Asset` properties do not apply to it.
                  return Game::LoadTexture2DAsync(
                      path, [cb = std::move(cb)](std::uint32_t id, std::shared_ptr<platform::engine::Texture2D> texture) {
                        std::optional<res::Texture2DHandle> handle;
                        if (texture) handle = res::Texture2DHandle{{}, std::move(texture)};
                        CallBack(cb, id, handle);
                      });
                })
      .Function("IsAssetExist", [](const std::string& assetId) { return Game::IsAssetExist(assetId); })
      .Function("GetLuaScriptPath", [](const std::string& file) { return Game::GetLuaScriptPath(file); });
}

void BindLanguageService(platform::lua::LuaEnv& env) {
  // Some calls go to static functions of the service and others to its instance; a script sees no
  // difference, since none of them takes a self object.
  env.Class<LanguageService>("ui.LanguageService")
      .Function("GetStringByKey", [](const std::string& key) { return LanguageService::GetStringByKey(key); })
      .Function("GetStringByKey",
                [](const std::string& key, std::optional<std::string> fallback) {
                  // A nil fallback is passed on as an empty optional, leaving it to the service
                  // what a key without text then gives.
                  return LanguageService::GetStringByKey(key, std::move(fallback));
                })
      .Function("IsExistStringByKey", [](const std::string& key) { return LanguageService::IsExistStringByKey(key); })
      .Function("GetVlaue",
                [](const std::string& key) -> std::optional<std::string> {
                  const std::string* text = LanguageService::Instance().GetVlaue(key);
                  // Copies the text, so the script's value does not depend on the service's
                  // storage. A null pointer becomes nil, which keeps a key without an entry apart
                  // from one whose text is empty.
                  return text ? std::optional<std::string>(*text) : std::nullopt;
                })
      .StaticProperty(
          "CurrentLanguage", [] { return LanguageService::Instance().CurrentLanguage(); },
          [](std::optional<std::string> id) { LanguageService::Instance().SetCurrentLanguage(std::move(id)); })
      .StaticProperty("CurrentFont",
                      []() -> std::optional<AssetHandle> {
                        const auto& font = LanguageService::Instance().CurrentFont();
                        if (!font) return std::nullopt;
                        // The handle shares ownership of the font, so a script still holding it is
                        // unaffected when the service later moves to another font.
                        return AssetHandle{font, "Font"};
                      })
      .Function("Clear", [] { LanguageService::Instance().Clear(); })
      .Function("WaitFontLoaded",
                [](LuaFunction cb) {
                  // The script function is called without arguments, so it has to read CurrentFont
                  // itself; its failure is logged by CallBack like that of a load.
                  LanguageService::Instance().WaitFontLoaded([cb = std::move(cb)] { CallBack(cb); });
                })
      // The scripts raise the change event after they switch languages.
      .Function("OnLanguageChangeDelegate",
                [](const std::string& id) { LanguageService::OnLanguageChangeDelegate.Invoke(id); });
}

}  // namespace

// Tests the dynamic type, content assets first and fonts second. Any other object gives 0, as does
// an asset with no bytes, so a 0 does not prove that an asset is empty.
std::size_t AssetSize(const platform::engine::Object& asset) {
  if (const auto* content = dynamic_cast<const ContentAsset*>(&asset)) return content->bytes().size();
  if (const auto* font = dynamic_cast<const Font*>(&asset)) return font->data.size();
  return 0;
}

void RegisterUiLua(platform::lua::LuaEnv& env) {
  // Registers the AssetHandle type that the callbacks and properties bound after it hand to
  // scripts.
  BindAsset(env);
  BindInstallableCalls(env);
  BindFrameworkManager(env);
  BindGameManager(env);
  BindLanguageService(env);
  RegisterBinderLua(env);
  RegisterHelperLua(env);
  RegisterRichTextLua(env);
  RegisterClientWidgetLua(env);
  RegisterStartupLua(env);
  RegisterListLua(env);
}

}  // namespace ui
