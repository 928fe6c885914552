// Instances of represent assets from real template files: pooled and reused,
// restarted, scaled, given their sound, and released after a destroy
// animation only when the animation plays on a child.
#include "presentation/RepresentAssetObjects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/world/AudioManager.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "presentation/AnimationObject.h"
#include "presentation/Presentation.h"
#include "presentation/PresentationFixture.h"
#include "resources/GameObjectCacheManager.h"
#include "support/TempFolder.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Vector3;

// The durations set the frame counts below: at 30 frames a second the entry lasts 15 frames and
// the destroy animation 24.
constexpr const char* kSkeleton = R"({"bones": [{"name": "root"}],
  "animations": [{"name": "born", "duration": 0.5}, {"name": "loop", "duration": 1},
                 {"name": "destroy", "duration": 0.8}]})";

// Keeps the event names in posting order and ignores the object they were posted for.
struct RecordingAudio : GameLogic::AudioManager {
  void PostEvent(const std::string& eventName, GameObject*) override { calls.push_back(eventName); }
  std::vector<std::string> calls;
};

// Writes its own content folder for each test, then opens it as the catalog and makes a pool and a
// presented world. The files must all exist before a template is loaded, and the world must be
// presented, since without a view no instance is made.
class RepresentAssetObjectsTest : public PresentationFixture {
 protected:
  RepresentAssetObjectsTest() {
    RegisterPresentation();
    const auto& root = folder.path();
    app::test::WriteText(root / "Assets/T/fx.json", kSkeleton);
    // The destroy animation plays on a child renderer.
    app::test::WriteText(root / "Assets/T/Child.prefab", R"({"objects": [{"name": "Child", "components": [
        {"$type": "SkeletonAnimationObject", "bronAnimation": "born", "activeAnimation": "loop",
         "destroyAnimation": "destroy", "renderer": "Body"}],
      "children": [{"name": "Body", "components": [{"$type": "SkeletonAnimation", "skeletonData": "Assets/T/fx.json"}]}]}]})");
    // The same animation on the root's own renderer.
    app::test::WriteText(root / "Assets/T/Root.prefab", R"({"objects": [{"name": "Root", "components": [
        {"$type": "SkeletonAnimation", "skeletonData": "Assets/T/fx.json"},
        {"$type": "SkeletonAnimationObject", "activeAnimation": "loop", "destroyAnimation": "destroy"}]}]})");
    // Plain skeletons below, one of them without data to play.
    app::test::WriteText(root / "Assets/T/Plain.prefab", R"({"objects": [{"name": "Plain", "scale": [2, 2, 2], "children": [
        {"name": "Good", "components": [{"$type": "SkeletonAnimation", "skeletonData": "Assets/T/fx.json",
                                         "animation": "loop", "loop": true}]},
        {"name": "Broken", "components": [{"$type": "SkeletonAnimation", "skeletonData": "Assets/T/none.json"}]}]}]})");
    // A template is found by its address here, so Asset() must build the same strings. none.json
    // is neither written nor listed, which leaves the Broken skeleton without a state.
    app::test::WriteText(root / "catalog.json", R"({"assets": [{"address": "Assets/T/fx.json"},
        {"address": "Assets/T/Child.prefab"}, {"address": "Assets/T/Root.prefab"}, {"address": "Assets/T/Plain.prefab"}]})");
    platform::content::Catalog::Instance().Open(root);
    GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
    // The pool component gets one frame of its own before the world is made and the first instance
    // is asked for.
    Frames(1);
    World();
  }
  // Templates and skeleton data are kept in static caches, and the next test uses the same
  // addresses in another folder, so both are dropped here. This body runs before the folder member
  // is destroyed.
  ~RepresentAssetObjectsTest() override {
    RepresentAssetObjects::ForgetTemplates();
    platform::skeleton::SkeletonHolder::ClearDataCache();
  }
  static RepresentAsset Asset(const std::string& name, float scale = 1.0f) {
    RepresentAsset asset;
    asset.objectAsset = "Assets/T/" + name + ".prefab";
    asset.scale = scale;
    return asset;
  }
  // Returns the entry playing on track 0 of the object's own skeleton, or of a named child's.
  // There are no checks on the way, so the child, its SkeletonAnimation and the state must exist;
  // it cannot be asked about Broken.
  static platform::skeleton::TrackEntry* Track0(GameObject* object, const std::string& child = {}) {
    GameObject* holder = child.empty() ? object : object->transform().Find(child)->gameObject();
    return holder->GetComponent<platform::skeleton::SkeletonAnimation>()->state()->GetCurrent(0);
  }

  app::test::TempFolder folder;
};

TEST_F(RepresentAssetObjectsTest, AReleasedInstanceIsReusedByTheNextCreation) {
  const RepresentAsset asset = Asset("Root");
  GameObject* first = RepresentAssetObjects::CreateGameObject(asset);
  ASSERT_NE(first, nullptr);
  RepresentAssetObjects::DestroyObject(asset, first);
  EXPECT_FALSE(first->activeSelf()) << "parked, not destroyed";
  GameObject* second = RepresentAssetObjects::CreateGameObject(asset);
  EXPECT_EQ(second, first);
  EXPECT_TRUE(second->activeSelf());
  // The parked instance is in use again as `second`, so a further creation has to make another
  // object.
  EXPECT_NE(RepresentAssetObjects::CreateGameObject(asset), first);
}

TEST_F(RepresentAssetObjectsTest, ScaleZeroAndOneKeepTheTemplatesAndOthersSetIt) {
  struct Case {
    float scale;
    float expected;
  };
  // The template's own scale is 2. A scale of 0.5 gives 0.5 and not 1, so it replaces the
  // template's value instead of multiplying it. Nothing is released between the cases, so none of
  // them gets an instance another has scaled.
  for (const Case c : {Case{0.0f, 2.0f}, Case{1.0f, 2.0f}, Case{0.5f, 0.5f}}) {
    GameObject* made = RepresentAssetObjects::CreateGameObject(Asset("Plain", c.scale));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().localScale, Vector3(c.expected, c.expected, c.expected)) << "scale " << c.scale;
  }
}

TEST_F(RepresentAssetObjectsTest, ADestroyAnimationOnAChildHoldsTheObjectOutButOnTheRootDoesNot) {
  const RepresentAsset child = Asset("Child");
  GameObject* parent = GameObject::Create("parent");
  GameObject* shown = RepresentAssetObjects::CreateLocalGameObject(child, Vector3(1, 0, 0),
                                                                   platform::engine::Quaternion::identity(), parent);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Track0(shown, "Body")->animation().name, "born");
  // 16 frames are 0.533 s, just past the 0.5 s entry animation.
  Frames(16);
  EXPECT_EQ(Track0(shown, "Body")->animation().name, "loop") << "the loop follows the entry";

  RepresentAssetObjects::DestroyObject(child, shown);
  // Detached at once, so hiding or destroying the old parent does not cut the animation short.
  EXPECT_EQ(shown->transform().parent(), nullptr);
  EXPECT_TRUE(shown->activeSelf()) << "visible while the 0.8 s animation plays";
  EXPECT_EQ(Track0(shown, "Body")->animation().name, "destroy");
  // 23 frames are 0.767 s, still inside the 0.8 s; two more make 0.833 s and cross the end.
  Frames(23);
  EXPECT_TRUE(shown->activeSelf());
  Frames(2);
  EXPECT_FALSE(shown->activeSelf()) << "parked once the animation is over";

  const RepresentAsset root = Asset("Root");
  GameObject* plain = RepresentAssetObjects::CreateGameObject(root);
  RepresentAssetObjects::DestroyObject(root, plain);
  EXPECT_FALSE(plain->activeSelf()) << "a renderer on the object itself plays no destroy animation";
  // The loop was not even replaced on the track, so the destroy animation is skipped and not
  // merely cut off by the parking.
  EXPECT_EQ(Track0(plain)->animation().name, "loop");
}

TEST_F(RepresentAssetObjectsTest, AnObjectDestroyedWhileItsAnimationPlaysIsNotParked) {
  const RepresentAsset child = Asset("Child");
  GameObject* shown = RepresentAssetObjects::CreateGameObject(child);
  RepresentAssetObjects::DestroyObject(child, shown);
  // Destroyed while its parking is still pending. The 30 frames below last 1 s, so the moment of
  // parking passes with the object already freed, and `shown` must not be touched after them.
  platform::engine::Object::Destroy(shown);
  Frames(30);
  GameObject* next = RepresentAssetObjects::CreateGameObject(child);
  ASSERT_NE(next, nullptr);
  EXPECT_FALSE(next->IsDestroyed());
}

TEST_F(RepresentAssetObjectsTest, PlainSkeletonsRestartAndOneWithoutStateIsLogged) {
  // The capture has to exist before the creation, because the message is logged while the instance
  // is made.
  platform::engine::LogCapture capture;
  GameObject* made = RepresentAssetObjects::CreateGameObject(Asset("Plain"));
  ASSERT_NE(made, nullptr);
  // Good is checked although its sibling Broken fails, so one skeleton without a state does not
  // stop the others from restarting. No frame has run since the creation, which is why the track
  // time is exactly 0.
  platform::skeleton::TrackEntry* entry = Track0(made, "Good");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->animation().name, "loop");
  EXPECT_TRUE(entry->loop);
  EXPECT_EQ(entry->trackTime, 0.0f);
  bool logged = false;
  for (const auto& e : capture.Entries())
    logged |= e.message == "RepresentAsset.CreateGameObject: SkeletonAnimation state error Plain(Clone)";
  EXPECT_TRUE(logged);
}

TEST_F(RepresentAssetObjectsTest, LoopingSoundsStartAndStopWithTheInstance) {
  RecordingAudio audio;
  RepresentWorld::SetAudioManager(&audio);
  // Both assets use the same template, so the difference in sound comes from the asset and not
  // from the prefab.
  RepresentAsset looping = Asset("Root");
  looping.audio = "Buzz";
  looping.loopAudio = true;
  RepresentAsset once = Asset("Root");
  once.audio = "Pop";
  GameObject* a = RepresentAssetObjects::CreateGameObject(looping);
  GameObject* b = RepresentAssetObjects::CreateGameObject(once);
  RepresentAssetObjects::DestroyObject(looping, a);
  RepresentAssetObjects::DestroyObject(once, b);
  // A looping sound "Buzz" is posted as "Buzz_Loop" on creation and "Buzz_Stop" on release. A
  // sound played once is posted under its plain name, and its release posts nothing.
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"Buzz_Loop", "Pop", "Buzz_Stop"}));
}

TEST_F(RepresentAssetObjectsTest, NothingIsMadeWithoutPresentation) {
  // The fixture has already made a presented world, so it is replaced by a headless one. Root is a
  // template that loads in a presented world, so the first null is due to the missing view.
  GameLogic::GameWorld::DestroyCurrentWorld();
  World(false);
  EXPECT_EQ(RepresentAssetObjects::CreateGameObject(Asset("Root")), nullptr);
  EXPECT_EQ(RepresentAssetObjects::CreateGameObject(RepresentAsset{}), nullptr);
}

// GetRotation is static and needs neither a world nor content, so this runs without the fixture.
// The first flag picks the full 3D turn; without it the object just faces left or right, and with
// the second flag set it does not turn at all.
TEST(RepresentAssetRotation, FollowsTheDimensionAndTheGround) {
  const fw::rotation2 r{0.6f, -0.8f};
  EXPECT_EQ(RepresentAssetObjects::GetRotation(r, true, false), fw::CoordinateSystem2D::To3DQuaternion(r));
  EXPECT_EQ(RepresentAssetObjects::GetRotation(r, false, false), fw::CoordinateSystem2D::ToLeftRightQuaternion(r));
  EXPECT_EQ(RepresentAssetObjects::GetRotation(r, false, true), platform::engine::Quaternion::identity());
}

}  // namespace
}  // namespace view::test
