/*
 * Spawns battle effects from asset objects, reusing pooled instances, and takes them back when
 * they are removed. PlayEffectAsset gets an instance through GetEffect, tickets it, scales it,
 * places it through SetEffect and queues a timed removal if the duration asks for one. Update
 * advances the clock and runs the entries that have come due, which lead through RemoveVfx or
 * straight to Recycle and so back to the pool. A ticket ties a queued removal to one showing of an
 * instance, so it is issued before the removal is scheduled.
 */
#include "presentation/VfxPlayer.h"

#include <algorithm>

#include "battle/world/RepresentWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/AnimationObject.h"
#include "presentation/RepresentAssetObjects.h"
#include "resources/GameObjectCacheManager.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::ObjectRef;

namespace {

// The pool that already has the capacities and the pop hook. Pool() compares against it, so the
// hook is added once per pool and a replacement pool gets its own setup.
ObjectRef<res::GameObjectObjectCache> s_configuredPool;

}  // namespace

// Set up for effects the first time it is seen: the manager makes its pools
// when it starts, which may come after the player woke.
res::GameObjectObjectCache* VfxPlayer::Pool() {
  res::GameObjectCacheManager* caches = res::GameObjectCacheManager::Instance();
  res::GameObjectObjectCache* pool = caches ? caches->vfxPool() : nullptr;
  if (pool == nullptr || s_configuredPool.Get() == pool) return pool;
  pool->keyCapacity = kPoolKeyCapacity;
  pool->valueCapacity = kPoolValueCapacity;
  pool->OnPopAction.Add(fw::Delegate<void(GameObject*)>(this, &VfxPlayer::OnPop));
  s_configuredPool = pool;
  return pool;
}

VfxPlayer* VfxPlayer::Existing() { return s_instance.Get(); }

VfxPlayer* VfxPlayer::Instance() {
  if (VfxPlayer* live = s_instance.Get()) return live;
  GameObject* holder = GameObject::Create("EffectPlayer");
  VfxPlayer* player = holder ? holder->AddComponent<VfxPlayer>() : nullptr;
  // An inactive holder has not woken the player yet.
  if (player != nullptr) s_instance = player;
  return player;
}

void VfxPlayer::Awake() {
  s_instance = this;
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  // Pool() only looks the cache manager up, so one is made here when the engine finds none.
  if (engine != nullptr && engine->FindObjectOfType<res::GameObjectCacheManager>() == nullptr) {
    if (GameObject* holder = GameObject::Create("ObjectPool")) holder->AddComponent<res::GameObjectCacheManager>();
  }
  Pool();
}

void VfxPlayer::OnDestroy() {
  if (res::GameObjectObjectCache* pool = s_configuredPool.Get()) {
    // The delegate holds this player, so it must leave the pool first, or a later pop would call
    // into a destroyed object. Clearing s_configuredPool then lets the next player hook the same
    // pool again.
    pool->OnPopAction.Remove(fw::Delegate<void(GameObject*)>(this, &VfxPlayer::OnPop));
  }
  s_configuredPool = nullptr;
  // A newer player may have registered itself in Awake; its entry must survive this one's end.
  if (s_instance.Get() == this) s_instance = nullptr;
}

GameObject* VfxPlayer::PlayEffectAsset(const RepresentAsset& asset, const Arg& arg) {
  if (!asset.IsValid()) return nullptr;
  GameObject* assetObject = RepresentAssetObjects::Template(asset.objectAsset);
  GameObject* instance = GetEffect(assetObject);
  if (instance == nullptr) return nullptr;
  const std::uint32_t ticket = IssueTicket(*instance);
  // A scale of 0 counts as unset and becomes 1, so the effect is not shrunk to nothing; 0.5 halves
  // it on all three axes.
  const float s = asset.scale == 0.0f ? 1.0f : asset.scale;
  instance->transform().localScale = platform::engine::Vector3(s, s, s);
  SetEffect(instance, arg);
  if (arg.duration > 0.0f) Schedule(Pending::Kind::TimedRemoval, arg.duration, assetObject, *instance, ticket);
  ++m_stats.shown;
  m_stats.peak = std::max(m_stats.peak, liveCount());
  if (!asset.audio.empty()) {
    // Posting the sound runs other code while the instance is live. The reference is read again
    // afterwards, so the caller gets null rather than a dangling pointer if the effect was
    // destroyed meanwhile.
    ObjectRef<GameObject> made(instance);
    if (GameLogic::RepresentWorld* world = GameLogic::RepresentWorld::Instance())
      world->PostAudioEvent(asset.audio, instance);
    return made.Get();
  }
  return instance;
}

GameObject* VfxPlayer::GetEffect(GameObject* assetObject) {
  if (assetObject == nullptr) return nullptr;
  GameObject* instance = nullptr;
  if (res::GameObjectObjectCache* pool = Pool()) {
    // An instance a scene load destroyed while parked comes out dead: try the next.
    for (;;) {
      ObjectRef<GameObject> popped = pool->Pop(assetObject);
      // Id 0 means the pool gave nothing, which ends the search. A nonzero id whose object is gone
      // is a dead instance, and the loop pops again.
      if (popped.instanceId() == 0) break;
      if ((instance = popped.Get()) != nullptr) break;
    }
  }
  if (instance != nullptr) {
    ++m_stats.fromPool;
    // Out of the kept pool's scene: the battle scene's end takes it with the rest.
    if (platform::engine::Engine* engine = platform::engine::Engine::Current())
      engine->MoveGameObjectToScene(instance, engine->GetActiveScene());
  } else {
    instance = platform::engine::Object::Instantiate(assetObject);
    if (instance == nullptr) return nullptr;
    instance->SetName(assetObject->name());
  }
  // An object with its own animation component restarts through that component and skips the
  // skeleton pass below.
  if (auto* animation = instance->GetComponent<SkeletonAnimationObject>()) {
    animation->ActiveAnimation();
    return instance;
  }
  instance->GetComponentsInChildren(s_effectSkeletons);
  for (platform::skeleton::SkeletonAnimation* skeleton : s_effectSkeletons) skeleton->Initialize(false);
  s_effectSkeletons.clear();
  return instance;
}

// Brings a reused instance back to its starting state: old tracks are dropped, each skeleton is
// rebuilt, and the time settings a former showing may have changed are reset. The zero-length
// Update and Apply pose the skeleton at once, so the last showing's pose is not seen.
void VfxPlayer::OnPop(GameObject* instance) {
  if (instance == nullptr) return;
  instance->GetComponentsInChildren(s_popSkeletons);
  for (platform::skeleton::SkeletonAnimation* skeleton : s_popSkeletons) {
    if (platform::skeleton::AnimationState* state = skeleton->state()) state->ClearTracks();
    skeleton->Initialize(true);
    skeleton->useUnscaledTime = false;
    skeleton->timeScale = 1.0f;
    skeleton->Update(0.0f);
    skeleton->Apply();
  }
  s_popSkeletons.clear();
}

void VfxPlayer::SetEffect(GameObject* instance, const Arg& arg) {
  if (instance == nullptr || instance->IsDestroyed()) return;
  instance->SetTag(kTag);
  GameObject* parent = arg.parent != nullptr && !arg.parent->IsDestroyed() ? arg.parent : gameObject();
  // Passing false keeps the local values instead of the world placement, so the scale
  // PlayEffectAsset set beforehand holds under the new parent.
  instance->transform().SetParent(parent ? &parent->transform() : nullptr, false);
  instance->transform().localPosition = arg.position;
  instance->transform().localRotation = arg.rotation;
  if (arg.useUnsacledTime) UseUnscaledTime(instance);
}

void VfxPlayer::UseUnscaledTime(GameObject* object) {
  if (object == nullptr) return;
  if (auto* particles = object->GetComponent<platform::engine::ParticleSystem>()) particles->main.useUnscaledTime = true;
  object->GetComponentsInChildren(s_effectSkeletons);
  for (platform::skeleton::SkeletonAnimation* skeleton : s_effectSkeletons) skeleton->useUnscaledTime = true;
  s_effectSkeletons.clear();
}

void VfxPlayer::RemoveVfx(GameObject* assetObject, GameObject* instance) {
  if (instance == nullptr || instance->IsDestroyed()) return;
  // Ended before anything else, so a timed removal still queued for this showing finds no matching
  // ticket and does nothing.
  EndTicket(*instance);
  auto* animation = instance->GetComponent<SkeletonAnimationObject>();
  const float wait = animation ? animation->DisactiveAnimation() : 0.0f;
  if (wait > 0.0f) {
    // Stays where it stands, out of its parent, while the animation plays.
    instance->transform().SetParent(nullptr, true);
    // Ticket 0 is enough here, as Update does not compare tickets for the Recycle kind.
    Schedule(Pending::Kind::Recycle, wait, assetObject, *instance, 0);
    return;
  }
  Recycle(assetObject, instance);
}

void VfxPlayer::Recycle(GameObject* assetObject, GameObject* instance) {
  if (instance == nullptr || instance->IsDestroyed()) return;
  res::GameObjectObjectCache* pool = Pool();
  if (assetObject == nullptr || pool == nullptr) {
    platform::engine::Object::Destroy(instance);
    return;
  }
  // Trash reports nothing back here, so the count before and after tells whether the pool kept the
  // instance; only a rise adds to the parked statistic.
  const std::size_t before = pool->Count(assetObject->GetInstanceID());
  pool->Trash(assetObject, instance);
  if (pool->Count(assetObject->GetInstanceID()) > before) ++m_stats.parked;
}

void VfxPlayer::ClearCurrentScene() {
  platform::engine::Engine* engine = platform::engine::Engine::Current();
  platform::engine::Scene* scene = engine ? engine->GetActiveScene() : nullptr;
  if (scene == nullptr) return;
  // Only roots are looked at. An effect under a parent is not found here, while one that RemoveVfx
  // detached for its destroy animation is.
  for (GameObject* root : scene->GetRootGameObjects()) {
    if (root != nullptr && !root->IsDestroyed() && root->CompareTag(kTag)) platform::engine::Object::Destroy(root);
  }
}

void VfxPlayer::Schedule(Pending::Kind kind, float delay, GameObject* asset, GameObject& instance,
                         std::uint32_t ticket) {
  Pending pending;
  pending.kind = kind;
  // Due times are absolute on m_clock: a delay of 1.5 queued at 12.0 is due at 13.5 and runs in
  // the first Update whose clock has reached that.
  pending.due = m_clock + delay;
  pending.asset = asset;
  pending.instance = &instance;
  pending.ticket = ticket;
  m_pending.push_back(pending);
}

void VfxPlayer::Update() {
  m_clock += platform::engine::Time::deltaTime();
  if (m_pending.empty()) return;
  // Taken out before any runs: a removal may schedule the recycling that
  // follows its destroy animation.
  // In order and in place (a stable partition would take a buffer each frame).
  m_due.clear();
  // Entries still waiting slide down over the gaps. With due times 1, 5, 2 and the clock at 3, the
  // 5 moves to slot 0, m_pending shrinks to one entry, and m_due holds 1 and 2 in their old order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_pending.size(); ++i) {
    if (m_pending[i].due > m_clock) {
      if (kept != i) m_pending[kept] = m_pending[i];
      ++kept;
    } else {
      m_due.push_back(m_pending[i]);
    }
  }
  m_pending.resize(kept);
  for (const Pending& due : m_due) {
    GameObject* instance = due.instance.Get();
    // Destroyed meanwhile (a scene's end, ClearCurrentScene): nothing to do.
    if (instance == nullptr) continue;
    if (due.kind == Pending::Kind::Recycle) {
      Recycle(due.asset.Get(), instance);
    } else if (TicketOf(*instance) == due.ticket) {
      // If an instance was shown with ticket 7, removed early and shown again with ticket 8, the
      // timer that carries 7 leaves the second showing alone.
      TrashEffect({due.asset.Get(), instance});
    }
  }
  m_due.clear();
}

std::uint32_t VfxPlayer::IssueTicket(GameObject& instance) {
  const std::uint32_t ticket = m_nextTicket++;
  // The counter skips 0 when it wraps, since TicketOf uses 0 for an instance without a ticket.
  if (m_nextTicket == 0) m_nextTicket = 1;
  for (Ticket& held : m_tickets) {
    if (held.instance.instanceId() == instance.GetInstanceID()) {
      held.ticket = ticket;
      return ticket;
    }
  }
  // Reuse the slot of an instance destroyed while shown.
  for (Ticket& held : m_tickets) {
    // Slots blanked by EndTicket match too, so the table grows only when every slot holds a live
    // instance.
    if (held.instance.Get() == nullptr) {
      held = {ObjectRef<GameObject>(&instance), ticket};
      return ticket;
    }
  }
  m_tickets.push_back({ObjectRef<GameObject>(&instance), ticket});
  return ticket;
}

std::uint32_t VfxPlayer::TicketOf(const GameObject& instance) const {
  for (const Ticket& held : m_tickets) {
    if (held.instance.instanceId() == instance.GetInstanceID()) return held.ticket;
  }
  return 0;
}

void VfxPlayer::EndTicket(const GameObject& instance) {
  for (Ticket& held : m_tickets) {
    if (held.instance.instanceId() == instance.GetInstanceID()) {
      // The slot is blanked, not erased, so that IssueTicket can fill it again.
      held = Ticket{};
      return;
    }
  }
}

int VfxPlayer::liveCount() const {
  // Blank slots and destroyed instances both read as null and are not counted.
  return static_cast<int>(
      std::count_if(m_tickets.begin(), m_tickets.end(), [](const Ticket& held) { return held.instance.Get(); }));
}

std::string VfxPlayer::ReportState() const {
  // The pooled figure counts pops in GetEffect, which can also be called directly, so it may
  // exceed the shown figure.
  return "shown=" + std::to_string(m_stats.shown) + " pooled=" + std::to_string(m_stats.fromPool) +
         " parked=" + std::to_string(m_stats.parked) + " peak=" + std::to_string(m_stats.peak);
}

}  // namespace view
