// A summon authored whole: the creating action read from JSON with its
// position and direction selectors and the agent configuration it makes its
// agents from; and the summon whose configuration is missing, which says so
// and makes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actions/ActionFixture.h"
#include "battle/actions/CreateEntityActions.h"
#include "battle/level/LevelFixture.h"
#include "framework/data/AssetReader.h"
#include "platform/engine/Debug.h"

namespace GameLogic::test {
namespace {

// Properties and representRes are maps written as two parallel lists: keys[i] belongs to
// values[i], so property 1 is 80 and property 2 is 9. The first test below repeats these numbers
// as its expectations, so the two must change together.
constexpr const char* kSummon = R"({
  "$type": "GameLogic.CreateAgentAction",
  "position": {"selector": {"$type": "GameLogic.EntityPositionSelector", "target": {"type": 1}, "offset": 2}},
  "direction": {"selector": {"$type": "GameLogic.HostForwardDirectionSelector", "degree": 180}},
  "agentConfig": {
    "viewDistance": 12,
    "characterConfig": {"$type": "GameLogic.CharacterConfig", "bodyRadius": 0.3},
    "properties": {"keys": [1, 2], "values": [80, 9]},
    "npcType": 2,
    "representRes": {"keys": [4], "values": [7]},
    "heroAssetID": "wolf"
  }
})";

class AuthoredSummonTest : public LevelFixture {
 protected:
  // The host stands at (1, 1) in camp 3 with 100 MaxHp. The summon's JSON names no camp and gives
  // 80 MaxHp, so the tests can tell what a summon takes from its host and what from its own
  // configuration.
  AuthoredSummonTest() {
    RegisterTestActions();
    PVELevelConfig config;
    config.endless = true;
    MakePve(config);
    world->StartWorld();
    CreateAgentArg arg;
    arg.camp = 3;
    arg.position = float2(1.0f, 1.0f);
    auto hostConfig = std::make_shared<AgentConfig>();
    hostConfig->characterConfig = character;
    hostConfig->SetProperty(AgentPropertyType::MaxHp, 100.0f);
    host = world->agentManager()->CreateAgent(arg, hostConfig);
  }

  // The text is passed in directly; "summon.json" is the name it is read under, and the last test
  // expects to find it in the error. Callers that leave errors null get only the resulting action
  // to judge by.
  static std::shared_ptr<IRunableAction> Read(const char* text, std::vector<std::string>* errors = nullptr) {
    return fw::AssetReader::Read<IRunableAction>("summon.json", text, errors);
  }
  // Counts the host too, so compare it before and after a run rather than with zero.
  std::size_t AgentCount() const {
    std::vector<AgentEntity*> all;
    world->agentManager()->GetAllAgents(&all);
    return all.size();
  }

  AgentEntity* host = nullptr;
};

TEST_F(AuthoredSummonTest, MakesItsAgentWhereAndHowTheSelectorsSay) {
  ASSERT_NE(host, nullptr);
  std::vector<std::string> errors;
  std::shared_ptr<IRunableAction> action = Read(kSummon, &errors);
  ASSERT_NE(action, nullptr);
  EXPECT_TRUE(errors.empty());

  InvokeContext context(host);
  action->Run(context);
  // The action hands over the agent it made as the context's current derivative.
  AgentEntity* summon = context.currentDerivative() ? context.currentDerivative()->AsAgent() : nullptr;
  ASSERT_NE(summon, nullptr);
  // A run that makes nothing leaves the host as current derivative, as the test without a
  // configuration shows, so a non-null result alone would prove little.
  ASSERT_NE(summon, host);
  // The host's x of 1 plus the selector's offset of 2 along its forward (1, 0) gives 3; y stays 1.
  EXPECT_FLOAT_EQ(summon->position().x, 3.0f);
  EXPECT_FLOAT_EQ(summon->position().y, 1.0f);
  // The host's forward (1, 0) turned round: agents face left or right.
  EXPECT_NEAR(summon->rotation().s, 0.0f, 1e-5f);
  // A half turn has sine 0 and cosine -1; the tolerance allows for float rounding of the angle.
  EXPECT_NEAR(summon->rotation().c, -1.0f, 1e-5f);
  EXPECT_EQ(summon->entityState()->camp, 3);
  EXPECT_EQ(summon->parent.Get(), host);
  EXPECT_TRUE(summon->agentState()->isSummoned);
  EXPECT_FLOAT_EQ(summon->fightProperty().GetProperty(AgentPropertyType::MaxHp), 80.0f);
  EXPECT_FLOAT_EQ(summon->fightProperty().GetProperty(AgentPropertyType::Attack), 9.0f);
  EXPECT_FLOAT_EQ(summon->viewDistance(), 12.0f);
  const AgentConfig& config = *summon->agentConfig();
  EXPECT_EQ(config.npcType, 2);
  EXPECT_EQ(config.representRes, (std::map<std::int32_t, std::int32_t>{{4, 7}}));
  EXPECT_EQ(config.heroAssetID, "wolf");
  ASSERT_TRUE(config.characterConfig);
  EXPECT_FLOAT_EQ(config.characterConfig->bodyRadius, 0.3f);

  // A second run makes a second agent from the very same configuration.
  InvokeContext again(host);
  action->Run(again);
  AgentEntity* second = again.currentDerivative()->AsAgent();
  ASSERT_TRUE(second && second != summon);
  // Compares pointers, not contents: both agents hold one shared configuration object, so a change
  // made to it would reach every agent summoned by this action.
  EXPECT_EQ(second->agentConfig().get(), summon->agentConfig().get());
}

TEST_F(AuthoredSummonTest, ItsConfigurationWritesBackAsItWasRead) {
  std::shared_ptr<IRunableAction> action = Read(kSummon);
  ASSERT_NE(action, nullptr);
  const nlohmann::json written = fw::AssetReader::Write(action);
  // The two maps are checked against literal JSON because the comparison at the end cannot notice
  // a field that the first write already dropped.
  EXPECT_EQ(written["agentConfig"]["properties"], nlohmann::json::parse(R"({"keys": [1, 2], "values": [80.0, 9.0]})"));
  EXPECT_EQ(written["agentConfig"]["representRes"], nlohmann::json::parse(R"({"keys": [4], "values": [7]})"));
  std::shared_ptr<IRunableAction> reread = Read(written.dump().c_str());
  ASSERT_NE(reread, nullptr);
  // Writing what was reread must give the same JSON, so nothing is lost or altered between one
  // write and the next.
  EXPECT_EQ(fw::AssetReader::Write(reread), written);
}

TEST_F(AuthoredSummonTest, WithoutAConfigurationItLogsTheActionAndMakesNothing) {
  ASSERT_NE(host, nullptr);
  std::shared_ptr<IRunableAction> action = Read(R"({"$type": "GameLogic.CreateAgentAction",
    "position": {"selector": {"$type": "GameLogic.EntityPositionSelector", "target": {"type": 1}}}})");
  ASSERT_NE(action, nullptr);
  const std::size_t before = AgentCount();
  // The capture has to exist before the run whose message it is to hold.
  platform::engine::LogCapture log;
  InvokeContext context(host);
  action->Run(context);
  EXPECT_EQ(AgentCount(), before);
  EXPECT_EQ(context.currentDerivative(), host);
  bool named = false;
  // Looks through all entries, since other messages may have been logged beside the expected one.
  for (const auto& entry : log.Entries()) named |= entry.message.find("CreateAgentAction agentConfig is nil") != std::string::npos;
  EXPECT_TRUE(named);
}

// Two keys with a single value cannot be paired, so the reader must report it, naming both the
// source and the field.
TEST_F(AuthoredSummonTest, AMapWhoseListsDifferInLengthIsRefused) {
  std::vector<std::string> errors;
  std::shared_ptr<IRunableAction> action = Read(R"({"$type": "GameLogic.CreateAgentAction",
    "agentConfig": {"properties": {"keys": [1, 2], "values": [80]}}})", &errors);
  // Has to stop the test here, because front() on an empty vector is undefined.
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.front().find("summon.json"), std::string::npos);
  EXPECT_NE(errors.front().find("properties"), std::string::npos);
}

}  // namespace
}  // namespace GameLogic::test
