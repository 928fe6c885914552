/*
 * Drives one agent's buff manager through adding, refreshing, stacking, refusing and removing
 * buffs, then checks the cached lists of the config map. The fixture makes the agent, joins it to
 * the world and keeps its manager; the tests build configs in memory and add them through the
 * agent's context. AddBuff returns the new buff, or null when it refreshed a copy or refused the
 * add. Synchronous listeners show the order of events, and the timed tests move the world forward
 * themselves.
 */
#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/world/AgentEventBehavior.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"

namespace GameLogic::test {
namespace {

using Names = std::vector<std::string>;

class BuffTest : public EffectFixture {
 protected:
  void SetUp() override {
    a = Make(0);
    Join();
    buffs = a->buffManager();
  }
  // Makes a new asset on each call. Count looks copies up by the asset's address, so two configs
  // with one name are still two configs.
  static std::shared_ptr<BuffConfigAsset> Config(std::string name, bool stack, int maxCount) {
    auto config = std::make_shared<BuffConfigAsset>();
    config->buffName = std::move(name);
    config->superposition = stack;
    config->maxCount = maxCount;
    return config;
  }
  int Count(const std::shared_ptr<BuffConfigAsset>& c) { return buffs->GetBuffCount(c.get()); }
  AgentEntity* a = nullptr;
  BuffManager* buffs = nullptr;
};

TEST_F(BuffTest, CopiesStackByTheConfigsRule) {
  struct Case {
    const char* sentence;
    bool stack;
    int maxCount;
    float duration;
    int adds;
    int copies;
  };
  // The last two rows differ only in duration. With 5 s the second and third adds restart the one
  // copy; with 0 there is no duration to restart, so three adds leave three copies.
  const Case cases[] = {
      {"stackable with max 3 refuses the fourth", true, 3, 5.0f, 4, 3},
      {"stackable with max 0 has no limit", true, 0, 5.0f, 5, 5},
      {"non-stackable with a duration refreshes", false, 0, 5.0f, 3, 1},
      {"non-stackable without a duration adds copies", false, 0, 0.0f, 3, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    auto config = Config("b", c.stack, c.maxCount);
    for (int i = 0; i < c.adds; ++i) buffs->AddBuff(config, c.duration, a->agentContext());
    EXPECT_EQ(Count(config), c.copies);
    buffs->RemoveAllBuffs();
  }
}

TEST_F(BuffTest, ARefreshRestartsTheDurationWithoutAnEvent) {
  auto config = Config("b", false, 0);
  int added = 0;
  a->agentEvent()->RegsiterLitsener<AddBuffEvent>(AgentEvent::AddBuff, fw::Delegate<void(const AddBuffEvent&)>::Keyed({this, 1}, [&](const AddBuffEvent&) { ++added; }), EventDispatcheType::Syn);
  auto first = buffs->AddBuff(config, 3.0f, a->agentContext());
  // The buff would end at 3 s. The add at 2 s moves the end to 5 s, so it is still active at 4 s
  // and over at 6 s.
  RunSeconds(2);
  EXPECT_EQ(buffs->AddBuff(config, 3.0f, a->agentContext()), nullptr);
  RunSeconds(2);
  EXPECT_TRUE(first->isActived());
  RunSeconds(2);
  EXPECT_FALSE(first->isActived());
  EXPECT_EQ(added, 1);
}

TEST_F(BuffTest, AFullStackCarriesTheMaxCountEffectUntilAnyCopyGoes) {
  auto config = Config("b", true, 0);
  AddBuffArg arg;
  // The config's own maximum of 0 sets no limit, so the limit of 2 comes from the argument alone:
  // the second copy fills the stack and the third add is refused.
  arg.maxCount.value = 2.0f;
  arg.maxCountEffect = Effect({Item("full")});
  auto first = buffs->AddBuff(config, 0.0f, a->agentContext(), &arg);
  EXPECT_EQ(first->maxEffectHandle, nullptr);
  auto second = buffs->AddBuff(config, 0.0f, a->agentContext(), &arg);
  ASSERT_NE(second->maxEffectHandle, nullptr);
  EXPECT_EQ(first->maxEffectHandle, second->maxEffectHandle);
  EXPECT_EQ(buffs->AddBuff(config, 0.0f, a->agentContext(), &arg), nullptr);
  // One copy fewer switches the shared effect off, though the second copy still holds its handle.
  // The next add fills the stack again and switches the effect on anew, hence on, off, on.
  first->Remove();
  EXPECT_FALSE(second->maxEffectHandle->isActived);
  auto third = buffs->AddBuff(config, 0.0f, a->agentContext(), &arg);
  ASSERT_NE(third->maxEffectHandle, nullptr);
  EXPECT_TRUE(third->maxEffectHandle->isActived);
  EXPECT_EQ(SeenNames(), (Names{"on full", "off full", "on full"}));

  // A limit below one whole copy and an infinite one both act as no limit. C++ leaves the cast of
  // infinity to int undefined, so code that turns this float into a count has to test it first.
  for (const float plain : {0.9f, std::numeric_limits<float>::infinity()}) {
    buffs->RemoveAllBuffs();
    arg.maxCount.value = plain;
    for (int i = 0; i < 3; ++i) buffs->AddBuff(config, 0.0f, a->agentContext(), &arg);
    EXPECT_EQ(Count(config), 3);
  }
}

TEST_F(BuffTest, ImmunityRefusesByInvincibilityAndByFilter) {
  a->agentState()->AddFlagState(AgentFlagState::Invincible);
  auto property = Config("p", true, 0);
  property->buffEffectType = BuffEffectType::Positive;
  property->buffType = static_cast<std::int16_t>(BuffType::Property);
  auto root = Config("r", true, 0);
  root->buffEffectType = BuffEffectType::Positive;
  root->buffType = static_cast<std::int16_t>(BuffType::Root);
  // Both configs are positive, so under invincibility it is the buff type that decides: Property
  // passes and Root is refused.
  EXPECT_FALSE(buffs->CheckImmune(*property));
  EXPECT_TRUE(buffs->CheckImmune(*root));

  auto filter = std::make_shared<BuffFilter>();
  filter->name = "p";
  // The filter goes in twice and comes out once. One entry remains, so the config that passed
  // above is now refused by its name.
  buffs->AddBuffImmune(filter);
  buffs->AddBuffImmune(filter);
  buffs->RemoveBuffImmune(filter.get());
  EXPECT_TRUE(buffs->CheckImmune(*property));
  // A filter with nothing set matches nothing; otherwise adding a blank one would refuse every
  // buff.
  EXPECT_FALSE(BuffFilter().IsMatch(*property));
}

TEST_F(BuffTest, AReAddFromAFinishActionIsAnnouncedBeforeTheOldRemoval) {
  // The finish action and the listeners run again when the world is disposed
  // after the test body: they hold what they use, and the action is disarmed.
  struct State {
    Names events;
    std::shared_ptr<Buff> old;
    bool armed = true;
  };
  auto state = std::make_shared<State>();
  auto config = Config("b", false, 0);
  auto effect = std::make_shared<EntityEffectConfig>();
  BuffManager* manager = buffs;
  // The config is held weakly: the action belongs to the config's own effect.
  std::weak_ptr<BuffConfigAsset> weakConfig = config;
  // A strong pointer here would close a ring from config to effect to action and back, and none of
  // them would be freed.
  effect->finishAction.AddAction(Set(Do([state, manager, weakConfig](InvokeContext& context) {
    if (state->armed) manager->AddBuff(weakConfig.lock(), 5.0f, context);
  })));
  config->effect = effect;
  a->agentEvent()->RegsiterLitsener<AddBuffEvent>(
      AgentEvent::AddBuff,
      fw::Delegate<void(const AddBuffEvent&)>::Keyed({this, 2}, [state](const AddBuffEvent& e) {
        state->events.push_back(e.buff == state->old ? "add old" : "add new");
      }),
      EventDispatcheType::Syn);
  a->agentEvent()->RegsiterLitsener<RemoveBuffEvent>(
      AgentEvent::RemoveBuff,
      fw::Delegate<void(const RemoveBuffEvent&)>::Keyed({this, 3}, [state](const RemoveBuffEvent& e) {
        state->events.push_back(e.buff == state->old ? "remove old" : "remove new");
      }),
      EventDispatcheType::Syn);
  state->old = buffs->AddBuff(config, 0.0f, a->agentContext());
  // Drops the entry of the first add. It was logged as "add new", because the listener ran inside
  // AddBuff, before the old pointer was assigned.
  state->events.clear();
  state->old->Remove();
  // The re-add passes 5 s on a non-stackable config, which would merely refresh a copy that still
  // counted. "add new" therefore shows that the old buff has stopped counting by the time its
  // finish action runs.
  EXPECT_EQ(state->events, (Names{"add new", "remove old"}));
  EXPECT_EQ(Count(config), 1);
  state->armed = false;
  state->old = nullptr;
}

TEST_F(BuffTest, ByNameFindsTheEarliestAndNothingForAnEmptyName) {
  auto first = buffs->AddBuff(Config("same", true, 0), 0.0f, a->agentContext());
  buffs->AddBuff(Config("same", true, 0), 0.0f, a->agentContext());
  EXPECT_EQ(buffs->GetBuffByName("same"), first.get());
  EXPECT_EQ(buffs->GetBuffByName(""), nullptr);
}

TEST(BuffConfigMapTest, CachesFillOnceAndAnEmptyResultIsSoughtAgain) {
  BuffConfigMap map;
  auto negative = std::make_shared<BuffConfigAsset>();
  negative->buffEffectType = BuffEffectType::Nagtive;
  map.configs.push_back(negative);
  map.configs.push_back(fw::AssetRef<BuffConfigAsset>());
  // This empty answer is not kept, so the positive config pushed later is found. The list of all
  // buffs was filled with two entries, one of them an empty reference, and stays at two after the
  // third push.
  EXPECT_TRUE(map.GetAllPositiveBuffs().empty());
  EXPECT_EQ(map.GetAllBuffs().size(), 2u);
  EXPECT_EQ(map.GetAllNagtiveBuffs().size(), 1u);
  auto positive = std::make_shared<BuffConfigAsset>();
  positive->buffEffectType = BuffEffectType::Positive;
  map.configs.push_back(positive);
  EXPECT_EQ(map.GetAllPositiveBuffs().size(), 1u);
  EXPECT_EQ(map.GetAllBuffs().size(), 2u);
}

TEST_F(BuffTest, ABuffRemovedWithItsRecordsQueuedAndItsAgentGoneIsInert) {
  auto config = Config("b", true, 0);
  config->effect = Effect({Item("x")});
  std::shared_ptr<Buff> seen;
  world->worldEventManager().agentEvent.RegsiterLitsener<RemoveBuffEvent>(
      AgentEvent::RemoveBuff, fw::Delegate<void(AgentEntity*, const RemoveBuffEvent&)>::Keyed(
                                  {this, 4}, [&](AgentEntity*, const RemoveBuffEvent& e) { seen = e.buff; }),
      EventDispatcheType::Asyn);
  auto buff = buffs->AddBuff(config, 0.0f, a->agentContext());
  buff->Remove();
  std::weak_ptr<Buff> weak = buff;
  // The test gives up its own pointer, so a buff seen after the tick was kept alive by the queued
  // removal record.
  buff.reset();
  a->DisposeEntity();
  Tick();
  ASSERT_TRUE(seen);
  EXPECT_FALSE(seen->isActived());
  EXPECT_EQ(seen->hostAgent(), nullptr);
  // A second removal, now without a host, must do nothing.
  seen->Remove();
}

}  // namespace
}  // namespace GameLogic::test
