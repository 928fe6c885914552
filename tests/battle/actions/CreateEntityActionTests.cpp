// The creating actions: summons, characters with inheritance and a lifetime,
// entities from recipes, the bouncing wave and removal.
#include <gtest/gtest.h>

#include "battle/actions/CreateEntityActions.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/world/GameDebug.h"
#include "battle/world/SceneConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "framework/math/CoordinateSystem2D.h"
#include "battle/level/LevelFixture.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

// Notes the current derivative it sees.
struct DerivativeProbe : IRunableAction {
  // Must be set before the action runs, as Run writes through it without a check.
  std::uint32_t* seen = nullptr;
  void Run(InvokeContext& context) override {
    GameEntity* d = context.currentDerivative();
    *seen = d ? d->entityId() : 0;
  }
};

// Notes the attack its current derivative carries as a snapshot; -1 for none.
struct SnapshotProbe : IRunableAction {
  // Each run adds one entry, so the length of the list also tells how many times the probe ran.
  std::vector<float>* seen = nullptr;
  void Run(InvokeContext& context) override {
    GameEntity* d = context.currentDerivative();
    seen->push_back(d && d->attackProperty ? d->attackProperty->attackProperty.attack : -1.0f);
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
  // Looks for the text anywhere inside a message, over all entries captured so far, so extra words
  // around it do not matter.
  static bool Logged(const platform::engine::LogCapture& capture, const std::string& text) {
    for (const auto& line : capture.Entries()) {
      if (line.message.find(text) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(CreateEntityActionTest, TheNextActionSeesTheSummon) {
  // Camp 3 is the host's, and the action names no camp, so finding 3 on the summon shows that it
  // was taken over from the host.
  AgentEntity* host = MakeAt(3, {});
  auto summon = std::make_shared<CreateAgentAction>();
  summon->position = At({1.0f, 2.0f});
  summon->agentConfig = std::make_shared<AgentConfig>();
  summon->agentConfig->characterConfig = character;
  std::uint32_t seen = 0;
  auto probe = std::make_shared<DerivativeProbe>();
  probe->seen = &seen;
  ActionSetConfig set;
  // The order matters: the probe reads the current derivative that the summon before it leaves in
  // the shared context.
  set.actionList = {summon, probe};
  InvokeContext context(host);
  set.RunActions(context);
  AgentEntity* made = world->agentManager()->GetAgent(seen);
  ASSERT_NE(made, nullptr);
  // Until something is created the current derivative is the host itself, so a non-null agent
  // alone would not prove a summon.
  EXPECT_NE(made, host);
  EXPECT_TRUE(made->agentState()->isSummoned);
  EXPECT_EQ(made->parent.Get(), host);
  EXPECT_EQ(made->entityState()->camp, 3);
  EXPECT_EQ(made->position(), (float2{1.0f, 2.0f}));
}

// In the row with id 0 the delegate would answer false, yet the character is made, because the
// delegate is not consulted. With id 7 a missing delegate and a refusing one both stop the
// creation, each with its own message.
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
    // This is the host at first. Creation is judged by whether the current derivative has changed
    // after the run.
    GameEntity* before = context.currentDerivative();
    auto npc = Npc();
    npc->npcId = c.npcId;
    npc->Run(context);
    EXPECT_EQ(context.currentDerivative() != before, c.made) << c.npcId << c.hasDelegate;
    // Counts the calls too: one for id 7 with a delegate, none for id 0 and none where no delegate
    // is set.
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
  // The property share gives 1000 * 0.5 = 500, and the hp share adds another 500. The sum equals
  // the host's own 1000 only because both rates are one half.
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
  // Four of the five seconds pass with the character alive; the fifth, run below, completes the
  // duration and kills it.
  RunSeconds(4.0f);
  EXPECT_FALSE(made->IsDead());
  RunSeconds(1.0f);
  EXPECT_TRUE(made->IsDead());
  // An expired lifetime counts as a death but credits nobody, not even the host that made the
  // character.
  EXPECT_EQ(made->damageBahavior()->killer.Get(), nullptr);
}

TEST_F(CreateEntityActionTest, EntityObjectWithAFailedDirectionTakesTheQuarterTurn) {
  AgentEntity* host = MakeAt(1, {});
  // Half a turn is sine 0 and cosine -1, so the quarter turn expected below (sine 1, cosine 0)
  // cannot have been copied from the host. The action's direction is left unset, which is what
  // makes it fail.
  host->SetRotation(fw::rotation2::GetRotation2FromDegree(180.0f));
  auto asset = std::make_shared<EntityObjectConfigAsset>();
  asset->entityObject.tag = GameEntityTag::Bullet;
  auto action = std::make_shared<CreateEntityObjectCmdAction>();
  action->position = At({2.0f, 0.0f});
  action->entityConfig.configAsset = asset;
  auto counter = std::make_shared<CountTriggerCreateEntityConfig>();
  // Five is well above the single trigger of this test, so the counter is read as 1 before its
  // count is reached.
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
  // A second context is needed, since the first one still has the made object as its current
  // derivative and could not show that nothing was created.
  InvokeContext other(host);
  action->Run(other);
  EXPECT_EQ(other.currentDerivative(), host) << "no variable list: nothing is made";
}

TEST_F(CreateEntityActionTest, DestroyEndsTheTargetAtTheEndOfTheTick) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext context(host);
  // Creating through the context makes the entity its current derivative, which is how the destroy
  // action below finds its target.
  GameEntity* made = Create(EntityObjectConfig{}, {}, context);
  auto destroy = std::make_shared<DestroyEntityCmdAction>();
  destroy->target.type = EntityContextType::CurrentDerivative;
  destroy->Run(context);
  // Only the mark is read. No tick runs in between, so the entity can still be reached through the
  // pointer.
  EXPECT_TRUE(made->toDestroy());
}

// A wave of three hits from a host facing left, picking the hostile agent
// nearest to the host, as authored.
constexpr const char* kWave = R"({"$type": "GameLogic.MakeWaveAction",
  "startEntity": {"type": 1}, "offset": 2, "hight": 1.5, "includeAttackProperty": true,
  "waveBehavior": {"count": {"value": 3}, "intervalTime": {"value": 0.1},
    "agentSelector": {"filter": {"$type": "GameLogic.AgentTargetFilter", "campRalation": 2},
      "selector": {"$type": "GameLogic.MaxOrMinDistanceAgentSelectorRule",
        "origin": {"selector": {"$type": "GameLogic.EntityPositionSelector", "target": {"type": 1}}}}},
    "actions": {"actions": [{"actionList": [{"$type": "ActionTest.RecordingAction", "name": "hit"}]}]}}})";

TEST_F(CreateEntityActionTest, AWaveStartsAlongPlusXBouncesAndCarriesTheHostsAttack) {
  auto scene = std::make_shared<SceneConfigAsset>();
  scene->size = {100.0f, 100.0f};
  GameScene::activedScene->sceneConfig = scene;
  std::vector<std::string> errors;
  auto wave = fw::AssetReader::Read<MakeWaveAction>("wave.json", kWave, &errors);
  ASSERT_NE(wave, nullptr) << (errors.empty() ? "" : errors[0]);
  std::vector<float> attacks;
  auto probe = std::make_shared<SnapshotProbe>();
  probe->seen = &attacks;
  // Added to the same list as the recording action, so it runs once with every hit and sees the
  // wave as the derivative.
  wave->waveBehavior.actions.actions.front().actionList.emplace_back(probe);

  for (bool include : {true, false}) {
    SCOPED_TRACE(include ? "with the attack property" : "without it");
    // Both records outlive a round, and the wave action is reused, so the second round would
    // otherwise also count the first one's hits.
    Seen().clear();
    attacks.clear();
    wave->includeAttackProperty = include;
    AgentEntity* host = MakeAt(1, {0.0f, 5.0f});
    host->SetRotation(fw::CoordinateSystem2D::Left);
    host->fightProperty().SetProperty(AgentPropertyType::Attack, 40.0f);
    // The hostile agents stand 3, 4 and 6 from the host. The expected hits are near, next, near:
    // the agent just hit is passed over, but only for the following pick, so the one at 6 never
    // gets its turn.
    const std::uint32_t near = MakeAt(2, {3.0f, 5.0f})->entityId();
    const std::uint32_t next = MakeAt(2, {4.0f, 5.0f})->entityId();
    MakeAt(2, {6.0f, 5.0f});
    InvokeContext context(host);
    wave->Run(context);
    GameEntity* made = context.currentDerivative();
    ASSERT_NE(made, host);
    // The wave ends during the run below, so its id is kept for the later lookup and the pointer
    // is not used after that.
    const std::uint32_t madeId = made->entityId();
    // The host's x of 0 plus the offset of 2 gives 2; following the facing direction would give
    // -2.
    EXPECT_EQ(made->position(), (float2{2.0f, 5.0f})) << "+x although the host faces left";
    EXPECT_EQ(made->entityTag, GameEntityTag::Virtual);
    ASSERT_NE(made->GetBehavior<EjectionWaveBehavior>(), nullptr);
    EXPECT_EQ(made->GetBehavior<EjectionWaveBehavior>()->hightPos, 1.5f);
    // Changed after the wave was made: a snapshot does not follow.
    host->fightProperty().SetProperty(AgentPropertyType::Attack, 10.0f);
    // Ample time for three hits that lie 0.1 seconds apart, and for the wave to end after them.
    RunSeconds(1.0f);
    const std::string by = " state=0 host=" + std::to_string(host->entityId());
    EXPECT_EQ(Seen(), (std::vector<std::string>{"hit target=" + std::to_string(near) + by,
                                                "hit target=" + std::to_string(next) + by,
                                                "hit target=" + std::to_string(near) + by}));
    // With the snapshot, all three hits carry the 40 from the moment of making and not the later
    // 10; without it the probe notes -1.
    const float carried = include ? 40.0f : -1.0f;
    EXPECT_EQ(attacks, (std::vector<float>{carried, carried, carried}));
    EXPECT_FALSE(Alive(madeId)) << "the wave ends with its count";
    // The next round places its agents on the same spots, so any left over from this one would
    // compete as the nearest target. The tick lets the destruction take effect first.
    for (AgentEntity* agent : world->agentManager()->GetAllAgentsList()) agent->Destroy();
    Tick();
  }
}

TEST_F(CreateEntityActionTest, AWaveWithoutAStartEntityMakesNothing) {
  AgentEntity* host = MakeAt(1, {});
  MakeWaveAction wave;
  // The context was never given a current target, so the start entity resolves to nothing and the
  // derivative stays the host.
  wave.startEntity.type = EntityContextType::CurrentTarget;
  InvokeContext context(host);
  wave.Run(context);
  EXPECT_EQ(context.currentDerivative(), host);
}

}  // namespace
}  // namespace GameLogic::test
