// Eased, delayed, looping and sequenced tweens of the engine stand-in, on a
// fixed frame time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Tween.h"

namespace platform::engine {
namespace {

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : engine(std::make_unique<VirtualClock>()) {}
  // Running tweens are reached through static calls, so leftovers are ended here, while the engine
  // member still exists. They must not be completed: their setters refer to locals of the test
  // body, which are gone by now.
  ~TweenTest() override { Tween::KillAll(false); }
  // Both lambdas hold value by reference, so it has to outlive the tween. A null target means that
  // no object's destruction ends it.
  Tweener FloatTo(float& value, float end, float duration, Object* target = nullptr) {
    return Tween::To(
        target, [&value] { return value; }, [&value](float v) { value = v; }, end, duration);
  }
  Engine engine;
};

TEST_F(TweenTest, EachEaseAtAQuarterAndAtHalfway) {
  // OutQuad is 1 - (1 - t)^2, so a quarter gives 1 - 0.5625 = 0.4375 and a half gives 0.75.
  // InOutSine is (1 - cos(pi t)) / 2, about 0.1464 at a quarter and 0.5 at a half.
  struct Row {
    Ease ease;
    float quarter, half;
  };
  const Row rows[] = {
      {Ease::Linear, 0.25f, 0.5f},
      {Ease::OutQuad, 0.4375f, 0.75f},
      {Ease::InOutSine, 0.14644662f, 0.5f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.ease));
    float value = 0.0f;
    FloatTo(value, 1.0f, 1.0f).SetEase(row.ease);
    engine.RunFrame(0.25f);
    EXPECT_NEAR(value, row.quarter, 1e-6f);
    engine.RunFrame(0.25f);
    EXPECT_NEAR(value, row.half, 1e-6f);
    engine.RunFrame(0.5f);
    EXPECT_EQ(value, 1.0f);
  }
}

TEST_F(TweenTest, OutQuadIsTheDefaultAndTheStartIsReadAfterTheDelay) {
  float value = 0.0f;
  Tweener tween = FloatTo(value, 10.0f, 1.0f).SetDelay(0.5f);
  engine.RunFrame(0.25f);
  value = 2.0f;  // changed during the delay: the tween starts from here
  engine.RunFrame(0.25f);
  // The delay is used up exactly by this frame, so the tween has not moved yet.
  EXPECT_EQ(value, 2.0f);
  engine.RunFrame(0.5f);
  // Half of the duration under OutQuad is 0.75 of the way from 2 to 10, which is 8.
  EXPECT_NEAR(value, 2.0f + 8.0f * 0.75f, 1e-5f);
  EXPECT_TRUE(tween.IsPlaying());
  engine.RunFrame(0.5f);
  EXPECT_EQ(value, 10.0f);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  // A frame that lands on a loop's end already shows the start of the next loop, so Restart gives
  // 0 at 1 s and reaches 1 only at the very end. Yoyo runs every second loop backwards: two loops
  // end at the start value, three at the end value.
  struct Row {
    LoopType type;
    int loops;
    std::vector<float> seen;  // at each 0.5 s frame, linear over 1 s
  };
  const Row rows[] = {
      {LoopType::Restart, 2, {0.5f, 0.0f, 0.5f, 1.0f}},
      {LoopType::Yoyo, 2, {0.5f, 1.0f, 0.5f, 0.0f}},
      {LoopType::Yoyo, 3, {0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.loops);
    float value = 0.0f;
    std::vector<float> seen;
    int completions = 0;
    Tweener tween = Tween::To(
        nullptr, [] { return 0.0f; }, [&](float v) { seen.push_back(v); }, 1.0f, 1.0f);
    tween.SetEase(Ease::Linear).SetLoops(row.loops, row.type).OnComplete([&] { ++completions; });
    // The two extra frames show that the setter falls silent after the last loop and that
    // OnComplete fires once for the whole tween, not once per loop.
    for (size_t i = 0; i < row.seen.size() + 2; ++i) engine.RunFrame(0.5f);
    EXPECT_EQ(seen, row.seen);
    EXPECT_EQ(completions, 1);
    (void)value;
  }
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletesFirst) {
  struct Row {
    bool complete;
    float value;
    int completions;
  };
  // Killed halfway, the tween either stays at 0.5 with no callback or jumps to 1 and calls
  // OnComplete once.
  for (const Row& row : {Row{false, 0.5f, 0}, Row{true, 1.0f, 1}}) {
    float value = 0.0f;
    int completions = 0;
    Tweener tween = FloatTo(value, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    engine.RunFrame(0.5f);
    tween.Kill(row.complete);
    engine.RunFrame(0.5f);
    EXPECT_EQ(value, row.value);
    EXPECT_EQ(completions, row.completions);
    EXPECT_FALSE(tween.IsActive());
    tween.Kill(true);  // a stale handle does nothing
    EXPECT_EQ(completions, row.completions);
  }
}

TEST_F(TweenTest, ATargetDestroyedMidTweenEndsItWithoutCallbacks) {
  GameObject* target = GameObject::Create("target");
  float value = 0.0f;
  int completions = 0;
  Tweener tween = FloatTo(value, 1.0f, 1.0f, target).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
  engine.RunFrame(0.25f);
  Object::Destroy(target);
  engine.RunFrame(0.25f);
  // Long enough to pass the tween's end, had it gone on; value stays at the 0.25 reached before
  // the target was destroyed.
  engine.RunFrame(1.0f);
  EXPECT_EQ(value, 0.25f);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, TweensOfTypedValuesAndKillByTarget) {
  GameObject* target = GameObject::Create("target");
  Vector2 v2;
  Vector3 v3;
  Color colour = Color::black();
  Tween::To(
      target, [&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(2, 4), 1.0f)
      .SetEase(Ease::Linear);
  Tween::To(
      target, [&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3(2, 4, 6), 1.0f)
      .SetEase(Ease::Linear);
  Tween::To(
      nullptr, [&] { return colour; }, [&](Color c) { colour = c; }, Color::white(), 1.0f)
      .SetEase(Ease::Linear);
  engine.RunFrame(0.5f);
  EXPECT_EQ(v2, Vector2(1, 2));
  EXPECT_EQ(v3, Vector3(1, 2, 3));
  // Black and white both have alpha 1, so alpha stays at 1 while the other channels are halfway.
  EXPECT_EQ(colour, (Color{0.5f, 0.5f, 0.5f, 1.0f}));
  // Returns how many tweens it ended. Completing them moves v3 to its end value; the colour tween
  // has no target, so it is the one still running.
  EXPECT_EQ(Tween::Kill(target, true), 2);
  EXPECT_EQ(v3, Vector3(2, 4, 6));
  EXPECT_EQ(Tween::RunningCount(), 1);
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStandsAndPausedOnesWait) {
  float scaled = 0.0f, unscaled = 0.0f, paused = 0.0f;
  FloatTo(scaled, 1.0f, 1.0f).SetEase(Ease::Linear);
  FloatTo(unscaled, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  Tweener held = FloatTo(paused, 1.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  held.Pause();
  Time::SetTimeScale(0.0f);
  engine.RunFrame(0.5f);
  // The time scale is global, so it goes back to 1 right after the one frame that needs it at 0.
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_EQ(unscaled, 0.5f);
  EXPECT_EQ(paused, 0.0f);
  EXPECT_FALSE(held.IsPlaying());
  held.Play();
  engine.RunFrame(0.5f);
  // The time spent paused does not count: the 0.5 s after Play give 0.5, not the end value.
  EXPECT_EQ(paused, 0.5f);
}

TEST_F(TweenTest, ACompletionCallbackKillingOtherTweensAndStartingNewOnes) {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  // Declared before it has a tween so that the callback can refer to it; it is assigned below,
  // before the first frame runs.
  Tweener second;
  FloatTo(a, 1.0f, 0.5f).OnComplete([&] {
    second.Kill();
    FloatTo(c, 1.0f, 0.5f).SetEase(Ease::Linear);
    // Also ends the c tween started one line above; only the one started after this call survives.
    Tween::KillAll(false);
    FloatTo(c, 1.0f, 0.5f).SetEase(Ease::Linear);
  });
  // Started after the a tween, so it is stepped after it: the callback of a kills it within the
  // same frame, before b moves.
  second = FloatTo(b, 1.0f, 1.0f).SetEase(Ease::Linear);
  engine.RunFrame(0.5f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(b, 0.0f);  // killed before its step
  EXPECT_EQ(c, 0.0f);  // starts on the next frame
  engine.RunFrame(0.25f);
  // Only the 0.25 s of this frame count, which is half of the 0.5 s duration.
  EXPECT_EQ(c, 0.5f);
  EXPECT_EQ(Tween::RunningCount(), 1);
}

TEST_F(TweenTest, AnAppendedTweenRunsAfterWhatTheSequenceStillPlays) {
  Sequence sequence = Tween::NewSequence();
  // Without this the sequence would be gone once finished, and the later Append would have nothing
  // to add to.
  sequence.SetAutoKill(false);
  std::vector<std::string> seen;
  float a = 0.0f, b = 0.0f;
  sequence.Append(FloatTo(a, 1.0f, 1.0f).SetEase(Ease::Linear));
  // Join starts b together with a, so b is done at 0.5 s while a runs on to 1 s. The callback is
  // placed after a, the longer of the two.
  sequence.Join(FloatTo(b, 2.0f, 0.5f).SetEase(Ease::Linear));
  sequence.AppendCallback([&] { seen.push_back("first done"); });
  engine.RunFrame(0.5f);
  EXPECT_EQ(a, 0.5f);
  EXPECT_EQ(b, 2.0f);
  float c = 0.0f;
  // Appended at 0.5 s, but c has to wait for a to end at 1 s. It therefore reads 0 at 1 s, 0.5 at
  // 1.5 s and 1 at 2 s.
  sequence.Append(FloatTo(c, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] { seen.push_back("c done"); }));
  engine.RunFrame(0.5f);
  EXPECT_EQ(a, 1.0f);
  EXPECT_EQ(c, 0.0f);
  engine.RunFrame(0.5f);
  EXPECT_EQ(c, 0.5f);
  engine.RunFrame(0.5f);
  EXPECT_EQ(c, 1.0f);
  EXPECT_TRUE(sequence.IsComplete());
  EXPECT_TRUE(sequence.IsActive());  // kept

  // Appended to the finished, kept sequence: it plays from now.
  float d = 0.0f;
  // These idle seconds must not count for what is appended next: d reads 0.5 after one further
  // half second.
  engine.RunFrame(3.0f);
  sequence.Append(FloatTo(d, 1.0f, 1.0f).SetEase(Ease::Linear));
  engine.RunFrame(0.5f);
  EXPECT_EQ(d, 0.5f);
  EXPECT_EQ(seen, (std::vector<std::string>{"first done", "c done"}));
  // With auto-kill off, finishing does not end the sequence, so it is killed by hand.
  sequence.Kill();
}

TEST_F(TweenTest, TheLinearFormIsKilledByItsId) {
  float value = 0.0f;
  const int id = Tween::To(nullptr, 0.0f, 4.0f, 1.0f, [&](float v) { value = v; });
  ASSERT_NE(id, 0);
  engine.RunFrame(0.25f);
  // This form takes start and end and runs linearly: a quarter of the way from 0 to 4 is 1.
  EXPECT_EQ(value, 1.0f);
  Tween::Kill(id);
  engine.RunFrame(0.25f);
  EXPECT_EQ(value, 1.0f);
  EXPECT_EQ(Tween::RunningCount(), 0);
}

}  // namespace
}  // namespace platform::engine
