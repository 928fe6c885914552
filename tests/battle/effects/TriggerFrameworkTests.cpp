#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"

namespace GameLogic::test {
namespace {

class TriggerFrameworkTest : public TriggerFixture {
 protected:
  std::shared_ptr<KillAgentTrigger> KillTrigger(RunableActionList action) {
    auto trigger = std::make_shared<KillAgentTrigger>();
    trigger->action = std::move(action);
    return trigger;
  }
  void Kill(AgentEntity* killer, AgentEntity* killed) {
    Events().DispatchAgentEvent(killer, AgentEvent::Kill, KillAgentEvent{killed});
  }
  void GameOver() { Events().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{}); }
};

TEST_F(TriggerFrameworkTest, DisablingTheEffectEndsTheSubscription) {
  auto handle = On(a1, {KillTrigger(Runs("kill"))});
  Kill(a1, b1);
  handle->Remove();
  Kill(a1, b2);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"kill"}));
}

TEST_F(TriggerFrameworkTest, TwoActivationsOfOneEffectHoldTwoInstancesThatBothFire) {
  auto config = Effect({KillTrigger(Runs("kill"))});
  auto first = a1->buffEffectManager()->ActiveEffect(config, a1->agentContext());
  auto second = a1->buffEffectManager()->ActiveEffect(config, a1->agentContext());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->effectsIns().at(0).get(), second->effectsIns().at(0).get());
  Kill(a1, b1);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"kill", "kill"}));
}

// The bus keeps a removal made during its broadcast until the broadcast ends,
// and a dispatcher walks the list it began with: the removed trigger is still
// on both when the earlier handler removes it.
TEST_F(TriggerFrameworkTest, TriggerRemovedByAnEarlierHandlerOfTheSameDeliveryDoesNothing) {
  std::shared_ptr<EffectHandle> second;
  auto first = On(a1, {KillTrigger(Calls([&](InvokeContext&) { second->Remove(); }))});
  second = On(a1, {KillTrigger(Runs("second"))});
  Kill(a1, b1);
  EXPECT_TRUE(Seen().empty());

  auto over = std::make_shared<GameOverEventTrigger>();
  over->actoin = Calls([&](InvokeContext&) { second->Remove(); });
  auto late = std::make_shared<GameOverEventTrigger>();
  late->actoin = Runs("late");
  first = On(a1, {over});
  second = On(a1, {late});
  GameOver();
  EXPECT_TRUE(Seen().empty());
}

// With its own handle released, removing the effect frees nothing under the
// running handler, and the deliveries queued for it find it gone.
TEST_F(TriggerFrameworkTest, ActionRemovingItsOwnEffectWithQueuedDeliveriesLeavesNothingDangling) {
  auto created = std::make_shared<CreateAgentTrigger>();
  created->agentFilter = Filter(CampRalation::None);
  std::weak_ptr<EffectHandle> weak;
  created->action = Calls([&](InvokeContext& context) {
    Seen().push_back("created");
    if (auto effect = context.currentEffect()) effect->Remove();
  });
  weak = On(a1, {created});
  ASSERT_FALSE(weak.expired());
  Make(2, {20.0f, 0.0f});
  Make(2, {24.0f, 0.0f});
  EXPECT_EQ(Events().worldEvent.PendingCount(), 2u);
  Events().Update();
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"created"}));
  EXPECT_TRUE(weak.expired());
}

struct PlainIns : TriggerIns {
  void OnActive() override {}
  void OnDisable() override {}
  void OnOver(const GameOverEvent&) { Seen().push_back("over"); }
};

// A world that ends, then another: the first world's registration is removed
// from the first world, and a registration of the same handler in the second
// stays.
TEST_F(TriggerFrameworkTest, UnsubscribingRemovesFromTheWorldSubscribedOn) {
  PlainIns ins;
  TriggerSubscription old;
  old.OnWorldDispatcher<&PlainIns::OnOver>(*world, GameWorldEvent::GameOver, &ins, EventDispatcheType::Syn);
  GameWorld* next = StartedWorld();
  ASSERT_NE(next, world);
  TriggerSubscription current;
  current.OnWorldDispatcher<&PlainIns::OnOver>(*next, GameWorldEvent::GameOver, &ins, EventDispatcheType::Syn);
  old.Unsubscribe();
  next->worldEventManager().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{});
  EXPECT_EQ(Seen(), (std::vector<std::string>{"over"}));
}

TEST_F(TriggerFrameworkTest, NoDeliveryReachesAFreedInstance) {
  auto ins = std::make_unique<PlainIns>();
  TriggerSubscription queued;
  queued.OnWorldDispatcher<&PlainIns::OnOver>(*world, GameWorldEvent::GameOver, ins.get(), EventDispatcheType::Asyn);
  Events().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{});
  ins.reset();
  Events().Update();
  EXPECT_TRUE(Seen().empty());
}

// Life tokens come from the pool: a freed instance's token block is not given
// to a later instance while anything still watches it.
TEST_F(TriggerFrameworkTest, AFreedInstanceReadsGoneEvenOnceALaterOneLives) {
  auto first = std::make_unique<PlainIns>();
  const std::weak_ptr<const void> firstLife = first->life();
  first.reset();
  ASSERT_TRUE(firstLife.expired());
  PlainIns second;
  EXPECT_FALSE(second.life().expired());
  EXPECT_TRUE(firstLife.expired());
}

}  // namespace
}  // namespace GameLogic::test
