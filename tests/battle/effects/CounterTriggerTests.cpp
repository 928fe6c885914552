/*
 * Checks how counting triggers turn events into layers and keep up to three effects on the host:
 * one for the current layer, a common one and one for the maximum. A small kill counter drives the
 * shared counting rules first, then the attack and damage counters add their own handling of
 * targets. The tests send one event at a time and read the layer count and effect handles from the
 * running instance. Effects also write to a shared log, which shows the order in which they start
 * and end.
 */
#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"
#include "battle/effects/CounterAccumulationTrigger.h"

namespace GameLogic::test {
namespace {

// A counter of the host's kills: the counting rules without a combat event.
struct KillCounter : CounterAccumulationTrigger {
  class EffectIns : public EffectInsBase {
   public:
    // Without a host there is nothing to subscribe to, and the counter stays at its starting
    // state.
    void OnActive() override {
      if (AgentEntity* host = hostAgent()) m_subscription.OnHostBus<&EffectIns::OnKill>(*host, this);
    }
    // Reset removes the counter's effects and brings the layer count to 0; without it they would
    // outlive the counter that controls them.
    void OnDisable() override {
      Reset();
      m_subscription.Unsubscribe();
    }
    void OnKill(const KillAgentEvent& kill) {
      // The killed agent is passed along as the target of the count. The Live check drops an event
      // that arrives when the instance should no longer count.
      if (Live()) AddCountFor(kill.taret.Get());
    }

   private:
    TriggerSubscription m_subscription;
  };
  // Each activation gets its own instance, so the counts are not kept in the shared configuration.
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<EffectIns>(); }
};

class CounterTriggerTest : public TriggerFixture {
 protected:
  // Builds a counter whose layer effects are named layer1, layer2 and so on, the form LayerOf
  // relies on. A max of 0 means no maximum, and layerEffects may be smaller than the number of
  // layers reached.
  std::shared_ptr<KillCounter> Counter(float perLayer, float max, bool reset, bool noRetrigger, int layerEffects) {
    auto counter = std::make_shared<KillCounter>();
    counter->addCounterCount = Number(perLayer);
    counter->maxLayerCount = Number(max);
    counter->isResetLayer = reset;
    counter->noReTiggerMaxLayer = noRetrigger;
    for (int k = 1; k <= layerEffects; ++k) counter->selfEffects.push_back(Inline({Item("layer" + std::to_string(k))}));
    counter->commonEffect = Inline({Item("common")});
    counter->maxLayerEffect = Inline({Item("max")});
    return counter;
  }
  void Kill() { Events().DispatchAgentEvent(a1, AgentEvent::Kill, KillAgentEvent{b1}); }
  // The layer whose effect is active: the item name's number, 0 for none.
  static int LayerOf(const std::shared_ptr<EffectHandle>& handle) {
    // A handle may still be held after its effect was removed, so being listed counts and not just
    // being non-null.
    if (!handle || !handle->isListed()) return 0;
    const auto& item = static_cast<const RecordingItem&>(*handle->effectsIns().at(0)->effectConfig);
    // Skips the 5 letters of "layer", so "layer2" gives 2. Only layer effects may be passed in;
    // the name of a common or maximum effect has no number to read there.
    return std::stoi(item.name.substr(5));
  }
};

// Each row: the counter's settings, then per event the layer count, the
// active layer effect, whether the maximum effect is on and whether the
// common effect was renewed by that event.
TEST_F(CounterTriggerTest, LayerSequences) {
  struct Row {
    const char* sentence;
    float perLayer, max;
    bool reset, noRetrigger;
    int layerEffects;
    std::vector<int> layers, layerEffect;
    std::vector<bool> maxOn, renewed;
  };
  // With 3 events per layer, events 3, 6 and 9 complete layers 1, 2 and 3, and the events between
  // change nothing. With a maximum of 3, the fourth event starts again at 1 under reset, does
  // nothing without re-trigger, and otherwise stays at 3 but renews the effects. A layer with no
  // effect of its own shows 0.
  const Row rows[] = {
      {"3 events per layer, no maximum: layer k's effect replaces k - 1's", 3, 0, false, false, 3,
       {0, 0, 1, 1, 1, 2, 2, 2, 3}, {0, 0, 1, 1, 1, 2, 2, 2, 3},
       {false, false, false, false, false, false, false, false, false},
       {false, false, true, false, false, true, false, false, true}},
      {"0 per layer: every event adds one", 0, 0, false, false, 3, {1, 2, 3, 4}, {1, 2, 3, 0},
       {false, false, false, false}, {true, true, true, true}},
      {"maximum 3 with reset cycles, the maximum effect only at 3", 1, 3, true, false, 3, {1, 2, 3, 1, 2, 3},
       {1, 2, 3, 1, 2, 3}, {false, false, true, false, false, true}, {true, true, true, true, true, true}},
      {"maximum 3 without re-trigger: nothing changes past 3", 1, 3, false, true, 3, {1, 2, 3, 3, 3},
       {1, 2, 3, 3, 3}, {false, false, true, true, true}, {true, true, true, false, false}},
      {"maximum 3 with neither flag renews all three effects", 1, 3, false, false, 3, {1, 2, 3, 3, 3},
       {1, 2, 3, 3, 3}, {false, false, true, true, true}, {true, true, true, true, true}},
      {"two layer effects: none at layer 3", 1, 0, false, false, 2, {1, 2, 3}, {1, 2, 0}, {false, false, false},
       {true, true, true}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    auto handle = On(a1, {Counter(row.perLayer, row.max, row.reset, row.noRetrigger, row.layerEffects)});
    auto& ins = InsOf<KillCounter::EffectIns>(handle);
    std::vector<int> layers, layerEffect;
    std::vector<bool> maxOn, renewed;
    for (std::size_t i = 0; i < row.layers.size(); ++i) {
      const auto common = ins.currentCommonEffect();  // held, so a new one cannot take its address
      Kill();
      layers.push_back(ins.layerCount());
      layerEffect.push_back(LayerOf(ins.currentLayerEffect()));
      // The maximum effect is missing until first reached and may be a removed one after a reset
      // cycle, so both cases have to read as off.
      maxOn.push_back(ins.maxCommonEffect() && ins.maxCommonEffect()->isListed());
      // A renewed effect is a new handle, even when its configuration and the layer count are the
      // same as before.
      renewed.push_back(ins.currentCommonEffect() != common);
    }
    EXPECT_EQ(layers, row.layers);
    EXPECT_EQ(layerEffect, row.layerEffect);
    EXPECT_EQ(maxOn, row.maxOn);
    EXPECT_EQ(renewed, row.renewed);
    // Ends the counter before the next row, which would otherwise share the host and its kill
    // events with it.
    handle->Remove();
  }
}

TEST_F(CounterTriggerTest, LayerEffectsReadTheLayerCountAndOthersTheDefault) {
  auto getter = std::make_shared<AccumulatedLayerCountFloatGetter>();
  getter->defultValue = 7;
  auto counter = Counter(1, 0, false, false, 0);
  auto reading = Effect({Item("common")});
  // The getter runs inside the effect's start action, so it shows which layer count is already
  // visible when the effect begins.
  reading->startAction = Calls([getter](InvokeContext& context) {
    Seen().push_back("read " + std::to_string(static_cast<int>(getter->GetFloat(context))));
  });
  counter->commonEffect.config = fw::AssetRef<EntityEffectConfig>(reading);
  auto handle = On(a1, {counter});
  Seen().clear();
  Kill();
  Kill();
  // The new count is published before the common effect starts, and the old common effect goes off
  // before the next one reads 2. In the other order the start action would see the previous layer.
  EXPECT_EQ(Seen(), (std::vector<std::string>{"read 1", "on common", "off common", "read 2", "on common"}));
  // No counter has published a layer count to a2's context, so the getter falls back to its
  // default of 7.
  EXPECT_EQ(getter->GetFloat(a2->agentContext()), 7.0f);
}

// Unauthored maximum and common effects (most counters) add nothing at any
// layer, and the layer effect still follows the count up to and past the maximum.
TEST_F(CounterTriggerTest, UnauthoredMaximumAndCommonEffectsAddNothing) {
  auto counter = Counter(1, 2, false, false, 2);
  counter->commonEffect = {};
  counter->maxLayerEffect = {};
  auto handle = On(a1, {counter});
  auto& ins = InsOf<KillCounter::EffectIns>(handle);
  // Counts the counter's own effect before any kill; from then on exactly one more, the layer
  // effect, may be present.
  const int alone = a1->buffEffectManager()->Count();
  std::vector<int> layerEffect;
  for (int i = 0; i < 4; ++i) {
    Kill();
    layerEffect.push_back(LayerOf(ins.currentLayerEffect()));
    EXPECT_EQ(ins.maxCommonEffect(), nullptr);
    EXPECT_EQ(ins.currentCommonEffect(), nullptr);
    EXPECT_EQ(a1->buffEffectManager()->Count(), alone + 1);
  }
  // The count stops at the maximum of 2, so the second layer effect stays in place for the kills
  // after it.
  EXPECT_EQ(layerEffect, (std::vector<int>{1, 2, 2, 2}));
  EXPECT_EQ(ins.layerCount(), 2);
}

TEST_F(CounterTriggerTest, DisablingRemovesAllThreeEffectsAndPublishesLayerZero) {
  auto handle = On(a1, {Counter(1, 2, false, false, 2)});
  auto& ins = InsOf<KillCounter::EffectIns>(handle);
  Kill();
  Kill();
  // Two kills reach the maximum of 2, so all three effects are on. The handles are held here
  // because they must still be asked for their state after removal.
  const auto layer = ins.currentLayerEffect();
  const auto common = ins.currentCommonEffect();
  const auto max = ins.maxCommonEffect();
  ASSERT_TRUE(layer && common && max);
  const int before = a1->buffEffectManager()->Count();
  handle->Remove();
  EXPECT_FALSE(layer->isListed() || common->isListed() || max->isListed());
  // Four effects leave: the three held above and the counter's own.
  EXPECT_EQ(a1->buffEffectManager()->Count(), before - 4);
  CounterAccumulationTrigger::CounterContext published;
  EXPECT_TRUE(handle->context.GetData(published));
  // The published record must drop to 0 as well, or a getter reading this context would go on
  // seeing layer 2.
  EXPECT_EQ(published.layerCount, 0);
}
}  // namespace
}  // namespace GameLogic::test

namespace GameLogic::test {
namespace {

class AttackCounterTest : public CounterTriggerTest {
 protected:
  void Attack(AgentEntity* target) {
    AttackEvent attack{target, {}};
    attack.attackResult.damageResult.damageValue = 5;
    attack.attackResult.damageResult.damageInput.source = a1;
    Events().DispatchAgentEvent(a1, AgentEvent::MakeAttack, attack);
  }
};

TEST_F(AttackCounterTest, ANewTargetStartsTheCountAgain) {
  auto counter = std::make_shared<AttackCounterTrigger>();
  counter->changeTargetToReset = true;
  auto handle = On(a1, {counter});
  auto& ins = InsOf<AttackCounterTrigger::EffectIns>(handle);
  std::vector<int> layers;
  // The two attacks on b1 give layers 1 and 2. Changing to b2 clears that count before the attack
  // is added, which gives 1 and not 3 or 0.
  for (AgentEntity* target : {b1, b1, b2}) {
    Attack(target);
    layers.push_back(ins.layerCount());
  }
  EXPECT_EQ(layers, (std::vector<int>{1, 2, 1}));
  // The remembered target belongs to the counter; the effect's context is left without one.
  EXPECT_EQ(handle->context.currentTarget(), nullptr);
}

TEST_F(AttackCounterTest, MadeDamageCountsWithItsTargetAsTheLayersTarget) {
  auto counter = std::make_shared<MakeDamageCounterTrigger>();
  auto seen = Effect({Item("layer1")});
  // Runs as layer 1 starts and notes the target its context carries at that moment.
  seen->startAction = Calls([](InvokeContext& context) { Seen().push_back("target " + Id(context.currentTarget())); });
  counter->selfEffects.push_back(EntityEffect{});
  counter->selfEffects.back().config = fw::AssetRef<EntityEffectConfig>(seen);
  auto handle = On(a1, {counter});
  Seen().clear();
  AfterMakeDamageEvent made{b2, {}};
  made.damage.damageValue = 3;
  Events().DispatchAgentEvent(a1, AgentEvent::AfterMakeDamage, made);
  EXPECT_EQ(Seen(), (std::vector<std::string>{"target " + Id(b2), "on layer1"}));
  // b2 was the target only while the layer was being handled.
  EXPECT_EQ(handle->context.currentTarget(), nullptr);
}

// Per row: the count per layer constant or read through a getter that notes
// the current target; two damages to b2 complete the layer either way.
TEST_F(AttackCounterTest, MadeDamageCountReadsTheTargetOnlyWhenItsNumberMayDependOnIt) {
  struct TargetNoting : IFloatGetter {
    float GetFloat(const InvokeContext& context) override {
      Seen().push_back("count for " + Id(context.currentTarget()));
      // Adds 0 to the constant, so a layer takes 2 events in both variants and only the notes
      // differ.
      return 0.0f;
    }
  };
  for (const bool getter : {false, true}) {
    SCOPED_TRACE(getter ? "through a getter" : "constant");
    auto counter = std::make_shared<MakeDamageCounterTrigger>();
    counter->addCounterCount.value = 2.0f;
    if (getter) counter->addCounterCount.expressions.push_back({ExpressionType::Add, std::make_shared<TargetNoting>()});
    auto seen = Effect({Item("layer1")});
    seen->startAction = Calls([](InvokeContext& context) { Seen().push_back("target " + Id(context.currentTarget())); });
    counter->selfEffects.push_back(EntityEffect{});
    counter->selfEffects.back().config = fw::AssetRef<EntityEffectConfig>(seen);
    auto handle = On(a1, {counter});
    // A target that differs from b2 and from null, so that putting it back can be told apart from
    // merely clearing it.
    handle->context.SetCurrentTarget(a2);
    Seen().clear();
    AfterMakeDamageEvent made{b2, {}};
    made.damage.damageValue = 3;
    Events().DispatchAgentEvent(a1, AgentEvent::AfterMakeDamage, made);
    EXPECT_EQ(InsOf<MakeDamageCounterTrigger::EffectIns>(handle).layerCount(), 0);
    Events().DispatchAgentEvent(a1, AgentEvent::AfterMakeDamage, made);
    EXPECT_EQ(InsOf<MakeDamageCounterTrigger::EffectIns>(handle).layerCount(), 1);
    std::vector<std::string> expected{"target " + Id(b2), "on layer1"};
    // The getter is asked once per damage, with b2 as the target both times, and the second
    // reading comes before the layer starts. Hence both notes stand in front.
    if (getter) expected.insert(expected.begin(), {"count for " + Id(b2), "count for " + Id(b2)});
    EXPECT_EQ(Seen(), expected);
    EXPECT_EQ(handle->context.currentTarget(), a2) << "the earlier target is put back";
    handle->Remove();
  }
}

}  // namespace
}  // namespace GameLogic::test
