// A battle world with a scene and helpers for the targeting tests: agents made at
// points with a camp and a weapon, draws counted from the battle log, and
// authored members that score or exclude by a table and count their calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AgentTargetFilter.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/SceneConfigAsset.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {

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

}  // namespace GameLogic::test
