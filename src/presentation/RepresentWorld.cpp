/*
 * Implements the battle's presentation interface on top of the view. The battle calls in with
 * entities, agents and assets; most calls find the EntityClient or CharactorRepresent on the
 * entity's object and forward to it, doing nothing when it is absent. Awake makes a world the
 * current instance and finds or builds the battle canvas, and DestroyWorld or OnDestroy withdraws
 * it. Objects made from represent assets are recorded in m_madeObjects, so that they can later be
 * released with the asset they came from.
 */
#include "presentation/RepresentWorld.h"

#include <algorithm>
#include <exception>

#include "battle/effects/EffectManager.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntity.h"
#include "battle/world/GameWorld.h"
#include "battle/agents/AgentEntity.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Time.h"
#include "presentation/BattleCanvas.h"
#include "presentation/EntityClient.h"
#include "presentation/CharactorAnimationControl.h"
#include "presentation/CharactorRepresent.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/TimelinePlayer.h"
#include "presentation/TransformSelector.h"
#include "presentation/VfxPlayer.h"
#include "ui/MainCamera.h"

namespace view {

using platform::engine::GameObject;

namespace {

// Null while no config manager exists; the users below then go without the configured template or
// shift.
const RepresentConfig* Config() {
  GameLogic::ConfigManager* configs = GameLogic::ConfigManager::Instance();
  return configs ? configs->representConfig() : nullptr;
}

}  // namespace

RepresentWorld* RepresentWorld::Instance() {
  // The base class holds the current world. The cast gives null when there is none or when it is
  // of another kind.
  return dynamic_cast<RepresentWorld*>(GameLogic::RepresentWorld::Instance());
}

RepresentWorld* RepresentWorld::Make(const std::string& representWorldTemplate) {
  GameObject* prefab = RepresentAssetObjects::Template(representWorldTemplate);
  if (prefab == nullptr) return nullptr;
  GameObject* instance = platform::engine::Object::Instantiate(prefab);
  auto* world = instance ? instance->GetComponent<RepresentWorld>() : nullptr;
  // A template without a RepresentWorld component is of no use as a world, so its instance is
  // removed instead of being left in the scene.
  if (world == nullptr && instance) platform::engine::Object::Destroy(instance);
  return world;
}

void RepresentWorld::Awake() {
  SetInstance(this);
  // The view's own sequence: seeded from the clock, so views vary between
  // runs while battles (which never draw from it) do not.
  platform::engine::Random::InitState(static_cast<std::int32_t>(platform::engine::Time::realtimeSinceStartup()));
  mainCamera = ui::MainCamera::sceneCamera();
  MakeBattleCanvas();
}

// An existing BattleCanvas is reused; only without one is the configured prefab instantiated. With
// no config, address or loadable prefab both canvas members end up null, and the methods that show
// text do nothing.
void RepresentWorld::MakeBattleCanvas() {
  BattleCanvas* canvas = BattleCanvas::Instance();
  if (canvas == nullptr) {
    const RepresentConfig* config = Config();
    GameObject* prefab = config && !config->battleCanvas.empty() ? RepresentAssetObjects::Template(config->battleCanvas)
                                                                 : nullptr;
    GameObject* made = prefab ? platform::engine::Object::Instantiate(prefab) : nullptr;
    if (made) {
      // As a child of this world, a canvas made here goes away with it.
      made->transform().SetParent(&transform(), true);
      canvas = made->GetComponent<BattleCanvas>();
      // The component may sit below the prefab's root, and the true extends the search to inactive
      // children.
      if (canvas == nullptr) canvas = made->GetComponentInChildren<BattleCanvas>(true);
    }
  }
  m_battleCanvas = canvas;
  uiCanvas = canvas ? canvas->gameObject()->GetComponentInChildren<platform::gui::Canvas>(true) : nullptr;
}

BattleCanvas* RepresentWorld::battleCanvas() const { return m_battleCanvas.Get(); }

void RepresentWorld::ShowInfo(const std::string& key, platform::engine::Vector3 position, std::int32_t style) {
  if (BattleCanvas* canvas = battleCanvas()) canvas->ShowInfo(key, position, style);
}

void RepresentWorld::ShowAbilityName(GameLogic::AgentEntity& agent, const std::string& abilityId) {
  BattleCanvas* canvas = battleCanvas();
  GameLogic::AttachPoint top;
  if (canvas == nullptr || !GetAttachPoint(agent, GameLogic::CharacterBone::Top, top)) return;
  const RepresentConfig* config = Config();
  top.position.y += config ? config->abilityNameTopShift : 0.0f;
  // The style the pre-release pose shows ability names in.
  canvas->ShowInfo(abilityId, top.position, 1);
}

void RepresentWorld::OnDestroy() {
  // Only the current world may clear the instance. If a newer world has already taken over, the
  // late destruction of this one must leave it in place.
  if (GameLogic::RepresentWorld::Instance() == this) SetInstance(nullptr);
}

// Copies the two switches of the battle's start argument; scripts can change them afterwards
// through their properties.
void RepresentWorld::Init(const GameLogic::CreateWorldArg& arg) {
  disableDamageNumber = arg.disableDamageNumber;
  disableAudio = arg.disableAudio;
}

// Pausing here reaches the combat sounds only; animations and effects are not touched by it.
void RepresentWorld::PauseWorld(bool isPause) {
  GameLogic::AudioManager* audio = audioManager();
  if (audio == nullptr) return;
  if (isPause) {
    audio->PauseAllCombatSfx();
  } else {
    audio->ResumeAllCombatSfx();
  }
}

void RepresentWorld::DestroyWorld() {
  // Only the current world is the scripts' Instance; the battle holds its own.
  if (GameLogic::RepresentWorld::Instance() == this) SetInstance(nullptr);
  // Clears the scene's effects while this world's object has not yet been handed over for
  // destruction. OnDestroy repeats the instance check and finds nothing more to clear.
  VfxPlayer::ClearCurrentScene();
  platform::engine::Object::Destroy(gameObject());
}

// Sound must not break a battle step: whatever PostEvent throws is logged and goes no further. An
// empty name or a missing audio manager is passed over quietly.
void RepresentWorld::PostAudioEvent(const std::string& eventName, GameObject* target) {
  if (eventName.empty()) return;
  GameLogic::AudioManager* audio = audioManager();
  if (audio == nullptr) return;
  try {
    audio->PostEvent(eventName, target);
  } catch (const std::exception& e) {
    GameLogic::GameDebug::ErrorLog("PostAudioEvent {0}", e.what());
  } catch (...) {
    GameLogic::GameDebug::ErrorLog("PostAudioEvent {0}", "unknown failure");
  }
}

void RepresentWorld::PostAudioEvent(const std::string& eventName, GameLogic::GameEntity& entity) {
  GameObject* node = GetViewNode(entity);
  // The view node is preferred as the source of the sound, with the entity's own object as the
  // fallback before a view exists.
  PostAudioEvent(eventName, node ? node : entity.gameObject());
}

// Reaches the effects the active world's global manager holds at this moment. Empty handles and
// effects whose object is gone are skipped.
void RepresentWorld::SetGlobalEffectVfxActive(bool active) {
  GameLogic::GameWorld* world = GameLogic::GameWorld::activedWorld();
  GameLogic::EffectManager* effects = world ? world->globalEffectManager() : nullptr;
  if (effects == nullptr) return;
  for (const auto& handle : effects->Effects()) {
    if (!handle) continue;
    if (GameObject* shown = handle->vfx.Get()) shown->SetActive(active);
  }
}

void RepresentWorld::DisableGlobalEffectVfx() {
  // The flag is a switch, not a counter: after two calls to disable, a single call to enable shows
  // the effects again. It also spares the walk over the effects when nothing changes.
  if (m_isHideGlobalEffectVfx) return;
  m_isHideGlobalEffectVfx = true;
  SetGlobalEffectVfxActive(false);
}

void RepresentWorld::EnableGlobalEffectVfx() {
  if (!m_isHideGlobalEffectVfx) return;
  m_isHideGlobalEffectVfx = false;
  SetGlobalEffectVfxActive(true);
}

// Returns null, with nothing made, unless there is a texture and a configured template that loads.
GameObject* RepresentWorld::CreateBackground(std::shared_ptr<platform::engine::Texture2D> texture) {
  const RepresentConfig* config = Config();
  if (config == nullptr || config->backgroundTemplate.empty() || !texture) return nullptr;
  GameObject* prefab = RepresentAssetObjects::Template(config->backgroundTemplate);
  if (prefab == nullptr) return nullptr;
  const platform::engine::Vector3 origin;
  GameObject* instance =
      platform::engine::Object::Instantiate(prefab, origin, platform::engine::Quaternion::identity());
  if (instance == nullptr) return nullptr;
  // The size is read before the texture is moved into the sprite, since the pointer is empty
  // afterwards. A 1024 by 512 texture gives the rectangle 0, 0, 1024, 512, the whole image.
  const platform::engine::Rect whole(0.0f, 0.0f, static_cast<float>(texture->width()),
                                     static_cast<float>(texture->height()));
  auto sprite = platform::engine::Sprite::Create(std::move(texture), whole, platform::engine::Vector2(0.5f, 0.5f));
  auto* renderer = instance->GetComponent<platform::engine::SpriteRenderer>();
  if (renderer) renderer->sprite = std::move(sprite);
  return instance;
}

GameObject* RepresentWorld::InstantiatePrefab(const GameObject* prefab) {
  return prefab ? platform::engine::Object::Instantiate(prefab) : nullptr;
}

// Goes directly to the engine. Objects from CreateRepresentObject belong to
// DestroyRepresentObject, which also drops their record and can return them to the pool.
void RepresentWorld::DestroyObject(GameObject* object) { platform::engine::Object::Destroy(object); }

// The common way from an entity to its view. Null when the entity has no object or no client yet,
// which the forwarding methods treat as nothing to do.
EntityClient* RepresentWorld::ClientOf(GameLogic::GameEntity& entity) {
  GameObject* object = entity.gameObject();
  return object ? object->GetComponent<EntityClient>() : nullptr;
}

void RepresentWorld::CreateEntityClient(GameLogic::GameEntity& entity) {
  // Keeps one client per entity, so a repeated call changes nothing.
  if (ClientOf(entity) == nullptr) entity.AddBehavior<EntityClient>();
}

void RepresentWorld::SetRotationClient(GameLogic::GameEntity& entity, fw::rotation2 rotation) {
  if (EntityClient* client = ClientOf(entity)) client->SetRotation(rotation);
}

// A plain copy of the template, with no pooling, restart, sound or record, unlike
// CreateRepresentObject.
GameObject* RepresentWorld::InstantiateObject(const std::string& objectTemplate) {
  GameObject* prefab = RepresentAssetObjects::Template(objectTemplate);
  return prefab ? platform::engine::Object::Instantiate(prefab) : nullptr;
}

void RepresentWorld::MakeEntityRepresent(GameLogic::GameEntity& entity, const GameLogic::EntityObjectConfig& config) {
  EntityClient::MakeEntityRepresent(&entity, config);
}

GameObject* RepresentWorld::GetViewNode(GameLogic::GameEntity& entity) {
  EntityClient* client = ClientOf(entity);
  return client ? client->viewNode.Get() : nullptr;
}

void RepresentWorld::ResetViewParent(GameLogic::GameEntity& entity) {
  if (EntityClient* client = ClientOf(entity)) client->ResetViewParent();
}

void RepresentWorld::SetFolloweEntityRotaion(GameLogic::GameEntity& entity, bool follow) {
  if (EntityClient* client = ClientOf(entity)) client->SetFolloweEntityRotaion(follow);
}

void RepresentWorld::SetHight(GameLogic::GameEntity& entity, float hight) {
  if (EntityClient* client = ClientOf(entity)) client->SetHight(hight);
}

void RepresentWorld::MoveToHight(GameLogic::GameEntity& entity, float hight, float duration) {
  if (EntityClient* client = ClientOf(entity)) client->MoveToHight(hight, duration);
}

// Fills the point with the node and its world position and rotation as they are now; to follow a
// moving bone, use the node. On false the point is left as the caller passed it.
bool RepresentWorld::GetAttachPoint(GameLogic::GameEntity& entity, GameLogic::CharacterBone bone,
                                    GameLogic::AttachPoint& point) {
  // An agent's hang-up point; anything else hangs on its view node.
  platform::engine::Transform* at = TransformSelector::GetTransform(&entity, bone);
  GameObject* node = at ? at->gameObject() : GetViewNode(entity);
  if (node == nullptr) return false;
  point.node = node;
  point.position = node->transform().position();
  point.rotation = node->transform().rotation();
  return true;
}

GameLogic::CharactorRepresent* RepresentWorld::CreateAgentCleint(GameLogic::AgentEntity& agent) {
  GameObject* object = agent.gameObject();
  if (!object) return nullptr;
  // A second call returns the component already there, so an agent never gets two from here.
  if (auto* existing = object->GetComponent<CharactorRepresent>()) return existing;
  return object->AddComponent<CharactorRepresent>();
}

// One shared player serves every world, so the caller does not own the result.
GameLogic::TimelinePlayer* RepresentWorld::timelinePlayer() { return &TimelinePlayer::Statics(); }

void RepresentWorld::InsertedEntry::SetTimeScale(float timeScale) {
  // The entry is null after an insertion that failed, so the setters check it before writing.
  if (entry) entry->timeScale = timeScale;
}

void RepresentWorld::InsertedEntry::SetMixTime(float mixTime) {
  if (entry) entry->mixTime = mixTime;
}

// Wraps the animator's entry in the member m_inserted, which each call reuses. A pointer returned
// earlier therefore refers to the newest insertion, so set the time scale and mix time before
// inserting again. Null when the agent has no animator or the animator gives no entry.
GameLogic::AnimationTrackEntry* RepresentWorld::InsertAnimation(GameLogic::AgentEntity& agent, const std::string& name,
                                                                float duration) {
  auto* represent = dynamic_cast<CharactorRepresent*>(agent.GetAgentRepresent());
  CharactorAnimationControl* animator = represent ? represent->animator.Get() : nullptr;
  m_inserted.entry = animator ? animator->InsertAnimation(name, duration) : nullptr;
  return m_inserted.entry ? &m_inserted : nullptr;
}

void RepresentWorld::FinishPreAnimation(GameLogic::AgentEntity& agent) {
  if (auto* represent = dynamic_cast<CharactorRepresent*>(agent.GetAgentRepresent())) represent->FinishPreAnimation();
}

GameObject* RepresentWorld::CreateRepresentObject(const RepresentAsset& asset) {
  GameObject* instance = RepresentAssetObjects::CreateGameObject(asset);
  // The asset is stored beside the object because release is asked for by object alone, yet needs
  // the asset's address and sound.
  if (instance) m_madeObjects.emplace_back(instance, asset);
  return instance;
}

void RepresentWorld::DestroyRepresentObject(GameObject& instance) {
  // Newest first: objects are mostly released soon after they are made.
  for (std::size_t i = m_madeObjects.size(); i-- > 0;) {
    // Compared by instance id, which a record still has even when its object has been destroyed.
    if (m_madeObjects[i].first.instanceId() != instance.GetInstanceID()) continue;
    // Taken out before the slot is overwritten. The last record then fills the gap: releasing A
    // from A, B, C leaves C, B, so the list's order is only roughly by age.
    RepresentAsset asset = std::move(m_madeObjects[i].second);
    m_madeObjects[i] = std::move(m_madeObjects.back());
    m_madeObjects.pop_back();
    RepresentAssetObjects::DestroyObject(asset, &instance);
    return;
  }
  // An object without a record has no known asset, so it is destroyed outright, with no stop sound
  // and no parking.
  platform::engine::Object::Destroy(&instance);
}

GameObject* RepresentWorld::CreateLocalRepresentObject(const RepresentAsset& asset,
                                                       platform::engine::Vector3 localPosition,
                                                       platform::engine::Quaternion localRotation,
                                                       GameObject* parent) {
  GameObject* instance = RepresentAssetObjects::CreateLocalGameObject(asset, localPosition, localRotation, parent);
  // Recorded in the same list, so these objects are released through DestroyRepresentObject too.
  if (instance) m_madeObjects.emplace_back(instance, asset);
  return instance;
}

// Both overloads draw from the sequence seeded in Awake. Battle logic must not use them, or its
// results would differ between runs.
float RepresentWorld::ViewRandom(float min, float max) { return platform::engine::Random::Range(min, max); }

std::int32_t RepresentWorld::ViewRandom(std::int32_t min, std::int32_t max) {
  return platform::engine::Random::Range(min, max);
}

// Gives, for example, "current vfx hidden" for the current world with its global effects disabled,
// or "not current" for a replaced one with effects showing.
std::string RepresentWorld::ReportState() const {
  return std::string(GameLogic::RepresentWorld::Instance() == this ? "current" : "not current") +
         (m_isHideGlobalEffectVfx ? " vfx hidden" : "");
}

}  // namespace view
