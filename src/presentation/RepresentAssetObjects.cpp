/*
 * Turns a RepresentAsset into a living object and takes it back. Creation finds the template by
 * address, pops a parked instance of it or instantiates a new one, restarts its animation, then
 * applies scale and sound. Release runs the other way: stop sound, closing animation, then parking
 * in the pool under the same template. The template pointer is therefore the key both halves
 * share, and the map of kept templates holds it steady between them.
 */
#include "presentation/RepresentAssetObjects.h"

#include <map>
#include <vector>

#include "battle/world/ConfigManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameWorld.h"
#include "battle/world/RepresentWorld.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/AnimationObject.h"
#include "resources/GameObjectCacheManager.h"
#include "resources/ResourceLoader.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::ObjectRef;

// The reference tells when the template object has been destroyed, and the handle is what
// ForgetTemplates needs to release the load.
struct KeptTemplate {
  ObjectRef<GameObject> object;
  platform::content::AsyncOperationHandle<GameObject*> handle;
};

// A function-local static, so the map is built on first use whatever the order of static
// initialisation.
std::map<std::string, KeptTemplate, std::less<>>& Templates() {
  static std::map<std::string, KeptTemplate, std::less<>> templates;
  return templates;
}

// False both when no world is active and when the active one runs without presentation.
bool WorldIsPresented() {
  GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld();
  return world != nullptr && !world->noRepresent();
}

// Null without the object caches. Creation then instantiates every time and Park destroys instead
// of keeping.
res::GameObjectObjectCache* Pool() {
  res::GameObjectCacheManager* caches = res::GameObjectCacheManager::Instance();
  return caches ? caches->representAssetPool() : nullptr;
}

// Takes parked instances until a live one turns up. With two dead entries ahead of a live one it
// pops three times and returns the third; the dead ones are dropped on the way.
GameObject* PopLive(res::GameObjectObjectCache& pool, const GameObject* prefab) {
  // A parked object a scene load destroyed comes out dead: try the next.
  for (;;) {
    ObjectRef<GameObject> popped = pool.Pop(prefab);
    // An id of 0 means the pool had nothing left for this prefab, whereas a dead object still
    // carries its old id. This is what ends the loop.
    if (popped.instanceId() == 0) return nullptr;
    if (GameObject* live = popped.Get()) {
      // Out of the kept pool's scene, so that a scene load takes it as any view object.
      platform::engine::Engine* engine = platform::engine::Engine::Current();
      if (engine) engine->MoveGameObjectToScene(live, engine->GetActiveScene());
      return live;
    }
  }
}

void PostSound(const std::string& eventName, GameObject* instance) {
  if (eventName.empty()) return;
  if (GameLogic::RepresentWorld* represent = GameLogic::RepresentWorld::Instance())
    represent->PostAudioEvent(eventName, instance);
}

// Makes a reused instance play from the start like a new one. An object with a
// SkeletonAnimationObject restarts itself; otherwise track 0 of each skeleton below it is set
// again to the animation it already has, with the same loop flag.
void Restart(GameObject& instance) {
  if (auto* animation = instance.GetComponent<SkeletonAnimationObject>()) {
    animation->ActiveAnimation();
    return;
  }
  // A list of this call's own: a creation made from a callback below must not
  // refill the list this walk reads.
  std::vector<platform::skeleton::SkeletonAnimation*> skeletons;
  instance.GetComponentsInChildren(skeletons);
  for (platform::skeleton::SkeletonAnimation* skeleton : skeletons) {
    platform::skeleton::AnimationState* state = skeleton->state();
    if (state == nullptr) {
      GameLogic::GameDebug::ErrorLog("RepresentAsset.CreateGameObject: SkeletonAnimation state error {0}",
                                     instance.name());
      // One skeleton without a state is logged and passed over, so the others still restart.
      continue;
    }
    if (platform::skeleton::TrackEntry* current = state->GetCurrent(0))
      state->SetAnimation(0, current->animation().name, current->loop);
  }
}

// Looks the template up again by address, since the pool files instances under the prefab they
// were made from. Without a pool or a template the instance is destroyed.
void Park(const std::string& objectAsset, GameObject* instance) {
  if (instance == nullptr || instance->IsDestroyed()) return;
  res::GameObjectObjectCache* pool = Pool();
  GameObject* prefab = objectAsset.empty() ? nullptr : RepresentAssetObjects::Template(objectAsset);
  if (pool && prefab) {
    pool->Trash(prefab, instance);
  } else {
    platform::engine::Object::Destroy(instance);
  }
}

// The component delayed parking is hosted on, the object caches; null
// without them (the object is parked at once then).
platform::engine::Component* DelayHost() {
  if (res::GameObjectCacheManager* caches = res::GameObjectCacheManager::Instance()) return caches;
  return nullptr;
}

}  // namespace

GameObject* RepresentAssetObjects::Template(const std::string& address) {
  if (address.empty()) return nullptr;
  auto& templates = Templates();
  if (auto it = templates.find(address); it != templates.end()) {
    // A kept template may have been destroyed since; its entry is then dropped and the address
    // loaded afresh.
    if (GameObject* live = it->second.object.Get()) return live;
    templates.erase(it);
  }
  auto handle = res::ResourceLoader::Load<GameObject>(address);
  // Blocks until the load ends, so the first use of an address pays for loading it in the middle
  // of the caller's work.
  handle.WaitForCompletion();
  GameObject* prefab = handle.Status() == platform::content::AsyncOperationStatus::Succeeded ? handle.Result() : nullptr;
  if (prefab == nullptr) {
    GameLogic::GameDebug::ErrorLog("RepresentAsset template {0} does not load", address);
    // Nothing is stored for a failed address, so the next request tries to load it again.
    res::ResourceLoader::Release(handle);
    return nullptr;
  }
  // Kept loaded: every later instance and the pool's key are this template.
  templates.insert_or_assign(address, KeptTemplate{prefab, handle});
  return prefab;
}

void RepresentAssetObjects::ForgetTemplates() {
  // Handles are released before the map is cleared, because the map holds the copies needed for
  // it.
  for (auto& [address, kept] : Templates()) res::ResourceLoader::Release(kept.handle);
  Templates().clear();
}

GameObject* RepresentAssetObjects::CreateGameObject(const RepresentAsset& asset) {
  if (!WorldIsPresented() || !asset.IsValid()) return nullptr;
  GameObject* prefab = Template(asset.objectAsset);
  if (prefab == nullptr) return nullptr;
  res::GameObjectObjectCache* pool = Pool();
  GameObject* instance = pool ? PopLive(*pool, prefab) : nullptr;
  if (instance == nullptr) instance = platform::engine::Object::Instantiate(prefab);
  if (instance == nullptr) return nullptr;
  // Restarting can run callbacks that destroy the new instance. The reference notices this, and
  // the check after Restart keeps the raw pointer from being used when it is dead.
  ObjectRef<GameObject> made(instance);
  Restart(*instance);
  if (!made.Get()) return nullptr;
  if (asset.scale != 0.0f && asset.scale != 1.0f)
    instance->transform().localScale = platform::engine::Vector3(asset.scale, asset.scale, asset.scale);
  // A looping asset with audio "Fire" posts "Fire_Loop" here and "Fire_Stop" in DestroyObject; one
  // that does not loop posts plain "Fire" and needs no stop.
  if (!asset.audio.empty()) PostSound(asset.loopAudio ? asset.audio + "_Loop" : asset.audio, instance);
  return made.Get();
}

GameObject* RepresentAssetObjects::CreateLocalGameObject(const RepresentAsset& asset,
                                                         platform::engine::Vector3 localPosision,
                                                         platform::engine::Quaternion localRotation,
                                                         GameObject* parent) {
  GameObject* instance = CreateGameObject(asset);
  if (instance == nullptr) return nullptr;
  // Parent first, then the local pose, so that the pose is read relative to the new parent.
  // Without a parent the object stands at the root and the local values are world values.
  instance->transform().SetParent(parent ? &parent->transform() : nullptr, false);
  instance->transform().localPosition = localPosision;
  instance->transform().localRotation = localRotation;
  return instance;
}

void RepresentAssetObjects::DestroyObject(const RepresentAsset& asset, GameObject* instance) {
  if (instance == nullptr || instance->IsDestroyed()) return;
  if (!asset.audio.empty() && asset.loopAudio) PostSound(asset.audio + "_Stop", instance);
  auto* animation = instance->GetComponent<SkeletonAnimationObject>();
  // The closing animation's length decides the path: 0.8 parks the object 0.8 seconds from now,
  // while 0, or no such component, parks it at once.
  const float wait = animation ? animation->DisactiveAnimation() : 0.0f;
  platform::engine::Component* host = wait > 0.0f ? DelayHost() : nullptr;
  if (host == nullptr) {
    Park(asset.objectAsset, instance);
    return;
  }
  // Left standing where it is while the animation plays, then parked unless
  // something (a scene load) destroyed it meanwhile.
  instance->transform().SetParent(nullptr, true);
  ObjectRef<GameObject> waiting(instance);
  // The callback keeps its own copy of the address, because the caller's asset may be gone by the
  // time it runs: DestroyRepresentObject passes a local one.
  host->Invoke("RepresentAsset.DestroyObject", wait, [waiting, objectAsset = asset.objectAsset] {
    if (GameObject* live = waiting.Get()) Park(objectAsset, live);
  });
}

platform::engine::Quaternion RepresentAssetObjects::GetRotation(fw::rotation2 rotation, bool is3D, bool isOnGround) {
  if (is3D) {
    const platform::engine::Quaternion q = fw::CoordinateSystem2D::To3DQuaternion(rotation);
    if (!isOnGround) return q;
    GameLogic::ConfigManager* configs = GameLogic::ConfigManager::Instance();
    const RepresentConfig* represent = configs ? configs->representConfig() : nullptr;
    // The ground tilt is multiplied on the right, so it acts in the object's own frame before the
    // facing turns it. Without a config the facing is returned untilted.
    return represent ? q * represent->SceneYZratioR : q;
  }
  if (isOnGround) return platform::engine::Quaternion::identity();
  return fw::CoordinateSystem2D::ToLeftRightQuaternion(rotation);
}

}  // namespace view
