// The animation state's own completion listeners (every pass of every
// track) and the empty animation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonJson.h"

namespace platform::skeleton {
namespace {

// Neither animation needs a picture, so the page loader can hand back null. The unequal lengths
// let the tests tell one track's completions from the other's.
std::shared_ptr<SkeletonData> Data() {
  return SkeletonJson::Read("loops.json", R"({"bones": [{"name": "root"}],
      "animations": [{"name": "loop", "duration": 1}, {"name": "once", "duration": 0.5}]})",
                            [](const std::string&) { return nullptr; });
}

TEST(AnimationStateListeners, EveryLoopEndOfEveryTrackReachesEachListener) {
  AnimationState state(Data());
  std::vector<std::string> seen;
  state.AddCompleteListener([&](TrackEntry& e) { seen.push_back("a:" + e.animation().name); });
  state.AddCompleteListener([&](TrackEntry& e) { seen.push_back("b:" + std::to_string(e.trackIndex())); });
  state.SetAnimation(0, "loop", true);
  state.SetAnimation(1, "once", false);
  // The track times run 0.5, 1.0, 1.5, 2.0, 2.5, all exact in binary. The one-shot ends at 0.5 and
  // stays silent after; the loop ends passes at 1.0 and 2.0, and both listeners hear each end in
  // the order they were added.
  for (int i = 0; i < 5; ++i) state.Update(0.5f);
  EXPECT_EQ(seen, (std::vector<std::string>{"a:once", "b:1", "a:loop", "b:0", "a:loop", "b:0"}));
}

TEST(AnimationStateListeners, AListenerRemovingItselfOrAnotherWhileCalled) {
  AnimationState state(Data());
  int first = 0, second = 0;
  int firstId = 0, secondId = 0;
  firstId = state.AddCompleteListener([&](TrackEntry&) {
    ++first;
    // Both ids are captured by reference, since they are assigned only after the lambda is built.
    // Removal takes effect within the running call: the second listener, next in line, is already
    // skipped.
    state.RemoveCompleteListener(firstId);
    state.RemoveCompleteListener(secondId);
  });
  secondId = state.AddCompleteListener([&](TrackEntry&) { ++second; });
  state.SetAnimation(0, "loop", true);
  for (int i = 0; i < 4; ++i) state.Update(0.5f);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(state.completeListenerCount(), 0);
}

TEST(AnimationStateListeners, TheEmptyAnimationReplacesTheTrackWithItsMixAndCompletes) {
  AnimationState state(Data());
  int completions = 0;
  // Counting zero-length animations only keeps a pass of the replaced loop out of the total.
  state.AddCompleteListener([&](TrackEntry& e) { completions += e.animation().duration == 0.0f ? 1 : 0; });
  state.SetAnimation(0, "loop", true);
  TrackEntry* empty = state.SetEmptyAnimation(0, 0.25f);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(state.GetCurrent(0), empty);
  EXPECT_EQ(empty->mixDuration, 0.25f);
  state.Update(0.1f);
  // A zero-length entry completes on its first step, before its 0.25 mix has run out, and must not
  // complete again here.
  state.Update(0.1f);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(state.SetEmptyAnimation(-1, 0.0f), nullptr);
}

}  // namespace
}  // namespace platform::skeleton
