/*
 * Checks that effect items change an agent while they are active and take the change back when
 * their handle is removed. One agent with 200 attack is built for each test, and On wraps a single
 * item in an effect and starts it on that agent. A table covers the simple items with a read
 * before, during and after. Separate tests cover items that change over time, follow health, act
 * through buffs, or overlap with another item of their kind.
 */
#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/effects/AgentEffectItems.h"

namespace GameLogic::test {
namespace {

class AgentEffectItemTest : public EffectFixture {
 protected:
  void SetUp() override {
    auto config = Config(200.0f);
    config->SetProperty(AgentPropertyType::Attack, 200.0f);
    a = Make(0, {}, config);
    Join();
  }
  float Attack() const { return a->fightProperty().GetProperty(AgentPropertyType::Attack); }
  // Starts the effect in the agent's own context. The caller keeps the handle, since removing it
  // is what undoes the item.
  std::shared_ptr<EffectHandle> On(std::shared_ptr<IEntityEffectItem> item) {
    return a->buffEffectManager()->ActiveEffect(Effect({std::move(item)}), a->agentContext());
  }
  AgentEntity* a = nullptr;
};

// Each row: an item, what it shows while active, and that removal puts back what was.
TEST_F(AgentEffectItemTest, EachItemAppliesItsChangeAndUndoesExactlyThat) {
  // read is a function, not a value, because the same reading is taken three times: before the
  // item, while it is active and after removal.
  struct Row {
    const char* sentence;
    std::function<std::shared_ptr<IEntityEffectItem>()> make;
    std::function<float()> read;
    float whileActive;
  };
  const Row rows[] = {
      {"a 10% attack on base 200 adds 20",
       [] {
         auto item = std::make_shared<AddAgentPropertyEffect>();
         // A percentage is a fraction of the base: 0.1 of 200 adds 20, so the reading is 220.
         item->property = {PropertyCalcType::Percentage, AgentPropertyType::Attack, {0.1f, {}}};
         return item;
       },
       [&] { return Attack(); }, 220.0f},
      {"properties skip an entry of 0",
       [] {
         auto item = std::make_shared<AddAgentPropertiesEffect>();
         item->AddPropertyArg(PropertyCalcType::Absolute, AgentPropertyType::Attack, 5.0f);
         // The zero entry must neither change the sum nor stop the entry before it from counting,
         // so 200 becomes 205.
         item->AddPropertyArg(PropertyCalcType::Absolute, AgentPropertyType::Attack, 0.0f);
         return item;
       },
       [&] { return Attack(); }, 205.0f},
      {"a lock reads as its value",
       [] {
         auto item = std::make_shared<LockAgentPropertyEffect>();
         item->propertyType = AgentPropertyType::Attack;
         // A lock replaces the property instead of adding to it: the reading is 7, not 207.
         item->value.value = 7.0f;
         return item;
       },
       [&] { return Attack(); }, 7.0f},
      {"a flag state counts once",
       [] {
         auto item = std::make_shared<SetAgentFlagStateEffect>();
         item->flagState = AgentFlagState::Invincible;
         return item;
       },
       [&] { return a->CheackFlagState(AgentFlagState::Invincible) ? 1.0f : 0.0f; }, 1.0f},
      {"disappearance", [] { return std::make_shared<AgentDisappearEffect>(); },
       [&] { return a->agentState()->IsDisappeared() ? 1.0f : 0.0f; }, 1.0f},
      {"a counter adds 3 under a cap of 10",
       [] {
         auto item = std::make_shared<AddAgentCounterEffect>();
         item->counterId = "c";
         // The amount is cut to a whole number, not rounded, so 3.9 counts as 3. That is well
         // under the cap of 10.
         item->addValue.value = 3.9f;
         item->maxCount.value = 10.0f;
         return item;
       },
       [&] { return static_cast<float>(a->agentState()->GetCounter("c")); }, 3.0f},
      {"infinite view distance", [] { return std::make_shared<IfiniteViewDistanceEffect>(); },
       [&] { return static_cast<float>(a->infiniteViewDistance); }, 1.0f},
      {"body size doubles",
       [] {
         auto item = std::make_shared<BodySizeScaleEffect>();
         item->sizeScale.value = 2.0f;
         return item;
       },
       [&] { return a->bodySizeScale; }, 2.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.sentence);
    // Taken afresh for each row, because the rows share one agent. A row that failed to undo its
    // change would also shift the readings of later rows.
    const float before = row.read();
    auto handle = On(row.make());
    ASSERT_TRUE(handle);
    EXPECT_FLOAT_EQ(row.read(), row.whileActive);
    handle->Remove();
    EXPECT_FLOAT_EQ(row.read(), before);
  }
}

TEST_F(AgentEffectItemTest, PropertyByTimeStopsAtItsLimitAndUndoesTheSum) {
  auto item = std::make_shared<AddAgentPropertyByTimeEffect>();
  item->addPropertys.push_back({});
  item->addPropertys[0].propertyType = AgentPropertyType::Attack;
  item->addPropertys[0].value = 5.0f;
  item->stepTime.value = 1.0f;
  // Ten seconds would allow about ten steps of 5, but the limit stops at three: 200 + 3 * 5 = 215.
  // Removal takes back the whole 15, not just the last step.
  item->countLimit.value = 3.0f;
  auto handle = On(item);
  RunSeconds(10);
  EXPECT_FLOAT_EQ(Attack(), 215.0f);
  handle->Remove();
  EXPECT_FLOAT_EQ(Attack(), 200.0f);
}

TEST_F(AgentEffectItemTest, HpPercentFollowsLostHealthAndStopsListeningWhenDisabled) {
  auto item = std::make_shared<HpPercentPropertyEffect>();
  item->properties.push_back({});
  item->properties[0].propertyType = AgentPropertyType::Attack;
  // The value is added per whole percent of health lost. At 120 of 200, 40% is lost, and 40 * 0.5
  // adds 20.
  item->properties[0].value = 0.5f;
  auto handle = On(item);
  EXPECT_FLOAT_EQ(Attack(), 200.0f);
  a->damageBahavior()->SetHp(120);
  EXPECT_FLOAT_EQ(Attack(), 220.0f);
  // 119 means 40.5% lost, which is cut down to 40, so attack stays at 220. At 100 the loss is 50%
  // and attack is 225.
  a->damageBahavior()->SetHp(119);
  EXPECT_FLOAT_EQ(Attack(), 220.0f);
  a->damageBahavior()->SetHp(100);
  EXPECT_FLOAT_EQ(Attack(), 225.0f);
  handle->Remove();
  EXPECT_FLOAT_EQ(Attack(), 200.0f);
  // Health changes again after removal. Attack staying at 200 shows that the item no longer
  // listens, as 75% lost would otherwise add 37.5.
  a->damageBahavior()->SetHp(50);
  EXPECT_FLOAT_EQ(Attack(), 200.0f);
}

TEST_F(AgentEffectItemTest, BuffImmunityAndBuiltInBuffsLastAsLongAsTheirItem) {
  auto config = std::make_shared<BuffConfigAsset>();
  config->buffName = "inner";
  auto immune = std::make_shared<BuffImmuneEffect>();
  immune->filter = std::make_shared<BuffFilter>();
  // The filter matches by buff name, so this has to equal the name given to the config above.
  immune->filter->name = "inner";
  auto handle = On(immune);
  EXPECT_TRUE(a->buffManager()->CheckImmune(*config));
  handle->Remove();
  EXPECT_FALSE(a->buffManager()->CheckImmune(*config));

  auto buildin = std::make_shared<ActiveBuildinBuffEffect>();
  buildin->buffAsset = config;
  // The same config can be added now because the immunity ended with its handle. The buff lives
  // exactly as long as the item that brought it.
  handle = On(buildin);
  EXPECT_EQ(a->buffManager()->GetBuffCount(config.get()), 1);
  handle->Remove();
  EXPECT_EQ(a->buffManager()->GetBuffCount(config.get()), 0);
}

TEST_F(AgentEffectItemTest, TwoBodySizesRemovedInOrderLeaveTheLastRestoredScale) {
  auto make = [](float s) {
    auto item = std::make_shared<BodySizeScaleEffect>();
    item->sizeScale.value = s;
    return item;
  };
  auto first = On(make(2.0f));
  auto second = On(make(1.5f));
  // Each item puts back the scale it found when it started. The second one started at 2, so
  // removing it last leaves 2, whatever the first restored before it. The order of removal decides
  // the final size.
  first->Remove();
  second->Remove();
  EXPECT_FLOAT_EQ(a->bodySizeScale, 2.0f);
}

}  // namespace
}  // namespace GameLogic::test
