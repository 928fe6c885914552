/*
 * Checks that timeline and animation configs read from JSON keep their types, values and shared
 * references, and that bad parts are reported without losing the rest. Reading goes through the
 * asset reader, which picks each class by its "$type" name, so the fixture registers the battle
 * classes before a test reads anything. Problems gather in the fixture's errors list, which the
 * tests inspect next to the loaded object. The last test reads a content file from disk in place
 * of text written in the test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle/agents/TimelineConfig.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "framework/data/AssetReader.h"

namespace GameLogic {
namespace {

class TimelineJsonTest : public ::testing::Test {
 protected:
  TimelineJsonTest() { RegisterBattleConfigClasses(); }
  template <class T>
  std::shared_ptr<T> Read(const std::string& text) {
    // The name given here is no file on disk; it is the label that opens each error, as in
    // "timeline.json: $.tracks[0]".
    return fw::AssetReader::Read<T>("timeline.json", text, &errors);
  }
  std::vector<std::string> errors;
};

// One text that holds the special cases together: a time below zero, a marker that is no action
// signal, a muted track, and a buff clip with a repeating action.
constexpr const char* kSkill = R"({
  "$type": "GameLogic.TimelineConfigAsset",
  "config": {
    "wrapMode": 1, "loopCount": 2, "noEffectByRapidlyRate": true,
    "timeline": {
      "$type": "GameLogic.AuthoredTimelineAsset", "name": "Skill", "duration": 2.5,
      "tracks": [
        {"$type": "GameLogic.RunableActionTrack", "name": "行为", "markers": [
          {"$type": "GameLogic.RunableActionSignal", "name": "cast", "time": -0.5, "doOnce": true},
          {"$type": "GameLogic.TimeLineMarker", "name": "plain", "time": 1.25}]},
        {"$type": "GameLogic.AgentMotionTrack", "name": "运动", "muted": true, "clips": [
          {"start": 0.5, "end": 1.0, "asset": {"$type": "GameLogic.MotionClip", "distance": {"value": 3}}}]},
        {"$type": "GameLogic.AgentBuffTrack", "name": "Buff", "clips": [
          {"start": 0.25, "end": 2.0, "asset": {"$type": "GameLogic.BuffClip",
            "effectConfig": {"index": 1},
            "circleTimeActions": [{"timeinterval": {"value": 0.5}}]}}]}
      ]
    }
  }
})";

TEST_F(TimelineJsonTest, AnAuthoredTimelineReadsEveryKindAndWritesBackTheSameText) {
  auto asset = Read<TimelineConfigAsset>(kSkill);
  ASSERT_NE(asset, nullptr);
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  TimelineConfig& config = asset->config;
  EXPECT_EQ(config.wrapMode, DirectorWrapMode::Loop);
  EXPECT_EQ(config.loopCount, 2.0f);
  EXPECT_TRUE(config.noEffectByRapidlyRate);
  ASSERT_TRUE(config.timeline);
  EXPECT_EQ(config.timeline->duration, 2.5);
  const auto* actions = config.timeline->GetFirstRootTrack<RunableActionTrack>();
  ASSERT_NE(actions, nullptr);
  ASSERT_EQ(actions->markers().size(), 2u);
  EXPECT_EQ(actions->markers()[0]->time(), 0.0);  // a negative authored time reads as 0
  // The marker's link back to its track is not in the text, so reading has to set it.
  EXPECT_EQ(actions->markers()[0]->parent(), actions);
  // The track has two markers, but the plain one carries no actions and is left out of the action
  // signals. It can still be found by its name.
  ASSERT_EQ(config.GetActionSignals().size(), 1u);
  EXPECT_TRUE(config.GetActionSignals()[0].doOnce);
  EXPECT_EQ(TimelineConfig::FindSignalEmitter(actions, "plain")->time(), 1.25);
  // The motion clip was read, but its track is muted, so its config is not handed out.
  EXPECT_TRUE(config.GetMotionConfigs().empty());
  ASSERT_EQ(config.GetBuffConfigs().size(), 1u);
  // Exact comparison holds because 0.25 and 0.5 have exact binary forms.
  EXPECT_EQ(config.GetBuffConfigs()[0].startTime, 0.25f);
  EXPECT_EQ(config.GetBuffConfigs()[0].effect.index, 1);
  EXPECT_EQ(config.GetBuffConfigs()[0].circleTimeActions[0].timeinterval.value, 0.5f);

  // Starts from a new read, so the getters called above have no part in what is written. Two
  // written forms are compared with each other and not with the authored text, whose -0.5 has
  // already become 0.
  auto fresh = Read<TimelineConfigAsset>(kSkill);
  const nlohmann::json written = fw::AssetReader::Write(fresh);
  auto again = Read<TimelineConfigAsset>(written.dump());
  EXPECT_EQ(fw::AssetReader::Write(again), written);
  // The plain marker must keep its own type name when written, or the next read would not give
  // back the same class.
  EXPECT_EQ(written["config"]["timeline"]["tracks"][0]["markers"][1]["$type"], "GameLogic.TimeLineMarker");
}

TEST_F(TimelineJsonTest, ABadTrackOrClipIsAnErrorNamingItsPathAndTheRestLoads) {
  auto asset = Read<AuthoredTimelineAsset>(R"({
    "$type": "GameLogic.AuthoredTimelineAsset", "name": "Bad", "duration": 1,
    "tracks": [
      {"$type": "GameLogic.BuffClip"},
      {"$type": "GameLogic.AgentBuffTrack", "clips": [{"start": 0, "end": 1, "length": 2}]},
      {"$type": "GameLogic.WwiseEventTrack", "markers": [{"$type": "GameLogic.WweiseEventSignal", "eventName": "ok"}]}
    ]})");
  ASSERT_NE(asset, nullptr);
  // Stops the test here if the count is off, since the lines below index both entries.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("timeline.json: $.tracks[0]"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("is not a GameLogic.TimelineTrackAsset"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("$.tracks[1].clips[0].length: a clip has no field \"length\""), std::string::npos)
      << errors[1];
  // An unknown field in one clip costs the whole track that holds it, as a track of the wrong
  // class does. Of the three authored tracks just the sound event track is left.
  ASSERT_EQ(asset->rootTracks().size(), 1u);
  EXPECT_NE(asset->GetFirstRootTrack<WwiseEventTrack>(), nullptr);
}

TEST_F(TimelineJsonTest, AnAnimationConfigSharesItsReferencesAndFindsTheFirstOfAType) {
  auto animations = Read<AgentAnimationConfig>(R"({
    "$type": "GameLogic.AgentAnimationConfig", "skeletonDataAsset": "Hero/Skeleton",
    "animations": [
      {"type": 200, "actions": [
        {"animation": {"$id": "hit", "$type": "GameLogic.AnimationReference", "animationName": "hit", "length": 0.4},
         "audio": "hitSound"},
        {"animation": {"$ref": "hit"}}]},
      {"type": 200, "actions": []},
      {"type": 300, "actions": []}
    ]})");
  ASSERT_NE(animations, nullptr);
  EXPECT_TRUE(errors.empty());
  // Type 200 appears twice and the second entry has no actions, so finding two actions below
  // proves that the first entry wins.
  const auto* hit = animations->GetActionConfig(AnimationActionType::NormalHited);
  ASSERT_NE(hit, nullptr);
  // Compares pointers: the "$ref" must give the same object as the "$id" it names, not an equal
  // copy.
  EXPECT_EQ(hit->actions[0].animation, hit->actions[1].animation);
  EXPECT_EQ(animations->GetAction(AnimationActionType::NormalHited)->audio, "hitSound");
  // Type 300 is present with an empty list, so its config is found while asking for an action
  // gives null. Walk does not occur at all, and there the config itself is null.
  EXPECT_NE(animations->GetActionConfig(AnimationActionType::Die), nullptr);
  EXPECT_EQ(animations->GetAction(AnimationActionType::Die), nullptr);
  EXPECT_EQ(animations->GetActionConfig(AnimationActionType::Walk), nullptr);
  // Works on a copy, as the loaded config is const. The second action has no audio in the text,
  // which is the case in which AddAudio() fills in "Empty".
  AnimationActionConfig silent = hit->actions[1];
  silent.AddAudio();
  EXPECT_EQ(silent.audio, "Empty");
}

TEST_F(TimelineJsonTest, TheSampleCharacterCarriesItsAnimations) {
  std::ifstream in(std::string(CLIENT_CONTENT_DIR) + "/Assets/Config/Battle/GlobalGameConfig.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Read as a record into an object that already exists, with the config inside its data member,
  // whereas Read() returns a new object.
  res::ScriptableContent<GlobalGameConfig> content;
  ASSERT_TRUE(fw::AssetReader::ReadRecord("GlobalGameConfig.json", text, content, &errors));
  EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
  const auto* sword = content.data.armCategoryConfig->armConfigs.Find(ArmCategory{WeaponType::Sword});
  // Two checks in one: the sword entry must exist, and the pointer stored in it must not be null.
  // Each assertion here guards the dereference in the next line.
  ASSERT_TRUE(sword && *sword);
  ASSERT_TRUE((*sword)->animationConfig);
  // A non-null result means more than that the type is listed: an entry with no actions would give
  // null, as in the test above.
  EXPECT_NE((*sword)->animationConfig->GetAction(AnimationActionType::Die), nullptr);
}

}  // namespace
}  // namespace GameLogic
