// Authored members under test control, for the action, targeting, effect and
// trigger tests: actions that record what they saw of their context or fail,
// conditions read from a switch, scorers and filters from tables, effect items
// that note their hooks, fixed positions, regions and entities, registered
// under test names beside the battle's classes; and the fixtures that add a
// scene and a battle log (targeting), or two camps of agents (triggers).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "battle/actions/AgentActions.h"
#include "battle/actions/FloatValueSelector.h"
#include "battle/actions/FlowControlActions.h"
#include "battle/actions/Selectors.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentFixture.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/agents/AttackProperty.h"
#include "battle/context/ActionInterfaces.h"
#include "battle/context/RunableAction.h"
#include "battle/effects/BuffManager.h"
#include "battle/effects/CombatTriggers.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/HaloEffect.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/SceneConfigAsset.h"
#include "platform/engine/Debug.h"
#include "support/TempFolder.h"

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
  return app::test::ReadText(std::string(CLIENT_TEST_DATA) + "/" + name);
}

inline std::shared_ptr<RecordingAction> Rec(std::string name, bool fail = false) {
  auto action = std::make_shared<RecordingAction>();
  action->name = std::move(name);
  action->fail = fail;
  return action;
}
// A list of one set that records under `name`.
inline RunableActionList Runs(std::string name) {
  RunableActionList list;
  list.AddAction(Set(Rec(std::move(name))));
  return list;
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
};

// Runs one of two attack changes of the current target (+1 or -1), chosen by a
// draw of the world's generator.
inline std::shared_ptr<RandomlyRunAction> RandomAttackPick() {
  auto pick = std::make_shared<RandomlyRunAction>();
  for (float attack : {1.0f, -1.0f}) {
    auto change = std::make_shared<AddAgentPropertiesAction>();
    change->target.type = EntityContextType::CurrentTarget;
    change->properties.push_back({PropertyCalcType::Absolute, AgentPropertyType::Attack, {attack, {}}});
    RunableActionConfig slot;
    slot.action = change;
    pick->actions.push_back(slot);
  }
  return pick;
}

// Scores by entity id; unlisted agents score 0.
struct TablePriority : IAgentSelectorPriorityCondition {
  std::map<std::uint32_t, std::int32_t> scores;
  std::int32_t GetPriority(AgentEntity* agent, const InvokeContext&) override {
    const auto it = scores.find(agent->entityId());
    return it == scores.end() ? 0 : it->second;
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Keeps all but `rejected`, counting the agents it was asked about.
struct CountingCondition : IAgentSelectorCondition {
  AgentEntity* rejected = nullptr;
  int asked = 0;
  bool CheckIsOk(AgentEntity* agent, const InvokeContext&) override {
    ++asked;
    return agent != rejected;
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

// Returns the first agent and remembers the list it chose from.
struct RecordingRule : ISingleAgentSelectorRule {
  std::vector<AgentEntity*> seen;
  int calls = 0;
  AgentEntity* GetAgent(const std::vector<AgentEntity*>& agents, const InvokeContext&) override {
    ++calls;
    seen = agents;
    return agents.front();
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

struct CountingGetter : IFloatGetter {
  float value = 0.0f;
  int calls = 0;
  float GetFloat(const InvokeContext&) override {
    ++calls;
    return value;
  }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

class TargetingFixture : public ActionFixture {
 protected:
  TargetingFixture() {
    auto config = std::make_shared<SceneConfigAsset>();
    config->size = {200.0f, 200.0f};
    GameScene::activedScene->sceneConfig = config;
  }
  ~TargetingFixture() override { StopLog(); }

  AgentEntity* At(std::int32_t camp, float x, float y = 0.0f, WeaponType weapon = WeaponType::Sword,
                  std::int32_t npcType = 0) {
    auto config = Config();
    config->characterConfig = std::make_shared<CharacterConfig>(*character);
    config->characterConfig->armCategory.weaponType = weapon;
    config->npcType = npcType;
    return Make(camp, {x, y}, config);
  }
  // Joins the agents and runs one tick, so that their bodies are in the
  // collision world.
  void Ready() {
    Join();
    Tick();
  }
  void StartLog() {
    // One capture at a time: the engine log has a single sink.
    capture.reset();
    capture = std::make_unique<platform::engine::LogCapture>();
    m_drawsSeen = 0;
    if (!battleLog) battleLog = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
  }
  void StopLog() {
    if (battleLog) platform::engine::Object::Destroy(battleLog->gameObject());
    battleLog = nullptr;
  }
  // The draws logged since StartLog (or the last call).
  int Draws() {
    int n = 0;
    for (const auto& e : capture->Entries()) n += e.message.find("GetRandom") != std::string::npos ? 1 : 0;
    const int counted = n - m_drawsSeen;
    m_drawsSeen = n;
    return counted;
  }
  // The battle log's entries since StartLog.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const auto& e : capture->Entries()) {
      if (e.message.find("PushLogFormat") != std::string::npos) lines.push_back(e.message);
    }
    return lines;
  }
  static std::shared_ptr<AgentTargetFilter> Filter(CampRalation relation) {
    return std::make_shared<AgentTargetFilter>(relation);
  }

  std::unique_ptr<platform::engine::LogCapture> capture;
  LocalBattleLog* battleLog = nullptr;

 private:
  int m_drawsSeen = 0;
};

struct RecordingItem : IEntityEffectItem {
  std::string name;
  bool failActive = false;
  bool failDisable = false;
  std::function<void(EffectItemIns&)> onActive;
  struct Ins : EffectItemIns {
    void OnActive() override {
      const auto& item = static_cast<const RecordingItem&>(*effectConfig);
      Seen().push_back("on " + item.name);
      if (item.failActive) throw std::runtime_error("broken " + item.name);
      if (item.onActive) item.onActive(*this);
    }
    void OnDisable() override {
      const auto& item = static_cast<const RecordingItem&>(*effectConfig);
      Seen().push_back("off " + item.name);
      if (item.failDisable) throw std::runtime_error("broken off " + item.name);
    }
  };
  std::unique_ptr<EffectItemIns> GetEffectIns() const override { return std::make_unique<Ins>(); }
};

class EffectFixture : public ActionFixture {
 protected:
  EffectFixture() {
    static const bool registered = [] {
      fw::ClassRegistry::Register<RecordingItem, IEntityEffectItem>("EffectTest.RecordingItem");
      return true;
    }();
    (void)registered;
  }
  static std::shared_ptr<RecordingItem> Item(std::string name) {
    auto item = std::make_shared<RecordingItem>();
    item->name = std::move(name);
    return item;
  }
  static std::shared_ptr<EntityEffectConfig> Effect(std::initializer_list<std::shared_ptr<IEntityEffectItem>> items) {
    auto config = std::make_shared<EntityEffectConfig>();
    for (const auto& item : items) config->AddEntityEffectItem(item);
    return config;
  }
};

struct FixedPosition : IPositionSelector {
  platform::engine::Vector2 at;
  bool found = true;
  bool GetPosition(const InvokeContext&, platform::engine::Vector2& position) override {
    position = at;
    return found;
  }
};
inline PositionSelector At(float2 point) {
  auto fixed = std::make_shared<FixedPosition>();
  fixed->at = point;
  PositionSelector selector;
  selector.selector = fixed;
  return selector;
}

// Always yields the entity it holds (while it lives).
struct FixedEntitySelector : IEntitySelector {
  platform::engine::ObjectRef<GameEntity> entity;
  GameEntity* GetEntity(const InvokeContext&) override { return entity.Get(); }
};

struct FixedRegion : IRegionSelector {
  Region region;
  bool GetRegion(const InvokeContext&, Region& out) override {
    out = region;
    return true;
  }
};

class TriggerFixture : public EffectFixture {
 protected:
  TriggerFixture() {
    Seen().clear();
    // A scene wide enough for every agent here, so that scene searches find them.
    auto sceneConfig = std::make_shared<SceneConfigAsset>();
    sceneConfig->size = {200.0f, 200.0f};
    GameScene::activedScene->sceneConfig = sceneConfig;
    a1 = Make(1, {0.0f, 0.0f});
    a2 = Make(1, {4.0f, 0.0f});
    b1 = Make(2, {8.0f, 0.0f});
    b2 = Make(2, {12.0f, 0.0f});
    Join();
  }

  GameWorldEventManager& Events() { return world->worldEventManager(); }

  static fw::AssetRef<AgentTargetFilter> Filter(CampRalation relation, bool includeDead = false) {
    auto filter = std::make_shared<AgentTargetFilter>(relation);
    filter->includeDead = includeDead;
    return fw::AssetRef<AgentTargetFilter>(filter);
  }
  // An inline effect of the given items.
  static EntityEffect Inline(std::initializer_list<std::shared_ptr<IEntityEffectItem>> items) {
    EntityEffect effect;
    effect.config = fw::AssetRef<EntityEffectConfig>(Effect(items));
    return effect;
  }
  std::shared_ptr<EffectHandle> On(AgentEntity* host, std::initializer_list<std::shared_ptr<IEntityEffectItem>> items) {
    return host->buffEffectManager()->ActiveEffect(Effect(items), host->agentContext());
  }
  static std::string Id(const GameEntity* e) { return std::to_string(e ? e->entityId() : 0u); }
  // The first instance of the handle's items, as its concrete type.
  template <class Ins>
  static Ins& InsOf(const std::shared_ptr<EffectHandle>& handle, std::size_t index = 0) {
    return static_cast<Ins&>(*handle->effectsIns().at(index));
  }

  AgentEntity* a1 = nullptr;
  AgentEntity* a2 = nullptr;
  AgentEntity* b1 = nullptr;
  AgentEntity* b2 = nullptr;
};

}  // namespace GameLogic::test
