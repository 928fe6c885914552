/*
 * Gives the skill effect records their running side: the factories at the end make one instance
 * class per record, and the instance does its work between OnActive and OnDisable. OnActive reads
 * the record through ConfigOf, resolves host and target, and creates shown objects, motions,
 * effects or subscriptions, which it keeps in its own fields. Later steps arrive as callbacks from
 * motions, timelines, timers and event buses, and these callbacks test that the instance is still
 * alive and still in the right state before touching it. OnDisable undoes what is held, usually
 * emptying a field before acting on its old value, so that a nested call finds nothing left to
 * release.
 */
#include "battle/effects/SkillEffectItems.h"

#include <functional>
#include <optional>
#include <utility>

#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/CaptureAndShotBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/TrackMotion.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/MotionRef.h"
#include "battle/world/CharactorRepresent.h"
#include "battle/world/EntityClient.h"
#include "battle/world/GameEntityState.h"
#include "battle/world/GameWorld.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/RepresentWorld.h"
#include "battle/world/Timer.h"
#include "framework/math/FloatUtil.h"
#include "platform/engine/GameObject.h"

namespace GameLogic {
namespace {

// The cast is unchecked. It holds because the factories at the end pair each instance class with
// one record type; asking for another type here would be undefined behaviour. `effectConfig` must
// be set before the first call.
template <class Item>
const Item& ConfigOf(const EffectItemIns& ins) {
  return static_cast<const Item&>(*ins.effectConfig);
}

using WorldRef = platform::engine::ObjectRef<GameWorld>;

// An instance whose callbacks outlive neither it nor its activation.
class SkillIns : public EffectItemIns {
 protected:
  // Expires when the instance is destroyed, not when it is disabled, so callbacks that capture it
  // also test `actived` or a phase number. The life must be tested first: reading a member of a
  // freed instance would already be an error.
  std::weak_ptr<const void> Life() const { return m_life; }
  // Keys the instance's keyed delegates, one per use.
  fw::DelegateKey Key(std::uint64_t use) const { return {this, use}; }

 private:
  // The char is never read. Only the reference count matters, and as this is its single strong
  // owner, the weak copies expire together with the instance.
  std::shared_ptr<const void> m_life = std::make_shared<char>();
};

// The track motion of both the dash and the drone. It stops on reaching the
// target, so that its finish event (the arrival) comes at all.
TrackMotion* TrackAgent(GameEntity* host, const AgentEntity& target, float moveSpeed, float stopDistance) {
  // Null comes back for a missing host, a host without movement control, or a motion that was not
  // added. Callers therefore test the result before hooking the finish event.
  EntityMovementControl* control = host ? host->movementControl() : nullptr;
  if (control == nullptr) return nullptr;
  TrackMotionBehaviorConfig track;
  track.target = target.entityId();
  track.initSpeed = moveSpeed;
  track.continueTrack = false;
  track.stopDistance = stopDistance;
  TrackMotion* motion = control->AddMotionData<TrackMotion>(track, MotionPriority::Mechanics);
  // Set only once the motion exists, so a failed attempt leaves the host's movement flag as it
  // was.
  if (motion != nullptr) control->selfMove = true;
  return motion;
}

// Empties the caller's field before calling Remove. If a hook of the removal comes back here
// through the same field, it finds null and does not remove the effect a second time.
void RemoveHandle(std::shared_ptr<EffectHandle>& handle) {
  if (auto removed = std::exchange(handle, nullptr)) removed->Remove();
}

// Folds three cases into one null: no entity, an entity already destroyed, and an entity without
// an effect manager. Callers need a single test.
EffectManager* EffectsOf(GameEntity* entity) {
  return entity != nullptr && !entity->isDestried() ? entity->buffEffectManager() : nullptr;
}

using platform::engine::GameObject;
using ShownRef = platform::engine::ObjectRef<GameObject>;

// Listens for the going of one end of a line: an agent's death on its own bus,
// another entity's disposal. It leaves the entity when told and when it is
// freed, and finds nothing to leave once the entity is gone; `gone` itself
// tests the life of what it calls.
class EndWatch {
 public:
  EndWatch() = default;
  EndWatch(const EndWatch&) = delete;
  EndWatch& operator=(const EndWatch&) = delete;
  ~EndWatch() { Stop(); }

  // Leaves the earlier entity first, so one watch follows at most one entity. The agent's bus is
  // given `life` along with the callback, but DestroyEvent is not, which is why `gone` has to test
  // it by itself.
  void Watch(GameEntity& entity, fw::DelegateKey key, std::weak_ptr<const void> life, std::function<void()> gone) {
    Stop();
    m_entity = &entity;
    m_key = key;
    if (AgentEntity* agent = entity.AsAgent()) {
      agent->agentEventBroadcaster().AddEventCallback<AgentDieEvent>(
          OnDie(key, [gone](const AgentDieEvent&) { gone(); }), std::move(life));
    } else {
      entity.DestroyEvent.Add(OnDestroy(key, [gone](GameEntity*) { gone(); }));
    }
  }
  // The reference is taken out first, so a second call, or the destructor after an explicit Stop,
  // does nothing. Removal has to take the same branch and use the same key as Watch did; the empty
  // lambdas only fill the delegate's body, since the key is what identifies it.
  void Stop() {
    GameEntity* entity = std::exchange(m_entity, {}).Get();
    if (entity == nullptr) return;
    if (AgentEntity* agent = entity->AsAgent()) {
      agent->agentEventBroadcaster().RemoveEventCallback<AgentDieEvent>(OnDie(m_key, [](const AgentDieEvent&) {}));
    } else {
      entity->DestroyEvent.Remove(OnDestroy(m_key, [](GameEntity*) {}));
    }
  }

 private:
  // Adding and removing both build their delegate here, which keeps the signature and the way of
  // keying identical on the two sides.
  template <class F>
  static fw::Delegate<void(const AgentDieEvent&)> OnDie(fw::DelegateKey key, F&& f) {
    return fw::Delegate<void(const AgentDieEvent&)>::Keyed(key, std::forward<F>(f));
  }
  template <class F>
  static fw::Delegate<void(GameEntity*)> OnDestroy(fw::DelegateKey key, F&& f) {
    return fw::Delegate<void(GameEntity*)>::Keyed(key, std::forward<F>(f));
  }

  platform::engine::ObjectRef<GameEntity> m_entity;
  fw::DelegateKey m_key;
};

// Each early return in OnActive comes before the first EndOf call. An instance that shows no line
// therefore watches neither end and is not ended by the going of one.
class LineLinkIns : public SkillIns {
 public:
  void OnActive() override {
    const ConnectObjectWithLineEffect& config = ConfigOf<ConnectObjectWithLineEffect>(*this);
    if (!config.lingObj.IsValid()) return;
    GameEntity* host = hostEntity();
    GameEntity* target = config.target.GetEntity(context());
    RepresentWorld* view = EntityClient::ViewOf(host);
    if (view == nullptr || target == nullptr || EntityClient::ViewOf(target) == nullptr) return;
    GameObject* line = view->CreateRepresentObject(config.lingObj);
    if (line == nullptr) return;
    SkeletonLine* drawn = view->GetSkeletonLine(*line);
    // An object without a line component cannot be given endpoints, so it is destroyed at once
    // instead of being kept in `lineObj`.
    if (drawn == nullptr) {
      view->DestroyRepresentObject(*line);
      return;
    }
    lineObj = line;
    GameObject* begin = EndOf(*view, *host, config.selfBone, m_hostEnd, 1);
    // When the host is its own target, the same node serves both ends and only the host's watch is
    // set; `m_targetEnd` stays idle and its Stop finds nothing.
    GameObject* end = target == host ? begin : EndOf(*view, *target, config.targetBone, m_targetEnd, 2);
    drawn->SetEndpoints(begin, end);
    if (config.targetVfx.IsValid()) {
      targetVfx = view->CreateLocalRepresentObject(config.targetVfx, {0.0f, 0.0f, -0.01f},
                                                   platform::engine::Quaternion::identity(), end);
    }
  }
  void OnDisable() override {
    // The watches go first, so that taking down the visuals cannot bring a call to Disable from
    // either end.
    m_hostEnd.Stop();
    m_targetEnd.Stop();
    // By reference: the target's visual hangs under its end and may have gone with it.
    Release(targetVfx);
    Release(lineObj);
  }

 private:
  // The end's node, and the watch for its going: an agent's attach point (none
  // without a character view), another entity's view node.
  GameObject* EndOf(RepresentWorld& view, GameEntity& entity, CharacterBone bone, EndWatch& watch, std::uint64_t use) {
    // The watch is set before the node is looked up, so the end is followed even when it has no
    // node to draw at. The use number, 1 for the host and 2 for the target, keeps the two keys of
    // this instance apart.
    watch.Watch(entity, Key(use), Life(), [this, life = Life()] {
      if (!life.expired() && actived) Disable();
    });
    AgentEntity* agent = entity.AsAgent();
    if (agent == nullptr) return view.GetViewNode(entity);
    AttachPoint point;
    // `point` is filled by GetAttachPoint, so its node is read only after that call has succeeded.
    return agent->GetAgentRepresent() && view.GetAttachPoint(entity, bone, point) ? point.node : nullptr;
  }
  // Works on a field that is empty or whose object has already gone: the reference then yields
  // null and nothing is destroyed. The view is looked up anew, because the world may no longer
  // have one.
  void Release(ShownRef& shown) const {
    GameObject* object = std::exchange(shown, ShownRef()).Get();
    GameWorld* world = hostWorld();
    RepresentWorld* view = world ? world->view() : nullptr;
    if (object != nullptr && view != nullptr) view->DestroyRepresentObject(*object);
  }

  ShownRef lineObj;
  ShownRef targetVfx;
  EndWatch m_hostEnd;
  EndWatch m_targetEnd;
};

// Both directions go through PlayThen, and `m_phase` decides which pending callback still counts.
// Example: activation makes it 1 and starts the start animation; disabling during that animation
// makes it 2, so the callback carrying 1 is dropped and only the finish step runs.
class DeformationIns : public SkillIns {
 public:
  void OnActive() override {
    const DeformationEffect& config = ConfigOf<DeformationEffect>(*this);
    const std::uint64_t phase = ++m_phase;
    // False means that no callback will come, so the change is made at once. Without this fallback
    // a record with no animation would never change the look.
    if (!PlayThen(config.startAnimation, phase, &DeformationIns::StartDeformation)) StartDeformation();
  }
  void OnDisable() override {
    const DeformationEffect& config = ConfigOf<DeformationEffect>(*this);
    const std::uint64_t phase = ++m_phase;
    if (!PlayThen(config.finishAnimation, phase, &DeformationIns::FinishDeformation)) FinishDeformation();
  }

 private:
  // Plays the animation and runs `then` when it ends, finished or stopped, as
  // long as no activation or disabling came in between: a look change of an
  // earlier phase must not undo a later one. False when nothing was played.
  bool PlayThen(const AnimationActionConfig& animation, std::uint64_t phase, void (DeformationIns::*then)()) {
    AgentEntity* host = hostAgent();
    TimeLineBehavior* timeline = host ? host->timeLineBehavior() : nullptr;
    if (!animation.animation || timeline == nullptr) return false;
    TimeLineBehavior::TimeLineArg arg;
    arg.priority = AnimationPriority::SpecialPassive;
    const TimeLineBehavior::HandlerPtr handler = timeline->DoBehavior(animation, arg, DirectorWrapMode::None);
    if (!handler) return false;
    // The phase is both key and captured value: as a key it keeps delegates of different phases
    // distinct, as a value it is compared when the animation ends. `actived` is no use here,
    // because the finish step has to run after the disabling.
    handler->OnFinishEvent.Add(fw::Delegate<void(bool)>::Keyed(Key(phase), [this, life = Life(), phase, then](bool) {
      if (!life.expired() && m_phase == phase) (this->*then)();
    }));
    return true;
  }
  void StartDeformation() {
    AgentEntity* host = hostAgent();
    if (host == nullptr) return;
    const DeformationEffect& config = ConfigOf<DeformationEffect>(*this);
    host->currentAgentAnimationConfig = config.agentAnimationConfig.shared();
    CharactorRepresent* view = host->GetAgentRepresent();
    if (config.representConfig && view != nullptr) view->CreateRepresentObject(config.representConfig.get());
  }
  // Also runs when the start step never took place, for instance after a disabling during the
  // start animation. It sets fixed values instead of restoring saved ones, so that case needs no
  // special handling.
  void FinishDeformation() {
    AgentEntity* host = hostAgent();
    if (host == nullptr) return;
    host->currentAgentAnimationConfig = nullptr;
    host->currentRepresentConfig = nullptr;
    if (CharactorRepresent* view = host->GetAgentRepresent()) view->CreateRepresentObject(nullptr);
  }

  std::uint64_t m_phase = 0;
};

// For each damage event of the camp-wide check, OnDamage picks a receiver and adds a rule to the
// damaged agent's next damage. The rule lowers the damage by the ratio k, and its callback deals
// the same amount to the receiver. With damage 200 and k = 0.3, the rule's rate is -0.3 and the
// share is 60.
class SoulLinkIns : public SkillIns {
 public:
  void OnActive() override {
    GameWorld* world = hostWorld();
    if (world == nullptr) return;
    // The joined world is remembered, so OnDisable leaves that same bus without having to find the
    // world through the host again.
    m_world = world;
    world->worldEventManager().agentEventBroadcaster.AddEventCallback<BeforeGetDamageEvent>(Handler(), Life());
  }
  void OnDisable() override {
    if (GameWorld* world = std::exchange(m_world, WorldRef()).Get()) {
      world->worldEventManager().agentEventBroadcaster.RemoveEventCallback<BeforeGetDamageEvent>(Handler());
    }
  }

 private:
  // Built anew for adding and for removing; the pair of object and method is what lets the removal
  // match the earlier callback.
  fw::EventBroadcasterWithArg<AgentEntity>::EventCallback<BeforeGetDamageEvent> Handler() {
    return {this, &SoulLinkIns::OnDamage};
  }
  // An absent agent, or one without a damage behavior, counts as 0 hit points. In the walks below
  // such a registry entry blocks a share from any agent above 0.
  static std::int32_t HpOf(const AgentEntity* agent) {
    const DamageBahavior* damage = agent ? agent->damageBahavior() : nullptr;
    return damage ? damage->GetHp() : 0;
  }
  // The receiver, or null when a camp mate has fewer hit points than `damaged`
  // or when `damaged` is the receiver itself.
  static AgentEntity* Receiver(const CampEffect::AgentRegistry& registry, const AgentEntity& damaged) {
    const std::int32_t hp = HpOf(&damaged);
    if (hp <= 0) return ReceiverAtZero(registry);
    // Above 0 the order of the walk no longer matters: any mate below `hp`
    // blocks, and otherwise every mate is above 0 too, so the receiver is the
    // last one. A share arriving at that last agent so costs one look-up.
    AgentRef lastRef;
    for (auto e = registry.GetEnumerator(); e.MoveNext();) lastRef = e.Current().Value;
    AgentEntity* last = CampEffect::LiveAgent(lastRef);
    // A null `last` has 0 hit points and so fails the second test, since `hp` is above 0 here. The
    // pointer returned at the end is therefore never null.
    if (last == &damaged || HpOf(last) < hp) return nullptr;
    // The last entry is already tested, so one fewer is walked. With 50, 30 and 80 hit points in
    // registry order, damage to the second goes to the third, as 50 and 80 are not below 30.
    // Damage to the first goes nowhere, as 30 is below 50, and damage to the third stops earlier
    // because it is the last itself.
    int before = registry.Count() - 1;
    for (auto e = registry.GetEnumerator(); before > 0 && e.MoveNext(); --before) {
      if (HpOf(CampEffect::LiveAgent(e.Current().Value)) < hp) return nullptr;
    }
    return last;
  }
  // At 0 hit points no mate can be below the damaged agent: the receiver is
  // the last mate above 0, else the first one.
  static AgentEntity* ReceiverAtZero(const CampEffect::AgentRegistry& registry) {
    AgentEntity* receiver = nullptr;
    bool chosen = false;
    for (auto e = registry.GetEnumerator(); e.MoveNext();) {
      AgentEntity* agent = CampEffect::LiveAgent(e.Current().Value);
      // With 0, 40, 20 and 0 hit points the third entry wins; with all at 0 the first stays.
      // `chosen` is separate from `receiver` because the first entry may resolve to null, and a
      // later one at 0 must not replace it. The result may thus be null or the damaged agent,
      // which OnDamage rules out.
      if (HpOf(agent) > 0 || !chosen) {
        receiver = agent;
        chosen = true;
      }
    }
    return receiver;
  }
  // Deals the share as the receiver's own indirect damage.
  static void SendShare(const AgentRef& to, float share, const InvokeContext& context) {
    // Resolved again here, because the callback runs later than the choice and the receiver may
    // have gone in between. The share is then dropped, while the damaged agent's reduction stays.
    AgentEntity* target = CampEffect::LiveAgent(to);
    DamageBahavior* behavior = target ? target->damageBahavior() : nullptr;
    if (behavior == nullptr) return;
    DamageInput input;
    input.damageFlag = DamageFlag::Indirect;
    input.damageValue = share;
    DamageResult result;
    if (context.HasOwnStore()) {
      // The damage record lands in the store the copy shares with the rule's context.
      InvokeContext run = context;
      behavior->GetDamage(input, run, result);
      return;
    }
    // A copy without a store would make one for the record alone and drop it
    // with the copy: the record goes where no one reads it instead.
    behavior->GetDamage(input, UnreadRecords(), result);
  }
  // One context serves the shares of all links that come without a store, which relies on
  // everything running on the main thread.
  static InvokeContext& UnreadRecords() {
    static InvokeContext sink;
    return sink;
  }
  void OnDamage(const BeforeGetDamageEvent& e, const AgentEntity& damaged) {
    if (!actived) return;
    GameWorld* world = m_world.Get();
    const GameEntityState* state = damaged.entityState();
    CampEffect* camp = world && state ? world->GetCampEffect(state->camp) : nullptr;
    if (camp == nullptr) return;
    const CampEffect::AgentRegistry& registry = camp->GetAgentEntities();
    // An agent alone in its camp has no one to share with. Leaving here also spares the receiver
    // search.
    if (registry.Count() < 2) return;
    AgentEntity* receiver = Receiver(registry, damaged);
    DamageBahavior* damage = damaged.damageBahavior();
    if (receiver == nullptr || receiver == &damaged || damage == nullptr) return;
    // The ratio is evaluated at each damage, in this effect's context, so a selector whose value
    // changes takes effect from the next hit.
    const float k = ConfigOf<LingHunLianJieEffect>(*this).damageTransferRatio.GetFloat(context());
    DamageBahavior::AddDamageData rule;
    rule.addDamageRate = -k;
    // The pipeline hands the callback the damage times the rate summed over
    // every rule so far, so a second link would pass on its own share and the
    // first one's again: each link sends exactly the damage times its own k,
    // the amount the damaged agent is spared by it.
    const float share = fw::FloatUtil::Round(e.damageInput.damageValue, 4) * k;
    // Each share gets a fresh key, so rules waiting at the same time stay distinct. The callback
    // captures the receiver and the amount by value and not the instance, so it needs no life
    // test. With links of 0.3 and 0.2 on 100 damage, they send 30 and 20, and the agent is spared
    // 50.
    rule.callback = DamageBahavior::AddDamageDelegate::Keyed(
        Key(++m_shares),
        [to = AgentRef(receiver), share](float, const InvokeContext& context) { SendShare(to, share, context); });
    damage->AddNextAddDamageData(rule, context());
  }

  WorldRef m_world;
  std::uint64_t m_shares = 0;
};

class FrenzyIns : public SkillIns {
 public:
  void OnActive() override {
    // Comes before the world test, so the host gets the effect from the start, even when there is
    // no bus to listen to for renewals.
    Renew();
    GameWorld* world = hostWorld();
    if (world == nullptr) return;
    m_world = world;
    world->worldEventManager().agentEventBroadcaster.AddEventCallback<AttackEvent>(Handler(), Life());
  }
  void OnDisable() override {
    if (GameWorld* world = std::exchange(m_world, WorldRef()).Get()) {
      world->worldEventManager().agentEventBroadcaster.RemoveEventCallback<AttackEvent>(Handler());
    }
    RemoveHandle(m_effect);
  }

 private:
  fw::EventBroadcasterWithArg<AgentEntity>::EventCallback<AttackEvent> Handler() { return {this, &FrenzyIns::OnAttack}; }
  void OnAttack(const AttackEvent& e, const AgentEntity&) {
    if (!actived || !ConfigOf<KuangBaoYiJiEffect>(*this).attackResultFilter.Check(e.attackResult)) return;
    // The old effect must go before Renew assigns the field. Overwriting a held handle would leave
    // its effect running with nothing here to remove it by.
    RemoveHandle(m_effect);
    Renew();
  }
  // With no manager or no configured effect the field stays empty, and a later qualifying attack
  // simply tries again.
  void Renew() {
    EffectManager* effects = EffectsOf(hostEntity());
    const auto& config = ConfigOf<KuangBaoYiJiEffect>(*this).effect;
    if (effects != nullptr && config) m_effect = effects->ActiveEffect(config.shared(), effectHandle->context);
  }

  WorldRef m_world;
  std::shared_ptr<EffectHandle> m_effect;
};

// The flight and the laid effect form one chain: OnActive starts the motion, its finish event
// calls OnArrive, and the instance then stays active to hold the effect. Without a target or a
// motion it stays active but holds nothing.
class DashIns : public SkillIns {
 public:
  void OnActive() override {
    const MoveToAttachEffect& config = ConfigOf<MoveToAttachEffect>(*this);
    AgentEntity* target = config.target.GetAgent(context());
    if (target == nullptr) return;
    m_target = target;
    m_trackMotion = MotionRef<TrackMotion>(TrackAgent(hostEntity(), *target, config.moveSpeed, config.stopDistance));
    if (TrackMotion* motion = m_trackMotion.Get()) {
      motion->OnFinishEvent.Add(fw::Delegate<void()>::Keyed(Key(0), [this, life = Life()] {
        if (!life.expired() && actived) OnArrive();
      }));
    }
  }
  void OnDisable() override {
    RemoveHandle(m_effectHandle);
    DestroyMotion(m_trackMotion);
  }

 private:
  // The target is resolved again, since it may have gone during the flight. If no effect could be
  // laid there is nothing to hold, so the item ends itself.
  void OnArrive() {
    const MoveToAttachEffect& config = ConfigOf<MoveToAttachEffect>(*this);
    AgentEntity* target = CampEffect::LiveAgent(m_target);
    EffectManager* effects = EffectsOf(target);
    m_effectHandle = effects ? effects->ActiveEffect(config.effect, effectHandle->context) : nullptr;
    if (!m_effectHandle) {
      Disable();
      return;
    }
    const float duration = config.effectDuration.GetFloat(context());
    // A duration of 0 or below leaves the effect with the one it was activated with.
    if (duration > 0.0f) m_effectHandle->SetDuration(duration);
  }

  AgentRef m_target;
  MotionRef<TrackMotion> m_trackMotion;
  std::shared_ptr<EffectHandle> m_effectHandle;
};

// Runs as a cycle: AttachToTarget flies, the arrival calls AttachEffect, its timer calls
// AttachNext, and that releases the old target and flies to a new one. The cycle goes on only
// while a target is selected and `continueNextTarget` is set; otherwise the instance waits for
// OnDisable.
class DroneIns : public SkillIns {
 public:
  void OnActive() override {
    m_effectHandles.clear();
    if (AgentEntity* target = ConfigOf<WuRenJi>(*this).target.GetAgent(context())) AttachToTarget(*target);
  }
  void OnDisable() override { UnAttachTarget(); }

 private:
  void AttachToTarget(AgentEntity& target) {
    const WuRenJi& config = ConfigOf<WuRenJi>(*this);
    m_currentTarget = &target;
    m_trackMotion = MotionRef<TrackMotion>(TrackAgent(hostEntity(), target, config.moveSpeed, config.stopDistance));
    if (TrackMotion* motion = m_trackMotion.Get()) {
      // One activation can make many flights, so each finish delegate gets its own number as key.
      motion->OnFinishEvent.Add(fw::Delegate<void()>::Keyed(Key(++m_flights), [this, life = Life()] {
        if (!life.expired() && actived) AttachEffect();
      }));
    }
  }
  void AttachEffect() {
    AgentEntity* target = CampEffect::LiveAgent(m_currentTarget);
    if (target == nullptr) return;
    const WuRenJi& config = ConfigOf<WuRenJi>(*this);
    const float duration = config.effectDuration.GetFloat(context());
    for (const WuRenJi::AgentEffect& entry : config.effects) {
      // Looked up again for each entry, because an effect laid in an earlier round may have killed
      // or destroyed the target. The raw `target` is used only after this look-up has succeeded in
      // the same round.
      EffectManager* effects = EffectsOf(CampEffect::LiveAgent(m_currentTarget));
      if (effects == nullptr || !entry.effect || !entry.targetFilter.FilterAgent(target, context())) continue;
      auto handle = effects->ActiveEffect(entry.effect.shared(), effectHandle->context, true);
      if (!handle) continue;
      if (duration > 0.0f) handle->SetDuration(duration);
      m_effectHandles.push_back(std::move(handle));
    }
    GameEntity* host = hostEntity();
    if (!config.continueNextTarget || host == nullptr || host->timer() == nullptr) return;
    // The delay equals the duration given to the effects: with 3 seconds, the drone moves on 3
    // seconds after arriving. The timer is started even if no entry passed its filter.
    m_taskHandle = host->timer()->AddDelayAction(duration, 0.0f, [this, life = Life()] {
      if (!life.expired() && actived) AttachNext();
    });
  }
  // Releases first and selects afterwards, so the selector sees the old target without this
  // drone's effects. Nothing here excludes the agent just left from being chosen again.
  void AttachNext() {
    UnAttachTarget();
    if (AgentEntity* target = ConfigOf<WuRenJi>(*this).target.GetAgent(context())) AttachToTarget(*target);
  }
  void UnAttachTarget() {
    // Cancelled before the effects are removed, so a hop still waiting cannot start a new flight
    // after the release.
    m_taskHandle.Cancel();
    // Moved out first: a removal's hooks may reach this instance again.
    const std::vector<std::shared_ptr<EffectHandle>> handles = std::exchange(m_effectHandles, {});
    for (const auto& handle : handles) handle->Remove();
    DestroyMotion(m_trackMotion);
    m_currentTarget = AgentRef();
  }

  MotionRef<TrackMotion> m_trackMotion;
  std::vector<std::shared_ptr<EffectHandle>> m_effectHandles;
  AgentRef m_currentTarget;
  Timer::TaskHandle m_taskHandle;
  std::uint64_t m_flights = 0;
};

// The grab component does the holding and throwing; this class configures it, lays the hold effect
// and decides how it ends. A normal disabling calls Shot, whereas a host losing its animations
// calls Stop first.
class CaptureIns : public SkillIns {
 public:
  void OnActive() override {
    const CaptureAndShotEffect& config = ConfigOf<CaptureAndShotEffect>(*this);
    AgentEntity* host = hostAgent();
    if (host == nullptr || host->CheackFlagState(AgentFlagState::DisableAnimation)) return;
    AgentEntity* target = config.target.GetAgent(context());
    if (target == nullptr) return;
    auto* grab = host->AddBehavior<CaptureAndShotBehavior>();
    if (grab == nullptr) return;
    // The throw is asked for by OnDisable, so how long the target is held depends on the item and
    // not on the component.
    grab->autoShot = false;
    grab->shotTime = config.shotDuration;
    grab->shotDistance = config.shotDistance;
    grab->shotAnimation = config.shotAnimation.animation ? std::optional(config.shotAnimation) : std::nullopt;
    if (RepresentWorld* view = EntityClient::ViewOf(host); view && host->GetAgentRepresent()) {
      AttachPoint point;
      // The component's parents are replaced only when the attach point is found; otherwise it
      // keeps the values it already has.
      if (view->GetAttachPoint(*host, config.captureParent, point)) grab->capturParent = point.node;
      if (view->GetAttachPoint(*host, config.shotParent, point)) grab->shotParentNode = point.node;
    }
    m_captureAndShotBehavior = grab;
    grab->StartCapture(target);
    EffectManager* effects = EffectsOf(target);
    if (effects != nullptr && config.holdEffect) {
      m_effect = effects->ActiveEffect(config.holdEffect.shared(), effectHandle->context, true);
    }
    m_host = host;
    host->agentEventBroadcaster().AddEventCallback<ActiveAgentFlagStateEvent>(Handler(), Life());
  }
  void OnDisable() override {
    // The reference is taken out before Shot runs, so a nested disabling cannot throw twice. It
    // yields null if the component has already gone.
    if (CaptureAndShotBehavior* grab = std::exchange(m_captureAndShotBehavior, GrabRef()).Get()) grab->Shot();
    if (AgentEntity* host = std::exchange(m_host, AgentRef()).Get()) {
      host->agentEventBroadcaster().RemoveEventCallback<ActiveAgentFlagStateEvent>(Handler());
    }
    RemoveHandle(m_effect);
  }

 private:
  using GrabRef = platform::engine::ObjectRef<CaptureAndShotBehavior>;

  fw::EventBroadcaster::EventCallback<ActiveAgentFlagStateEvent> Handler() { return {this, &CaptureIns::OnFlag}; }
  // Flags other than DisableAnimation are ignored. Disable comes last, as it releases the
  // subscription and the hold effect that this instance still has.
  void OnFlag(const ActiveAgentFlagStateEvent& e) {
    if (!actived || e.agentFlagState != AgentFlagState::DisableAnimation) return;
    // Let go first: the disabling would throw what is still held.
    if (CaptureAndShotBehavior* grab = m_captureAndShotBehavior.Get()) grab->Stop();
    Disable();
  }

  std::shared_ptr<EffectHandle> m_effect;
  GrabRef m_captureAndShotBehavior;
  AgentRef m_host;
};

}  // namespace

// Defines the GetEffectIns that the header declares for each record, which lets the instance
// classes stay local to this source. A new record needs its own line below; the cast in ConfigOf
// depends on the pairs being right.
#define EFFECT_INS(Item, Ins) \
  std::unique_ptr<EffectItemIns> Item::GetEffectIns() const { return std::make_unique<Ins>(); }
EFFECT_INS(ConnectObjectWithLineEffect, LineLinkIns)
EFFECT_INS(DeformationEffect, DeformationIns)
EFFECT_INS(LingHunLianJieEffect, SoulLinkIns)
EFFECT_INS(KuangBaoYiJiEffect, FrenzyIns)
EFFECT_INS(MoveToAttachEffect, DashIns)
EFFECT_INS(WuRenJi, DroneIns)
EFFECT_INS(CaptureAndShotEffect, CaptureIns)
#undef EFFECT_INS

}  // namespace GameLogic
