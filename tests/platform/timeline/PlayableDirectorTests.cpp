// The timeline director: graphs of the clips whose kind has a maker, the
// clips' local time, wrap modes, the order of the behaviours' hooks, control
// playables and directors stopped or replayed from inside their own hooks.
#include "platform/timeline/PlayableDirector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace platform::timeline {
namespace {

class RecordedAsset : public PlayableAsset {
 public:
  std::string label;
  double length = 0.0;
  bool looping = false;
  double duration() const override { return length; }
  bool loops() const override { return looping; }
};
// No maker is registered for this kind, so its clips get no behaviour when the graph is built.
class UnplayedAsset : public PlayableAsset {};

// Points at the running fixture's log. The behaviours are made by a registered maker and not by
// the tests, so they reach the log through this global.
std::vector<std::string>* g_log = nullptr;
std::function<void(PlayableDirector&)> g_onFrame;

class Recorder : public PlayableBehaviour {
 public:
  explicit Recorder(std::string label) : label_(std::move(label)) {}
  void OnBehaviourPlay(const FrameInfo& info) override { Log("play", info.time); }
  void ProcessFrame(const FrameInfo& info, engine::Object* binding) override {
    Log(binding ? "frame+" + binding->name() : "frame", info.time);
    if (g_onFrame) g_onFrame(*info.director);
  }
  void OnBehaviourPause(const FrameInfo& info) override { Log("pause", info.time); }
  void OnGraphStop() override { g_log->push_back(label_ + ":stop"); }
  void OnPlayableDestroy() override { g_log->push_back(label_ + ":destroy"); }

 private:
  void Log(const std::string& what, double time) {
    char text[32];
    std::snprintf(text, sizeof text, "@%.2f", time);
    g_log->push_back(label_ + ":" + what + text);
  }
  std::string label_;
};

class PlayableDirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    g_onFrame = nullptr;
    PlayableDirector::RegisterPlayableMaker<RecordedAsset>(
        [](PlayableAsset& asset, PlayableDirector&, const TrackAsset&, const TimelineClip&) {
          return std::make_unique<Recorder>(static_cast<RecordedAsset&>(asset).label);
        });
    asset->name = "skill";
    asset->duration = 2.0;
    object = engine::GameObject::Create("hero");
    director = object->AddComponent<PlayableDirector>();
    // In manual mode the clock moves when a test calls Evaluate or sets the time. Evaluate takes a
    // step, not a position.
    director->timeUpdateMode = DirectorUpdateMode::Manual;
    director->playableAsset = asset;
  }
  // The engine is destroyed after TearDown, and its objects' hooks may still run then, so no
  // test's callback may be left behind.
  void TearDown() override { g_onFrame = nullptr; }
  TrackAsset* AddClip(const std::string& label, double start, double end, double clipIn = 0.0, double scale = 1.0,
                      double length = 0.0, bool looping = false) {
    auto clipAsset = std::make_shared<RecordedAsset>();
    clipAsset->label = label;
    clipAsset->length = length;
    clipAsset->looping = looping;
    TrackAsset* track = asset->CreateTrack<TrackAsset>(label + "Track");
    track->clips.push_back(TimelineClip{start, end, clipAsset, clipIn, scale});
    return track;
  }

  // Before the engine: its objects' behaviours log while it shuts down.
  std::vector<std::string> log;
  engine::Engine engine{std::make_unique<engine::VirtualClock>()};
  std::shared_ptr<TimelineAsset> asset = std::make_shared<TimelineAsset>();
  engine::GameObject* object = nullptr;
  PlayableDirector* director = nullptr;
};

TEST_F(PlayableDirectorTest, OnlyClipsOfKindsWithAMakerOnUnmutedTracksGetBehaviours) {
  AddClip("a", 0, 1);
  AddClip("muted", 0, 1)->muted = true;
  asset->CreateTrack<TrackAsset>("data")->clips.push_back(TimelineClip{0, 1, std::make_shared<UnplayedAsset>()});
  director->Play();
  EXPECT_EQ(director->behaviourCount(), 1);
  EXPECT_EQ(director->state(), PlayState::Playing);
}

TEST_F(PlayableDirectorTest, ALocalTimeStartsAtClipInRunsAtTheTimeScaleAndWrapsWhenTheClipLoops) {
  AddClip("plain", 0.5, 2.0, 0.25, 2.0);
  AddClip("loop", 0.5, 2.0, 0.0, 1.0, 0.5, true);
  director->Play();
  director->Evaluate(0.5);
  director->Evaluate(0.75);
  EXPECT_EQ(log, (std::vector<std::string>{"plain:play@0.25", "plain:frame@0.25", "loop:play@0.00", "loop:frame@0.00",
                                           "plain:frame@1.75", "loop:frame@0.25"}));
  log.clear();
  director->Evaluate(0.5);  // 1.75: the looping clip is 1.25 s in, 0.25 into its third pass
  EXPECT_EQ(log, (std::vector<std::string>{"plain:frame@2.75", "loop:frame@0.25"}));
}

TEST_F(PlayableDirectorTest, ALeavingClipPausesBeforeTheOneTakingOverPlays) {
  AddClip("first", 0, 1);
  AddClip("second", 1, 2);
  director->Play();
  director->Evaluate(0.5);
  log.clear();
  // At exactly 1 s "first" has ended and "second" has begun: the start belongs to a clip and the
  // end does not, so there is no frame in which both run.
  director->Evaluate(0.5);
  EXPECT_EQ(log, (std::vector<std::string>{"first:pause@1.00", "second:play@0.00", "second:frame@0.00"}));
}

// Every row steps from 1.5 to 2.5 on a 2 s timeline. Hold stays at 2.0, and the clip that ends
// there still gets a frame at its end. Loop wraps to 2.5 - 2 = 0.5, before the clip's start, so
// its pause reports 0.5 - 1 = -0.50. None pauses the clip at the end, tears the graph down and
// sets the time back to 0.
TEST_F(PlayableDirectorTest, WrapModesAtTheEnd) {
  struct Case {
    DirectorWrapMode mode;
    double timeAfter;
    PlayState state;
    std::vector<std::string> tail;
  } cases[] = {
      {DirectorWrapMode::Hold, 2.0, PlayState::Playing, {"tail:frame@1.00"}},
      {DirectorWrapMode::Loop, 0.5, PlayState::Playing, {"tail:pause@-0.50"}},
      {DirectorWrapMode::None, 0.0, PlayState::Paused, {"tail:pause@1.00", "tail:stop", "tail:destroy"}},
  };
  AddClip("tail", 1, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    director->extrapolationMode = c.mode;
    director->time = 0.0;
    director->Play();
    director->Evaluate(1.5);
    log.clear();
    director->Evaluate(1.0);
    EXPECT_EQ(director->time, c.timeAfter);
    EXPECT_EQ(director->state(), c.state);
    EXPECT_EQ(log, c.tail);
    director->Stop();
  }
}

TEST_F(PlayableDirectorTest, StopPausesTheActiveClipsThenStopsAndDestroysEveryBehaviour) {
  AddClip("on", 0, 1);
  AddClip("later", 1.5, 2);
  director->Play();
  director->Evaluate(0.5);
  log.clear();
  director->Stop();
  // Only the active clip is paused, but the one that never played is stopped and destroyed too.
  // All stops come before the first destroy, in track order.
  EXPECT_EQ(log, (std::vector<std::string>{"on:pause@0.50", "on:stop", "later:stop", "on:destroy", "later:destroy"}));
  EXPECT_EQ(director->time, 0.0);
  EXPECT_EQ(director->behaviourCount(), 0);
  log.clear();
  director->Evaluate(0.5);
  EXPECT_TRUE(log.empty());
}

TEST_F(PlayableDirectorTest, AHookMayStopOrReplayItsDirectorMidEvaluation) {
  AddClip("a", 0, 2);
  AddClip("b", 0, 2);
  director->Play();
  g_onFrame = [](PlayableDirector& d) {
    // Cleared first, so the graph built by Play does not replay the director again from its own
    // first frame.
    g_onFrame = nullptr;
    d.time = 0.0;
    d.Play();
  };
  director->Evaluate(0.5);
  // "b" belonged to the graph torn down under "a": it is never reached.
  EXPECT_EQ(log, (std::vector<std::string>{"a:play@0.50", "a:frame@0.50", "a:pause@0.00", "a:stop", "b:stop",
                                           "a:destroy", "b:destroy"}));
  EXPECT_EQ(director->behaviourCount(), 2);
  g_onFrame = [](PlayableDirector& d) { d.Stop(); };
  director->Evaluate(0.25);
  EXPECT_EQ(director->state(), PlayState::Paused);
}

TEST_F(PlayableDirectorTest, ABoundObjectReachesItsTracksFramesAndGameTimeStepsWithTheFrame) {
  TrackAsset* track = AddClip("bound", 0, 2);
  engine::GameObject* target = engine::GameObject::Create("target");
  director->SetGenericBinding(track, target);
  EXPECT_EQ(director->GetGenericBinding(track), target);
  director->timeUpdateMode = DirectorUpdateMode::GameTime;
  director->Play();
  engine.RunFrame(0.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"bound:play@0.25", "bound:frame+target@0.25"}));
  director->SetGenericBinding(track, nullptr);
  EXPECT_EQ(director->GetGenericBinding(track), nullptr);
}

TEST_F(PlayableDirectorTest, PlayOnWakePlaysTheAssetItWasGiven) {
  AddClip("woken", 0, 1);
  engine::GameObject* other = engine::GameObject::Create("other");
  // Inactive while the component is added, so waking waits until the asset is set; activating the
  // object then starts playback without a call to Play.
  other->SetActive(false);
  auto* woken = other->AddComponent<PlayableDirector>();
  woken->playableAsset = asset;
  other->SetActive(true);
  EXPECT_EQ(woken->state(), PlayState::Playing);
  EXPECT_NE(woken->ReportState().find("director=skill time=0.0000 playing wrap=Hold clips=1"), std::string::npos)
      << woken->ReportState();
}

class ControlAsset : public PlayableAsset {};

TEST_F(PlayableDirectorTest, AControlPlayableShowsItsInstanceOnlyWhileItsClipPlaysAndDestroysItAtTheEnd) {
  // Turns false once the object is destroyed, so the test can ask about the instance after the
  // director has let go of it.
  engine::ObjectRef<engine::GameObject> made;
  PlayableDirector::RegisterPlayableMaker<ControlAsset>(
      [&made](PlayableAsset&, PlayableDirector&, const TrackAsset&, const TimelineClip&) {
        engine::GameObject* instance = engine::GameObject::Create("effect");
        made = instance;
        std::vector<std::unique_ptr<PlayableBehaviour>> inputs;
        inputs.push_back(std::make_unique<Recorder>("mixed"));
        return std::make_unique<ControlPlayable>(instance, std::move(inputs));
      });
  asset->CreateTrack<TrackAsset>("control")->clips.push_back(
      TimelineClip{0.5, 1.0, std::make_shared<ControlAsset>()});
  director->Play();
  ASSERT_TRUE(made);
  EXPECT_FALSE(made.Get()->activeSelf());
  director->Evaluate(0.75);
  EXPECT_TRUE(made.Get()->activeSelf());
  // At 0.75 s the clip is 0.25 s in. The control playable passes its hooks on to its inputs, so
  // "mixed" logs as a clip's own behaviour would.
  EXPECT_EQ(log, (std::vector<std::string>{"mixed:play@0.25", "mixed:frame@0.25"}));
  director->Evaluate(0.5);
  EXPECT_FALSE(made.Get()->activeSelf());
  director->Stop();
  // The reference is read after a frame of zero length, which gives a pending destruction the
  // chance to run without moving time.
  engine.RunFrame(0.0f);
  EXPECT_FALSE(made);
}

}  // namespace
}  // namespace platform::timeline
