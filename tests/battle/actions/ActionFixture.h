// Recording members for the action tests: an action that notes what it saw of
// the context, one that fails, and a condition read from a switch, registered
// under test names beside the battle's classes; and small builders of the
// authored records the tests hand their actions.
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/Selectors.h"
#include "battle/agents/AgentFixture.h"
#include "battle/context/ActionInterfaces.h"
#include "battle/context/RunableAction.h"
#include "battle/level/GlobalGameConfig.h"

namespace GameLogic::test {

inline AgentSelector CurrentTarget() {
  AgentSelector s;
  s.type = EntityContextType::CurrentTarget;
  return s;
}

inline FloatValueSelector Number(float v) {
  FloatValueSelector n;
  n.value = v;
  return n;
}

inline std::vector<std::string>& Seen() {
  static std::vector<std::string> seen;
  return seen;
}

// Notes "name target=<id> state=<bits> host=<id>" and writes "ran.<name>" into
// the context it runs in.
struct RecordingAction : IRunableAction {
  std::string name;
  bool fail = false;
  void Run(InvokeContext& context) override {
    if (fail) throw std::runtime_error("broken " + name);
    GameEntity* target = context.currentTarget();
    GameEntity* host = context.hostEntity();
    Seen().push_back(name + " target=" + std::to_string(target ? target->entityId() : 0) +
                     " state=" + std::to_string(context.contextState) +
                     " host=" + std::to_string(host ? host->entityId() : 0));
    context.SetValue("ran." + name, GameDataValue(true));
  }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("name", self.name);
    v("fail", self.fail);
  }
};

// Runs an authored list in its context: a nested list, as flow actions do.
struct RunListAction : IRunableAction {
  RunableActionList list;
  void Run(InvokeContext& context) override { list.RunActions(context); }
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("list", self.list);
  }
};

// The names of the recorded runs, without what they saw.
inline std::vector<std::string> SeenNames() {
  std::vector<std::string> names;
  for (const std::string& line : Seen()) names.push_back(line.substr(0, line.find(" target=")));
  return names;
}

struct SwitchCondition : IActionCondition {
  static inline bool open = true;
  static inline bool raise = false;
  bool Check(const InvokeContext&) override {
    if (raise) throw std::runtime_error("condition failed");
    return open;
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// The text of a file in the battle tests' data folder.
inline std::string ReadTestData(const std::string& name) {
  std::ifstream in(std::string(CLIENT_TEST_DATA) + "/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void RegisterTestActions() {
  static const bool done = [] {
    RegisterBattleConfigClasses();
    fw::ClassRegistry::Register<RecordingAction, IRunableAction>("ActionTest.RecordingAction");
    fw::ClassRegistry::Register<RunListAction, IRunableAction>("ActionTest.RunListAction");
    fw::ClassRegistry::Register<SwitchCondition, IActionCondition>("ActionTest.SwitchCondition");
    return true;
  }();
  (void)done;
}

class ActionFixture : public AgentFixture {
 protected:
  ActionFixture() {
    RegisterTestActions();
    Seen().clear();
    SwitchCondition::open = true;
    SwitchCondition::raise = false;
  }
  static std::shared_ptr<RecordingAction> Rec(std::string name, bool fail = false) {
    auto action = std::make_shared<RecordingAction>();
    action->name = std::move(name);
    action->fail = fail;
    return action;
  }
};

}  // namespace GameLogic::test
