#include <gtest/gtest.h>

#include <functional>

#include "TriggerFixture.h"

namespace GameLogic::test {
namespace {

class CombatTriggerTest : public TriggerFixture {
 protected:
  struct Row {
    const char* sentence;
    // The trigger, on a1.
    std::function<std::shared_ptr<IEntityEffectItem>()> make;
    // Sends the events; queued deliveries are flushed after.
    std::function<void()> send;
    // "ran target=<name>" per run, names a1 a2 b1 b2 or 0.
    std::vector<std::string> runs;
    // The context's current target once the handling is over.
    std::string targetAfter;
  };

  std::string NameOf(const std::string& id) const {
    for (auto [agent, name] : {std::pair{a1, "a1"}, std::pair{a2, "a2"}, std::pair{b1, "b1"}, std::pair{b2, "b2"}}) {
      if (Id(agent) == id) return name;
    }
    return id;
  }
  std::vector<std::string> Runs() const {
    std::vector<std::string> runs;
    for (const std::string& line : Seen()) {
      const std::size_t from = line.find("target=") + 7;
      runs.push_back(line.substr(0, from - 8) + " target=" + NameOf(line.substr(from, line.find(" state=") - from)));
    }
    return runs;
  }
  void Check(const Row& row) {
    SCOPED_TRACE(row.sentence);
    Seen().clear();
    auto handle = On(a1, {row.make()});
    ASSERT_TRUE(handle);
    row.send();
    Events().Update();
    EXPECT_EQ(Runs(), row.runs);
    EXPECT_EQ(NameOf(Id(handle->context.currentTarget())), row.targetAfter);
    handle->Remove();
  }
  template <class T>
  static std::shared_ptr<T> With(RunableActionList action) {
    auto trigger = std::make_shared<T>();
    trigger->action = std::move(action);
    return trigger;
  }
};

TEST_F(CombatTriggerTest, DeathKillCreationAndGameOverTriggers) {
  const Row rows[] = {
      {"a kill runs with the killed agent",
       [] {
         auto kill = With<KillAgentTrigger>(Actions("ran"));
         kill->targetFilter = Filter(CampRalation::Hostile, true);
         return kill;
       },
       [this] { b1->Die(a1); }, {"ran target=b1"}, "0"},
      {"a kill filter with a camp relation that leaves out the dead never passes",
       [] {
         auto kill = With<KillAgentTrigger>(Actions("ran"));
         kill->targetFilter = Filter(CampRalation::Hostile);
         return kill;
       },
       [this] { b2->Die(a1); }, {}, "0"},
      {"a creation that passes the filter runs with the new agent at the end of the tick",
       [] {
         auto created = With<CreateAgentTrigger>(Actions("ran"));
         created->agentFilter = Filter(CampRalation::Self);
         return created;
       },
       [this] {
         Make(2, {30.0f, 0.0f});
         a2 = Make(1, {32.0f, 0.0f});
         EXPECT_TRUE(Seen().empty());
       },
       {"ran target=a2"}, "0"},
      {"game over runs its list with the target unchanged",
       [] {
         auto over = std::make_shared<GameOverEventTrigger>();
         over->actoin = Actions("ran");
         return over;
       },
       [this] { Events().DispatchWorldEvent(GameWorldEvent::GameOver, GameOverEvent{}); }, {"ran target=0"},
       "0"},
      // Last: the host stays dead.
      {"the host's death runs with its killer",
       [] { return With<AgentDieTrigger>(Actions("ran")); },
       [this] { a1->Die(b1); }, {"ran target=b1"}, "0"},
  };
  for (const Row& row : rows) Check(row);
}

}  // namespace
}  // namespace GameLogic::test
