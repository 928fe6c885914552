// The one entry point for loading UI assets by content path. The framework
// manager owns one request-id loader per asset kind (ids from 1 per loader,
// 0 for none) and lets the application replace each kind's loading by an
// installable function; the game's manager installs its own functions, over
// the resource loader, at start-up. Callbacks receive (request id, asset).
// The framework manager is a scene singleton on a surviving object: the soft
// restart destroys it, and the next use starts with nothing installed.
// Main thread only.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/Singleton.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Texture2D.h"
#include "resources/ResLoader.h"
#include "resources/ResourceLoader.h"
#include "ui/UIAssets.h"

namespace ui {

template <class A>
using UIResLoaded = std::function<void(std::uint32_t id, A asset)>;
template <class A>
using UIResLoadFunction = std::function<std::uint32_t(const std::string& path, UIResLoaded<A> resLoaded)>;

using ObjectLoaded = UIResLoaded<platform::engine::GameObject*>;
using SpriteLoaded = UIResLoaded<std::shared_ptr<Sprite>>;
using FontLoaded = UIResLoaded<std::shared_ptr<Font>>;
using MaterialLoaded = UIResLoaded<std::shared_ptr<Material>>;
using DataAssetLoaded = UIResLoaded<std::shared_ptr<DataAsset>>;
using AudioLoaded = UIResLoaded<std::shared_ptr<AudioClip>>;
using AnimatorLoaded = UIResLoaded<std::shared_ptr<AnimatorController>>;

class UIResLoaderManager : public fw::SceneSingleton<UIResLoaderManager> {
 public:
  UIResLoaderManager();

  void Update() override;

  std::uint32_t LoadViewAsync(const std::string& path, ObjectLoaded resLoaded);
  std::uint32_t LoadObjectAsync(const std::string& path, ObjectLoaded resLoaded);
  std::uint32_t LoadSpriteAsync(const std::string& path, SpriteLoaded resLoaded);
  std::uint32_t LoadFontAsync(const std::string& path, FontLoaded resLoaded);
  std::uint32_t LoadMaterialAsync(const std::string& path, MaterialLoaded resLoaded);
  std::uint32_t LoadDataAssetAsync(const std::string& path, DataAssetLoaded resLoaded);
  std::uint32_t LoadAudioAsync(const std::string& path, AudioLoaded resLoaded);
  std::uint32_t LoadAnimatorAsync(const std::string& path, AnimatorLoaded resLoaded);

  // Cancel a framework loader's pending request; installed functions are
  // not involved.
  void UnLoadViewAsync(std::uint32_t resId) { viewLoader.UnLoadResAsync(resId); }
  void UnLoadSpriteAsync(std::uint32_t resId) { spLoader.UnLoadResAsync(resId); }

  // The installed existence test's answer; false when none is installed.
  bool IsAssetExist(const std::string& assetId) const {
    return isAssetExistDelegate ? isAssetExistDelegate(assetId) : false;
  }

  // Clears the object, material, sprite, font, data-asset and audio loaders.
  // The view loader forgets its requests at the scene change that follows a
  // soft restart; the animator loader keeps what it holds.
  void Clear();

  // Always through the framework object loader, whatever is installed: the
  // template (or, with InstantiateAsyn, a fresh copy of it) as a T, that is
  // the object itself or its component of type T (none when it has none).
  // An empty result calls nothing.
  template <class T>
  void LoadAsyn(const std::string& path, std::function<void(T*)> loadCompleted) {
    LoadTemplate(path, [loadCompleted = std::move(loadCompleted)](platform::engine::GameObject* made) {
      if (loadCompleted) loadCompleted(As<T>(made));
    });
  }
  template <class T>
  void InstantiateAsyn(const std::string& path, std::function<void(T*)> loadCompleted) {
    LoadTemplate(path, [loadCompleted = std::move(loadCompleted)](platform::engine::GameObject* made) {
      platform::engine::GameObject* copy = platform::engine::Object::Instantiate(made);
      if (copy && loadCompleted) loadCompleted(As<T>(copy));
    });
  }

  // The installable functions, empty at construction.
  UIResLoadFunction<platform::engine::GameObject*> viewLoadDelegate;
  UIResLoadFunction<platform::engine::GameObject*> objLoadDelegate;
  UIResLoadFunction<std::shared_ptr<Sprite>> spLoadDelegate;
  UIResLoadFunction<std::shared_ptr<Font>> fontLoadDelegate;
  UIResLoadFunction<std::shared_ptr<Material>> materialLoadDelegate;
  UIResLoadFunction<std::shared_ptr<DataAsset>> scriptableLoadDelegate;
  UIResLoadFunction<std::shared_ptr<AudioClip>> audioClipLoadDelegate;
  UIResLoadFunction<std::shared_ptr<AnimatorController>> animatorLoadDelegate;
  std::function<bool(const std::string& assetId)> isAssetExistDelegate;

  // The framework loaders. Views and object templates come out of their
  // bundles as template files.
  res::ResLoader<platform::engine::BundleAsset> viewLoader{"UI-ViewLoader"};
  res::ResLoader<platform::engine::BundleAsset> objLoader{"UI-GameObjectLoader"};
  res::ResLoader<Sprite> spLoader{"UI-SpriteLoader"};
  res::ResLoader<Font> fontLoader{"UI-FontLoader"};
  res::ResLoader<Material> matLoader{"UI-MaterialLoader"};
  res::ResLoader<DataAsset> dataAssetLoader{"UI-ScriptableObjectLoader"};
  res::ResLoader<AudioClip> audioLoader{"UI-AudioLoader"};
  res::ResLoader<AnimatorController> animatorLoader{"UI-AnimatorLoader"};

 private:
  template <class T>
  static T* As(platform::engine::GameObject* made) {
    if constexpr (std::is_same_v<T, platform::engine::GameObject>) {
      return made;
    } else {
      return made ? made->GetComponent<T>() : nullptr;
    }
  }
  // The object loader's template of `path`; nothing is called for none.
  void LoadTemplate(const std::string& path, std::function<void(platform::engine::GameObject*)> arrived);
  // A template read from a bundle's template file, kept while this manager
  // lives; none (logged) when the bytes are not one.
  platform::engine::GameObject* TemplateOf(const std::string& path,
                                           const std::shared_ptr<platform::engine::BundleAsset>& asset);

  struct Templates;
  std::shared_ptr<Templates> templates_;
  const platform::engine::Scene* scene_ = nullptr;
};

}  // namespace ui

FW_TYPE_KEY(ui::UIResLoaderManager, "Vantor.Common.UI.UIResLoaderManager");

namespace GameLogic {

// The game's loaders over the resource loader, installed into the framework
// manager by Init. Every function answers request id 0 and calls back with
// id 0.
class UIResLoaderManager {
 public:
  static UIResLoaderManager& Instance();

  // Installs the nine functions on the framework manager's singleton.
  static void Init();

  // A copy of the template at the origin; a template that does not load is
  // logged with its path and answered (0, none).
  static std::uint32_t LoadViewAsync(const std::string& path, ui::ObjectLoaded callback);
  static std::uint32_t LoadObjectAsync(const std::string& path, ui::ObjectLoaded callback);
  static std::uint32_t LoadSpriteAsync(const std::string& path, ui::SpriteLoaded callback) {
    return Load<ui::Sprite>(path, std::move(callback));
  }
  static std::uint32_t LoadFontAsync(const std::string& path, ui::FontLoaded callback) {
    return Load<ui::Font>(path, std::move(callback));
  }
  static std::uint32_t LoadMaterialAsync(const std::string& path, ui::MaterialLoaded callback) {
    return Load<ui::Material>(path, std::move(callback));
  }
  static std::uint32_t LoadDataAssetAsync(const std::string& path, ui::DataAssetLoaded callback) {
    return Load<ui::DataAsset>(path, std::move(callback));
  }
  static std::uint32_t LoadAudioAsync(const std::string& path, ui::AudioLoaded callback) {
    return Load<ui::AudioClip>(path, std::move(callback));
  }
  static std::uint32_t LoadAnimatorAsync(const std::string& path, ui::AnimatorLoaded callback) {
    return Load<ui::AnimatorController>(path, std::move(callback));
  }
  // Not installed: the framework manager has no texture kind.
  static std::uint32_t LoadTexture2DAsync(const std::string& path,
                                          ui::UIResLoaded<std::shared_ptr<platform::engine::Texture2D>> callback);
  static bool IsAssetExist(const std::string& assetId);

  // The asset of type T at `path`, none when it is missing.
  // A path the content refuses before the load starts is logged and
  // answered (0, none) at once.
  template <class T>
  static std::uint32_t Load(const std::string& path, ui::UIResLoaded<std::shared_ptr<T>> callback) {
    try {
      res::ResourceLoader::Load<T>(path, [callback](std::shared_ptr<T> asset) {
        if (callback) callback(0, std::move(asset));
      });
    } catch (const std::exception& error) {
      Refused(path, error);
      if (callback) callback(0, nullptr);
    }
    return 0;
  }

  // The streaming-assets folder joined with "Lua" and `file`.
  static std::string GetLuaScriptPath(const std::string& file);

 private:
  static void Refused(const std::string& path, const std::exception& error);
};

}  // namespace GameLogic
