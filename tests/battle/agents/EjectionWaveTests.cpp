/*
 * Lets a wave bounce from a host through hostile agents and records whom it hits, when, and with
 * which hit number. The fixture's action notes each hit, and Begin creates the wave entity,
 * attaches its listeners and starts it; the tests then advance the world and compare. The config
 * must be complete before Begin, which hands it to the behavior. Two tests at the end need no
 * world: one computes where a jump's effect is placed, the other reads a config from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/AgentFixture.h"
#include "battle/agents/EjectionWaveBehavior.h"
#include "battle/world/EntityManager.h"
#include "framework/data/AssetReader.h"

namespace GameLogic::test {
namespace {

// Picks the first candidate in the agent manager's order.
struct FirstRule : ISingleAgentSelectorRule {
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext&) override {
    // Needs at least one candidate. Always taking the first makes the order of hits predictable.
    return agents.front();
  }
};

class EjectionWaveTest : public TargetingFixture {
 protected:
  EjectionWaveTest() {
    host = At(1, 0.0f);
    // The foes stand at 2, 3, 4, 5 and 6 in the camp opposite the host, and Id(0) is the first
    // created.
    for (int i = 0; i < 5; ++i) foes.push_back(At(2, 2.0f + static_cast<float>(i)));
    Ready();
    config.intervalTime = Number(0.1f);
    config.agentSelector.filter = Filter(CampRalation::Hostile);
    config.agentSelector.selector = std::make_shared<FirstRule>();
    config.actions = Calls([this](InvokeContext& context) {
      hits.push_back(context.currentTarget()->entityId());
      hitTimes.push_back(world->gameTime().currentTime);
      counts.push_back(EjectionWaveBehavior::EjectionWaveCountFloatGetter().GetFloat(context));
    });
  }
  // Adds a second set to the wave's list.
  void Then(std::function<void(InvokeContext&)> run) {
    // Added behind the recording set, so the hit is already in the list when this one runs. The
    // test that disposes the first target relies on that.
    config.actions.AddAction(Set(Do(std::move(run))));
  }
  // A wave entity that starts from the host in the host's context.
  EjectionWaveBehavior* Begin() {
    waveEntity = world->entityManager()->CreateEntity<GameEntity>(std::string("wave"));
    // The reference becomes null once the entity is destroyed, which is how the tests see the
    // wave's end; the raw pointer would not tell.
    waveRef = waveEntity;
    EjectionWaveBehavior* wave = waveEntity->AddBehavior<EjectionWaveBehavior>(config);
    // Listeners are attached before BeginBehavior, so that nothing the start sets off is missed.
    wave->FinishJumpEvent.Add(fw::Delegate<void()>::Keyed({this, 1}, [this] {
      ++finished;
      finishTime = world->gameTime().currentTime;
    }));
    wave->JumpToNewxtEvent.Add(fw::Delegate<void()>::Keyed({this, 2}, [this] { ++jumps; }));
    wave->BeginBehavior(host, host->agentContext());
    Join();
    return wave;
  }
  void Seconds(float seconds) {
    // The world runs 30 ticks a second. The cast cuts off fractions, and the extra tick makes up
    // for it: 1 second gives 31 ticks.
    const int ticks = static_cast<int>(seconds * 30.0f) + 1;
    for (int i = 0; i < ticks; ++i) Tick();
  }
  std::uint32_t Id(int foe) const { return foes[static_cast<std::size_t>(foe)]->entityId(); }

  AgentEntity* host = nullptr;
  std::vector<AgentEntity*> foes;
  EjectionWaveBehaviorConfig config;
  GameEntity* waveEntity = nullptr;
  platform::engine::ObjectRef<GameEntity> waveRef;
  std::vector<std::uint32_t> hits;
  std::vector<float> counts;
  std::vector<float> hitTimes;
  float finishTime = 0.0f;
  int finished = 0;
  int jumps = 0;
};

TEST_F(EjectionWaveTest, CountThreeHitsThreeAgentsThenEndsAtTheFourthRun) {
  config.count = Number(3.0f);
  EjectionWaveBehavior* wave = Begin();
  Seconds(1.0f);
  ASSERT_EQ(hits.size(), 3u);
  // The four positions are the starting point and the three hits. The fourth run makes no jump; it
  // only finds the count reached and ends the wave.
  EXPECT_EQ(wave->postions().size(), 4u);
  EXPECT_EQ(jumps, 3);
  EXPECT_EQ(finished, 1);
  // One interval after the third hit, to within a tick.
  EXPECT_NEAR(finishTime - hitTimes.back(), 0.1f, 0.035f);
  EXPECT_EQ(waveRef.Get(), nullptr);
}

TEST_F(EjectionWaveTest, CountZeroBouncesUntilNoAgentIsLeft) {
  // A count of 0 means no limit. The wave stops only because each hit kills its target and the
  // candidates run out after five.
  config.count = Number(0.0f);
  Then([](InvokeContext& context) { context.currentTarget()->AsAgent()->Die(nullptr); });
  Begin();
  Seconds(1.0f);
  EXPECT_EQ(hits, (std::vector<std::uint32_t>{Id(0), Id(1), Id(2), Id(3), Id(4)}));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(waveRef.Get(), nullptr);
}

TEST_F(EjectionWaveTest, TwoAgentsAlternateAsTheLastHitIsExcluded) {
  // Three foes change to the host's camp and drop out of the hostile filter, which leaves two.
  // Without the exclusion of the last hit, the first-candidate rule would pick Id(0) every time.
  for (std::size_t i = 2; i < foes.size(); ++i) foes[i]->entityState()->SetCamp(1);
  config.count = Number(5.0f);
  Begin();
  Seconds(1.0f);
  EXPECT_EQ(hits, (std::vector<std::uint32_t>{Id(0), Id(1), Id(0), Id(1), Id(0)}));
}

TEST_F(EjectionWaveTest, TheCountGetterReadsTheHitNumber) {
  config.count = Number(2.0f);
  Begin();
  Seconds(1.0f);
  // Hits are numbered from 1, and a context that belongs to no wave reads as 0.
  EXPECT_EQ(counts, (std::vector<float>{1.0f, 2.0f}));
  InvokeContext outside(host);
  EXPECT_EQ(EjectionWaveBehavior::EjectionWaveCountFloatGetter().GetFloat(outside), 0.0f);
}

TEST_F(EjectionWaveTest, AnIntervalOfZeroIsRaisedToAThousandthOfASecond) {
  config.intervalTime = Number(0.0f);
  config.count = Number(-1.7f);
  EjectionWaveBehavior* wave = Begin();
  EXPECT_FLOAT_EQ(wave->intervalTime(), 0.001f);
  // The count is cut toward zero, so -1.7 becomes -1; rounding down would give -2.
  EXPECT_EQ(wave->maxCount(), -1);
}

TEST_F(EjectionWaveTest, ALastTargetDisposedBeforeTheNextHitIsPassedOver) {
  config.count = Number(4.0f);
  Then([this](InvokeContext& context) {
    if (hits.size() == 1) context.currentTarget()->DisposeEntity();
  });
  Begin();
  Seconds(1.0f);
  // Id(0) is gone after the first hit, so the wave takes Id(1). With that excluded the first
  // candidate is Id(2), and after it Id(1) again.
  EXPECT_EQ(hits, (std::vector<std::uint32_t>{Id(0), Id(1), Id(2), Id(1)}));
}

TEST_F(EjectionWaveTest, AWaveWithoutConfigEndsAtOnce) {
  waveEntity = world->entityManager()->CreateEntity<GameEntity>(std::string("wave"));
  waveRef = waveEntity;
  auto* wave = waveEntity->AddBehavior<EjectionWaveBehavior>();
  wave->FinishJumpEvent.Add(fw::Delegate<void()>::Keyed({this, 1}, [this] { ++finished; }));
  wave->BeginBehavior(host, host->agentContext());
  Join();
  // One tick is enough for the wave to report its end once and for its entity to disappear.
  Tick();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(waveRef.Get(), nullptr);
}

TEST(EjectionWaveJumpView, TheEffectSpansTheTwoPositionsAndLivesAsLongAsItTravels) {
  using platform::engine::Vector3;
  // The effect is 2 wide, so on a jump of 10 its centre runs from 1 to 9, half a width inside each
  // end. A jump of 1 is shorter than the effect: the factor is 1 / 2 = 0.5, the half width shrinks
  // to 0.5, and start and end meet at 0.5. With nothing left to travel the move time is 0, and the
  // effect lives for the interval of 0.5.
  struct Row {
    const char* rule;
    float waveMoveTime;
    float minDistScale;
    Vector3 to;
    Vector3 start;
    Vector3 end;
    float scaleX;
    float moveTime;
    float lifeTime;
  } rows[] = {
      {"a long jump with the default -1 travels over the interval and lives as long", -1.0f, 0.0f, {10, 0, 0},
       {1, 0, 0}, {9, 0, 0}, 1.0f, 0.5f, 0.5f},
      {"a long jump with a move time travels and lives for it", 0.2f, 0.0f, {10, 0, 0}, {1, 0, 0}, {9, 0, 0}, 1.0f,
       0.2f, 0.2f},
      {"a move time of 0 places the effect at the end", 0.0f, 0.0f, {10, 0, 0}, {9, 0, 0}, {9, 0, 0}, 1.0f, 0.0f,
       0.5f},
      {"a short jump is shortened down to the smallest factor", -1.0f, 0.5f, {1, 0, 0}, {0.5f, 0, 0},
       {0.5f, 0, 0}, 0.5f, 0.0f, 0.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule);
    EjectionWaveBehaviorConfig config;
    config.waveSize = {2.0f, 1.0f};
    config.waveMoveTime = row.waveMoveTime;
    config.minDistScale = row.minDistScale;
    const WaveJumpView jump = EjectionWaveBehavior::MakeJumpView({0, 0, 0}, row.to, config, 0.5f);
    EXPECT_FLOAT_EQ(jump.start.x, row.start.x);
    EXPECT_FLOAT_EQ(jump.end.x, row.end.x);
    EXPECT_FLOAT_EQ(jump.scale.x, row.scaleX);
    EXPECT_FLOAT_EQ(jump.moveTime, row.moveTime);
    EXPECT_FLOAT_EQ(jump.lifeTime, row.lifeTime);
  }
}

TEST(EjectionWaveConfig, ReadsByTypeWithTheCountGetter) {
  // The text names its classes by string, so they have to be registered before it is read.
  RegisterTestActions();
  const std::string text = R"({"$type": "GameLogic.EjectionWaveBehaviorConfig",
    "count": {"value": 0, "expressions": [{"expressionType": 0, "value": {"$type": "GameLogic.EjectionWaveBehavior+EjectionWaveCountFloatGetter"}}]},
    "intervalTime": {"value": 0.25}, "waveSize": {"x": 3, "y": 1}, "waveMoveTime": 0.5})";
  fw::AssetRef<fw::JsonSerializable> read;
  std::vector<std::string> errors;
  // The message looks at the first error only if there is one, as a failed read may leave the list
  // empty.
  ASSERT_TRUE(fw::AssetReader::ReadRecord("wave.json", text, read, &errors)) << (errors.empty() ? "" : errors[0]);
  auto* config = dynamic_cast<EjectionWaveBehaviorConfig*>(read.get());
  ASSERT_NE(config, nullptr);
  EXPECT_FLOAT_EQ(config->intervalTime.value, 0.25f);
  EXPECT_FLOAT_EQ(config->waveSize.x, 3.0f);
  EXPECT_FLOAT_EQ(config->waveMoveTime, 0.5f);
  ASSERT_EQ(config->count.expressions.size(), 1u);
  EXPECT_EQ(config->GetBehaviorType(), fw::TypeKey::Of<EjectionWaveBehavior>());
}

}  // namespace
}  // namespace GameLogic::test
