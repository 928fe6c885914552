#include "ui/UILua.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "framework/text/Log.h"
#include "platform/lua/LuaEnv.h"
#include "resources/ResourcesLua.h"
#include "ui/LanguageService.h"
#include "ui/UIResLoaderManager.h"

namespace ui {

using platform::engine::GameObject;
using platform::lua::LuaFunction;

namespace {

// A script callback's failure is the script's: logged, never raised into the
// load that completed.
template <class... A>
void CallBack(const LuaFunction& callback, const A&... args) {
  if (!callback) return;
  auto result = callback.Call(args...);
  if (!result.ok()) {
    if (auto* log = fw::Log::Error()) log->Put("UIResLoaderManager callback failed: {0}", result.error().message);
  }
}

std::optional<res::GameObjectHandle> HandleOf(GameObject* object) {
  if (!object) return std::nullopt;
  return res::GameObjectHandle{object};
}

ObjectLoaded ObjectCallback(LuaFunction callback) {
  return [callback = std::move(callback)](std::uint32_t id, GameObject* made) { CallBack(callback, id, HandleOf(made)); };
}

template <class T>
UIResLoaded<std::shared_ptr<T>> AssetCallback(LuaFunction callback, const char* kind) {
  return [callback = std::move(callback), kind](std::uint32_t id, std::shared_ptr<T> asset) {
    std::optional<AssetHandle> handle;
    if (asset) handle = AssetHandle{std::move(asset), kind};
    CallBack(callback, id, handle);
  };
}

void BindAsset(platform::lua::LuaEnv& env) {
  env.Class<AssetHandle>("ui.Asset")
      .Property("name", [](const AssetHandle& self) { return self.asset->name(); })
      .Property("kind", [](const AssetHandle& self) { return self.kind; })
      .Property("size", [](const AssetHandle& self) { return static_cast<std::int64_t>(self.asset->bytes().size()); });
}

void BindFrameworkManager(platform::lua::LuaEnv& env) {
  auto m = [] { return UIResLoaderManager::Instance(); };
  env.Class<UIResLoaderManager>("ui.UIResLoaderManager")
      .Function("LoadViewAsync",
                [m](const std::string& path, LuaFunction cb) { return m()->LoadViewAsync(path, ObjectCallback(std::move(cb))); })
      .Function("LoadObjectAsync",
                [m](const std::string& path, LuaFunction cb) { return m()->LoadObjectAsync(path, ObjectCallback(std::move(cb))); })
      .Function("LoadSpriteAsync",
                [m](const std::string& path, LuaFunction cb) {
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
      .Function("Clear", [m] { m()->Clear(); });
}

void BindGameManager(platform::lua::LuaEnv& env) {
  using Game = GameLogic::UIResLoaderManager;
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
  env.Class<LanguageService>("ui.LanguageService")
      .Function("GetStringByKey", [](const std::string& key) { return LanguageService::GetStringByKey(key); })
      .Function("GetStringByKey",
                [](const std::string& key, std::optional<std::string> fallback) {
                  return LanguageService::GetStringByKey(key, std::move(fallback));
                })
      .Function("IsExistStringByKey", [](const std::string& key) { return LanguageService::IsExistStringByKey(key); })
      .Function("GetVlaue",
                [](const std::string& key) -> std::optional<std::string> {
                  const std::string* text = LanguageService::Instance().GetVlaue(key);
                  return text ? std::optional<std::string>(*text) : std::nullopt;
                })
      .StaticProperty(
          "CurrentLanguage", [] { return LanguageService::Instance().CurrentLanguage(); },
          [](std::optional<std::string> id) { LanguageService::Instance().SetCurrentLanguage(std::move(id)); })
      .StaticProperty("CurrentFont",
                      []() -> std::optional<AssetHandle> {
                        const auto& font = LanguageService::Instance().CurrentFont();
                        if (!font) return std::nullopt;
                        return AssetHandle{font, "Font"};
                      })
      .Function("Clear", [] { LanguageService::Instance().Clear(); })
      .Function("WaitFontLoaded",
                [](LuaFunction cb) {
                  LanguageService::Instance().WaitFontLoaded([cb = std::move(cb)] { CallBack(cb); });
                })
      // The scripts raise the change event after they switch languages.
      .Function("OnLanguageChangeDelegate",
                [](const std::string& id) { LanguageService::OnLanguageChangeDelegate.Invoke(id); });
}

}  // namespace

void RegisterUiLua(platform::lua::LuaEnv& env) {
  BindAsset(env);
  BindFrameworkManager(env);
  BindGameManager(env);
  BindLanguageService(env);
}

}  // namespace ui
