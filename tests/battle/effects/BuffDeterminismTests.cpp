/*
 * Checks that a battle with timed buffs writes the same log on every run, with or without a view
 * attached. Battle plays a fixed script of buffs on four agents, logs their attack and state once
 * per second, and notes the world's next random number at the end. The test then compares four
 * such runs: two headless, one with a recording view and one without buffs. It also checks that
 * each visual the view played was handed back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/BattleRun.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentManager.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/BuffManager.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/WorldFixture.h"
#include "framework/text/Format.h"

namespace GameLogic::test {
namespace {

// Notes every visual played and handed back, so a run with a view can be told
// apart from a headless one by more than its log.
struct EffectView : RecordingWorld {
  // Returns a real engine object, which comes back through RemoveEffectVfx and is destroyed there.
  // Both calls are noted so that plays and removals can be matched.
  platform::engine::GameObject* PlayEffectVfx(GameEntity&, const view::EffectVfx& vfx) override {
    calls.push_back("play " + vfx.asset.objectAsset);
    return platform::engine::GameObject::Create(vfx.asset.objectAsset);
  }
  void RemoveEffectVfx(platform::engine::GameObject& shown, const view::EffectVfx& vfx) override {
    calls.push_back("remove " + vfx.asset.objectAsset);
    platform::engine::Object::Destroy(&shown);
  }
};

class BuffDeterminismTest : public WorldFixture {
 protected:
  static std::shared_ptr<BuffConfigAsset> AttackBuff(std::string name, bool stack, int maxCount, float attack) {
    auto item = std::make_shared<AddAgentPropertyEffect>();
    item->property = {PropertyCalcType::Absolute, AgentPropertyType::Attack, {attack, {}}};
    auto effect = std::make_shared<EntityEffectConfig>();
    effect->AddEntityEffectItem(item);
    auto vfx = std::make_shared<view::EffectVfx>();
    // name is read here and moved from further down, so this line must stay above the move into
    // buffName.
    vfx->asset.objectAsset = name + "Vfx";
    vfx->positionRange = 0.5f;
    effect->vfx = vfx;
    auto config = std::make_shared<BuffConfigAsset>();
    config->buffName = std::move(name);
    config->superposition = stack;
    config->maxCount = maxCount;
    config->effect = effect;
    return config;
  }

  // Four agents in two camps take stacking, refreshed and overlapping timed
  // buffs over five seconds; the log is written each second.
  BattleRecord Battle(const std::string& name, bool withView, bool withBuffs = true) {
    // Each battle has a view of its own, so the recorded calls belong to that run alone. Headless
    // runs pass null and leave it untouched.
    EffectView view;
    return BattleRun(name, withView ? &view : nullptr, [&](BattleStage& stage) { Buffs(stage, withBuffs); });
  }
  static void Buffs(BattleStage& stage, bool withBuffs) {
    LocalBattleLog* log = &stage.log();
    GameWorld* world = GameWorld::CreateAndActiveWorld(stage.Arg(11));
    auto character = std::make_shared<CharacterConfig>();
    character->bodyRadius = 0.5f;
    std::vector<AgentEntity*> made;
    for (int i = 0; i < 4; ++i) {
      auto config = std::make_shared<AgentConfig>();
      config->characterConfig = character;
      config->SetProperty(AgentPropertyType::MaxHp, 100.0f);
      // Attack starts at 20, 21, 22 and 23, so the logged lines tell the agents apart even without
      // buffs.
      config->SetProperty(AgentPropertyType::Attack, 20.0f + static_cast<float>(i));
      CreateAgentArg where;
      where.camp = 1 + i % 2;
      where.position = {static_cast<float>(i) * 1.5f, 0.0f};
      made.push_back(world->agentManager()->CreateAgent(where, config));
    }
    // Rage stacks up to 2 and adds 5 attack, while Focus does not stack and adds 7. The two
    // overlap, since they are added on different beats.
    const auto stacking = AttackBuff("Rage", true, 2, 5.0f);
    const auto single = AttackBuff("Focus", false, 0, 7.0f);
    world->StartWorld();
    const int ticksPerSecond = 30;
    for (int tick = 0; tick < 5 * ticksPerSecond; ++tick) {
      if (withBuffs) {
        // The target moves on every 7 ticks: ticks 0 to 6 give agent 0, 7 to 13 agent 1, and tick
        // 28 is back at agent 0.
        AgentEntity* target = made[static_cast<std::size_t>(tick / 7 % 4)];
        InvokeContext& context = target->agentContext();
        // Durations vary with the tick, from 1.0 to 1.4 seconds. At tick 7 this is 1.0 + 0.1 * 2 =
        // 1.2 for agent 1. They are derived from the tick and not drawn at random, so the script
        // is the same in each run.
        if (tick % 7 == 0) target->buffManager()->AddBuff(stacking, 1.0f + 0.1f * static_cast<float>(tick % 5), context);
        if (tick % 11 == 0) target->buffManager()->AddBuff(single, 2.5f, context);
        // Clears one agent in mid-battle, so buffs that are removed early are covered as well as
        // those that run out.
        if (tick == 90) made[1]->buffManager()->RemoveAllBuffs();
      }
      // Slightly more than one interval, so that rounding cannot leave a frame just short of a
      // tick.
      world->OnFrame(world->gameTime().tickInterval * 1.01f);
      // True on the last tick of each second: 29, 59, 89, 119 and 149. That gives five rounds of
      // four agents.
      if (tick % ticksPerSecond == ticksPerSecond - 1) {
        for (AgentEntity* agent : made) {
          log->PushLogFormat("Attack {0} {1}", agent->entityId(), agent->fightProperty().GetProperty(AgentPropertyType::Attack));
          log->LogAgentsState(agent);
        }
      }
    }
    // The world's next draw after the battle: equal with and without buffs
    // when the buffs never draw from the world's generator.
    stage.Note(fw::Format("next draw {0}", world->GetRandom()));
  }
};

TEST_F(BuffDeterminismTest, TimedBuffsGiveTheSameLogEveryRunHeadlessOrWithTheView) {
  const BattleRecord first = Battle("first", false);
  const BattleRecord second = Battle("second", false);
  const BattleRecord viewed = Battle("viewed", true);
  const BattleRecord plain = Battle("plain", false, false);
  // Two logs without any buff lines would also be equal, so these checks first make sure that
  // buffs were really added and their items started.
  EXPECT_NE(first.log.find("OnAddBuff"), std::string::npos);
  EXPECT_NE(first.log.find("PushLogFormat.ActiveEffectItem"), std::string::npos);
  EXPECT_EQ(first.log, second.log);
  EXPECT_EQ(first.log, viewed.log);
  EXPECT_TRUE(first.viewCalls.empty());
  // Without at least one call the count below would pass as 0 equals 0.
  ASSERT_FALSE(viewed.viewCalls.empty());
  // Every visual shown is handed back once its buff ends or its world goes.
  const auto plays = std::count_if(viewed.viewCalls.begin(), viewed.viewCalls.end(),
                                   [](const std::string& c) { return c.starts_with("play"); });
  // The view's calls are either plays or removals, so twice the plays equals the total only when
  // there are as many removals as plays.
  EXPECT_EQ(2 * plays, static_cast<std::ptrdiff_t>(viewed.viewCalls.size()));
  // Compared by trace and not by log, because the run without buffs logs different attack values.
  // The trace must not depend on buffs or on the view.
  EXPECT_EQ(first.trace, plain.trace);
  EXPECT_EQ(viewed.trace, plain.trace);
}

}  // namespace
}  // namespace GameLogic::test
