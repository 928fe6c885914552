/*
 * Checks which ability events make a trigger run its action, and which entity that action gets as
 * its target. Helpers teach an agent an ability, build a trigger whose action records a line, and
 * dispatch the events directly instead of casting anything. With onlySelf a trigger follows its
 * host's releases and targets the ability's target; without it, a release by another agent counts
 * and the releasing agent is the target. The last test counts finished releases instead of running
 * an action.
 */
#include <gtest/gtest.h>

#include "battle/actions/ActionFixture.h"
#include "battle/agents/AbilityManager.h"
#include "battle/effects/CounterAccumulationTrigger.h"
#include "battle/effects/ReleseAbilityTrigger.h"

namespace GameLogic::test {
namespace {

class AbilityTriggerTest : public TriggerFixture {
 protected:
  ReleasableAbility* Learn(AgentEntity* agent, ReleasableAbilityType type) {
    auto config = std::make_shared<ReleasableAbilityConfigAsset>();
    config->abilityName = "skill";
    config->abilityType = type;
    return agent->abilityManager()->LearnReleasableAbility(config);
  }
  template <class T>
  static std::shared_ptr<T> Trigger(bool onlySelf) {
    auto trigger = std::make_shared<T>();
    trigger->onlySelf = onlySelf;
    trigger->targetAgentFilter = Filter(CampRalation::None);
    trigger->action = Runs("ran");
    return trigger;
  }
  // The record type E and the event id are chosen separately by the caller, so the two must belong
  // together.
  template <class E>
  void Release(AgentEntity* releaser, ReleasableAbility* ability, GameEntity* target, AgentEvent id) {
    E release;
    release.ability = ability;
    release.abilityTarget = target;
    Events().DispatchAgentEvent(releaser, id, release);
  }
  // Takes a finished flag because the finish event is also sent for a release that was stopped,
  // and triggers differ in whether they accept that.
  void Finish(AgentEntity* releaser, ReleasableAbility* ability, GameEntity* target, bool finished) {
    FinishReleseAbilityEvent release;
    release.ability = ability;
    release.abilityTarget = target;
    release.finish = finished;
    Events().DispatchAgentEvent(releaser, AgentEvent::FinishReleseAbility, release);
  }
  std::vector<std::string> Targets() const {
    std::vector<std::string> ids;
    for (const std::string& line : Seen()) {
      // The 7 skips the length of "target=". In "ran target=3 state=0 host=2" the mark is found at
      // 4, the id starts at 11 and ends at 12, which gives "3". Lines need both marks for this to
      // work.
      const std::size_t from = line.find("target=") + 7;
      ids.push_back(line.substr(from, line.find(" state=") - from));
    }
    return ids;
  }
};

TEST_F(AbilityTriggerTest, HostReleaseWithoutATargetEntityRunsNothing) {
  ReleasableAbility* skill = Learn(a1, ReleasableAbilityType::Normal);
  // The returned handle is dropped, yet the trigger goes on answering the events below.
  On(a1, {Trigger<ReleseAbilityTrigger>(true)});
  Release<ReleasableAbilityEvent>(a1, skill, nullptr, AgentEvent::ReleseAbility);
  EXPECT_TRUE(Seen().empty());
  Release<ReleasableAbilityEvent>(a1, skill, b1, AgentEvent::ReleseAbility);
  // A release by a2 is ignored because the trigger follows only its host. Of the three releases,
  // just the one by a1 with a target runs the action.
  Release<ReleasableAbilityEvent>(a2, Learn(a2, ReleasableAbilityType::Normal), b1, AgentEvent::ReleseAbility);
  EXPECT_EQ(Targets(), (std::vector<std::string>{Id(b1)}));
}

TEST_F(AbilityTriggerTest, WorldModeRunsWithTheReleasingAgentAndPutsTheTargetBack) {
  auto handle = On(a1, {Trigger<ReleseAbilityTrigger>(false)});
  Release<ReleasableAbilityEvent>(a2, Learn(a2, ReleasableAbilityType::Normal), b2, AgentEvent::ReleseAbility);
  // The target is the releaser a2, not b2, at whom the ability was aimed. It is set only for the
  // run, so the handle's context has no target afterwards.
  EXPECT_EQ(Targets(), (std::vector<std::string>{Id(a2)}));
  EXPECT_EQ(handle->context.currentTarget(), nullptr);
}

TEST_F(AbilityTriggerTest, AfterReleaseFiresForStoppedReleasesTooAndTheTypeFilterHolds) {
  ReleasableAbility* ultimate = Learn(a1, ReleasableAbilityType::Ultimate);
  ReleasableAbility* normal = Learn(a1, ReleasableAbilityType::Normal);
  auto after = Trigger<AftereReleseAbilityTrigger>(true);
  after->abilityFilter.abilityType = ReleasableAbilityType::Ultimate;
  auto handle = On(a1, {after});
  Finish(a1, ultimate, b1, true);
  // A stopped release still counts as "after release", so b2 is recorded. The normal ability below
  // is held back by the type filter.
  Finish(a1, ultimate, b2, false);
  Finish(a1, normal, b1, true);
  EXPECT_EQ(Targets(), (std::vector<std::string>{Id(b1), Id(b2)}));
  handle->Remove();
  // Once the handle is removed the same event changes nothing, and the count stays at 2.
  Finish(a1, ultimate, b1, true);
  EXPECT_EQ(Seen().size(), 2u);
}

TEST_F(AbilityTriggerTest, BeforeReleaseFollowsItsOwnRecord) {
  ReleasableAbility* skill = Learn(a1, ReleasableAbilityType::Normal);
  On(a1, {Trigger<BeforeReleseAbilityTrigger>(true)});
  // The ordinary release event must not reach this trigger; only the "before" event, aimed at b2,
  // does.
  Release<ReleasableAbilityEvent>(a1, skill, b1, AgentEvent::ReleseAbility);
  Release<BeforeReleasableAbilityEvent>(a1, skill, b2, AgentEvent::BeforeReleseAbility);
  EXPECT_EQ(Targets(), (std::vector<std::string>{Id(b2)}));
}

TEST_F(AbilityTriggerTest, AStoppedReleaseIsNotCounted) {
  ReleasableAbility* skill = Learn(a1, ReleasableAbilityType::Normal);
  auto counter = std::make_shared<ReleaseAbilityCounterTrigger>();
  auto handle = On(a1, {counter});
  auto& ins = InsOf<ReleaseAbilityCounterTrigger::EffectIns>(handle);
  // Unlike the after-release trigger, the counter looks at the finish flag: false leaves it at 0
  // and true raises it to 1.
  Finish(a1, skill, b1, false);
  EXPECT_EQ(ins.layerCount(), 0);
  Finish(a1, skill, b1, true);
  EXPECT_EQ(ins.layerCount(), 1);
}

}  // namespace
}  // namespace GameLogic::test
