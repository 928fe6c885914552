/*
 * Runs skill effect items on agents in a level and checks what they do to hit points, held
 * effects, positions and animation looks. Start, or StartShown for a battle with a view, must come
 * first, as it makes the world that the helpers use. An item is then wrapped in an effect config
 * and laid on a host through On or OnTarget, and time passes through ticks. CountItem stands in
 * for the effects that an item lays, and the recording view logs line and mark calls. The returned
 * handle ends an item early. A final test reads three items from JSON.
 */
#include "battle/effects/SkillEffectItems.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "support/RecordingView.h"
#include "battle/level/LevelFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/CaptureAndShotBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/effects/CampEffect.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/MotionEffectItems.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "framework/data/AssetReader.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameScene.h"
#include "battle/world/SceneConfigAsset.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "support/ScopedView.h"

namespace GameLogic::test {
namespace {

// Counts its activations and notes whether one is on.
struct CountItem : IEntityEffectItem {
  // The counters are mutable because an instance reaches its item through a const config. They
  // belong to the item, so they add up over all its instances: activations only grows, while live
  // falls again on disabling and is the number now on.
  mutable int activations = 0;
  mutable int live = 0;
  struct Ins : EffectItemIns {
    void OnActive() override {
      // The cast holds because GetEffectIns of this item is what creates Ins, so effectConfig is
      // expected to be a CountItem.
      const auto& item = static_cast<const CountItem&>(*effectConfig);
      ++item.activations;
      ++item.live;
    }
    void OnDisable() override { --static_cast<const CountItem&>(*effectConfig).live; }
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<Ins>(); }
};

class SkillEffectItemTest : public LevelFixture {
 protected:
  SkillEffectItemTest() { RegisterTestActions(); }
  void Start() {
    PVELevelConfig endless;
    endless.endless = true;
    MakePve(endless);
    world->StartWorld();
    // A scene area of 100 by 100 is set once the world has started, provided that a scene is
    // active.
    auto bounds = std::make_shared<SceneConfigAsset>();
    bounds->size = {100.0f, 100.0f};
    if (GameScene::activedScene) GameScene::activedScene->sceneConfig = bounds;
  }
  AgentEntity* MakeAt(std::int32_t camp, platform::engine::Vector2 at, float maxHp = 100.0f) {
    // A config of its own for each agent, so that setting MaxHp here does not change the others.
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    config->SetProperty(AgentPropertyType::MaxHp, maxHp);
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config);
  }
  // Runs the late step of the entity manager alone, which takes in the agents just created without
  // letting a tick of time pass.
  void Join() { world->entityManager()->LateUpdate(); }
  // The cast cuts off the fraction and the added tick makes up for it, so the run is not shorter
  // than asked. At an interval of 0.05 s, 0.12 s gives 2 + 1 = 3 ticks.
  void RunFor(float seconds) { Ticks(static_cast<int>(seconds / world->gameTime().tickInterval) + 1); }
  // Every call makes a new config, so one item laid twice counts as two different effects. The
  // stacked links below rest on this.
  static std::shared_ptr<EntityEffectConfig> Effect(std::shared_ptr<IEntityEffectItem> item) {
    auto config = std::make_shared<EntityEffectConfig>();
    config->AddEntityEffectItem(std::move(item));
    return config;
  }
  // The host is the invoker and no target is set. Items that look for a current target need a
  // context of their own.
  static std::shared_ptr<EffectHandle> On(GameEntity* host, std::shared_ptr<IEntityEffectItem> item) {
    InvokeContext context(host);
    return host->buffEffectManager()->ActiveEffect(Effect(std::move(item)), context);
  }
  static std::int32_t Hp(const AgentEntity* agent) { return agent->damageBahavior()->GetHp(); }
  // The damage has no attacker, since the context is empty, and goes straight to the target's
  // damage behaviour.
  static void Hit(AgentEntity* target, float value) {
    DamageInput input;
    input.damageValue = value;
    DamageResult result;
    InvokeContext context;
    target->damageBahavior()->GetDamage(input, context, result);
  }
};

// A link sends 30 % of the damage to the last mate in the registry, so a hit of 100 becomes 70 and
// 30. Two links send 60 and leave 40. Nothing is sent when a mate has fewer hit points than the
// damaged agent, or when the damaged agent is itself the last one.
TEST_F(SkillEffectItemTest, SoulLinkSendsAShareToTheLastHealthyMateUnlessAMateHasLess) {
  struct Case {
    const char* rule;
    std::vector<float> hps;  // registry order; the damaged agent is `damaged`
    std::size_t damaged;
    int links;
    bool destroySecond;
    // The expected loss of each agent in the order of hps, with -1 for a destroyed agent.
    std::vector<std::int32_t> losses;
  };
  const Case cases[] = {
      {"the 900 agent takes 30 %", {500, 800, 900}, 0, 1, false, {70, 0, 30}},
      {"a mate with fewer hit points blocks it", {500, 400, 900}, 0, 1, false, {100, 0, 0}},
      {"the damaged agent is the last healthy one", {800, 900, 500}, 2, 1, false, {0, 0, 100}},
      {"stacked links add up", {500, 800, 900}, 0, 2, false, {40, 0, 60}},
      {"a destroyed mate reads as 0 and blocks it", {500, 800, 900}, 0, 1, true, {100, -1, 0}},
  };
  for (const Case& c : cases) {
    // A new world for each case, so agents and links of the previous case are gone.
    Start();
    std::vector<AgentEntity*> camp;
    for (std::size_t i = 0; i < c.hps.size(); ++i) camp.push_back(MakeAt(1, {static_cast<float>(i), 0.0f}, c.hps[i]));
    AgentEntity* linker = MakeAt(2, {5.0f, 0.0f});
    Join();
    // The linker belongs to the other camp, so the camp under test must hold exactly its three
    // agents.
    ASSERT_EQ(world->gameLevel()->GetCampEffect(1)->GetAgentEntities().Count(), 3);
    auto link = std::make_shared<LingHunLianJieEffect>();
    link->damageTransferRatio.value = 0.3f;
    for (int i = 0; i < c.links; ++i) On(linker, link);
    // No tick runs between this disposal and the hit, so the link still meets the destroyed mate
    // when it shares out the damage.
    if (c.destroySecond) camp[1]->DisposeEntity();
    std::vector<std::int32_t> before;
    // Hit points are not read from a destroyed agent; the -1 takes their place here and in the
    // loss below.
    for (AgentEntity* a : camp) before.push_back(a->isDestried() ? -1 : Hp(a));
    Hit(camp[c.damaged], 100.0f);
    for (std::size_t i = 0; i < camp.size(); ++i) {
      const std::int32_t loss = camp[i]->isDestried() ? -1 : before[i] - Hp(camp[i]);
      EXPECT_EQ(loss, c.losses[i]) << c.rule << ", agent " << i;
    }
  }
}

// The item lays its effect on activation and again for each accepted attack, whoever made it. The
// old copy goes when the new one comes, so activations climbs from 1 to 3 while live stays at 1.
TEST_F(SkillEffectItemTest, FrenzyRenewsItsEffectOnAnyAgentsAcceptedAttack) {
  Start();
  AgentEntity* host = MakeAt(1, {});
  AgentEntity* other = MakeAt(2, {2.0f, 0.0f});
  Join();
  auto counted = std::make_shared<CountItem>();
  auto frenzy = std::make_shared<KuangBaoYiJiEffect>();
  frenzy->effect = fw::AssetRef<EntityEffectConfig>(Effect(counted));
  frenzy->attackResultFilter.damageResultFilter.isCrit = true;
  auto handle = On(host, frenzy);
  EXPECT_EQ(counted->activations, 1);
  auto attack = [&](AgentEntity* attacker, bool crit) {
    // The event is dispatched by hand, so attacker and critical flag are the only things that
    // differ between the calls.
    AttackEvent e;
    e.target = host;
    e.attackResult.damageResult.isCrit = crit;
    world->worldEventManager().DispatchAgentEvent(attacker, AgentEvent::MakeAttack, e);
  };
  attack(other, false);
  EXPECT_EQ(counted->activations, 1) << "not a critical hit";
  attack(other, true);
  attack(host, true);
  EXPECT_EQ(counted->activations, 3) << "any attacker renews it";
  EXPECT_EQ(counted->live, 1);
  handle->Remove();
  EXPECT_EQ(counted->live, 0);
  // A removed item no longer listens: even an accepted attack must leave the count at 3.
  attack(other, true);
  EXPECT_EQ(counted->activations, 3);
}

// The look of the host changes on activation if there is no start animation, and otherwise when
// that animation is over. Removing the item has to undo the look and also to cancel a change still
// waiting.
TEST_F(SkillEffectItemTest, DeformationAppliesAfterItsStartAnimationOnlyWhileStillActive) {
  Start();
  AgentEntity* host = MakeAt(1, {});
  Join();
  auto look = std::make_shared<AgentAnimationConfig>();
  auto plain = std::make_shared<DeformationEffect>();
  plain->agentAnimationConfig = fw::AssetRef<AgentAnimationConfig>(look);
  auto handle = On(host, plain);
  EXPECT_EQ(host->currentAgentAnimationConfig, look) << "no start animation: at once";
  handle->Remove();
  EXPECT_EQ(host->currentAgentAnimationConfig, nullptr) << "no finish animation: undone at once";

  // A copy of the plain item, so it has the same look and still no finish animation; the start
  // clip of 1 s is the one difference.
  auto animated = std::make_shared<DeformationEffect>(*plain);
  auto clip = std::make_shared<AnimationReference>();
  clip->animationName = "Transform";
  clip->length = 1.0f;
  animated->startAnimation.animation = fw::AssetRef<AnimationReference>(clip);
  handle = On(host, animated);
  EXPECT_EQ(host->currentAgentAnimationConfig, nullptr) << "waits for its start animation";
  RunFor(1.2f);
  EXPECT_EQ(host->currentAgentAnimationConfig, look);
  handle->Remove();
  EXPECT_EQ(host->currentAgentAnimationConfig, nullptr);

  // Removed after about 0.3 s of the 1 s clip. The run that follows goes well past the moment at
  // which the look would have been set, so a forgotten callback would show.
  handle = On(host, animated);
  RunFor(0.3f);
  handle->Remove();
  RunFor(1.2f);
  EXPECT_EQ(host->currentAgentAnimationConfig, nullptr) << "disabled during its start animation: never deformed";
}

// The dash covers 4 - 0.5 = 3.5 units at speed 8 in about 0.44 s, so 1 s is enough to arrive. The
// effect then lasts 2 s, to about 2.44 s, and is gone at the second check after more than 3 s.
TEST_F(SkillEffectItemTest, DashLaysItsEffectOnArrivalForItsDurationOrEndsWhenRefused) {
  Start();
  AgentEntity* host = MakeAt(1, {});
  AgentEntity* target = MakeAt(2, {4.0f, 0.0f});
  Join();
  auto counted = std::make_shared<CountItem>();
  auto dash = std::make_shared<MoveToAttachEffect>();
  dash->target.type = EntityContextType::CurrentTarget;
  dash->moveSpeed = 8.0f;
  dash->stopDistance = 0.5f;
  dash->effect.config = fw::AssetRef<EntityEffectConfig>(Effect(counted));
  dash->effectDuration.value = 2.0f;
  InvokeContext context(host);
  context.SetCurrentTarget(target);
  auto handle = host->buffEffectManager()->ActiveEffect(Effect(dash), context);
  EXPECT_EQ(counted->live, 0);
  RunFor(1.0f);
  EXPECT_EQ(counted->live, 1) << "arrived";
  // On arrival the host has control of its own movement again.
  EXPECT_TRUE(host->movementControl()->selfMove);
  RunFor(2.1f);
  EXPECT_EQ(counted->live, 0) << "its duration ran out";
  handle->Remove();

  // The effect refuses a second copy from the same caster.
  auto conflict = Effect(counted);
  conflict->superposition = EffectSuperposition::Conflict;
  dash->effect.config = fw::AssetRef<EntityEffectConfig>(conflict);
  // The same config is laid on the target first, with the same context and therefore the same
  // caster. The dash then brings a copy that conflicts with it.
  ASSERT_NE(target->buffEffectManager()->ActiveEffect(conflict, context), nullptr);
  handle = host->buffEffectManager()->ActiveEffect(Effect(dash), context);
  RunFor(1.0f);
  EXPECT_FALSE(handle->isListed()) << "refused on arrival: the dash ends, and its effect with it";
}

// Host and target stand 3 apart, so at speed 10 with a stop distance of 0.5 the flight takes about
// 0.25 s. The effect of 3 s then lasts to about 3.25 s: the check near 2.8 s still sees the first
// one, the check near 3.5 s the second.
TEST_F(SkillEffectItemTest, DroneFliesOnAfterEachDurationAndSurvivesItsTargetsDeath) {
  Start();
  AgentEntity* host = MakeAt(1, {});
  AgentEntity* target = MakeAt(2, {3.0f, 0.0f});
  Join();
  auto counted = std::make_shared<CountItem>();
  auto drone = std::make_shared<WuRenJi>();
  drone->target.filter = fw::AssetRef<AgentTargetFilter>(std::make_shared<AgentTargetFilter>(CampRalation::Hostile));
  drone->moveSpeed = 10.0f;
  drone->stopDistance = 0.5f;
  WuRenJi::AgentEffect entry;
  entry.targetFilter = AgentTargetFilter(CampRalation::Hostile);
  entry.effect = fw::AssetRef<EntityEffectConfig>(Effect(counted));
  drone->effects.push_back(entry);
  drone->effectDuration.value = 3.0f;
  drone->continueNextTarget = true;
  auto handle = On(host, drone);
  RunFor(1.0f);
  EXPECT_EQ(counted->activations, 1);
  EXPECT_EQ(counted->live, 1);
  RunFor(1.8f);
  EXPECT_EQ(counted->activations, 1) << "held for 3 s";
  RunFor(0.7f);
  EXPECT_EQ(counted->activations, 2) << "removed, and laid again on the same agent, picked again";
  EXPECT_EQ(counted->live, 1);
  // The target goes while it carries the effect. The 4 s that follow outlast the rest of its 3 s,
  // so the drone meets the end of the duration with no agent left to pick.
  target->DisposeEntity();
  RunFor(4.0f);
  handle->Remove();
  EXPECT_EQ(counted->live, 0);
}

// Every entity is shown at its own object, which also stands for each of an
// agent's attach points; agents get recording views.
struct ShownView : RecordingView {
  bool HasEntityView(GameEntity&) override { return true; }
  platform::engine::GameObject* GetViewNode(GameEntity& entity) override { return entity.gameObject(); }
};

// A battle shown through the recording view, a host at the origin and an
// agent target 3 units to its right, in another camp.
class ShownSkillTest : public SkillEffectItemTest {
 protected:
  // The view is declared before its registration, so it is built first and destroyed last.
  ShownSkillTest() { registration.Show(&view); }
  // The world has to go here, while the view is still alive; the base class destructor would run
  // after the members are gone.
  ~ShownSkillTest() override { GameWorld::DestroyCurrentWorld(); }
  // May be called several times in a test: each call makes a new level and points host and target
  // at new agents, so pointers kept from before are stale.
  void StartShown(bool shown = true) {
    CreateWorldArg arg = Arg();
    arg.noRepresent = !shown;
    PVELevelConfig endless;
    endless.endless = true;
    PVELevel::CreateLevel(arg, std::make_shared<PVELevelConfig>(endless), std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    world->StartWorld();
    host = MakeAt(1, {});
    target = MakeAt(2, {3.0f, 0.0f});
    Join();
    // Drops the calls made while the agents appeared, so tests compare the calls of the item
    // alone.
    view.calls.clear();
  }
  // Like On, but with a current target in the context, which is where items with the target type
  // CurrentTarget find their other end.
  std::shared_ptr<EffectHandle> OnTarget(std::shared_ptr<IEntityEffectItem> item, GameEntity* on) {
    InvokeContext context(host);
    context.SetCurrentTarget(on);
    return host->buffEffectManager()->ActiveEffect(Effect(std::move(item)), context);
  }
  static std::string Name(const GameEntity* entity) { return entity->gameObject()->name(); }

  ShownView view;
  ScopedView registration;
  AgentEntity* host = nullptr;
  AgentEntity* target = nullptr;
};

// A line from the right hand of the host to the body centre of the current target, with a mark at
// the target's end. The object name can be changed to try one that has no line component.
std::shared_ptr<ConnectObjectWithLineEffect> Line(std::string lineObject = "line") {
  auto line = std::make_shared<ConnectObjectWithLineEffect>();
  line->target.type = EntityContextType::CurrentTarget;
  line->lingObj = Shown(std::move(lineObject));
  line->selfBone = CharacterBone::RightHand;
  line->targetBone = CharacterBone::BodyCenter;
  line->targetVfx = Shown("mark");
  return line;
}

// The line and the mark are released as soon as an end dies, a plain target is destroyed or the
// effect is removed, the mark before the line. The effect leaves the host's list by the next tick.
TEST_F(ShownSkillTest, LineRunsBetweenTheEndsUntilEitherEndGoes) {
  struct Case {
    const char* end;
    bool plainTarget;
    // Called after StartShown has replaced the agents. The case for the host therefore captures
    // this and reads the member at call time; a copied pointer would belong to an earlier world.
    std::function<void(GameEntity* to, EffectHandle&)> go;
    std::vector<std::string> released;
    // True where the object at the far end is destroyed. The line then stays where it is, while
    // after a mere death it still has both ends to follow.
    bool endGone;
  };
  const Case cases[] = {
      {"the target dies", false, [](GameEntity* to, EffectHandle&) { to->AsAgent()->Die(nullptr); },
       {"destroy mark", "destroy line"}, false},
      {"the host dies", false, [this](GameEntity*, EffectHandle&) { host->Die(nullptr); },
       {"destroy mark", "destroy line"}, false},
      {"a plain target is destroyed", true, [](GameEntity* to, EffectHandle&) { to->DisposeEntity(); },
       {"destroy mark", "destroy line"}, true},
      {"the effect is removed", false, [](GameEntity*, EffectHandle& handle) { handle.Remove(); },
       {"destroy mark", "destroy line"}, false},
      // An agent that goes without dying ends nothing; the mark hung under its
      // end and went with it, so the item's end releases the line alone.
      {"an agent target goes without dying, then the effect is removed", false,
       [](GameEntity* to, EffectHandle& handle) {
         to->DisposeEntity();
         handle.Remove();
       },
       {"destroy line"}, true},
  };
  for (const Case& c : cases) {
    StartShown();
    GameEntity* to = target;
    if (c.plainTarget) {
      // An entity that is no agent cannot die, so for this one the item has to notice the
      // destruction itself.
      to = world->entityManager()->CreateEntity("plain");
      Join();
    }
    // The names are taken now because an end may no longer have an object once the case has run.
    const std::string from = Name(host);
    const std::string end = Name(to);
    auto handle = OnTarget(Line(), to);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"create line", "line " + from + " to " + end,
                                                    "create mark under " + end + " at (0, 0, -0.01)"}))
        << c.end;
    EXPECT_EQ(view.line.Follow(), "follows " + from + " to " + end);
    view.calls.clear();
    c.go(to, *handle);
    EXPECT_EQ(view.calls, c.released) << c.end;
    Tick();
    EXPECT_FALSE(handle->isListed()) << c.end << ": the item ended, and its effect with it";
    EXPECT_EQ(view.line.Follow(), c.endGone ? "stays" : "follows " + from + " to " + end) << c.end;
  }
}

// Three ways to get no line: a world that is not shown, an item without a line object, and an
// object without a line component. In the last case the object is created and destroyed again at
// once, and no mark is made.
TEST_F(ShownSkillTest, NoLineWithoutAViewOrALineComponent) {
  StartShown(false);
  OnTarget(Line(), target);
  EXPECT_TRUE(view.calls.empty()) << "headless";
  StartShown();
  auto unlinked = Line();
  unlinked->lingObj = {};
  OnTarget(unlinked, target);
  EXPECT_TRUE(view.calls.empty()) << "no line object";
  auto handle = OnTarget(Line("rope"), target);
  EXPECT_EQ(view.calls, (std::vector<std::string>{"create rope", "destroy rope"})) << "no line component";
  view.calls.clear();
  // The item has nothing left to release, so neither the death nor the removal may add a call.
  target->Die(nullptr);
  handle->Remove();
  EXPECT_TRUE(view.calls.empty());
}

// The line's release may outlast the item in the view (a destroy animation):
// its ends, held by reference, and the item's watches must not outlive it.
TEST_F(ShownSkillTest, ALineWhoseEndGoesAfterTheItemEnded) {
  StartShown();
  GameEntity* plain = world->entityManager()->CreateEntity("plain");
  Join();
  auto handle = OnTarget(Line(), plain);
  std::weak_ptr<EffectHandle> weak = handle;
  handle->Remove();
  // With the test's own reference dropped, an expired weak pointer proves that nothing else, such
  // as a watch on an end, still owns the handle.
  handle.reset();
  ASSERT_TRUE(weak.expired());
  view.calls.clear();
  // Both ends now go, one by disposal and one by death. A watch that outlived the item would show
  // up as a release call.
  plain->DisposeEntity();
  host->Die(nullptr);
  Ticks(3);
  EXPECT_TRUE(view.calls.empty());
  EXPECT_EQ(view.line.Follow(), "stays");
}

// Tests of grabbing an agent and throwing it. One counting item is shared by the grabs of a test,
// so its activations tell how many of them took hold.
class CaptureEffectTest : public ShownSkillTest {
 protected:
  std::shared_ptr<CaptureAndShotEffect> Grab() {
    auto clip = std::make_shared<AnimationReference>();
    clip->animationName = "throw";
    clip->length = 0.3f;
    auto grab = std::make_shared<CaptureAndShotEffect>();
    grab->target.type = EntityContextType::CurrentTarget;
    grab->captureParent = CharacterBone::LeftHand;
    grab->holdEffect = fw::AssetRef<EntityEffectConfig>(Effect(held));
    grab->shotParent = CharacterBone::RightHand;
    grab->shotDuration = 0.5f;
    grab->shotDistance = {2.0f, 0.5f};
    grab->shotAnimation.animation = fw::AssetRef<AnimationReference>(clip);
    return grab;
  }
  int HeldFlags() const { return HeldMarks(*target); }

  std::shared_ptr<CountItem> held = std::make_shared<CountItem>();
};

// The throw starts when the item ends, not when it takes hold. The target moves from 3 to 1 on
// being held and stays there with the hold effect until then.
TEST_F(CaptureEffectTest, HoldsTheTargetWithItsEffectAndThrowsItWhenTheItemEnds) {
  StartShown();
  auto handle = OnTarget(Grab(), target);
  // A target that is fully held carries four marks, and one let go carries none.
  EXPECT_EQ(HeldFlags(), 4);
  EXPECT_EQ(target->position(), (float2{1.0f, 0.0f})) << "held in front of the host";
  EXPECT_EQ(held->live, 1);
  auto* grab = host->GetBehavior<CaptureAndShotBehavior>();
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(grab->capturParent.Get(), host->gameObject()) << "the host's attach point";
  EXPECT_EQ(grab->shotTime, 0.5f);
  handle->Remove();
  // The distance is measured from the host at the origin; from the held place the target would
  // land at (3, 0.5). The position is set at once, while the held marks last for the 0.5 s of the
  // throw.
  EXPECT_EQ(target->position(), (float2{2.0f, 0.5f})) << "thrown by shotDistance";
  EXPECT_EQ(held->live, 0) << "the hold effect ends with the item";
  RunFor(0.6f);
  EXPECT_EQ(HeldFlags(), 0) << "let go once the throw is over";
}

// Losing the ability to animate ends the hold inside the AddFlagState call: marks, hold effect and
// item are off before a tick runs. The effect itself leaves the list by the next tick.
TEST_F(CaptureEffectTest, AHostWhoseAnimationsAreDisabledWhileHoldingLetsGoWithoutAThrow) {
  StartShown(false);
  auto handle = OnTarget(Grab(), target);
  ASSERT_EQ(HeldFlags(), 4);
  host->agentState()->AddFlagState(AgentFlagState::DisableAnimation);
  EXPECT_EQ(HeldFlags(), 0);
  EXPECT_EQ(target->position(), (float2{1.0f, 0.0f})) << "not thrown";
  EXPECT_FALSE(handle->effectsIns().front()->actived);
  EXPECT_EQ(held->live, 0);
  Tick();
  EXPECT_FALSE(handle->isListed());

  auto again = OnTarget(Grab(), target);
  EXPECT_EQ(HeldFlags(), 0) << "a host that cannot animate grabs nothing";
  // Still 1 from the first grab, so the refused one did not lay the hold effect even for a moment.
  EXPECT_EQ(held->activations, 1);
  again->Remove();
}

// The authored spellings: `lingObj`, `interreptToContinue`, a motion list by "$type".
TEST(SkillEffectJsonTest, TheSequenceTheLineAndTheGrabReadTheirAuthoredFields) {
  RegisterBattleConfigClasses();
  // Bones are authored as numbers, and the checks fix two of them: 3 is LeftHand and 4 is
  // RightHand. The hold effect is written in place as an object with its own "$type", as are the
  // entries of the motion list.
  constexpr const char* kEffect = R"({
    "$type": "GameLogic.EntityEffectConfig",
    "effects": [
      {"effect": {"$type": "GameLogic.SequentialMoveEffect", "loop": true, "interreptToContinue": true,
                  "actions": [{"$type": "GameLogic.MoveToPositionAction", "initSpeed": 4},
                              {"$type": "GameLogic.MoveToTargetAction", "stopDistance": 1}]}},
      {"effect": {"$type": "GameLogic.ConnectObjectWithLineEffect", "target": {"type": 4},
                  "lingObj": {"objectAsset": "line"}, "selfBone": 4, "targetBone": 1,
                  "targetVfx": {"objectAsset": "mark"}}},
      {"effect": {"$type": "GameLogic.CaptureAndShotEffect", "target": {"type": 4}, "captureParent": 3,
                  "holdEffect": {"$type": "GameLogic.EntityEffectConfig"}, "shotParent": 4, "shotDuration": 0.5,
                  "shotDistance": {"x": 2, "y": 0.5}, "shotAnimation": {"audio": "throw"}}}
    ]
  })";
  std::vector<std::string> errors;
  auto config = fw::AssetReader::Read<EntityEffectConfig>("effect.json", kEffect, &errors);
  ASSERT_NE(config, nullptr);
  // The message is built on failure alone, that is when the list has an entry, so front() is not
  // called on an empty one.
  EXPECT_TRUE(errors.empty()) << errors.front();
  ASSERT_EQ(config->effects.size(), 3u);
  const auto* sequence = dynamic_cast<const SequentialMoveEffect*>(config->effects[0].effect.get());
  ASSERT_NE(sequence, nullptr);
  EXPECT_TRUE(sequence->loop);
  EXPECT_TRUE(sequence->interreptToContinue);
  ASSERT_EQ(sequence->actions.size(), 2u);
  // The second action must come back as its own class, which shows that the list keeps both the
  // order and the type of its entries.
  EXPECT_NE(dynamic_cast<const MoveToTargetAction*>(sequence->actions[1].get()), nullptr);
  const auto* line = dynamic_cast<const ConnectObjectWithLineEffect*>(config->effects[1].effect.get());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->lingObj.objectAsset, "line");
  EXPECT_EQ(line->selfBone, CharacterBone::RightHand);
  EXPECT_EQ(line->targetVfx.objectAsset, "mark");
  const auto* grab = dynamic_cast<const CaptureAndShotEffect*>(config->effects[2].effect.get());
  ASSERT_NE(grab, nullptr);
  EXPECT_EQ(grab->captureParent, CharacterBone::LeftHand);
  EXPECT_TRUE(grab->holdEffect);
  EXPECT_EQ(grab->shotDistance, (platform::engine::Vector2{2.0f, 0.5f}));
  EXPECT_EQ(grab->shotAnimation.audio, "throw");
}

}  // namespace
}  // namespace GameLogic::test
