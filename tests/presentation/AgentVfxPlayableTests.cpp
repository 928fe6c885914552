// A skill timeline's effect clips on a character: the effect made with the
// graph, hung on the clip's point or left where the point stood, shown while
// its clip plays, its skeleton stepped at the clip's speed, and gone with the
// graph or with the view object it hangs on.
#include "presentation/AgentVfxPlayable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "battle/agents/TimelineTracks.h"
#include "battle/level/GlobalGameConfig.h"
#include "platform/engine/SceneDump.h"
#include "presentation/CharacterFixture.h"
#include "presentation/HangUpSystem.h"
#include "presentation/TimelinePlayer.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::Quaternion;
using platform::engine::Vector3;

constexpr const char* kSlash = "Assets/ResourcesAb/Vfx/WeaponSlash.prefab";
// The suffix is what instantiating a prefab appends to its name. FindUnder compares the whole
// name, so this must stay in step with the prefab file in kSlash.
constexpr const char* kShown = "WeaponSlash(Clone)";

// Active or not, under the point or the represent world; null once destroyed.
GameObject* FindUnder(const platform::engine::Transform& root) {
  for (int i = 0; i < root.childCount(); ++i) {
    GameObject* child = root.GetChild(i)->gameObject();
    // A destroyed object can still be listed under its parent, so it is passed over together with
    // its whole subtree before its name is compared. Without this, an effect already torn down
    // would count as still there.
    if (child->IsDestroyed()) continue;
    if (child->name() == kShown) return child;
    if (GameObject* found = FindUnder(child->transform())) return found;
  }
  return nullptr;
}

// Compares each component with a small tolerance, because the positions go through a quaternion
// rotation and sums of floats and need not come out exact.
void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Gives each test a hero with its view and timeline player, plus a 1.5 s timeline holding one
// empty effect track. A test adds clips with Clip, adjusts their template_ and only then starts
// the timeline, so that the effect is made with the final values.
class AgentVfxPlayableTest : public CharacterFixture {
 protected:
  AgentVfxPlayableTest() {
    agent = Hero();
    view = ViewOf(agent);
    player = view->timelinePlayer.Get();
    asset = std::make_shared<GameLogic::AuthoredTimelineAsset>();
    asset->name = "Slash";
    asset->duration = 1.5;
    track = asset->CreateTrack<AgentVfxTrack>("Vfx");
    // A weapon point turned a quarter about z, so "its own axes" differ from the world's.
    GameObject* point = GameObject::Create("weapon");
    weapon = point;
    // Passing false keeps the point's local values rather than its world pose. The position and
    // rotation set next are therefore relative to the view node.
    point->transform().SetParent(&ClientOf(agent)->viewNode.Get()->transform(), false);
    point->transform().localPosition = {0.5f, 0.25f, 0.0f};
    point->transform().localRotation = Quaternion::Euler(0.0f, 0.0f, 90.0f);
    // Clips made by Clip name the Weapon bone, so this map entry is what leads them to the turned
    // point instead of one belonging to the character.
    view->hangUpSystem.Get()->hangUpMap[CharacterBone::Weapon] = point;
  }
  // Appends a clip to the shared track and returns its asset, which the track also holds, so edits
  // made through the returned pointer reach the timeline. Calls accumulate: a test that wants a
  // single clip must clear or shrink the track.
  std::shared_ptr<AgentVfxPlayableAsset> Clip(double start, double end, const std::string& vfx = kSlash,
                                              double timeScale = 1.0) {
    auto clip = std::make_shared<AgentVfxPlayableAsset>();
    clip->vfxObj = vfx;
    clip->characterBone = CharacterBone::Weapon;
    track->clips.push_back({start, end, clip, 0.0, timeScale});
    return clip;
  }
  // An effect placed once sits under the represent world and a following one under the weapon
  // point, so both are searched. The point may have gone with its view object, in which case the
  // answer is null rather than a read through a dead object.
  GameObject* Shown() const {
    if (GameObject* found = FindUnder(RepresentWorld::Instance()->gameObject()->transform())) return found;
    GameObject* point = weapon.Get();
    return point ? FindUnder(point->transform()) : nullptr;
  }
  platform::timeline::PlayableDirector* Director() const { return player->director(); }

  GameLogic::AgentEntity* agent = nullptr;
  CharactorRepresent* view = nullptr;
  TimelinePlayer* player = nullptr;
  std::shared_ptr<GameLogic::AuthoredTimelineAsset> asset;
  AgentVfxTrack* track = nullptr;
  // The view object it hangs on may be torn down.
  platform::engine::ObjectRef<GameObject> weapon;
};

TEST_F(AgentVfxPlayableTest, AClipWithoutAnEffectAddsNothingAndLastsNothing) {
  auto none = Clip(0.0, 1.0, "");
  EXPECT_EQ(none->duration(), 0.0);
  // The same 0 to 1 s placement gives 0.4 s here, so duration() comes from the effect and not from
  // the clip's start and end on the track.
  EXPECT_FLOAT_EQ(static_cast<float>(Clip(0.0, 1.0)->duration()), 0.4f);
  EXPECT_EQ(Clip(0.0, 1.0, "Assets/ResourcesAb/Prefabs/Characters/Shadow.prefab")->duration(), 0.0);
  // The three Clip calls above each added a clip. Keeping the first leaves only the one with an
  // empty effect path, so a behaviour count of 0 speaks for that case alone.
  track->clips.resize(1);
  player->DoTimelineAction(asset, 0);
  EXPECT_EQ(Director()->behaviourCount(), 0);
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(AgentVfxPlayableTest, TheEffectIsTaggedShownOnlyWhileItsClipPlaysAndGoesWithTheGraph) {
  Clip(0.5, 1.0);
  player->DoTimelineAction(asset, 0);
  GameObject* shown = Shown();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->tag(), "vfx");
  // The timeline stands at 0 and the clip starts at 0.5: the object already exists but is
  // inactive. The steps below bring the time to 0.6, inside the clip, and then to 1.1, past its
  // end at 1.0 yet short of the timeline's 1.5, so it is the clip's end that hides the effect.
  EXPECT_FALSE(shown->activeSelf());
  TimelinePlayer::OnUpdate(*agent, 0.6f);
  EXPECT_TRUE(shown->activeSelf());
  TimelinePlayer::OnUpdate(*agent, 0.5f);
  EXPECT_FALSE(shown->activeSelf());
  player->StopTimeline();
  // The search comes one frame after the stop, so the object need not disappear within
  // StopTimeline itself.
  Frames(1);
  EXPECT_EQ(Shown(), nullptr);
}

TEST_F(AgentVfxPlayableTest, PlacementOnThePoint) {
  struct Case {
    const char* what;
    bool followParent;
    float scale;
    float shownScale;
  };
  const Case cases[] = {
      {"following, scale 2", true, 2.0f, 2.0f},
      {"following, scale 0 reads as 1", true, 0.0f, 1.0f},
      {"placed once, scale below 0 reads as 1", false, -1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one track and one weapon point, so the clip of the previous case is dropped
    // here and the point, which each case moves, is put back below before its position is taken.
    track->clips.clear();
    auto clip = Clip(0.0, 1.0);
    clip->template_.followParent = c.followParent;
    clip->template_.position = {1.0f, 0.0f, 0.0f};
    clip->template_.scale = c.scale;
    weapon.Get()->transform().localPosition = {0.5f, 0.25f, 0.0f};
    const Vector3 point = weapon.Get()->transform().position();
    player->DoTimelineAction(asset, 0);
    GameObject* shown = Shown();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->transform().localScale, Vector3(c.shownScale, c.shownScale, c.shownScale));
    // One unit along the point's own x, which the quarter turn makes world y;
    // drawn 0.05 in front of the point.
    ExpectNear(shown->transform().position(), {point.x, point.y + 1.0f, point.z - 0.05f});
    // Raises the point by 1 after the effect was placed. A following effect must end at point.y +
    // 2, while one placed once must stay at point.y + 1.
    weapon.Get()->transform().localPosition = {0.5f, 1.25f, 0.0f};
    const float moved = c.followParent ? 1.0f : 0.0f;
    ExpectNear(shown->transform().position(), {point.x, point.y + 1.0f + moved, point.z - 0.05f});
    EXPECT_EQ(shown->transform().parent() == &weapon.Get()->transform(), c.followParent);
    player->StopTimeline();
    // Lets the stopped effect go before the next case, where Shown would otherwise be able to
    // return the old object.
    Frames(1);
  }
}

TEST_F(AgentVfxPlayableTest, WithoutACharacterTheEffectHangsOnTheDirectorsObject) {
  auto clip = Clip(0.0, 1.0);
  clip->template_.position = {2.0f, 3.0f, 0.0f};
  GameObject* stage = GameObject::Create("stage");
  auto* director = stage->AddComponent<platform::timeline::PlayableDirector>();
  director->playOnAwake = false;
  // With manual updates and no step taken after Play, the effect found below must have been made
  // and placed by Play alone.
  director->timeUpdateMode = platform::timeline::DirectorUpdateMode::Manual;
  director->playableAsset = asset;
  director->Play();
  GameObject* shown = Shown();
  ASSERT_NE(shown, nullptr);
  // The director's own object is the parent: its point, 0.05 in front.
  ExpectNear(shown->transform().position(), {2.0f, 3.0f, -0.05f});
  // The clip does not ask to follow, so the director's object only supplies the place and the
  // effect itself is kept under the represent world.
  EXPECT_EQ(shown->transform().parent(), &RepresentWorld::Instance()->gameObject()->transform());
}

TEST_F(AgentVfxPlayableTest, TheEffectSkeletonRunsAtTheClipsSpeedOnTheTimelinesSteps) {
  auto clip = Clip(0.0, 1.0, kSlash, 2.0);
  clip->template_.loop = true;
  player->DoTimelineAction(asset, 0);
  GameObject* shown = Shown();
  ASSERT_NE(shown, nullptr);
  // The argument includes inactive objects, so the lookup does not depend on whether the effect is
  // already shown.
  auto* skeleton = shown->GetComponentInChildren<platform::skeleton::SkeletonAnimation>(true);
  ASSERT_NE(skeleton, nullptr);
  TimelinePlayer::OnUpdate(*agent, 0.1f);
  platform::skeleton::TrackEntry* entry = skeleton->AnimationState()->GetCurrent(0);
  ASSERT_NE(entry, nullptr);
  // The skeleton must not advance by itself as well, or its time would no longer depend on the
  // timeline's steps alone.
  EXPECT_FALSE(skeleton->selfUpdate);
  EXPECT_TRUE(entry->loop);
  EXPECT_EQ(entry->timeScale, 2.0f);
  const float first = entry->trackTime;
  TimelinePlayer::OnUpdate(*agent, 0.1f);
  // A step of 0.1 at speed 2 moves the track by 0.2. Taking the difference between two steps
  // leaves out whatever time the first one started from.
  EXPECT_FLOAT_EQ(entry->trackTime - first, 0.2f);
}

TEST_F(AgentVfxPlayableTest, AViewReplacedMidTimelineTakesItsFollowingEffectAlong) {
  Clip(0.0, 1.0)->template_.followParent = true;
  player->DoTimelineAction(asset, 0);
  TimelinePlayer::OnUpdate(*agent, 0.1f);
  ASSERT_NE(Shown(), nullptr);
  // Only the object asset differs from the current look. The view is handed a raw pointer, so this
  // copy is held until the test ends.
  auto other = std::make_shared<AgentRepresentConfig>(*look);
  other->objectAsset = kArcher;
  view->CreateRepresentObject(other.get());
  Frames(1);
  EXPECT_EQ(Shown(), nullptr);
  // At 0.2 s the clip is still running although its effect has gone with the old view object. This
  // step and the stop after it check that the timeline copes with that; there is nothing left to
  // compare.
  TimelinePlayer::OnUpdate(*agent, 0.1f);
  player->StopTimeline();
  Frames(1);
}

TEST_F(AgentVfxPlayableTest, AnEffectTrackReadsAndWritesWithItsTimeline) {
  // The reader finds classes by their "$type" names, so they are registered before the text is
  // read.
  GameLogic::RegisterBattleConfigClasses();
  const char* text = R"({"$type": "GameLogic.AuthoredTimelineAsset", "name": "Slash", "duration": 1.0, "tracks": [
      {"$type": "GameLogic.AgentVfxTrack", "name": "Vfx", "clips": [
        {"start": 0.2, "end": 0.8, "timeScale": 1.5, "asset": {"$type": "GameLogic.AgentVfxPlayableAsset",
          "vfxObj": "Assets/ResourcesAb/Vfx/WeaponSlash.prefab", "characterBone": 6,
          "template": {"followParent": true, "position": {"x": 0.1}, "rotation": {"z": 0.7071068, "w": 0.7071068},
                       "scale": 2, "loop": true}}}]},
      {"$type": "GameLogic.AgentVfxTrack", "name": "Bad", "clips": [{"start": 0, "ends": 1}]}]})";
  std::vector<std::string> errors;
  auto read = fw::AssetReader::Read<GameLogic::AuthoredTimelineAsset>("slash.json", text, &errors);
  ASSERT_NE(read, nullptr);
  // The misspelt "ends" in the second track gives exactly one error, and reading still returns the
  // timeline with its first track intact.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("a clip has no field \"ends\""), std::string::npos) << errors[0];
  auto* vfx = read->GetFirstRootTrack<AgentVfxTrack>();
  ASSERT_NE(vfx, nullptr);
  ASSERT_EQ(vfx->clips.size(), 1u);
  EXPECT_EQ(vfx->clips[0].timeScale, 1.5);
  auto* clip = dynamic_cast<AgentVfxPlayableAsset*>(vfx->clips[0].asset.get());
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->characterBone, CharacterBone::Weapon);
  EXPECT_TRUE(clip->template_.followParent && clip->template_.loop);
  EXPECT_FLOAT_EQ(clip->template_.position.x, 0.1f);
  EXPECT_FLOAT_EQ(clip->template_.rotation.z, 0.7071068f);
  EXPECT_TRUE(clip->loops());
  const auto written = fw::AssetReader::Write(read);
  auto again = fw::AssetReader::Read<GameLogic::AuthoredTimelineAsset>("again.json", written.dump());
  ASSERT_NE(again, nullptr);
  // Compares the two written forms rather than the input text, which leaves out fields such as
  // position y and z that the writer may spell out.
  EXPECT_EQ(fw::AssetReader::Write(again), written);
}

// A character with an animation clip and a following effect, nine ticks in:
// its object, the skeleton's tracks and weights and the effect under the
// weapon point, as the scene dump shows them.
TEST_F(AgentVfxPlayableTest, APresentedTickDumpsAsItsGolden) {
  auto* animation = asset->CreateTrack<GameLogic::AgentAnimationActionTrack>("Animation");
  auto swing = std::make_shared<GameLogic::AgentAnimationStateClip>();
  swing->template_.animation = "attack";
  swing->template_.loop = true;
  animation->clips.push_back({0.0, 1.2, swing});
  Clip(0.1, 0.9)->template_.followParent = true;
  player->DoTimelineAction(asset, 0);
  // Each frame is one logic tick, which steps the character's timeline.
  Frames(9);
  const std::string dump = platform::engine::SceneDump::ObjectText(*agent->gameObject());
  const std::string path = std::string(CLIENT_TEST_DATA) + "/presented_tick.dump";
  // The temporary stream is closed at the end of this statement, so the read below sees the
  // complete new file and the comparison passes on a rewriting run. Without the variable, a file
  // that cannot be opened reads as empty and fails against the dump.
  if (std::getenv("CLIENT_REWRITE_GOLDEN")) std::ofstream(path, std::ios::binary) << dump;
  std::ifstream in(path, std::ios::binary);
  const std::string golden{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(dump, golden) << "set CLIENT_REWRITE_GOLDEN=1 to rewrite " << path;
}

}  // namespace
}  // namespace view::test
