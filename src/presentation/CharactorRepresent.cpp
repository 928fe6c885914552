/*
 * Turns a battle agent's config and combat events into what the player sees. A build goes through
 * Init, which makes the nodes that outlast an object swap, and then UpdateRepresent, which tears
 * down the old view object and wires the new one to its bars, hit flash and running buffs. Between
 * builds, event handlers and the per-frame Update look up the agent, canvas and config when they
 * run, and skip their work if one they need is absent. Skin merging runs beside this through
 * callbacks; its state also decides whether teardown may hand the object to the cache. The
 * handlers subscribed at creation stay until DisposeBahevior.
 */
#include "presentation/CharactorRepresent.h"

#include <exception>

#include "battle/agents/AgentConfig.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/AbilityEvents.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/effects/Buff.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/EffectHandle.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/ReleasableAbility.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/effects/EffectManager.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EventRecords.h"
#include "battle/world/GameDebug.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameScene.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorld.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Renderer.h"
#include "platform/gui/Graphic.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/BattleCanvas.h"
#include "presentation/CharacterStateRepresent.h"
#include "presentation/CharactorAnimationControl.h"
#include "presentation/EntityClient.h"
#include "presentation/HangUpSystem.h"
#include "presentation/IHeroBody.h"
#include "presentation/MaterialEffector.h"
#include "presentation/RepresentWorld.h"
#include "presentation/TimelinePlayer.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentConfig.h"
#include "resources/GameObjectCacheManager.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::Vector3;

namespace {

// Null while there is no config manager, so callers bring their own default, mostly a shift of 0.
const RepresentConfig* Config() {
  GameLogic::ConfigManager* configs = GameLogic::ConfigManager::Instance();
  return configs ? configs->representConfig() : nullptr;
}

bool DebugShow() {
  const RepresentConfig* config = Config();
  return config && config->debugShow;
}

// An entity without state counts as camp 0, so it is tagged "Player" and gets the green bar.
std::int32_t CampOf(const GameLogic::GameEntity& entity) {
  const GameLogic::GameEntityState* state = entity.entityState();
  return state ? state->GetCamp() : 0;
}

bool NumbersDisabled() {
  RepresentWorld* world = RepresentWorld::Instance();
  return world && world->disableDamageNumber;
}

// Depth first: a tagged object goes with its children; untagged ones are
// searched further.
void DestroyTagged(GameObject& object, const char* tag) {
  // The children are copied out first because detaching one shortens the live list. Walking that
  // list by index would skip a sibling: with child 0 detached, the old child 1 moves to index 0
  // while the loop goes on to 1.
  std::vector<GameObject*> children;
  for (int i = 0; i < object.transform().childCount(); ++i) children.push_back(object.transform().GetChild(i)->gameObject());
  for (GameObject* child : children) {
    if (child->tag() == tag) {
      // Detached before the destroy, so it is no longer below the object whenever the destroy
      // takes effect.
      child->transform().SetParent(nullptr);
      platform::engine::Object::Destroy(child);
      continue;
    }
    DestroyTagged(*child, tag);
  }
}

}  // namespace

// A miss is not remembered: while the component is absent, the next call searches again.
EntityClient* CharactorRepresent::entityClient() {
  if (!m_entityClient && gameObject()) m_entityClient = gameObject()->GetComponent<EntityClient>();
  return m_entityClient.Get();
}

std::string CharactorRepresent::GetObjectTag() const {
  const GameLogic::AgentEntity* agent = hostAgent();
  return agent && CampOf(*agent) == 0 ? "Player" : "Enemy";
}

// Without a host agent or an object nothing is added or subscribed, and the methods below then
// find their references empty and do nothing.
void CharactorRepresent::OnCreated() {
  AgentBehavior::OnCreated();
  if (!hostAgent() || !gameObject()) return;
  GameObject* object = gameObject();
  animator = object->AddComponent<CharactorAnimationControl>();
  characterState = object->AddComponent<CharacterStateRepresent>();
  timelinePlayer = object->AddComponent<TimelinePlayer>();
  // At hand-over, not at the first frame: a hit in the creation tick shows.
  Subscribe(*hostAgent());
}

// FillHpBar does nothing while the agent has no state, so a bar made before this point may still
// be unfilled.
void CharactorRepresent::Start() { FillHpBar(); }

void CharactorRepresent::Subscribe(GameLogic::AgentEntity& agent) {
  fw::EventBroadcaster& events = agent.agentEventBroadcaster();
  const std::weak_ptr<const void> life = m_life;
  m_handlers.clear();
  Subscribe<GameLogic::AgentDieEvent>(events, &CharactorRepresent::OnDie, life);
  Subscribe<GameLogic::HpChangeEvent>(events, &CharactorRepresent::OnHpChagne, life);
  Subscribe<GameLogic::GetTreatmentEvent>(events, &CharactorRepresent::OnGetTreatment, life);
  Subscribe<GameLogic::ManaChangeEvent>(events, &CharactorRepresent::OnMpChagne, life);
  Subscribe<GameLogic::BeAttackEvent>(events, &CharactorRepresent::OnGetAttack, life);
  Subscribe<GameLogic::AfterGetDamageEvent>(events, &CharactorRepresent::OnAfterGetHurt, life);
  Subscribe<GameLogic::ArmorChangeEvent>(events, &CharactorRepresent::OnArmorChange, life);
  Subscribe<GameLogic::AgentRepelEvent>(events, &CharactorRepresent::OnAgentRepel, life);
  // The charge bar shows what the ability's config asks for.
  Subscribe<GameLogic::ReleasableAbilityEvent>(events, &CharactorRepresent::OnBeginReleaseAbility, life);
}

// Removing a callback needs the event type as well as the id. The lambda captures nothing, so it
// converts to a plain function pointer with E fixed inside, and one list can hold the removers of
// different event types.
template <class E>
void CharactorRepresent::Subscribe(fw::EventBroadcaster& events, void (CharactorRepresent::*handler)(const E&),
                                   const std::weak_ptr<const void>& life) {
  const fw::EventBroadcaster::HandlerId id = events.AddEventCallback<E>({this, handler}, life);
  m_handlers.push_back(
      {id, [](fw::EventBroadcaster& bus, fw::EventBroadcaster::HandlerId handlerId) { bus.RemoveEventCallback<E>(handlerId); }});
}

// A given config is instantiated directly and passed to the overload. Null takes the character
// config instead, and there Init runs before the check for the current config, so the position
// node and attachment are ensured even when the object on show is kept.
void CharactorRepresent::CreateRepresentObject(const AgentRepresentConfig* given) {
  GameLogic::AgentEntity* agent = hostAgent();
  if (!agent) return;
  if (given) {
    if (agent->currentRepresentConfig.get() == given) return;
    CreateRepresentObject(given, GameLogic::GameScene::InstantiateObject(given->objectAsset));
    return;
  }
  const auto& agentConfig = agent->agentConfig();
  std::shared_ptr<AgentRepresentConfig> config =
      agentConfig && agentConfig->characterConfig ? agentConfig->characterConfig->agentRepresentConfig.shared() : nullptr;
  if (!config) {
    platform::engine::Debug::LogError("CreateRepresentObject no AgentRepresentConfig ");
    return;
  }
  Init(*config);
  if (agent->currentRepresentConfig == config) return;
  GameObject* object = nullptr;
  res::GameObjectCacheManager* cache = res::GameObjectCacheManager::Instance();
  // Tag and asset id are the same pair DestroyRepresentNode files objects under, so both places
  // must change together. Without an asset id, a cache or a hit, a new object is instantiated.
  if (!agentConfig->heroAssetID.empty() && cache) object = cache->Pop(GetObjectTag(), agentConfig->heroAssetID).Get();
  if (!object) object = GameLogic::GameScene::InstantiateObject(config->objectAsset);
  UpdateRepresent(object, std::move(config));
}

// When a check fails the object is left untouched with the caller. The shared pointer built here
// has an empty owner: it counts no references and never deletes the config, so the config must
// outlive its time as the current one.
void CharactorRepresent::CreateRepresentObject(const AgentRepresentConfig* config, GameObject* object) {
  GameLogic::AgentEntity* agent = hostAgent();
  if (!agent || !config || !object || agent->currentRepresentConfig.get() == config) return;
  Init(*config);
  // The battle's deformation holds the config for as long as it is current.
  UpdateRepresent(object, std::shared_ptr<AgentRepresentConfig>(std::shared_ptr<void>(),
                                                                const_cast<AgentRepresentConfig*>(config)));
}

// Can run for each build, as both nodes are made only while missing. They belong to the character
// and not to the view object, so they survive a swap, and an attachment already made stays when a
// later config names another.
void CharactorRepresent::Init(const AgentRepresentConfig& config) {
  EntityClient* client = entityClient();
  if (!client) return;
  if (!client->viewPositionNode) {
    GameObject* node = GameObject::Create("ViewPositionNode");
    client->viewPositionNode = node;
    // View randomness only: the battle's generator is never drawn.
    const float depth = platform::engine::Random::Range(-0.1f, 0.1f);
    // The small random depth, within 0.1 either way, makes it unlikely that two characters on the
    // same spot share one depth.
    Transform3DTo2D::AttachTo(node, gameObject(), Vector3(0.0f, 0.0f, depth));
  }
  if (!attachNode && !config.attachmentAsset.empty()) {
    GameObject* made = GameLogic::GameScene::InstantiateObject(config.attachmentAsset);
    if (made) {
      attachNode = made;
      made->transform().SetParent(&client->viewPositionNode.Get()->transform(), false);
      made->transform().localPosition = Vector3(0.0f, 0.0f, 0.0f);
    }
  }
}

// The old object goes first, because DestroyRepresentNode still reads the agent's current config
// and changeSkinState. The new config is recorded before the object is checked, so it becomes
// current even when there is no object to show.
void CharactorRepresent::UpdateRepresent(GameObject* object, std::shared_ptr<AgentRepresentConfig> config) {
  GameLogic::AgentEntity* agent = hostAgent();
  EntityClient* client = entityClient();
  if (!agent || !client) return;
  if (client->viewNode) DestroyRepresentNode();
  agent->currentRepresentConfig = std::move(config);
  if (!object) return;
  // Reset after the teardown, which needs the old value: 1 there keeps a half-merged object out of
  // the cache.
  changeSkinState = 0;
  GameObject* position = client->viewPositionNode.Get();
  if (position) object->transform().SetParent(&position->transform(), false);
  object->transform().localPosition = Vector3(0.0f, 0.0f, 0.0f);
  // An object from the cache or from a caller may already carry its hang points, and those are
  // reused.
  HangUpSystem* points = object->GetComponent<HangUpSystem>();
  if (!points) points = object->AddComponent<HangUpSystem>();
  hangUpSystem = points;
  if (CharactorAnimationControl* control = animator.Get()) control->AttachRepresentObj(object);
  if (CharacterStateRepresent* state = characterState.Get()) state->AttachRepresentObj(object);
  // Must be set before UpdateBodySize, which finds the object to scale through viewNode.
  client->viewNode = object;
  UpdateBodySize();
  BindMaterialEffector(*object);
  // Handing the client its own height and the agent's rotation runs both setters again, now with
  // the new object in viewNode.
  client->SetHight(client->hight());
  client->SetRotation(agent->rotation());
  if (!disableHpBar) {
    BattleCanvas* canvas = BattleCanvas::Instance();
    platform::engine::Transform* top = points->GetTransform(CharacterBone::Top);
    // Camp 0 and below get the green bar that stays; camps above 0 get the red one with auto fade.
    // Without a canvas or a Top point there is no bar, and later fills do nothing.
    const bool ours = CampOf(*agent) <= 0;
    HpBar* bar = canvas && top ? canvas->CreateHpBar(top, {0.0f, 0.0f}, ours ? 2 : 1) : nullptr;
    m_hpBar = bar;
    if (bar) {
      bar->SetHpBarColor(ours ? HpBar::Color::emGreen : HpBar::Color::emRed);
      if (CampOf(*agent) > 0) bar->SetAutoFade(true);
      FillHpBar();
    }
  }
  // Buffs already on the agent show again on the new object.
  if (GameLogic::BuffManager* buffs = agent->FindBuffManager()) {
    for (const auto& buff : buffs->GetAllBuffs()) {
      const auto& handle = buff ? buff->effectHandle() : nullptr;
      if (handle && handle->effectConfig()) GameLogic::EffectManager::ActiveEffectClient(*handle, *handle->effectConfig());
    }
  }
}

// An effector already on the object keeps its own time and colour; the config's values apply only
// to one added here. With a flickerTime of 0 none is added, m_matEffector stays empty and hits do
// not flash. The renderers are gathered for each new object, since the old ones went with the old
// object.
void CharactorRepresent::BindMaterialEffector(GameObject& object) {
  MaterialEffector* effector = object.GetComponent<MaterialEffector>();
  const RepresentConfig* config = Config();
  if (!effector && config && config->flickerTime > 0.0f) {
    effector = object.AddComponent<MaterialEffector>();
    effector->SpendTime = config->flickerTime;
    const RepresentColor& c = config->flickerColor;
    effector->Color = platform::engine::Color{c.r, c.g, c.b, c.a};
  }
  m_matEffector = effector;
  if (!effector) return;
  std::vector<platform::engine::Renderer*> renderers;
  object.GetComponentsInChildren(renderers, true);
  effector->BindRenderer(renderers);
}

// Runs on death and again at teardown; the cleared references make the second call harmless. The
// bars were created by the canvas, so they are destroyed on their own and not left to the view
// object.
void CharactorRepresent::DestroyBars() {
  if (HpBar* bar = m_hpBar.Get()) platform::engine::Object::Destroy(bar->gameObject());
  if (platform::gui::Image* bar = charingBar.Get()) platform::engine::Object::Destroy(bar->gameObject());
  m_hpBar = nullptr;
  charingBar = nullptr;
}

// The timeline is finished and the skeleton given back while the view object still exists. After
// that the object goes either to the cache or to destruction, and viewNode is empty in both cases.
void CharactorRepresent::DestroyRepresentNode() {
  GameLogic::AgentEntity* agent = hostAgent();
  if (agent) TimelinePlayer::FinishCurrent(*agent);
  if (CharactorAnimationControl* control = animator.Get()) control->UnAttachRepresentObj();
  DestroyBars();
  EntityClient* client = entityClient();
  GameObject* object = client ? client->viewNode.Get() : nullptr;
  if (client) client->viewNode = nullptr;
  hangUpSystem = nullptr;
  if (!object) return;
  // Taken out from under the position node, so hiding or destroying this character no longer
  // reaches it.
  object->transform().SetParent(nullptr);
  const auto& agentConfig = agent ? agent->agentConfig() : nullptr;
  res::GameObjectCacheManager* cache = res::GameObjectCacheManager::Instance();
  // A merge in progress would finish into a cached object: it goes instead.
  if (changeSkinState != 1 && agent && agent->currentRepresentConfig && agentConfig &&
      !agentConfig->heroAssetID.empty() && cache) {
    // Effects still hanging on the object would otherwise show up again on the next agent that
    // takes it from the cache.
    DestroyTagged(*object, "vfx");
    cache->Trash(GetObjectTag(), agentConfig->heroAssetID, object);
    return;
  }
  GameLogic::GameScene::DestroyObject(object);
}

// Handlers go first, so no combat event reaches a view that is half torn down. If the agent is
// already gone they cannot be removed one by one, and resetting m_life is what expires them. The
// base step comes last because the teardown still uses the host agent.
void CharactorRepresent::DisposeBahevior() {
  // Always, alive or dead: a dead agent's bus outlives this view.
  if (GameLogic::AgentEntity* agent = hostAgent()) {
    for (const Subscription& handler : m_handlers) handler.remove(agent->agentEventBroadcaster(), handler.id);
  }
  m_handlers.clear();
  DestroyRepresentNode();
  m_life.reset();
  AgentBehavior::DisposeBahevior();
}

// Empties the hang points so that things hung on them do not leave with the object, and puts the
// scale back to the config's value. With 1.2 in the config and 2.0 on the agent at the moment, the
// object leaves at 1.2; without a config it leaves at 1. Its parent and the skeleton attachment
// are left as they are.
GameObject* CharactorRepresent::UnbindRepresentObject() {
  EntityClient* client = entityClient();
  if (!client) return nullptr;
  GameObject* object = client->viewNode.Get();
  if (object) {
    if (HangUpSystem* points = object->GetComponent<HangUpSystem>()) {
      for (auto& [bone, point] : points->hangUpMap) {
        // The loop below takes child 0 each time, because every detach shortens the list.
        GameObject* node = point.Get();
        if (!node) continue;
        while (node->transform().childCount() > 0) node->transform().GetChild(0)->SetParent(nullptr);
      }
    }
    const GameLogic::AgentEntity* agent = hostAgent();
    const float scale = agent && agent->agentConfig() ? agent->agentConfig()->bodySizeScale : 1.0f;
    object->transform().localScale = Vector3(scale, scale, scale);
  }
  client->viewNode = nullptr;
  return object;
}

// Uses the agent's own scale, which can differ from the config's while the battle runs.
void CharactorRepresent::UpdateBodySize() {
  EntityClient* client = entityClient();
  const GameLogic::AgentEntity* agent = hostAgent();
  GameObject* node = client ? client->viewNode.Get() : nullptr;
  if (!node || !agent) return;
  const float scale = agent->bodySizeScale;
  node->transform().localScale = Vector3(scale, scale, scale);
}

// Switching the position node covers the view object, the attachment and the shadow at once, as
// all three are parented to it. The health bar comes from the canvas and needs its own switch. The
// host object stays active.
void CharactorRepresent::SetVisiable(bool visible) {
  EntityClient* client = entityClient();
  if (GameObject* position = client ? client->viewPositionNode.Get() : nullptr) position->SetActive(visible);
  if (HpBar* bar = m_hpBar.Get()) bar->gameObject()->SetActive(visible);
}

// The first animator is the control, the second the skeleton it has borrowed, so without an
// attached skeleton the call does nothing.
void CharactorRepresent::SetRenderLayer(const std::string& layer) {
  platform::skeleton::SkeletonAnimation* skeleton = animator ? animator.Get()->animator.Get() : nullptr;
  if (skeleton) skeleton->sortingLayerName = layer;
}

// Lifts the character to the "Overlap" layer and turns the dark layer on; FinishPreAnimation must
// follow to undo both. The early return further down skips only the ability's name, not these
// changes.
void CharactorRepresent::PreReleaseAbility(const GameLogic::ReleasableAbilityConfigAsset& config) {
  RepresentWorld* world = RepresentWorld::Instance();
  if (world) world->PostAudioEvent("sound_common1_1_stop", gameObject());
  SetRenderLayer("Overlap");
  if (GameLogic::GameScene* scene = GameLogic::GameScene::activedScene) scene->EnableDarkLayer(true);
  Vector3 top;
  BattleCanvas* canvas = BattleCanvas::Instance();
  if (config.abilityId.empty() || !canvas || !TopPoint(top)) return;
  const RepresentConfig* represent = Config();
  top.y += represent ? represent->abilityNameTopShift : 0.0f;
  canvas->ShowInfo(config.abilityId, top, 1);
}

// Sets the fixed "Default" layer and does not restore an earlier one, so a layer chosen before
// PreReleaseAbility is lost.
void CharactorRepresent::FinishPreAnimation() {
  RepresentWorld* world = RepresentWorld::Instance();
  if (world) world->PostAudioEvent("sound_common1_2_stop", gameObject());
  SetRenderLayer("Default");
  if (GameLogic::GameScene* scene = GameLogic::GameScene::activedScene) scene->EnableDarkLayer(false);
}

// The early returns leave changeSkinState alone and raise no event. A skeleton without a hero body
// has nothing to merge and finishes at once, so listeners still hear of it. Otherwise the body
// either has its resource ids already, or gets the gender first and the ids in the callback.
void CharactorRepresent::MergeSkin() {
  GameLogic::AgentEntity* agent = hostAgent();
  const auto& agentConfig = agent ? agent->agentConfig() : nullptr;
  if (!agentConfig || agent->GetArmCategory() == GameLogic::ArmCategory::None) return;
  platform::skeleton::SkeletonAnimation* skeleton = animator ? animator.Get()->animator.Get() : nullptr;
  if (!skeleton || agentConfig->representRes.empty()) return;
  IHeroBody* body = skeleton->gameObject()->GetComponent<IHeroBody>();
  if (!body) {
    FinishMergeSkin();
    return;
  }
  // The body may call back after this view went: the callbacks check it.
  const platform::engine::ObjectRef<CharactorRepresent> self(this);
  auto finish = [self] {
    if (CharactorRepresent* view = self.Get()) view->FinishMergeSkin();
  };
  // Set before the calls into the body: if one of them finished at once, setting 1 afterwards
  // would overwrite the 2 from FinishMergeSkin.
  changeSkinState = 1;
  if (body->AlreadySetResId()) {
    if (!body->IsSkinNeedMerge()) {
      body->AddListenMergeDone(finish);
      return;
    }
    // No listener is passed here, so the end is reported directly after the call returns.
    body->MergeSkinNow();
    FinishMergeSkin();
    return;
  }
  const platform::engine::ObjectRef<GameObject> bodyObject(skeleton->gameObject());
  body->SetHeroGender(agentConfig->gender, [self, bodyObject, finish] {
    CharactorRepresent* view = self.Get();
    GameObject* object = bodyObject.Get();
    IHeroBody* target = object ? object->GetComponent<IHeroBody>() : nullptr;
    GameLogic::AgentEntity* host = view ? view->hostAgent() : nullptr;
    // If the body, the view, its agent or the config went in the meantime, the chain stops here
    // without a finish call.
    if (!target || !host || !host->agentConfig()) return;
    const auto& resources = host->agentConfig()->representRes;
    // The count goes in before the ids: with three resources, MergeSkin gets 3 and three SetResId
    // calls follow.
    target->MergeSkin(static_cast<std::int32_t>(resources.size()), true, finish, true);
    for (const auto& [element, resId] : resources) target->SetResId(element, resId);
  });
}

// The state is 2 before the event is raised, so handlers already see the merge as done. Exceptions
// are caught so that a failing handler cannot stop the last step, which applies the animation with
// zero time added.
void CharactorRepresent::FinishMergeSkin() {
  changeSkinState = 2;
  try {
    ChangeSkinFinishEvent.Invoke();
  } catch (const std::exception& e) {
    GameLogic::GameDebug::ErrorLog("{0}", e.what());
  } catch (...) {
    GameLogic::GameDebug::ErrorLog("{0}", "unknown failure");
  }
  if (CharactorAnimationControl* control = animator.Get()) control->UpdateApply(0.0f);
}

// Frame work only: the idle and walk blend, the shadow and the charge bar. Health and mana are
// redrawn by events instead.
void CharactorRepresent::Update() {
  if (CharactorAnimationControl* control = animator.Get()) control->UpdateMoveAnimation();
  UpdateShadow();
  UpdateCharingBar();
}

// The shadow is made the first time the height rises above 0 and is switched on and off after
// that. For heights 0, 1.5, 0, 1.5 it is created at the first rise, hidden on landing and shown
// again at the second. Without a shadow asset nothing is made.
void CharactorRepresent::UpdateShadow() {
  EntityClient* client = entityClient();
  if (!client) return;
  if (client->hight() > 0.0f) {
    if (!shadow) {
      GameLogic::AgentEntity* agent = hostAgent();
      const AgentRepresentConfig* config = agent ? agent->GetRepresentConfig() : nullptr;
      GameObject* position = client->viewPositionNode.Get();
      GameObject* made = config && position && !config->shadow.empty()
                             ? GameLogic::GameScene::InstantiateObject(config->shadow)
                             : nullptr;
      if (!made) return;
      made->transform().SetParent(&position->transform(), false);
      made->transform().localPosition = Vector3(0.0f, 0.0f, 0.0f);
      shadow = made;
    }
    if (!shadow.Get()->activeSelf()) shadow.Get()->SetActive(true);
    return;
  }
  if (GameObject* shown = shadow.Get(); shown && shown->activeSelf()) shown->SetActive(false);
}

// The bar is hidden when the release ends or the time runs out, not destroyed, so
// OnBeginReleaseAbility can use it again.
void CharactorRepresent::UpdateCharingBar() {
  platform::gui::Image* bar = charingBar.Get();
  if (!bar) return;
  GameLogic::AgentEntity* agent = hostAgent();
  GameLogic::ReleaseAbilityBehavior* release = agent ? agent->releaseAbilityBehavior() : nullptr;
  GameLogic::ReleasableAbility* ability = release ? release->currentReleasableAbility() : nullptr;
  if (!ability || !ability->isReleasing || !ability->config()) {
    bar->gameObject()->SetActive(false);
    return;
  }
  const float start = ability->config()->immuneControlStartTime;
  // With a start time of 2 and a release at 10, the fill is 0.5 at 11 and 1.0 at 12, and just
  // after 12 the bar hides. A start time of 0 takes 2.0, which avoids the division and hides the
  // bar at once.
  const float fill = start > 0.0f ? (GameLogic::GameTime::currentWorldTime() - ability->lastReleaseTime) / start : 2.0f;
  bar->SetFillAmount(fill);
  if (fill > 1.0f) bar->gameObject()->SetActive(false);
}

void CharactorRepresent::OnBeginReleaseAbility(const GameLogic::ReleasableAbilityEvent& e) {
  GameLogic::ReleasableAbility* ability = e.ability.Get();
  const auto* config = ability ? ability->config().get() : nullptr;
  BattleCanvas* canvas = BattleCanvas::Instance();
  if (!config || !config->showImmuneControlTime || !(config->immuneControlStartTime > 0.0f) || !canvas ||
      !hangUpSystem)
    return;
  HangUpSystem* points = hangUpSystem.Get();
  // Made once per view object and reused for later abilities, until DestroyBars clears it.
  if (!charingBar) {
    platform::engine::Transform* center = points->GetTransform(CharacterBone::BodyCenter);
    charingBar = center ? canvas->CreateAbilityCharingBar(center, {0.0f, -0.25f}) : nullptr;
  }
  if (platform::gui::Image* bar = charingBar.Get()) {
    bar->gameObject()->SetActive(true);
    bar->SetFillAmount(0.0f);
  }
}

// Leaves the point unchanged when it returns false, so callers must test the result.
bool CharactorRepresent::TopPoint(Vector3& point) const {
  HangUpSystem* points = hangUpSystem.Get();
  platform::engine::Transform* top = points ? points->GetTransform(CharacterBone::Top) : nullptr;
  if (!top) return false;
  point = top->position();
  return true;
}

// Falls back to the character's own position without a Top point, so numbers still have a place to
// appear. The name and immunity texts use TopPoint directly and are skipped in that case.
Vector3 CharactorRepresent::HeadPoint() const {
  Vector3 point;
  if (!TopPoint(point)) point = transform().position();
  const RepresentConfig* config = Config();
  point.y += config ? config->damageTopShift : 0.0f;
  return point;
}

// Reads everything from the agent and not from an event, so any caller can refresh the whole bar
// in any order. A missing armor behavior counts as 0 armor.
void CharactorRepresent::FillHpBar() {
  HpBar* bar = m_hpBar.Get();
  GameLogic::AgentEntity* agent = hostAgent();
  if (!bar || !agent || !agent->agentState()) return;
  const float armor = agent->armorBehavior() ? agent->armorBehavior()->currentValue : 0.0f;
  bar->SetHpAndArmor(static_cast<float>(agent->agentState()->GetHp()), static_cast<float>(agent->GetMaxHp(true)),
                     armor);
  const std::int32_t maxMp = agent->GetMaxMp();
  // The cast makes this a fraction: 30 of 120 gives 0.25. A maximum of 0 shows an empty bar and
  // avoids dividing by zero.
  bar->SetAngerPercentage(maxMp == 0 ? 0.0f : agent->agentState()->GetMp() / static_cast<float>(maxMp));
}

void CharactorRepresent::OnDie(const GameLogic::AgentDieEvent&) { DestroyBars(); }

void CharactorRepresent::OnHpChagne(const GameLogic::HpChangeEvent&) { FillHpBar(); }

void CharactorRepresent::OnArmorChange(const GameLogic::ArmorChangeEvent&) { FillHpBar(); }

void CharactorRepresent::OnGetTreatment(const GameLogic::GetTreatmentEvent& e) {
  BattleCanvas* canvas = BattleCanvas::Instance();
  if (e.value <= 0 || NumbersDisabled() || !canvas) return;
  canvas->ShowTreatmentNumber(e.value, HeadPoint());
}

// Takes the mana from the event, not from the agent's state. The debug number is the signed
// change: 40 to 65 shows 25, and 65 to 40 shows -25.
void CharactorRepresent::OnMpChagne(const GameLogic::ManaChangeEvent& e) {
  GameLogic::AgentEntity* agent = hostAgent();
  if (HpBar* bar = m_hpBar.Get(); bar && agent) {
    const std::int32_t maxMp = agent->GetMaxMp();
    bar->SetAngerPercentage(maxMp == 0 ? 0.0f : e.newValue / static_cast<float>(maxMp));
  }
  BattleCanvas* canvas = BattleCanvas::Instance();
  Vector3 top;
  if (DebugShow() && canvas && TopPoint(top)) canvas->ShowAnger(e.newValue - e.oldValue, top);
}

// A dodge shows a miss and no flash. The flash of a real hit does not depend on the switch for
// numbers.
void CharactorRepresent::OnGetAttack(const GameLogic::BeAttackEvent& e) {
  if (e.attackResult.damageResult.isDodge) {
    BattleCanvas* canvas = BattleCanvas::Instance();
    if (!NumbersDisabled() && canvas) canvas->ShowMiss(HeadPoint());
    return;
  }
  MaterialEffector* effector = m_matEffector.Get();
  if (effector && effector->SpendTime > 0.0f) effector->Flicker();
}

// hideDamageNum in the config hides these damage numbers alone, while disableDamageNumber on the
// world also silences treatment and misses.
void CharactorRepresent::OnAfterGetHurt(const GameLogic::AfterGetDamageEvent& e) {
  const RepresentConfig* config = Config();
  BattleCanvas* canvas = BattleCanvas::Instance();
  GameLogic::AgentEntity* agent = hostAgent();
  if (NumbersDisabled() || (config && config->hideDamageNum) || !canvas || !agent) return;
  canvas->ShowDamageNumber(e.damage.damageValue, HeadPoint(), CampOf(*agent), false, e.damage.isCrit);
}

// Shows a text only for a repel the agent was immune to.
void CharactorRepresent::OnAgentRepel(const GameLogic::AgentRepelEvent& e) {
  BattleCanvas* canvas = BattleCanvas::Instance();
  Vector3 top;
  if (!e.immune || !canvas || !TopPoint(top)) return;
  const RepresentConfig* config = Config();
  top.y += config ? config->abilityNameTopShift : 0.0f;
  canvas->ShowInfo("GameEvent_AgentRepel_Immune", top, 1);
}

// Gives, for example, "skin=2 hpBar shadow(hidden)" for a merged character with a health bar that
// has landed after a jump.
std::string CharactorRepresent::ReportState() const {
  std::string out = "skin=" + std::to_string(changeSkinState);
  if (m_hpBar) out += " hpBar";
  if (charingBar) out += " charingBar";
  if (shadow) out += shadow.Get()->activeSelf() ? " shadow" : " shadow(hidden)";
  return out;
}

}  // namespace view
