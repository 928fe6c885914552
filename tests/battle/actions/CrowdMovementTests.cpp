/*
 * Checks how the crowd pass moves agents: pushed ones by their displacement, free ones by a step
 * that is bent away from neighbours of their own camp. A typical test stands its agents, settles
 * them so that neighbour queries find them, sets a velocity on the movement control and then calls
 * the crowd's update. The pass keeps a cached neighbour list for each agent that steers, so
 * several tests look at when a list is made, refreshed or dropped. The last test plays one seeded
 * run twice, with and without the roster, and compares the traces step by step.
 */
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentStateBehavior.h"
#include "framework/text/Format.h"

namespace GameLogic::test {
namespace {

using platform::engine::Vector2;

// The members are public because the lambdas in the case table below work on the fixture from
// outside the class.
class CrowdMovementTest : public AgentFixture {
 public:
  CrowdMovementTest() : crowd(UseCrowdMovement()) {}

  // A standing agent: the tick after making agents puts their bodies into
  // the physics world, so that neighbour queries find them.
  AgentEntity* Stand(std::int32_t camp, Vector2 at) { return Walker(3.0f, camp, at); }
  void Settle() { Tick(); }
  // Sets what the movement control would have computed, then runs one pass.
  static void Step(AgentEntity* agent, Vector2 direction, float distance) {
    // Only the control is changed here; callers follow with the crowd's update, so several agents
    // can be prepared for one common pass.
    agent->movementControl()->UpdateFreeMoveVelocity(direction, distance);
  }
  std::vector<AgentEntity*> NeighboursOf(AgentEntity* agent) {
    std::vector<AgentEntity*> found;
    // Asking for the neighbours of an agent without a list fills one, so tests that check whether
    // a list exists use HasNeighbours. A freed agent still named in a list comes back as null.
    for (const auto& ref : crowd->GetNeighbours(agent)) found.push_back(ref.Get());
    return found;
  }

  // A raw pointer that the fixture does not keep alive; the test that destroys the ability must
  // not use it afterwards.
  EntityGroupMovmentSceneAbility* crowd;
};

struct CrowdCase {
  const char* behaviour;
  std::function<void(CrowdMovementTest&)> run;
};
// Found by the test framework through argument lookup, so a failing row is reported by its
// sentence and not as raw bytes.
void PrintTo(const CrowdCase& row, std::ostream* out) { *out << row.behaviour; }

const CrowdCase kCrowdCases[] = {
    {"a mechanics mover moves by its displacement, kept inside the scene, and is not steered though free moving",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {49.5f, 0.0f});
       t.Stand(1, {50.0f, 0.5f});
       t.Settle();
       a->movementControl()->UpdateMechanicsVelocity({1.0f, 0.2f});
       t.Step(a, {0.0f, 1.0f}, 1.0f);
       t.crowd->OnUpdate();
       // x would be 49.5 + 1 = 50.5 and is held at the scene's edge, 50. y takes only the 0.2 of
       // the displacement; adding the free step would have made it 1.2.
       EXPECT_EQ(a->position(), (Vector2{50.0f, 0.2f}));
       EXPECT_FALSE(t.crowd->HasNeighbours(a->entityId()));
     }},
    {"the step reports the places of the agents it moved, mechanics movers first, then walkers, in list order",
     [](CrowdMovementTest& t) {
       AgentEntity* still = t.Stand(1, {0.0f, 0.0f});
       t.Stand(1, {5.0f, 0.0f});
       AgentEntity* pushed = t.Stand(2, {10.0f, 0.0f});
       AgentEntity* walker = t.Stand(1, {15.0f, 0.0f});
       AgentEntity* late = t.Stand(2, {20.0f, 0.0f});
       t.Settle();
       t.Step(walker, {1.0f, 0.0f}, 0.1f);
       t.Step(still, {1.0f, 0.0f}, 0.0f);
       pushed->movementControl()->UpdateMechanicsVelocity({0.5f, 0.0f});
       late->movementControl()->UpdateMechanicsVelocity({0.5f, 0.0f});
       t.crowd->OnUpdate();
       // The numbers are places in the list, counted from 0 in the order of standing. The agents
       // at 2 and 4 were pushed, the one at 3 walked; the one at 0 had a step of length 0 and is
       // not reported, nor is the idle one at 1.
       EXPECT_EQ(t.crowd->movedInStep(), (std::vector<std::int32_t>{2, 4, 3}));
     }},
    {"a free mover with freeMoveDistance 0 does not move",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       t.Settle();
       t.Step(a, {1.0f, 0.0f}, 0.0f);
       // Sets a velocity by hand, so that the distance of 0 is the only thing left to hold the
       // agent in place.
       a->movementControl()->freeMoveVelocity = {1.0f, 0.0f};
       t.crowd->OnUpdate();
       EXPECT_EQ(a->position(), Vector2{});
     }},
    {"a free mover with sepWeight 0 moves exactly by its step, neighbours or not",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       t.Stand(1, {0.5f, 0.0f});
       t.Settle();
       // With its weight at 0 the neighbour standing straight ahead has no say; otherwise it would
       // shorten the step.
       a->movementControl()->sepWeight = 0.0f;
       t.Step(a, {1.0f, 0.0f}, 0.1f);
       t.crowd->OnUpdate();
       EXPECT_EQ(a->position(), (Vector2{0.1f, 0.0f}));
     }},
    {"a lone agent moves by its step unchanged",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       // Close by but of another camp, so it is no neighbour and the agent counts as alone. The
       // step is (0.6, 0.8) * 0.5 = (0.3, 0.4).
       t.Stand(2, {0.5f, 0.0f});
       t.Settle();
       t.Step(a, {0.6f, 0.8f}, 0.5f);
       t.crowd->OnUpdate();
       EXPECT_EQ(a->position(), (Vector2{0.3f, 0.4f}));
     }},
    {"a steering direction opposed to the step (1, 0) of length 1 makes it (0.5, 0)",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       // Straight ahead, so leading away from it means (-1, 0), the exact opposite of the step,
       // which is then halved and not reversed.
       t.Stand(1, {1.5f, 0.0f});
       t.Settle();
       t.Step(a, {1.0f, 0.0f}, 1.0f);
       t.crowd->OnUpdate();
       EXPECT_EQ(a->position(), (Vector2{0.5f, 0.0f}));
     }},
    {"a steering direction across the step bends it, keeping its length",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       // Below the agent, so leading away from it means (0, 1). The step (1, 0) turns halfway
       // towards that and keeps length 1, which is 0.707 on each axis.
       t.Stand(1, {0.0f, -0.5f});
       t.Settle();
       t.Step(a, {1.0f, 0.0f}, 1.0f);
       t.crowd->OnUpdate();
       EXPECT_EQ(a->position(), (Vector2{0.707f, 0.707f}));
     }},
    {"neighbour lists hold no agent of another camp, no dead or disappeared one, nor the agent itself",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       AgentEntity* ally = t.Stand(1, {1.0f, 0.0f});
       t.Stand(2, {0.0f, 1.0f});
       t.Stand(1, {-1.0f, 0.0f})->agentState()->SetDead();
       t.Stand(1, {0.0f, -1.0f})->agentState()->AddFlagState(AgentFlagState::Disappeared);
       // Same camp but ten units off, beyond the reach of a neighbour query, so both lists stay
       // without the other.
       AgentEntity* far = t.Stand(1, {10.0f, 0.0f});
       t.Settle();
       EXPECT_EQ(t.NeighboursOf(a), std::vector<AgentEntity*>{ally});
       EXPECT_TRUE(t.NeighboursOf(far).empty());
     }},
    {"an agent that changes camp is found in its new camp's lists at their next refresh, not in its old one's",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       AgentEntity* b = t.Stand(2, {1.0f, 0.0f});
       AgentEntity* c = t.Stand(2, {0.0f, 1.0f});
       t.Settle();
       EXPECT_TRUE(t.NeighboursOf(a).empty());
       EXPECT_EQ(t.NeighboursOf(c), std::vector<AgentEntity*>{b});
       // Changing the camp does not touch the lists already filled; the two explicit updates below
       // stand in for their turn in the refresh.
       b->entityState()->SetCamp(1);
       t.crowd->UpdateNeighbours(a, t.crowd->GetNeighbours(a));
       t.crowd->UpdateNeighbours(c, t.crowd->GetNeighbours(c));
       EXPECT_EQ(t.NeighboursOf(a), std::vector<AgentEntity*>{b});
       EXPECT_TRUE(t.NeighboursOf(c).empty());
     }},
    {"a disposed agent's list goes; an agent that never steered gets a fresh list when it first steers",
     [](CrowdMovementTest& t) {
       AgentEntity* a = t.Stand(1, {});
       AgentEntity* b = t.Stand(1, {1.0f, 0.0f});
       t.Settle();
       t.Step(a, {1.0f, 0.0f}, 0.1f);
       t.crowd->OnUpdate();
       EXPECT_TRUE(t.crowd->HasNeighbours(a->entityId()));
       // The pass makes lists only for agents that steer, and b has not moved yet.
       EXPECT_FALSE(t.crowd->HasNeighbours(b->entityId()));
       a->DisposeEntity();
       EXPECT_FALSE(t.crowd->HasNeighbours(a->entityId()));
       t.Step(b, {1.0f, 0.0f}, 0.1f);
       t.crowd->OnUpdate();
       EXPECT_TRUE(t.crowd->HasNeighbours(b->entityId()));
       // The list is filled when b first steers, after a was disposed, so a is not in it.
       EXPECT_TRUE(t.NeighboursOf(b).empty());
     }},
};

class CrowdRuleTest : public CrowdMovementTest, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(CrowdRuleTest, Holds) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(CrowdMovement, CrowdRuleTest, ::testing::ValuesIn(kCrowdCases));

TEST_F(CrowdMovementTest, RefreshesFiveListsATickRoundRobinAndWraps) {
  std::vector<AgentEntity*> agents;
  // Three rows of four, one unit apart. The farthest agent from agent 0 stands at (3, 2), about
  // 3.6 away, and must still be near enough to list it.
  for (int i = 0; i < 12; ++i) agents.push_back(Stand(1, {static_cast<float>(i % 4), static_cast<float>(i / 4)}));
  Settle();
  const auto stepAll = [&] {
    // The tiny distance keeps the grid practically in place while every agent remains a free
    // mover.
    for (AgentEntity* agent : agents) Step(agent, {0.0f, 0.0f}, 0.001f);
    crowd->OnUpdate();
  };
  stepAll();
  EXPECT_EQ(crowd->updateAvoidIndex, 5);
  // Agent 0 dies: each refreshed list drops it, the others keep it until
  // their turn. The first tick gave every agent a list.
  agents[0]->agentState()->SetDead();
  const auto listsHoldingAgent0 = [&] {
    std::vector<int> holding;
    // Starts at 1 because an agent is never in its own list. Reading a cached list does not
    // refresh it, so this can be called between passes without changing the result.
    for (int i = 1; i < 12; ++i) {
      for (const auto& ref : crowd->GetNeighbours(agents[static_cast<std::size_t>(i)])) {
        if (ref.Get() == agents[0]) holding.push_back(i);
      }
    }
    return holding;
  };
  // Agent 0 must be in all eleven lists first, or its absence later would prove nothing.
  ASSERT_EQ(listsHoldingAgent0(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  stepAll();
  EXPECT_EQ(crowd->updateAvoidIndex, 10);
  // This pass refreshed the lists of agents 5 to 9, and those alone have dropped the dead agent.
  EXPECT_EQ(listsHoldingAgent0(), (std::vector<int>{1, 2, 3, 4, 10, 11}));
  stepAll();
  // Only 10 and 11 were left, so the pass stops at the end of the list and does not wrap within
  // the same tick.
  EXPECT_EQ(crowd->updateAvoidIndex, 12) << "two left to refresh";
  EXPECT_EQ(listsHoldingAgent0(), (std::vector<int>{1, 2, 3, 4}));
  stepAll();
  EXPECT_EQ(crowd->updateAvoidIndex, 5) << "wrapped to 0, then five refreshes";
  EXPECT_TRUE(listsHoldingAgent0().empty());
}

TEST_F(CrowdMovementTest, AnAgentFreedWhileInOthersListsIsPassedOver) {
  AgentEntity* a = Stand(1, {});
  AgentEntity* b = Stand(1, {0.5f, 0.0f});
  AgentEntity* c = Stand(1, {0.0f, 0.5f});
  Settle();
  Step(a, {1.0f, 0.0f}, 0.1f);
  Step(c, {1.0f, 0.0f}, 0.1f);
  crowd->OnUpdate();
  ASSERT_EQ(NeighboursOf(a).size(), 2u);
  b->DisposeEntity();
  // The engine frees b at the end of the frame; a's cached list still names it.
  engine.RunFrame(0.0f);
  // The entry keeps its place and reads as null, so whoever walks a list has to expect null before
  // using an agent.
  EXPECT_EQ(NeighboursOf(a), (std::vector<AgentEntity*>{nullptr, c}));
  // Only c counts: the direction leads away from it.
  const Vector2 dir = crowd->GetMovingAvoidEntityDirection(a, a->position());
  const Vector2 toC = c->position() - a->position();
  // A negative dot product means the direction points away from c; the next check asks for a unit
  // vector.
  EXPECT_LT(dir.x * toC.x + dir.y * toC.y, 0.0f);
  EXPECT_NEAR(dir.x * dir.x + dir.y * dir.y, 1.0f, 1e-5f);
  // One more pass and a whole tick with the null entry still in the list, which have to get
  // through it.
  Step(a, {1.0f, 0.0f}, 0.1f);
  crowd->OnUpdate();
  Tick();
}

TEST_F(CrowdMovementTest, DestroyedBeforeTheAgentsLeavesNoSubscription) {
  AgentEntity* a = Stand(1, {});
  Stand(1, {1.0f, 0.0f});
  Settle();
  Step(a, {1.0f, 0.0f}, 0.1f);
  crowd->OnUpdate();
  // Makes sure there is a list that disposing the agent would have to drop, as an ability still
  // alive does at once.
  ASSERT_TRUE(crowd->HasNeighbours(a->entityId()));
  platform::engine::Object::Destroy(crowd);
  // Destruction takes effect at the end of the frame, so the frame has to run before the agent is
  // disposed.
  engine.RunFrame(0.0f);
  // Disposing the agent must not call into the ability that went.
  a->DisposeEntity();
  EXPECT_TRUE(a->isDestried());
}

// The level's step reads only the agents on the crowd roster. Over a seeded
// run of flags raised through the controls, cleared by hand as a control's
// update clears them, and controls ended and made again, it must move the
// same agents to the same places, report the same moves and leave the same
// flags as the walk over every agent.
TEST(CrowdRosterTest, StepsAsTheWalkOverEveryAgentAlongASeededRun) {
  // A fixture that can be made as a local object: the empty body satisfies the abstract test
  // class, and each play gets a world of its own within one test.
  struct Run : CrowdMovementTest {
    void TestBody() override {}
  };
  const auto play = [](bool rostered) {
    Run t;
    // Both plays start from the same seed and must draw the same numbers in the same order, so no
    // draw may depend on whether the roster is used.
    std::mt19937 random(4099);
    std::uniform_real_distribution<float> coordinate(-6.0f, 6.0f);
    std::vector<AgentEntity*> list;
    // Camps alternate between 1 and 2, so each agent has both neighbours and strangers around it.
    // Braces evaluate left to right, which fixes the order of the two draws.
    for (int i = 0; i < 14; ++i) list.push_back(t.Stand(1 + i % 2, {coordinate(random), coordinate(random)}));
    t.Settle();
    std::vector<std::string> trace;
    for (int step = 0; step < 80; ++step) {
      std::vector<AgentEntity*> ended;
      for (AgentEntity* agent : list) {
        EntityMovementControl* c = agent->movementControl();
        // Out of twelve, two values start a free move, one a push, one idle separating and one
        // clears flags. A 5 ends the control only in steps 3, 13, 23 and so on, and the rest leave
        // the agent alone.
        switch (random() % 12) {
          case 0:
          case 1: c->UpdateFreeMoveVelocity({coordinate(random), coordinate(random)}, 0.2f); break;
          case 2: c->UpdateMechanicsVelocity({coordinate(random) * 0.1f, coordinate(random) * 0.1f}); break;
          case 3: c->SetIdleSeparating(true); break;
          case 4: c->isFreeMoving = c->isMechanicsMoving = false; break;
          case 5:
            if (step % 10 == 3) ended.push_back(agent);
            break;
          default: break;
        }
      }
      // The step makes the next control of each: none is asked for before.
      for (AgentEntity* agent : ended) agent->RemoveBehavior<EntityMovementControl>();
      if (rostered) {
        // Only the first step passes false, when no rostered pass has run before it.
        t.crowd->OnUpdateRostered(list, step > 0);
      } else {
        t.crowd->OnUpdate(list);
      }
      std::string line;
      // Moves, places and flags all go into one line of text, so a single string comparison covers
      // everything the two passes must agree on.
      for (const std::int32_t index : t.crowd->movedInStep()) line += std::to_string(index) + " ";
      line += "|";
      for (AgentEntity* agent : list) {
        // Looked up, not asked for: asking would make a control the step did not.
        const auto* c = agent->GetBehavior<EntityMovementControl>();
        if (c == nullptr) {
          line += " no control";
          continue;
        }
        line += fw::Format(" {0},{1}:{2}{3}{4}", agent->position().x, agent->position().y, c->isMechanicsMoving ? 1 : 0,
                           c->isFreeMoving ? 1 : 0, c->isIdleSeparating ? 1 : 0);
      }
      trace.push_back(std::move(line));
    }
    return trace;
  };
  const std::vector<std::string> everyAgent = play(false);
  const std::vector<std::string> rostered = play(true);
  // Equal lengths are required first, as the loop below indexes both traces by the same step.
  ASSERT_EQ(rostered.size(), everyAgent.size());
  for (std::size_t step = 0; step < everyAgent.size(); ++step) {
    // Stops at the first difference, since each step builds on the one before and later mismatches
    // would only repeat it.
    ASSERT_EQ(rostered[step], everyAgent[step]) << "step " << step;
  }
}

}  // namespace
}  // namespace GameLogic::test
