/*
 * Loads views, templates, sprites, fonts and other assets by path and answers through callbacks.
 * The ui manager sends a request to an installed function when there is one and otherwise to its
 * own loader for that kind; the GameLogic manager installs such functions, which go through the
 * resource loader. On the ui side, object files arrive as bytes and are parsed into a template
 * kept per path, in a store shared by views and objects: a view is a copy, an object is the
 * template itself.
 */
#include "ui/UIResLoaderManager.h"

#include <exception>
#include <filesystem>
#include <map>
#include <span>
#include <stdexcept>
#include <utility>

#include "framework/text/Log.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"

namespace ui {

using platform::engine::BundleAsset;
using platform::engine::GameObject;

namespace {

// A framework loader's answer for a kind: its installed function when set,
// else its own loader.
template <class A, class Loader>
std::uint32_t Route(const UIResLoadFunction<A>& installed, Loader& loader, const std::string& path,
                    UIResLoaded<A> resLoaded) {
  if (installed) return installed(path, std::move(resLoaded));
  return loader.LoadResAsync(path, std::move(resLoaded));
}

}  // namespace

// Templates read out of bundles, by path; the manager destroys them with
// itself.
struct UIResLoaderManager::Templates {
  std::map<std::string, platform::engine::ObjectRef<GameObject>> byPath;
  ~Templates() {
    for (auto& [path, ref] : byPath) {
      // A template destroyed earlier reads as null and is passed over.
      if (GameObject* made = ref.Get()) GameObject::Destroy(made);
    }
  }
};

// templates_ is shared so that pending callbacks can hold it weakly and tell from its expiry that
// the manager is gone. The flag on objLoader makes Update leave its requests alone when the scene
// changes.
UIResLoaderManager::UIResLoaderManager() : templates_(std::make_shared<Templates>()) {
  objLoader.canLoadWithDifferentScene = true;
  auto* engine = platform::engine::Engine::Current();
  scene_ = engine ? engine->GetActiveScene() : nullptr;
}

void UIResLoaderManager::Update() {
  // A loader of templates not marked to survive forgets its requests when
  // the active scene changes.
  auto* engine = platform::engine::Engine::Current();
  const platform::engine::Scene* scene = engine ? engine->GetActiveScene() : nullptr;
  if (scene == scene_) return;
  // From scene A to none and on to B, the clearing happens at the first step only; with no scene
  // recorded there is nothing of an earlier one to forget.
  if (scene_ != nullptr) {
    if (!viewLoader.canLoadWithDifferentScene) viewLoader.Clear();
    if (!objLoader.canLoadWithDifferentScene) objLoader.Clear();
  }
  scene_ = scene;
}

// Returns the one template of a path, building it on first use. A destroyed template is built
// again from the asset, and a failed parse is logged and leaves the entry empty, so the next
// request tries anew. A null asset gives null even for a path already held.
GameObject* UIResLoaderManager::TemplateOf(const std::string& path, const std::shared_ptr<BundleAsset>& asset) {
  if (!asset) return nullptr;
  if (GameObject* held = templates_->byPath[path].Get()) return held;
  try {
    const std::string text(asset->bytes.begin(), asset->bytes.end());
    GameObject* made = platform::engine::SceneFile::Parse(path, text).BuildTemplate();
    templates_->byPath[path] = platform::engine::ObjectRef<GameObject>(made);
    return made;
  } catch (const std::exception& error) {
    if (auto* log = fw::Log::Error()) log->Put("UIResLoaderManager: \"{0}\" is not a template: {1}", path, error.what());
    return nullptr;
  }
}

std::uint32_t UIResLoaderManager::LoadViewAsync(const std::string& path, ObjectLoaded resLoaded) {
  if (viewLoadDelegate) return viewLoadDelegate(path, std::move(resLoaded));
  std::weak_ptr<Templates> alive = templates_;
  return viewLoader.LoadResAsync(path, [this, alive, path, resLoaded = std::move(resLoaded)](
                                           std::uint32_t id, std::shared_ptr<BundleAsset> asset) {
    GameObject* view = nullptr;
    // Checked before TemplateOf, which uses this; once the manager is gone the caller is still
    // answered, with null.
    if (!alive.expired()) {
      if (GameObject* made = TemplateOf(path, asset)) view = platform::engine::Object::Instantiate(made);
    }
    if (resLoaded) resLoaded(id, view);
  });
}

std::uint32_t UIResLoaderManager::LoadObjectAsync(const std::string& path, ObjectLoaded resLoaded) {
  if (objLoadDelegate) return objLoadDelegate(path, std::move(resLoaded));
  std::weak_ptr<Templates> alive = templates_;
  return objLoader.LoadResAsync(path, [this, alive, path, resLoaded = std::move(resLoaded)](
                                          std::uint32_t id, std::shared_ptr<BundleAsset> asset) {
    // The caller gets the shared template itself, so changes made to it show in views copied from
    // the same path later.
    GameObject* made = alive.expired() ? nullptr : TemplateOf(path, asset);
    if (resLoaded) resLoaded(id, made);
  });
}

// No delegate is consulted here, so objLoader serves this call even after GameLogic's Init. The
// callback runs only with a built template, must not be empty, and is not called on failure.
void UIResLoaderManager::LoadTemplate(const std::string& path, std::function<void(GameObject*)> arrived) {
  std::weak_ptr<Templates> alive = templates_;
  objLoader.LoadResAsync(path, [this, alive, path, arrived = std::move(arrived)](std::uint32_t,
                                                                                 std::shared_ptr<BundleAsset> asset) {
    if (alive.expired()) return;
    if (GameObject* made = TemplateOf(path, asset)) arrived(made);
  });
}

std::uint32_t UIResLoaderManager::LoadSpriteAsync(const std::string& path, SpriteLoaded resLoaded) {
  return Route(spLoadDelegate, spLoader, path, std::move(resLoaded));
}
std::uint32_t UIResLoaderManager::LoadFontAsync(const std::string& path, FontLoaded resLoaded) {
  return Route(fontLoadDelegate, fontLoader, path, std::move(resLoaded));
}
std::uint32_t UIResLoaderManager::LoadMaterialAsync(const std::string& path, MaterialLoaded resLoaded) {
  return Route(materialLoadDelegate, matLoader, path, std::move(resLoaded));
}
std::uint32_t UIResLoaderManager::LoadDataAssetAsync(const std::string& path, DataAssetLoaded resLoaded) {
  return Route(scriptableLoadDelegate, dataAssetLoader, path, std::move(resLoaded));
}
std::uint32_t UIResLoaderManager::LoadAudioAsync(const std::string& path, AudioLoaded resLoaded) {
  return Route(audioClipLoadDelegate, audioLoader, path, std::move(resLoaded));
}
std::uint32_t UIResLoaderManager::LoadAnimatorAsync(const std::string& path, AnimatorLoaded resLoaded) {
  return Route(animatorLoadDelegate, animatorLoader, path, std::move(resLoaded));
}

// Templates already built are not touched; they stay in templates_.
void UIResLoaderManager::Clear() {
  objLoader.Clear();
  matLoader.Clear();
  spLoader.Clear();
  fontLoader.Clear();
  dataAssetLoader.Clear();
  audioLoader.Clear();
}

}  // namespace ui

namespace GameLogic {

using platform::engine::GameObject;

UIResLoaderManager& UIResLoaderManager::Instance() {
  static UIResLoaderManager instance;
  return instance;
}

// From here on the ui manager's loads of these kinds bypass its own loaders. The installed
// functions are static, so they hold no object that could go away.
void UIResLoaderManager::Init() {
  (void)Instance();
  ui::UIResLoaderManager* manager = ui::UIResLoaderManager::Instance();
  manager->viewLoadDelegate = &LoadViewAsync;
  manager->objLoadDelegate = &LoadObjectAsync;
  manager->spLoadDelegate = &LoadSpriteAsync;
  manager->fontLoadDelegate = &LoadFontAsync;
  manager->materialLoadDelegate = &LoadMaterialAsync;
  manager->scriptableLoadDelegate = &LoadDataAssetAsync;
  manager->audioClipLoadDelegate = &LoadAudioAsync;
  manager->animatorLoadDelegate = &LoadAnimatorAsync;
  manager->isAssetExistDelegate = &IsAssetExist;
}

std::uint32_t UIResLoaderManager::LoadViewAsync(const std::string& path, ui::ObjectLoaded callback) {
  // The template load itself, rather than the resource loader's copy-on-load
  // that stays silent on a failure: a caller waiting for its view is always
  // answered.
  auto arrived = [path, callback](GameObject* made) {
    GameObject* copy = made ? res::ResourceLoader::InstantiatePrefab(made, {}, platform::engine::Quaternion::identity(),
                                                                     nullptr)
                            : nullptr;
    if (!copy) {
      if (auto* log = fw::Log::Error()) log->Put("UIResLoaderManager.LoadViewAsync: \"{0}\" did not load", path);
    }
    if (callback) callback(0, copy);
  };
  try {
    // Passed as a copy, not moved, because the catch below still calls it.
    res::ResourceLoader::Load<GameObject>(path, arrived);
  } catch (const std::exception& error) {
    Refused(path, error);
    arrived(nullptr);
  }
  // The id is 0 here and in the callback, so callers cannot tell requests apart by it.
  return 0;
}

std::uint32_t UIResLoaderManager::LoadObjectAsync(const std::string& path, ui::ObjectLoaded callback) {
  try {
    // Hands over the loaded object itself, where LoadViewAsync hands over a copy.
    res::ResourceLoader::Load<GameObject>(path, [callback](GameObject* made) {
      if (callback) callback(0, made);
    });
  } catch (const std::exception& error) {
    Refused(path, error);
    if (callback) callback(0, nullptr);
  }
  return 0;
}

void UIResLoaderManager::Refused(const std::string& path, const std::exception& error) {
  if (auto* log = fw::Log::Error()) log->Put("UIResLoaderManager: \"{0}\" refused: {1}", path, error.what());
}

std::uint32_t UIResLoaderManager::LoadTexture2DAsync(
    const std::string& path, ui::UIResLoaded<std::shared_ptr<platform::engine::Texture2D>> callback) {
  using platform::engine::Texture2D;
  // Turns the asset's bytes into a named texture; the 1 by 1 texture is only there for LoadImage
  // to load into. Bytes it cannot read raise an error that carries the address.
  auto decode = [](const std::string& address, const std::string& bytes) {
    auto texture = std::make_shared<Texture2D>(1, 1);
    std::string error;
    if (!texture->LoadImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), &error)) {
      throw std::runtime_error("\"" + address + "\": " + error);
    }
    texture->SetName(ui::AssetNameOf(address));
    return texture;
  };
  platform::content::AsyncOperationHandle<std::shared_ptr<Texture2D>> handle;
  try {
    handle = platform::content::Catalog::Instance().LoadAssetAsync<Texture2D>(path, decode);
  } catch (const std::exception& error) {
    Refused(path, error);
    if (callback) callback(0, nullptr);
    return 0;
  }
  // Reached only when the request was accepted, so the callback is moved here and not earlier: the
  // catch above needs it. A load that ends without success is answered with null, and its result
  // is not read.
  handle.Completed([callback = std::move(callback)](auto done) {
    if (!callback) return;
    callback(0, done.Status() == platform::content::AsyncOperationStatus::Succeeded ? done.Result() : nullptr);
  });
  return 0;
}

bool UIResLoaderManager::IsAssetExist(const std::string& assetId) { return res::ResourceLoader::IsAssetExist(assetId); }

// "ui/main.lua" gives "Lua/ui/main.lua" under the streaming assets folder; whether the file exists
// is not checked.
std::string UIResLoaderManager::GetLuaScriptPath(const std::string& file) {
  return (std::filesystem::path(platform::engine::Application::streamingAssetsPath()) / "Lua" / file).string();
}

}  // namespace GameLogic
