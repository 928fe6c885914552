/*
 * Exercises the manager that lists, stacks, sweeps and removes effects on an entity, using
 * recording items and actions whose hooks write into one shared log. Most tests activate configs
 * on agent a, with a's or b's context as the source, and then compare the list, the handles and
 * the order of the log. An item that ends itself leaves its effect listed until the next Tick(),
 * whereas Remove() on the handle acts at once, so tests of the sweep need the tick between cause
 * and check. Several hooks change the lists while the manager is working on them, which is where
 * order matters most.
 */
#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"

namespace GameLogic::test {
namespace {

using Names = std::vector<std::string>;

// Agent a carries the effects under test in nearly all cases; b is the second source or the second
// entity that holds effects.
class EffectManagerTest : public EffectFixture {
 protected:
  void SetUp() override {
    a = Make(0);
    b = Make(1);
    Join();
  }
  AgentEntity* a = nullptr;
  AgentEntity* b = nullptr;
};

// A row gives both rules different values, chosen so that obeying the wrong one changes accepted
// or listed. Example: with Conflict for the same host and Independent for others, a second
// activation from b must give 2 effects; reading the wrong rule would refuse it and leave 1.
struct SuperpositionCase {
  const char* sentence;
  bool fromSelf;
  EffectSuperposition sameHost;
  EffectSuperposition other;
  bool accepted;
  int listed;
};

TEST_F(EffectManagerTest, SecondActivationFollowsTheRuleOfItsSource) {
  const SuperpositionCase cases[] = {
      {"self then self under Independent stacks", true, EffectSuperposition::Independent, EffectSuperposition::Conflict, true, 2},
      {"self then self under Conflict is refused", true, EffectSuperposition::Conflict, EffectSuperposition::Independent, false, 1},
      {"self then self under Override replaces", true, EffectSuperposition::Override, EffectSuperposition::Conflict, true, 1},
      {"other host reads superposition: Independent", false, EffectSuperposition::Conflict, EffectSuperposition::Independent, true, 2},
      {"other host reads superposition: Conflict", false, EffectSuperposition::Independent, EffectSuperposition::Conflict, false, 1},
      {"other host reads superposition: Override", false, EffectSuperposition::Independent, EffectSuperposition::Override, true, 1},
      {"an unknown rule goes on as Independent", true, static_cast<EffectSuperposition>(7), EffectSuperposition::Conflict, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    auto config = Effect({Item("x")});
    config->sameHostSuperposition = c.sameHost;
    config->superposition = c.other;
    EffectManager* effects = a->buffEffectManager();
    // The agent is shared by all rows, so what the previous row left listed must go before
    // counting.
    effects->DisableAllEffects();
    // Nothing of this fresh config is listed yet, so the first activation must pass under every
    // rule; the rules matter from the second one on.
    ASSERT_TRUE(effects->ActiveEffect(config, a->agentContext()));
    // The source is judged by the context passed in, not by the entity that receives the effect,
    // which is a in both cases.
    InvokeContext& source = c.fromSelf ? a->agentContext() : b->agentContext();
    // A refused activation returns null and leaves the existing effect listed.
    EXPECT_EQ(effects->ActiveEffect(config, source) != nullptr, c.accepted);
    EXPECT_EQ(effects->Count(), c.listed);
  }
}

TEST_F(EffectManagerTest, OverrideRemovesOnlyTheFirstOfThreeUnannounced) {
  auto config = Effect({Item("x")});
  config->superposition = EffectSuperposition::Override;
  EffectManager* effects = a->buffEffectManager();
  std::vector<std::shared_ptr<EffectHandle>> handles;
  // Only the rule for other hosts is set to Override, so three activations from a itself pile up.
  for (int i = 0; i < 3; ++i) handles.push_back(effects->ActiveEffect(config, a->agentContext()));
  int announced = 0;
  handles[0]->OnRemoveEvent.Add(fw::Delegate<void(EffectHandle*)>::Keyed({this, 1}, [&](EffectHandle*) { ++announced; }));
  // Coming from b, this one reads superposition. The list goes from 0, 1, 2 to 1, 2, fourth: one
  // out, one in, the count still 3.
  auto fourth = effects->ActiveEffect(config, b->agentContext());
  ASSERT_EQ(effects->Count(), 3);
  EXPECT_EQ(effects->Effects()[0], handles[1]);
  EXPECT_EQ(effects->Effects()[2], fourth);
  // Being overridden does not raise OnRemoveEvent, unlike Remove(); code that waits for the event
  // does not hear of a replacement.
  EXPECT_EQ(announced, 0);
  EXPECT_FALSE(handles[0]->isActived);
}

TEST_F(EffectManagerTest, StartActionsComeFirstAndAnOverriddenHandleIsUndoneBeforeTheNewStarts) {
  auto config = Effect({Item("item")});
  config->sameHostSuperposition = EffectSuperposition::Override;
  config->startAction.AddAction(Set(Rec("start")));
  config->finishAction.AddAction(Set(Rec("finish")));
  EffectManager* effects = a->buffEffectManager();
  effects->ActiveEffect(config, a->agentContext());
  effects->ActiveEffect(config, a->agentContext());
  // Within one effect the start action runs before the items come on, and the finish action before
  // they go off. The second "start" stands behind "off item", so the old and the new effect do not
  // overlap.
  EXPECT_EQ(SeenNames(), (Names{"start", "on item", "finish", "off item", "start", "on item"}));
}

TEST_F(EffectManagerTest, RemovingAParentRemovesAndAnnouncesItsChildOnAnotherEntity) {
  auto childConfig = Effect({Item("child")});
  std::shared_ptr<EffectHandle> child;
  auto parentConfig = Effect({Item("parent")});
  // Runs inside the parent's activation and uses the context it is given, not b's own; that
  // context is what ties the child to the parent. It writes child by reference, so child is set
  // once ActiveEffect() below returns.
  parentConfig->startAction.AddAction(Set(Do([&](InvokeContext& context) {
    EntityEffect tie;
    tie.removeWithParent = true;
    tie.config = childConfig;
    child = b->buffEffectManager()->ActiveEffect(tie, context);
  })));
  auto parent = a->buffEffectManager()->ActiveEffect(parentConfig, a->agentContext());
  ASSERT_TRUE(child);
  int childAnnounced = 0;
  child->OnRemoveEvent.Add(fw::Delegate<void(EffectHandle*)>::Keyed({this, 2}, [&](EffectHandle*) { ++childAnnounced; }));
  // The call is made on a's effect, yet the child sits in b's list; it has to leave that list and
  // announce itself exactly once.
  parent->Remove();
  EXPECT_EQ(childAnnounced, 1);
  EXPECT_EQ(b->buffEffectManager()->Count(), 0);
  EXPECT_FALSE(child->isActived);
}

TEST_F(EffectManagerTest, TheSweepKeepsActionOnlyEffectsAndEndsOnesWhoseSoleItemDisabledItself) {
  // With no items at all there is nothing that could end, so the sweep must not take an empty item
  // list for a finished effect.
  auto actionsOnly = std::make_shared<EntityEffectConfig>();
  actionsOnly->startAction.AddAction(Set(Rec("start")));
  actionsOnly->finishAction.AddAction(Set(Rec("finish")));
  auto selfEnding = Effect({Item("ends")});
  selfEnding->finishAction.AddAction(Set(Rec("finish2")));
  EffectManager* effects = a->buffEffectManager();
  auto kept = effects->ActiveEffect(actionsOnly, a->agentContext());
  auto ended = effects->ActiveEffect(selfEnding, a->agentContext());
  // Disabling the item writes "off ends" at once but leaves the handle listed, hence the count of
  // 2 before the tick.
  ended->effectsIns()[0]->Disable();
  EXPECT_EQ(effects->Count(), 2);
  Tick();
  EXPECT_EQ(effects->Count(), 1);
  EXPECT_EQ(effects->Effects()[0], kept);
  // "finish2" comes after "off ends" here, the reverse of a normal removal, because the item was
  // already off when the sweep ran the finish action. The missing "finish" shows that the kept
  // effect was not ended.
  EXPECT_EQ(SeenNames(), (Names{"start", "on ends", "off ends", "finish2"}));
}

// The manager sweeps only after its handles told it an item ended: an item
// that ends while it activates, and items ended by a sweep's own hooks, must
// still be removed in the tick a full walk would remove them.
TEST_F(EffectManagerTest, EndedEffectsAreSweptInTheTickAFullWalkWouldSweepThem) {
  EffectManager* effects = a->buffEffectManager();
  auto endsAtOnce = Item("at once");
  // The item ends during its own activation, yet ActiveEffect() still returns a handle, and the
  // effect stays listed until the sweep.
  endsAtOnce->onActive = [](EffectItemIns& ins) { ins.Disable(); };
  auto atOnce = effects->ActiveEffect(Effect({endsAtOnce}), a->agentContext());
  auto before = effects->ActiveEffect(Effect({Item("before")}), a->agentContext());
  auto ending = Effect({Item("ending")});
  // Declared before it has a value because the finish action captures it by reference; it is
  // filled before the tick that runs that action.
  std::shared_ptr<EffectHandle> after;
  ending->finishAction.AddAction(Set(Do([&](InvokeContext&) {
    before->effectsIns()[0]->Disable();
    after->effectsIns()[0]->Disable();
  })));
  auto ended = effects->ActiveEffect(ending, a->agentContext());
  // Activated last on purpose: the list order is now before, ended, after, with one effect on
  // either side of the one whose hook ends them.
  after = effects->ActiveEffect(Effect({Item("after")}), a->agentContext());
  ASSERT_TRUE(atOnce && before && ended && after);
  Tick();
  EXPECT_FALSE(atOnce->isListed()) << "it came in with no item active";
  EXPECT_TRUE(effects->Count() == 3 && effects->Effects()[0] == before) << "the others had not ended";
  ended->effectsIns()[0]->Disable();
  Tick();
  // Ended by the sweep's hook: one behind it goes in the same sweep, one
  // ahead of it in the next.
  EXPECT_FALSE(after->isListed());
  EXPECT_EQ(effects->Count(), 1);
  EXPECT_TRUE(before->isListed());
  Tick();
  EXPECT_EQ(effects->Count(), 0);
}

// The first duration would end at 3 s. The second call at 2 s moves the end to 2 + 3 = 5 s, so the
// effect is still on at 4 s and gone at 5 s.
TEST_F(EffectManagerTest, SetDurationTwiceTwoSecondsApartEndsFiveSecondsAfterTheFirst) {
  EffectManager* effects = a->buffEffectManager();
  auto handle = effects->ActiveEffect(Effect({Item("x")}), a->agentContext());
  handle->SetDuration(3.0f);
  RunSeconds(2);
  handle->SetDuration(3.0f);
  RunSeconds(2);
  EXPECT_TRUE(handle->isActived);
  RunSeconds(1);
  EXPECT_FALSE(handle->isActived);
  EXPECT_EQ(effects->Count(), 0);
}

TEST_F(EffectManagerTest, AStaleDurationTaskDoesNothing) {
  EffectManager* effects = a->buffEffectManager();
  auto config = Effect({Item("x")});
  auto handle = effects->ActiveEffect(config, a->agentContext());
  int announced = 0;
  handle->OnRemoveEvent.Add(fw::Delegate<void(EffectHandle*)>::Keyed({this, 3}, [&](EffectHandle*) { ++announced; }));
  handle->SetDuration(1.0f);
  handle->Remove();
  // Uses the same config, so a leftover task that looked for its effect by config rather than by
  // handle would hit this one.
  auto other = effects->ActiveEffect(config, a->agentContext());
  RunSeconds(2);
  // One announcement comes from Remove(); the run of 2 s passes the 1 s mark and must add none.
  EXPECT_EQ(announced, 1);
  EXPECT_TRUE(other->isActived);
}

TEST_F(EffectManagerTest, AThrowingHookLeavesTheOtherItemsGoing) {
  auto badOn = Item("badOn");
  badOn->failActive = true;
  auto badOff = Item("badOff");
  badOff->failDisable = true;
  auto handle = a->buffEffectManager()->ActiveEffect(Effect({badOn, badOff, Item("good")}), a->agentContext());
  ASSERT_TRUE(handle);
  // The item that threw in OnActive is dropped, which is why the log has no "off badOn". The one
  // that throws in OnDisable came on normally and counts.
  EXPECT_EQ(handle->effectsIns().size(), 2u);
  handle->Remove();
  EXPECT_EQ(SeenNames(), (Names{"on badOn", "on badOff", "on good", "off badOff", "off good"}));
}

TEST_F(EffectManagerTest, APositiveIndexWithoutVariablesActivatesNothing) {
  EntityEffect byIndex;
  byIndex.index = 2;
  // A positive index makes the reference valid without a config; whether it leads to one is
  // settled at activation, and here there is nothing to find, so the result is null.
  EXPECT_TRUE(byIndex.IsValid());
  EXPECT_EQ(a->buffEffectManager()->ActiveEffect(byIndex, a->agentContext()), nullptr);
}

TEST(EntityEffectCounterTest, CountThreeLimitNonePeriodTwo) {
  const EntityEffectCounter counter{3, 0, 2};
  std::int32_t n = 0;
  std::vector<bool> results;
  // The counter is const and the state lives in n, passed in by the caller. With 3, 0 and 2, calls
  // one to three give false, the fourth true, and from then on every second call, so the sixth is
  // the next.
  for (int i = 0; i < 6; ++i) results.push_back(counter.Check(n));
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, true, false, true}));
}

// A handle that leaves the list while it activates is undone, not kept applied.
TEST_F(EffectManagerTest, AHandleRemovedWhileActivatingIsUndoneAndNotReturned) {
  struct Case {
    const char* sentence;
    bool fromStartAction;
  };
  for (const Case c : {Case{"a start action removes it", true}, Case{"its first item removes it", false}}) {
    SCOPED_TRACE(c.sentence);
    // The log is shared by both rounds, so it is emptied to compare this round alone.
    Seen().clear();
    auto first = Item("first");
    auto config = Effect({first, Item("second")});
    // The handle is reached through the context, since ActiveEffect() has not returned it yet.
    const auto removeSelf = [](const InvokeContext& context) { context.currentEffect()->Remove(); };
    if (c.fromStartAction) {
      config->startAction.AddAction(Set(Do(removeSelf)));
    } else {
      first->onActive = [&](EffectItemIns& ins) { removeSelf(ins.context()); };
    }
    EXPECT_EQ(a->buffEffectManager()->ActiveEffect(config, a->agentContext()), nullptr);
    EXPECT_EQ(a->buffEffectManager()->Count(), 0);
    // Removed by the start action, no item has come on and the log stays empty. Removed by the
    // first item, that item is undone and the second is not started.
    EXPECT_EQ(SeenNames(), c.fromStartAction ? Names{} : (Names{"on first", "off first"}));
  }
}

TEST_F(EffectManagerTest, DisablingAllEffectsOfAnotherEntityFromASweepHookIsSafe) {
  for (int i = 0; i < 3; ++i) b->buffEffectManager()->ActiveEffect(Effect({Item("b")}), b->agentContext());
  auto config = Effect({Item("a")});
  // The hook empties both lists while a's manager is in the middle of sweeping its own, so the
  // sweep must cope with entries vanishing under it.
  config->finishAction.AddAction(Set(Do([&](InvokeContext&) {
    b->buffEffectManager()->DisableAllEffects();
    a->buffEffectManager()->DisableAllEffects();
  })));
  auto handle = a->buffEffectManager()->ActiveEffect(config, a->agentContext());
  // A second effect on a, so that the sweep still has something behind the ending one when its
  // hook clears the list.
  a->buffEffectManager()->ActiveEffect(Effect({Item("a2")}), a->agentContext());
  handle->effectsIns()[0]->Disable();
  Tick();
  EXPECT_EQ(b->buffEffectManager()->Count(), 0);
  EXPECT_EQ(a->buffEffectManager()->Count(), 0);
}

TEST_F(EffectManagerTest, RemovalAndDisposalNeverAddAnEffectManager) {
  // Creates a handle without activating it, so b's manager has not been asked for by this test.
  auto handle = EffectHandle::Create(b, Effect({Item("x")}), b->agentContext());
  handle->Remove();
  // Looks the manager up without asking for one; going through buffEffectManager() could itself
  // add what the test wants to find absent.
  EXPECT_EQ(b->FindEffectManager(), nullptr);
  b->DisposeEntity();
  EXPECT_EQ(b->buffEffectManager(), nullptr);
  // Never activated, it holds nothing of itself and goes with its last owner.
  const std::weak_ptr<EffectHandle> weak = handle;
  // The local handle is the last owner; if the weak pointer survived, the handle would be keeping
  // itself alive through a cycle.
  handle.reset();
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace GameLogic::test
