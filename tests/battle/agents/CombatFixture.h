// Agents in a started world under a battle log, for the combat tests: fighters
// made from property lists, attack inputs, the draws the log recorded since the
// last look, and a counter of the events an agent sent.
#pragma once

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "battle/agents/AgentFixture.h"
#include "support/TempFolder.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/DamageProcessor.h"
#include "battle/agents/AgentEntity.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {

using Props = std::vector<std::pair<AgentPropertyType, float>>;

class CombatFixture : public AgentFixture {
 protected:
  // The base fixture has already made the world. The path is set before the log starts, so that
  // its file lands in the temporary folder.
  CombatFixture() {
    LocalBattleLog::SetPersistentDataPath(folder.path());
    log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
    log->StartLog(*world);
  }
  // The world goes first, while the log component still exists, then the log's object, and the
  // path is reset last. The folder member is destroyed only after this body, so it is there
  // throughout.
  ~CombatFixture() override {
    GameWorld::DestroyCurrentWorld();
    platform::engine::Object::Destroy(log->gameObject());
    engine.RunFrame(0.0f);
    LocalBattleLog::SetPersistentDataPath({});
  }

  // The listed properties are set after Config(maxHp), and Join runs before the agent is handed
  // back.
  AgentEntity* Fighter(const Props& props, float maxHp = 100.0f, std::int32_t camp = 1) {
    auto config = Config(maxHp);
    for (const auto& [type, value] : props) config->SetProperty(type, value);
    AgentEntity* agent = Make(camp, {}, config);
    Join();
    return agent;
  }
  // The weapon and damage types are copied from the attack property just read, so the two parts of
  // the input agree.
  static AttackInput Input(AgentEntity* attacker, float coefficient = 1.0f, float fixed = 0.0f) {
    AttackInput input;
    input.attackProperty = AttackProperty::GetAttackProperty(attacker, 1.0f);
    input.damageCoefficient = coefficient;
    input.fixedDamage = fixed;
    input.weaponType = input.attackProperty.weaponType;
    input.damageType = input.attackProperty.damageType;
    input.attacker = attacker;
    return input;
  }
  static DamageInput Damage(float value, AgentEntity* source = nullptr, float rate = 0.0f) {
    DamageInput input;
    input.damageValue = value;
    input.addDamageRate = rate;
    input.source = source;
    return input;
  }
  // Goes straight to the target's damage behavior without DamageProcessor::Attack. Each call fills
  // a new result, but the context is shared by all hits of a test.
  DamageResult Hit(AgentEntity* target, const DamageInput& input) {
    DamageResult result;
    target->damageBahavior()->GetDamage(input, context, result);
    return result;
  }

  // WriteLog comes first so that the file holds the lines logged so far; the whole file is then
  // read again.
  std::string LogText() {
    log->WriteLog();
    return app::test::ReadText(log->filePath());
  }
  // The world's plain draws written to the log since the last call.
  std::vector<float> Draws() {
    // Searches only the text beyond m_seen. If the log was 200 characters long at the last call,
    // this search starts at 200, and the mark then moves to the new end even when no draw was
    // found. The first call therefore also returns draws made before the test's own actions.
    const std::string text = LogText();
    std::vector<float> draws;
    static constexpr std::string_view kDraw = "GetRandomA ";
    for (std::size_t at = text.find(kDraw, m_seen); at != std::string::npos; at = text.find(kDraw, at + 1)) {
      draws.push_back(std::strtof(text.c_str() + at + kDraw.size(), nullptr));
    }
    m_seen = text.size();
    return draws;
  }

  app::test::TempFolder folder;
  LocalBattleLog* log = nullptr;
  InvokeContext context;

 private:
  std::size_t m_seen = 0;
};

// Counts the records of one type an agent sends on its own bus.
template <class E>
struct Counted : fw::EventBroadcaster::EventListener<E> {
  // The bus is given this very object, so the counter must stay in place while the agent sends
  // events. Records sent earlier are not counted.
  explicit Counted(AgentEntity* agent) { agent->agentEventBroadcaster().AddEventListener<E>(this); }
  void OnEvent(const E& e) override {
    ++count;
    last = e;
  }
  int count = 0;
  // Holds a default record until the first event, so check count before reading it.
  E last{};
};

}  // namespace GameLogic::test

namespace GameLogic::test {

inline RunableActionList Actions(std::function<void(InvokeContext&)> run) {
  auto call = std::make_shared<CallAction>();
  call->run = std::move(run);
  ActionSetConfig set;
  set.actionList.push_back(call);
  RunableActionList list;
  list.AddAction(set);
  return list;
}

// Matches any part of an error's message and ignores entries of other types. An empty text matches
// the first error there is.
inline bool LoggedError(const platform::engine::LogCapture& capture, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    if (e.type == platform::engine::LogType::Error && e.message.find(text) != std::string::npos) return true;
  }
  return false;
}

}  // namespace GameLogic::test
