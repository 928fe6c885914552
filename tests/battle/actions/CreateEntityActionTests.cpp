// The creating actions: summons, characters with inheritance and a lifetime,
// entities from recipes and removal.
#include <gtest/gtest.h>

#include "battle/actions/CreateEntityActions.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/world/GameDebug.h"
#include "CreationFixture.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

// Notes the current derivative it sees.
struct DerivativeProbe : IRunableAction {
  std::uint32_t* seen = nullptr;
  void Run(InvokeContext& context) override {
    GameEntity* d = context.currentDerivative();
    *seen = d ? d->entityId() : 0;
  }
};

class CreateEntityActionTest : public CreationFixture {
 protected:
  std::shared_ptr<CreateNpcAction> Npc() {
    auto npc = std::make_shared<CreateNpcAction>();
    npc->characterConfig = character;
    npc->position = At({3.0f, 4.0f});
    return npc;
  }
  static bool Logged(const platform::engine::LogCapture& capture, const std::string& text) {
    for (const auto& line : capture.Entries()) {
      if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(CreateEntityActionTest, TheNextActionSeesTheSummon) {
  AgentEntity* host = MakeAt(3, {});
  auto summon = std::make_shared<CreateAgentAction>();
  summon->position = At({1.0f, 2.0f});
  summon->agentConfig = std::make_shared<AgentConfig>();
  summon->agentConfig->characterConfig = character;
  std::uint32_t seen = 0;
  auto probe = std::make_shared<DerivativeProbe>();
  probe->seen = &seen;
  ActionSetConfig set;
  set.actionList = {summon, probe};
  InvokeContext context(host);
  set.RunActions(context);
  AgentEntity* made = world->agentManager()->GetAgent(seen);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, host);
  EXPECT_TRUE(made->agentState()->isSummoned);
  EXPECT_EQ(made->parent.Get(), host);
  EXPECT_EQ(made->entityState()->camp, 3);
  EXPECT_EQ(made->position(), (float2{1.0f, 2.0f}));
}

TEST_F(CreateEntityActionTest, NpcFillIsAskedOnlyForAPositiveIdAndMustAnswer) {
  struct Case {
    std::int32_t npcId;
    bool hasDelegate;
    bool answer;
    bool made;
    const char* error;
  };
  const Case cases[] = {
      {0, true, false, true, nullptr},
      {7, true, true, true, nullptr},
      {7, false, false, false, "CreateNpcAction FillAgentConfigWithNpcIdDelegate is nil 7"},
      {7, true, false, false, "CreateNpcAction FillAgentConfigWithNpcIdDelegate failed 7"},
  };
  for (const Case& c : cases) {
    std::vector<std::int32_t> asked;
    world->agentManager()->FillAgentConfigWithNpcIdDelegate = nullptr;
    if (c.hasDelegate) {
      world->agentManager()->FillAgentConfigWithNpcIdDelegate = [&asked, c](AgentConfig&, std::int32_t id) {
        asked.push_back(id);
        return c.answer;
      };
    }
    platform::engine::LogCapture capture;
    InvokeContext context(MakeAt(1, {}));
    GameEntity* before = context.currentDerivative();
    auto npc = Npc();
    npc->npcId = c.npcId;
    npc->Run(context);
    EXPECT_EQ(context.currentDerivative() != before, c.made) << c.npcId << c.hasDelegate;
    EXPECT_EQ(asked.size(), c.npcId > 0 && c.hasDelegate ? 1u : 0u) << c.npcId;
    if (c.error) {
      EXPECT_TRUE(Logged(capture, c.error)) << c.error;
    }
  }
}

TEST_F(CreateEntityActionTest, NpcInheritsThePropertyShareAndTheHpShareOnTop) {
  auto strong = std::make_shared<AgentConfig>();
  strong->characterConfig = character;
  strong->SetProperty(AgentPropertyType::MaxHp, 1000.0f);
  CreateAgentArg arg;
  AgentEntity* host = world->agentManager()->CreateAgent(arg, strong);
  auto npc = Npc();
  npc->inheritPropertyRate = 0.5f;
  npc->inheritHpRate = 0.5f;
  InvokeContext context(host);
  npc->Run(context);
  AgentEntity* made = context.currentDerivative()->AsAgent();
  ASSERT_NE(made, host);
  EXPECT_EQ(made->agentConfig()->properties.at(AgentPropertyType::MaxHp), 1000.0f) << "500 + 500";
  EXPECT_EQ(made->position(), (float2{3.0f, 4.0f}));
}

TEST_F(CreateEntityActionTest, NpcWithALifetimeDiesWithoutAKiller) {
  AgentEntity* host = MakeAt(1, {});
  auto npc = Npc();
  npc->duration = 5.0f;
  npc->isSummoned = true;
  InvokeContext context(host);
  npc->Run(context);
  AgentEntity* made = context.currentDerivative()->AsAgent();
  ASSERT_NE(made, host);
  EXPECT_TRUE(made->agentState()->isSummoned);
  RunSeconds(4.0f);
  EXPECT_FALSE(made->IsDead());
  RunSeconds(1.0f);
  EXPECT_TRUE(made->IsDead());
  EXPECT_EQ(made->damageBahavior()->killer.Get(), nullptr);
}

TEST_F(CreateEntityActionTest, EntityObjectWithAFailedDirectionTakesTheQuarterTurn) {
  AgentEntity* host = MakeAt(1, {});
  host->SetRotation(fw::rotation2::GetRotation2FromDegree(180.0f));
  auto asset = std::make_shared<EntityObjectConfigAsset>();
  asset->entityObject.tag = GameEntityTag::Bullet;
  auto action = std::make_shared<CreateEntityObjectCmdAction>();
  action->position = At({2.0f, 0.0f});
  action->entityConfig.configAsset = asset;
  auto counter = std::make_shared<CountTriggerCreateEntityConfig>();
  counter->count = 5;
  counter->nameId = "attached";
  action->attachEntityConfigs.emplace_back(counter);
  InvokeContext context(host);
  action->Run(context);
  GameEntity* made = context.currentDerivative();
  ASSERT_NE(made, host);
  EXPECT_EQ(made->rotation().s, 1.0f);
  EXPECT_EQ(made->rotation().c, 0.0f);
  EXPECT_EQ(made->entityTag, GameEntityTag::Bullet);
  EXPECT_EQ(context.GetValue("attached").intValue(), 1) << "the attached configs ran on it";

  action->entityConfig.variableIndex = 1;
  InvokeContext other(host);
  action->Run(other);
  EXPECT_EQ(other.currentDerivative(), host) << "no variable list: nothing is made";
}

TEST_F(CreateEntityActionTest, DestroyEndsTheTargetAtTheEndOfTheTick) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext context(host);
  GameEntity* made = Create(EntityObjectConfig{}, {}, context);
  auto destroy = std::make_shared<DestroyEntityCmdAction>();
  destroy->target.type = EntityContextType::CurrentDerivative;
  destroy->Run(context);
  EXPECT_TRUE(made->toDestroy());
}

}  // namespace
}  // namespace GameLogic::test
