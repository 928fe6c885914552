#include "app/UpdateClear.h"

#include <vector>

#include "app/boot/ProcedureManager.h"
#include "app/script/LuaManager.h"
#include "framework/containers/VT_ObjectPool.h"
#include "framework/events/TimerManager.h"
#include "framework/events/UpdateManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Tween.h"
#include "presentation/debug/LuaGmCommandInterface.h"
#include "resources/BundleManager.h"
#include "resources/ResourceManager.h"
#include "resources/ShaderManager.h"
#include "ui/UIResLoaderManager.h"

namespace app {
namespace {

using platform::engine::Engine;
using platform::engine::GameObject;

// The live manager of that kind, or none: a manager torn down in an earlier
// frame must not be made again by asking for it.
template <class T>
T* Live() {
  Engine* engine = Engine::Current();
  return engine ? engine->FindObjectOfType<T>() : nullptr;
}

}  // namespace

void UpdateClear::Update() {
  ++m_nTime;
  Engine* engine = Engine::Current();
  if (m_nTime == 3) {
    TearDown();
  } else if (m_nTime == 4) {
    if (auto* lua = Live<LuaManager>()) lua->Dispose();
  } else if (m_nTime == 10) {
    if (auto* resources = Live<res::ResourceManager>()) resources->Clear();
    res::BundleManager::Clear();
  } else if (m_nTime >= 21 && engine) {
    engine->UnloadUnusedAssets();
    engine->LoadScene(m_ContentLoadScene, platform::engine::LoadSceneMode::Single);
  }
}

void UpdateClear::TearDown() {
  Engine* engine = Engine::Current();
  if (engine) {
    // Roots of the kept objects; inactive ones are not gathered, so they stay.
    std::vector<GameObject*> kept;
    for (GameObject* root : engine->keptScene().GetRootGameObjects()) {
      if (root->activeInHierarchy() && !root->IsDestroyed()) kept.push_back(root);
    }
    for (GameObject* root : kept) {
      if (root->GetComponent<platform::engine::TweenHolder>() == nullptr) platform::engine::Object::Destroy(root);
    }
  }
  ProcedureManager::Instance().Clear();
  fw::VT_ObjectPool::Clear();
  if (auto* updates = Live<fw::UpdateManager>()) updates->StopAll();
  res::ShaderManager::Instance().Clear();
  if (auto* loaders = Live<ui::UIResLoaderManager>()) loaders->Clear();
  platform::engine::Tween::KillAll(false);
  platform::engine::Tween::ClearCachedTweens();
  platform::engine::Tween::Clear(true);
  fw::TimerManager::StopAllTimers();
  // The next interpreter is asked for its hot-key handlers again.
  view::LuaGmCommandInterface::Clear();
}

}  // namespace app
