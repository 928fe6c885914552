// Effect objects with skeletons: the replay each time the object is shown
// (delayed, cancelled when hidden) and the depth layout of a skeleton drawn
// in parts, over the sample content's skeleton files.
#include "presentation/SpineAnimatReplay.h"

#include <gtest/gtest.h>

#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "presentation/PresentationFixture.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::skeleton::SkeletonAnimation;

// Shows and hides an effect object to check which animation runs on track 0, then lays out the
// parts of a split skeleton and checks their depth and sorting order. Effect returns a replay on a
// hidden object, so a test decides when the first showing happens, and Current reads the track
// afterwards. The skeletons come from content files, which is why the catalog is opened before a
// test body runs.
class SpineAnimatReplayTest : public PresentationFixture {
 protected:
  SpineAnimatReplayTest() { platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR); }
  // The skeleton data cache is reached statically and would otherwise outlast the fixture, so it
  // is emptied after each test.
  ~SpineAnimatReplayTest() override { platform::skeleton::SkeletonHolder::ClearDataCache(); }

  // A hidden effect playing "loop" of the hit skeleton, with its replay.
  SpineAnimatReplay* Effect(const std::string& animation, float delay) {
    effect = GameObject::Create("effect");
    effect->SetActive(false);
    skeleton = effect->AddComponent<SkeletonAnimation>();
    skeleton->skeletonDataAsset = "Assets/Art/Effects/Vfx/hit.json";
    skeleton->startingAnimation = "loop";
    skeleton->startingLoop = true;
    auto* replay = effect->AddComponent<SpineAnimatReplay>();
    replay->Animation = animation;
    replay->Delay = delay;
    return replay;
  }
  std::string Current() const {
    const platform::skeleton::TrackEntry* entry = skeleton->AnimationState()->GetCurrent(0);
    return entry ? entry->animation().name : "";
  }

  GameObject* effect = nullptr;
  SkeletonAnimation* skeleton = nullptr;
};

TEST_F(SpineAnimatReplayTest, AShownObjectReplaysAfterItsDelayAndAHiddenOneCancelsIt) {
  Effect("born", 0.5f);
  effect->SetActive(true);
  EXPECT_EQ(Current(), "loop");
  // Three steps make 0.6 seconds, past the delay of 0.5.
  Frames(3, 0.2f);
  EXPECT_EQ(Current(), "born");
  effect->SetActive(false);
  EXPECT_EQ(Current(), "<empty>");
  effect->SetActive(true);
  Frames(1, 0.2f);
  effect->SetActive(false);
  // Hidden after 0.2 of the 0.5 seconds, the replay must not fire during the further 1.0 second;
  // the track stays empty.
  Frames(5, 0.2f);
  EXPECT_EQ(Current(), "<empty>");
}

TEST_F(SpineAnimatReplayTest, WithoutAnAnimationItReplaysTheSkeletonsOwnAtOnce) {
  SpineAnimatReplay* replay = Effect("", 0.0f);
  effect->SetActive(true);
  // Puts another animation on the track, so finding "loop" later proves that the replay set it.
  skeleton->AnimationState()->SetAnimation(0, "destroy", false);
  effect->SetActive(false);
  effect->SetActive(true);
  EXPECT_EQ(replay->Animation, "loop");
  EXPECT_TRUE(replay->Loop);
  EXPECT_EQ(Current(), "loop");
}

bool Logged(const platform::engine::LogCapture& log, const std::string& text) {
  for (const auto& entry : log.Entries())
    if (entry.message == text) return true;
  return false;
}

TEST_F(SpineAnimatReplayTest, PartsAreLaidOutByTheirSeparatorSlotsBones) {
  GameObject* body = GameObject::Create("body");
  auto* skeleton = body->AddComponent<SkeletonAnimation>();
  skeleton->skeletonDataAsset = "Assets/Art/Characters/Swordsman/swordsman.json";
  skeleton->Initialize();
  // One separator slot divides the skeleton in two, so a single parts renderer is not enough and
  // the layout logs a message instead.
  skeleton->separatorSlotNames = {"sword"};
  auto* util = body->AddComponent<SpineAnimatorUtil>();
  {
    platform::engine::LogCapture log;
    util->SetPartsPositoin();
    EXPECT_TRUE(Logged(log, "没有拆分的动画"));
  }
  auto* separator = body->AddComponent<platform::skeleton::SkeletonRenderSeparator>();
  // A new component is added because this one finds the separator already on the object; the
  // earlier one was added before it.
  util = body->AddComponent<SpineAnimatorUtil>();
  ASSERT_EQ(util->skeletonRenderSeparator.Get(), separator);
  auto part = [&](const char* name) {
    auto* renderer = GameObject::Create(name)->AddComponent<platform::skeleton::SkeletonPartsRenderer>();
    renderer->transform().SetParent(&body->transform(), false);
    renderer->sortingOrder = 5;
    separator->partsRenderers.emplace_back(renderer);
    return renderer;
  };
  auto* below = part("below");
  {
    platform::engine::LogCapture log;
    util->SetPartsPositoin();
    EXPECT_TRUE(Logged(log, "请先拆分动画"));
  }
  auto* above = part("above");
  util->SetPartsPositoin();
  // The sword's bone stands 0.1 above its parent: 0.1 ÷ 0.4 deep.
  EXPECT_FLOAT_EQ(above->transform().localPosition.z, 0.25f);
  // The part after the separator is moved and its order reset from 5 to 0, while the first part
  // keeps its 5.
  EXPECT_EQ(above->sortingOrder, 0);
  EXPECT_EQ(below->sortingOrder, 5);
}

}  // namespace
}  // namespace view::test
