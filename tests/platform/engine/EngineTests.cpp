// The engine stand-in's frame order and object lifetime, written so that the
// tests read as the documentation of both.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace platform::engine {
namespace {

// Shared by the recorders, the spawner, the loader and the frame hooks, so calls from different
// objects land in one sequence.
std::vector<std::string> g_calls;

// Records every hook as "<object>.<Hook>".
class Recorder : public Component {
 protected:
  // The name is that of the object the component sits on, which tells apart several recorders in
  // one test.
  void Note(const char* hook) { g_calls.push_back(name() + "." + hook); }
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  // The argument is part of the entry, so a test sees which way the focus or pause changed.
  void OnApplicationFocus(bool focus) override { Note(focus ? "Focus(true)" : "Focus(false)"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Note("Quit"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
};

using Calls = std::vector<std::string>;

class EngineTest : public ::testing::Test {
 protected:
  // The engine owns the clock; clock_ is a second pointer to it, so that tests can advance it, and
  // is valid as long as engine_ lives. The fixed step of 0.25 s is exact in binary: a frame of
  // 0.25 runs one fixed step, and one or two frames of 0.1 run none.
  EngineTest() : clock_(new VirtualClock), engine_(std::unique_ptr<IClock>(clock_)) {
    g_calls.clear();
    Time::SetFixedDeltaTime(0.25f);
  }
  // Returns the calls made since the last Take and leaves the list empty. Tests also call it alone
  // to throw away the calls of their setup.
  Calls Take() { return std::exchange(g_calls, {}); }

  VirtualClock* clock_;
  Engine engine_;
};

TEST_F(EngineTest, LifecycleOfOneComponentInOrder) {
  GameObject* a = GameObject::Create("a");
  a->AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Calls{"a.Awake", "a.OnEnable"})) << "Awake and OnEnable run inside AddComponent";

  engine_.RunFrame(0.25f);
  EXPECT_EQ(Take(), (Calls{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));

  engine_.RunFrame(0.25f);
  EXPECT_EQ(Take(), (Calls{"a.FixedUpdate", "a.Update", "a.LateUpdate"})) << "Start runs once";

  a->GetComponent<Recorder>()->SetEnabled(false);
  // The component is disabled for this entire frame and enabled only after it, so the list holds
  // the two switches with nothing between them.
  engine_.RunFrame(0.25f);
  a->GetComponent<Recorder>()->SetEnabled(true);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable", "a.OnEnable"})) << "a disabled component gets no frame callbacks";

  Object::Destroy(a);
  EXPECT_EQ(Take(), Calls{}) << "destruction waits for the end of the frame";
  // The frame that ends the object's life still runs its passes, but the recorder is skipped in
  // them; OnDisable comes before OnDestroy.
  engine_.RunFrame(0.25f);
  EXPECT_EQ(Take(), (Calls{"a.OnDisable", "a.OnDestroy"})) << "and a destroyed component is no longer updated";
  EXPECT_EQ(GameObject::Find("a"), nullptr);
}

TEST_F(EngineTest, AwakeWaitsUntilTheObjectIsFirstActive) {
  GameObject* a = GameObject::Create("a");
  a->SetActive(false);
  // The object is inactive when the component arrives, so AddComponent does not wake it, and
  // disabling it now changes nothing that a hook would report.
  a->AddComponent<Recorder>()->SetEnabled(false);
  EXPECT_EQ(Take(), Calls{});
  a->SetActive(true);
  EXPECT_EQ(Take(), Calls{"a.Awake"}) << "Awake runs for a disabled component, OnEnable does not";
  Object::Destroy(a);
  engine_.RunFrame(0.25f);
  // There is no OnDisable here, since the component was never enabled; having been woken is enough
  // for OnDestroy.
  EXPECT_EQ(Take(), Calls{"a.OnDestroy"});

  GameObject* never = GameObject::Create("never");
  never->SetActive(false);
  never->AddComponent<Recorder>();
  Object::Destroy(never);
  engine_.RunFrame(0.25f);
  EXPECT_EQ(Take(), Calls{}) << "a component that never woke gets no OnDestroy";
}

TEST_F(EngineTest, DeactivatingAParentDisablesTheChildren) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->SetParent(parent);
  child->AddComponent<Recorder>();
  // Drops the Awake and OnEnable that attaching the recorder caused.
  Take();
  parent->SetActive(false);
  // The two flags differ on purpose: activeSelf is the child's own switch, activeInHierarchy also
  // takes its parents into account. That is how the child comes back by itself when the parent is
  // switched on again.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  engine_.RunFrame(0.25f);
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Calls{"child.OnDisable", "child.OnEnable"}));

  {
    LogCapture log;
    // The child already hangs below the parent, so this would close a ring. SetParent logs one
    // error and leaves the tree as it was; it does not throw.
    parent->SetParent(child);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].type, LogType::Error);
  }
  EXPECT_EQ(parent->parent(), nullptr) << "a cycle is refused";
  // The id is read now because the child is freed together with its parent in the next frame,
  // after which the pointer may not be used.
  int childId = child->GetInstanceID();
  Object::Destroy(parent);
  engine_.RunFrame(0.25f);
  EXPECT_EQ(engine_.FindObjectFromInstanceID(childId), nullptr) << "children go with their parent";
}

// Spawns a recorder on another object during its first Update and destroys
// itself during its second.
class Spawner : public Component {
 protected:
  void Update() override {
    g_calls.push_back("spawner.Update");
    // The new component arrives while the Update pass is walking the components, so the pass must
    // cope with a list that grows under it.
    if (++updates_ == 1) GameObject::Create("late")->AddComponent<Recorder>();
    // Destroying itself from its own method works because Destroy only marks the component; the
    // object stays in memory until the end of the frame.
    if (updates_ == 2) Destroy(this);
  }
  void LateUpdate() override { g_calls.push_back("spawner.LateUpdate"); }
  void OnDestroy() override { g_calls.push_back("spawner.OnDestroy"); }
  int updates_ = 0;
};

TEST_F(EngineTest, ChangesDuringAPassTakeEffectAtDefinedPoints) {
  GameObject::Create("spawner")->AddComponent<Spawner>();
  engine_.RunFrame(0.1f);
  // Awake and OnEnable run inside AddComponent, in the middle of the spawner's Update. The
  // newcomer gets neither Update nor LateUpdate in this frame because it has not started.
  EXPECT_EQ(Take(), (Calls{"spawner.Update", "late.Awake", "late.OnEnable", "spawner.LateUpdate"}))
      << "a component added during Update starts in the next frame";
  engine_.RunFrame(0.1f);
  // Start of the late component comes before the whole Update pass, ahead even of the spawner that
  // was made first. The two frames add up to 0.2 s, below the fixed step, so no FixedUpdate
  // appears.
  EXPECT_EQ(Take(), (Calls{"late.Start", "spawner.Update", "late.Update", "late.LateUpdate", "spawner.OnDestroy"}))
      << "a component that destroys itself gets no LateUpdate and goes at the end of the frame";
}

TEST_F(EngineTest, ObjectRefResolvesToNullOnceDestroyed) {
  GameObject* a = GameObject::Create("a");
  ObjectRef<Recorder> ref = a->AddComponent<Recorder>();
  ObjectRef<GameObject> objectRef = a;
  EXPECT_NE(ref.Get(), nullptr);
  // Objects made while running carry negative instance ids.
  EXPECT_LT(ref.instanceId(), 0);
  Object::Destroy(a);
  EXPECT_EQ(ref.Get(), nullptr) << "destroyed counts as gone even before the end of the frame";
  engine_.RunFrame(0.1f);
  EXPECT_EQ(objectRef.Get(), nullptr);
}

TEST_F(EngineTest, ObjectRefReadsNullTheMomentItsObjectOrAnAncestorIsDestroyed) {
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->SetParent(parent);
  ObjectRef<Recorder> alone = parent->AddComponent<Recorder>();
  ObjectRef<Recorder> sibling = parent->AddComponent<Recorder>();
  ObjectRef<Recorder> below = child->AddComponent<Recorder>();
  ObjectRef<GameObject> childRef = child;
  // Destroying one component leaves its object and siblings alone, whereas destroying the parent
  // object below reaches its components, its child and the child's components at once, with no
  // frame in between.
  Object::Destroy(alone.Get());
  EXPECT_EQ(alone.Get(), nullptr);
  EXPECT_NE(sibling.Get(), nullptr) << "the other component of the object lives on";
  Object::Destroy(parent);
  EXPECT_EQ(sibling.Get(), nullptr);
  EXPECT_EQ(below.Get(), nullptr);
  EXPECT_EQ(childRef.Get(), nullptr);
}

TEST_F(EngineTest, TheComponentsEpochMovesWithEveryObjectsComponentsVersion) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  // Compares the epoch with the last one seen and then stores the new value, so each check covers
  // only what happened since the previous check.
  const auto moved = [](std::uint64_t& seen) {
    const bool changed = GameObject::componentsEpoch() != seen;
    seen = GameObject::componentsEpoch();
    return changed;
  };
  std::uint64_t seen = GameObject::componentsEpoch();
  Recorder* recorder = a->AddComponent<Recorder>();
  EXPECT_TRUE(moved(seen)) << "attached";
  // Reading a transform neither attaches nor destroys anything, so the epoch must stand still. If
  // it moved, whoever compares it to reuse an earlier look-up would search again for nothing.
  b->transform();
  EXPECT_FALSE(moved(seen)) << "nothing changed";
  Object::Destroy(recorder);
  EXPECT_TRUE(moved(seen)) << "a component destroyed";
  Object::Destroy(b);
  EXPECT_TRUE(moved(seen)) << "an object destroyed";
}

TEST_F(EngineTest, ObjectRefIsNullOnceAnotherObjectTakesItsPlace) {
  GameObject* a = GameObject::Create("a");
  ObjectRef<Recorder> ref = a->AddComponent<Recorder>();
  ObjectRef<GameObject> objectRef = a;
  Object::Destroy(a);
  engine_.RunFrame(0.1f);
  // The freed places are taken again by the objects made next.
  GameObject* b = GameObject::Create("b");
  // An address alone cannot tell the new recorder from the old one if it gets the same place. The
  // old references must stay null while fresh references to the new objects resolve.
  Recorder* recorder = b->AddComponent<Recorder>();
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(objectRef.Get(), nullptr);
  EXPECT_EQ(ObjectRef<Recorder>(recorder).Get(), recorder);
  EXPECT_EQ(ObjectRef<GameObject>(b).Get(), b);
}

TEST_F(EngineTest, ObjectRefsMadeBeforeTheLiveTableGrowsStillResolve) {
  GameObject* first = GameObject::Create("first");
  const ObjectRef<GameObject> early = first;
  std::vector<GameObject*> made;
  // Enough objects to make the table of live objects grow while an earlier reference is held. That
  // reference has to find its object in the grown table too.
  for (int i = 0; i < 1000; ++i) made.push_back(GameObject::Create("more"));
  EXPECT_EQ(early.Get(), first);
  EXPECT_EQ(ObjectRef<GameObject>(made.back()).Get(), made.back());
  Object::Destroy(made.front());
  // The reference is made after the destruction but before a frame frees the object, so the
  // pointer can still be read; the reference is null from the start.
  EXPECT_EQ(ObjectRef<GameObject>(made.front()).Get(), nullptr);
  EXPECT_EQ(early.Get(), first);
}

// Uses no fixture because it needs two engines one after the other, and a second one cannot exist
// beside the first. The reference outlives both.
TEST(EngineObjectRef, ObjectOfAnEngineThatWentIsNullInTheNext) {
  ObjectRef<GameObject> ref;
  {
    Engine first(std::make_unique<VirtualClock>());
    ref = GameObject::Create("old");
    EXPECT_NE(ref.Get(), nullptr);
  }
  EXPECT_EQ(ref.Get(), nullptr) << "no engine";
  // The second engine starts with its own objects, and the old reference must not take one of them
  // for its own.
  Engine second(std::make_unique<VirtualClock>());
  GameObject* fresh = GameObject::Create("new");
  EXPECT_EQ(ref.Get(), nullptr) << "the new engine's first object sits where the old one did";
  EXPECT_EQ(ObjectRef<GameObject>(fresh).Get(), fresh);
}

// A base and a derived type, for look-ups where one component answers to both.
struct Marked : Component {};
struct MarkedToo : Marked {};

TEST_F(EngineTest, GetComponentFollowsAttachAndDestroyAtOnce) {
  GameObject* a = GameObject::Create("a");
  EXPECT_EQ(a->GetComponent<Marked>(), nullptr);
  auto* first = a->AddComponent<MarkedToo>();
  EXPECT_EQ(a->GetComponent<Marked>(), first) << "an attach shows at once, to the base type too";
  EXPECT_EQ(a->GetComponent<MarkedToo>(), first);
  auto* second = a->AddComponent<Marked>();
  // Both components now answer to Marked. The derived one was attached first and is returned,
  // although the second is an exact match.
  EXPECT_EQ(a->GetComponent<Marked>(), first) << "the first in attach order stays the one found";
  Object::Destroy(first);
  EXPECT_EQ(a->GetComponent<Marked>(), second) << "a destroyed component is passed over before the frame ends";
  EXPECT_EQ(a->GetComponent<MarkedToo>(), nullptr);
  engine_.RunFrame(0.1f);
  EXPECT_EQ(a->GetComponent<Marked>(), second);
  // The look-up for MarkedToo found nothing just before. Attaching one must also undo such a
  // remembered miss, not only a remembered hit.
  auto* third = a->AddComponent<MarkedToo>();
  EXPECT_EQ(a->GetComponent<MarkedToo>(), third);
  Object::Destroy(a);
  EXPECT_EQ(a->GetComponent<Marked>(), nullptr) << "the object's destruction takes its components with it";
}

// Interfaces that lie elsewhere in their components than the component part,
// as the game's pass hooks do.
struct Hook {
  virtual ~Hook() = default;
  virtual int Id() const = 0;
};
// Has its own virtual functions and a field, so in HookedAfterPadding it pushes the Hook part
// further from the start of the object than in Hooked. A look-up that applied one type's distance
// to the other would return a wrong pointer.
struct Padding {
  virtual ~Padding() = default;
  int pad = 0;
};
struct Plain : Component {};
struct Hooked : Component, Hook {
  int Id() const override { return 1; }
};
struct HookedAfterPadding : Component, Padding, Hook {
  int Id() const override { return 2; }
};
// Answers to Hooked as well as Hook, and its Id of 3 shows that the call reaches the most derived
// override.
struct HookedDerived : Hooked {
  int Id() const override { return 3; }
};

// What a look-up by type finds: the cast's answer for each live component, in
// attach order.
template <class T>
std::vector<T*> CastEach(const std::vector<Component*>& components) {
  // The reference answer the look-ups are held to. It casts each component anew and remembers
  // nothing, so it cannot share a mistake with a look-up that does.
  std::vector<T*> out;
  for (Component* c : components) {
    if (c->IsDestroyed()) continue;
    if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
  }
  return out;
}

TEST_F(EngineTest, LookUpsByTypeGiveTheCastsAnswerForEveryComponentAgainAndAgain) {
  GameObject* a = GameObject::Create("a");
  // A braced list is evaluated from left to right, so the vector holds the components in the order
  // they were attached.
  const std::vector<Component*> all = {a->AddComponent<Plain>(),         a->AddComponent<HookedAfterPadding>(),
                                       a->AddComponent<Hooked>(),        a->AddComponent<HookedDerived>(),
                                       a->AddComponent<HookedAfterPadding>(), a->AddComponent<Plain>()};
  const auto ids = [](const std::vector<Hook*>& hooks) {
    std::vector<int> out;
    for (const Hook* hook : hooks) out.push_back(hook->Id());
    return out;
  };
  // The later rounds meet every type a walk met before.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // The first two rounds ask the same questions with nothing changed; the third asks with one
    // component gone. No frame runs here, so the destroyed component is still in memory and
    // CastEach can ask it whether it is destroyed.
    if (round == 2) Object::Destroy(all[1]);
    EXPECT_EQ(a->GetComponents<Hook>(), CastEach<Hook>(all));
    // The ids follow attach order: 2, 1, 3, 2, where the two Plain components do not appear.
    // Without all[1] the leading 2 drops out.
    EXPECT_EQ(ids(a->GetComponents<Hook>()), round < 2 ? (std::vector<int>{2, 1, 3, 2}) : (std::vector<int>{1, 3, 2}));
    EXPECT_EQ(a->GetComponents<Padding>(), CastEach<Padding>(all));
    EXPECT_EQ(a->GetComponents<Hooked>(), CastEach<Hooked>(all));
    EXPECT_EQ(a->GetComponents<HookedDerived>(), CastEach<HookedDerived>(all));
    EXPECT_EQ(a->GetComponent<Hook>(), CastEach<Hook>(all).front());
    EXPECT_EQ(a->GetComponent<Plain>(), all[0]);
  }
}

// Counts fixed steps and keeps a running total; the test takes the difference for each frame.
struct StepCounter : Component {
  int steps = 0;
  void FixedUpdate() override { ++steps; }
};

// For frames of 0.625 s, game time reaches 0.625, 1.25 and 1.875. With a step of 0.25 that is 2, 5
// and 7 steps in total, or 2, 3 and 2 per frame. The time left over is carried on to the next
// frame and not dropped.
TEST(EngineTime, FixedStepsCatchUpWithScaledTime) {
  struct Row {
    float timeScale;
    float dt;
    std::vector<int> stepsPerFrame;
  } rows[] = {
      {1, 0.25f, {1, 1, 1}},   // a frame as long as the step runs one step
      {1, 0.625f, {2, 3, 2}},  // steps fall where the sums of the step reach game time
      {2, 0.25f, {2, 2}},      // time scale 2 doubles them
      {0, 0.25f, {0, 0}},      // time scale 0 stands them still
  };
  for (const Row& row : rows) {
    // Each row gets a new engine, so its game time starts from zero and no left-over time from the
    // row before shifts the steps.
    Engine engine(std::make_unique<VirtualClock>());
    Time::SetFixedDeltaTime(0.25f);
    Time::SetTimeScale(row.timeScale);
    auto* counter = GameObject::Create("c")->AddComponent<StepCounter>();
    std::vector<int> steps;
    for (size_t i = 0; i < row.stepsPerFrame.size(); ++i) {
      int before = counter->steps;
      engine.RunFrame(row.dt);
      steps.push_back(counter->steps - before);
    }
    EXPECT_EQ(steps, row.stepsPerFrame) << "time scale " << row.timeScale << ", dt " << row.dt;
  }
}

TEST_F(EngineTest, TimeValuesFollowTheFrameAndTheClock) {
  Time::SetTimeScale(0.5f);
  // RunFrame is given its length and does not consult the clock, so these 3 s appear in the real
  // time but not in the frame times. Two frames of 0.25 give 0.5 unscaled and, at half speed, 0.25
  // scaled.
  clock_->Advance(3.0);
  engine_.RunFrame(0.25f);
  engine_.RunFrame(0.25f);
  EXPECT_EQ(Time::frameCount(), 2);
  EXPECT_EQ(Time::unscaledDeltaTime(), 0.25f);
  EXPECT_EQ(Time::deltaTime(), 0.125f);
  EXPECT_EQ(Time::time(), 0.25f);
  EXPECT_EQ(Time::unscaledTime(), 0.5f);
  EXPECT_EQ(Time::realtimeSinceStartup(), 3.0f) << "real time comes from the clock, not from the frames";
  // A negative scale and a step of zero are refused, and the former values stay. With a step of
  // zero the fixed steps would never catch up with game time.
  Time::SetTimeScale(-1);
  Time::SetFixedDeltaTime(0);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  EXPECT_EQ(Time::fixedDeltaTime(), 0.25f);
}

TEST_F(EngineTest, TickPacesFramesToTheTargetRateOnTheClock) {
  // Four frames a second make 0.25 s per turn. Waiting on the virtual clock moves its time
  // forward, so the test takes no real time and the comparison can be exact.
  engine_.SetTargetFrameRate(4);
  engine_.Tick();
  engine_.Tick();
  EXPECT_EQ(clock_->Now(), 0.5) << "each turn waits a quarter second on the virtual clock";
  EXPECT_EQ(Time::unscaledDeltaTime(), 0.25f);
  // A whole second passes before the third turn, four times the wait, and it counts as a single
  // frame.
  clock_->Advance(1.0);
  engine_.Tick();
  EXPECT_EQ(Time::unscaledDeltaTime(), 1.0f) << "a late turn does not wait and reports the time that passed";
  EXPECT_EQ(Time::frameCount(), 3);
}

TEST_F(EngineTest, SingleLoadKeepsOnlyObjectsMarkedToSurvive) {
  engine_.RegisterScene("Battle", [](Scene&) { GameObject::Create("arena")->AddComponent<Recorder>(); });
  GameObject* kept = GameObject::Create("kept");
  // The call names a component, but its whole object is kept: it moves to the kept scene, as the
  // checks below show.
  Object::KeepOnLoad(kept->AddComponent<Recorder>());
  GameObject::Create("menu")->AddComponent<Recorder>();
  Take();

  ASSERT_TRUE(engine_.LoadScene("Battle"));
  // The old scene's objects are gone before the builder of the new one runs. Outside a frame the
  // load completes inside LoadScene, so no RunFrame is needed. The kept recorder hears nothing at
  // all.
  EXPECT_EQ(Take(), (Calls{"menu.OnDisable", "menu.OnDestroy", "arena.Awake", "arena.OnEnable"}));
  EXPECT_TRUE(kept->keepOnLoad());
  EXPECT_EQ(kept->scene(), &engine_.keptScene());
  EXPECT_EQ(engine_.GetActiveScene()->name(), "Battle");
  EXPECT_EQ(GameObject::Find("arena")->scene(), engine_.GetActiveScene());
  // The kept scene is not listed among the loaded ones.
  ASSERT_EQ(engine_.GetLoadedScenes().size(), 1u);
}

TEST_F(EngineTest, AdditiveLoadAndUnload) {
  engine_.RegisterScene("Menu", [](Scene&) { GameObject::Create("menu"); });
  engine_.RegisterScene("Hud", [](Scene&) { GameObject::Create("hud"); });
  engine_.LoadScene("Menu");
  engine_.LoadScene("Hud", LoadSceneMode::Additive);
  EXPECT_EQ(engine_.GetActiveScene()->name(), "Menu") << "an additive load leaves the active scene";
  // Objects made by a scene's builder belong to that scene even when another is active, whereas an
  // object made outside a builder joins the active one, as the next line shows.
  EXPECT_EQ(GameObject::Find("hud")->scene()->name(), "Hud");
  EXPECT_EQ(GameObject::Create("x")->scene()->name(), "Menu");

  // Unloading also takes effect at once outside a frame, so the objects are gone without a
  // RunFrame.
  EXPECT_TRUE(engine_.UnloadScene("Hud"));
  EXPECT_EQ(GameObject::Find("hud"), nullptr);
  EXPECT_NE(GameObject::Find("menu"), nullptr);

  LogCapture log;
  EXPECT_FALSE(engine_.UnloadScene("Menu")) << "the last scene stays";
  EXPECT_FALSE(engine_.LoadScene("Nowhere"));
  // One entry for each refused call: neither unloading the last scene nor loading an unregistered
  // name throws.
  EXPECT_EQ(log.Entries().size(), 2u);
}

// Asks for a scene load from inside a frame.
class Loader : public Component {
 protected:
  void Update() override {
    // The request is only noted here. Carrying it out at once would destroy this very component
    // while its Update is still running.
    Engine::Current()->LoadScene("Next");
    g_calls.push_back(std::string("loaded during Update: ") + (GameObject::Find("next") ? "yes" : "no"));
  }
};

TEST_F(EngineTest, LoadAskedForDuringAFrameHappensAtItsEnd) {
  engine_.RegisterScene("Next", [](Scene&) { GameObject::Create("next"); });
  GameObject::Create("loader")->AddComponent<Loader>();
  engine_.RunFrame(0.1f);
  EXPECT_EQ(Take(), Calls{"loaded during Update: no"});
  EXPECT_NE(GameObject::Find("next"), nullptr);
  // The load replaces the scene, so the object that asked for it is gone as well.
  EXPECT_EQ(GameObject::Find("loader"), nullptr);
}

// A base and a derived type, so that a search for the base has to find both.
struct Marker : Component {};
struct SpecialMarker : Marker {};

TEST_F(EngineTest, FindByTypeAndNameSeesOnlyActiveLiveObjects) {
  // The inactive twin is made first. If searches did not skip it, it would be the one found by
  // name and by type.
  GameObject* hidden = GameObject::Create("twin");
  hidden->AddComponent<SpecialMarker>();
  hidden->SetActive(false);
  GameObject* first = GameObject::Create("twin");
  Marker* marker = first->AddComponent<Marker>();
  auto* special = GameObject::Create("other")->AddComponent<SpecialMarker>();

  EXPECT_EQ(GameObject::Find("twin"), first);
  EXPECT_EQ(engine_.FindObjectOfType<Marker>(), marker) << "creation order, inactive objects skipped";
  EXPECT_EQ(engine_.FindObjectOfType<SpecialMarker>(), special);
  // A search for the base type returns derived components too, in the order their objects were
  // made.
  EXPECT_EQ(engine_.FindObjectsOfType<Marker>(), (std::vector<Marker*>{marker, special}));
  Object::Destroy(marker);
  // The destroyed marker is passed over without waiting for the frame to end, and the next match
  // takes its place.
  EXPECT_EQ(engine_.FindObjectOfType<Marker>(), special);
  EXPECT_EQ(first->GetComponent<Marker>(), nullptr);
}

// Fails in each Update, to show what one broken component does to the others.
struct Thrower : Component {
  void Update() override { throw std::runtime_error("boom"); }
};

TEST_F(EngineTest, AFailingCallbackIsLoggedAndThePassGoesOn) {
  GameObject::Create("bad")->AddComponent<Thrower>();
  GameObject::Create("good")->AddComponent<Recorder>();
  Take();
  LogCapture log;
  engine_.RunFrame(0.1f);
  // The object that throws was made first, so the other's Update and LateUpdate show that the pass
  // went on after the exception. The log takes the exception's text as its message.
  EXPECT_EQ(Take(), (Calls{"good.Start", "good.Update", "good.LateUpdate"}));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].type, LogType::Error);
  EXPECT_EQ(log.Entries()[0].message, "boom");
}

TEST_F(EngineTest, FrameHooksRunBetweenThePasses) {
  GameObject::Create("a")->AddComponent<Recorder>();
  // Uses up Start and brings game time to 0.1, so that the lists below hold just the recurring
  // calls.
  engine_.RunFrame(0.1f);
  Take();
  int endId = 0;
  engine_.AddFrameHook(FramePhase::AfterFixedUpdate, [] { g_calls.push_back("AfterFixedUpdate"); });
  engine_.AddFrameHook(FramePhase::AfterUpdate, [] { g_calls.push_back("AfterUpdate"); });
  // The lambda captures endId by reference because the id is assigned only after the lambda has
  // been made. The hook then removes itself while the engine is calling it, which the engine must
  // allow.
  endId = engine_.AddFrameHook(FramePhase::EndOfFrame, [&] {
    g_calls.push_back("EndOfFrame");
    engine_.RemoveFrameHook(endId);
  });
  engine_.RunFrame(0.25f);
  // Game time goes from 0.1 to 0.35 and passes the fixed step at 0.25, so one FixedUpdate runs,
  // followed by its hook.
  EXPECT_EQ(Take(), (Calls{"a.FixedUpdate", "AfterFixedUpdate", "a.Update", "AfterUpdate", "a.LateUpdate",
                           "EndOfFrame"}));
  engine_.RunFrame(0.1f);
  // At 0.45 no further fixed step is due, and the hook after the fixed steps is not called either,
  // although it is still registered.
  EXPECT_EQ(Take(), (Calls{"a.Update", "AfterUpdate", "a.LateUpdate"})) << "a removed hook is not called again";
}

TEST_F(EngineTest, ApplicationEventsReachActiveEnabledComponents) {
  GameObject::Create("on")->AddComponent<Recorder>();
  GameObject::Create("off")->AddComponent<Recorder>()->SetEnabled(false);
  Take();
  engine_.SetApplicationFocus(false);
  engine_.SetApplicationPause(true);
  engine_.Quit();
  // Quit tears the objects down at once, with no frame needed. The disabled recorder hears none of
  // the application events and no OnDisable, but it had been woken and so still gets OnDestroy.
  EXPECT_EQ(Take(), (Calls{"on.Focus(false)", "on.Pause(true)", "on.Quit", "on.OnDisable", "on.OnDestroy",
                           "off.OnDestroy"}));
  EXPECT_TRUE(engine_.isQuitting());
  engine_.RunFrame(0.1f);
  EXPECT_EQ(Time::frameCount(), 0) << "frames stop after quitting";
}

TEST(EngineInstance, OnlyOneEngineAtATime) {
  Engine engine(std::make_unique<VirtualClock>());
  EXPECT_EQ(Engine::Current(), &engine);
  // The failed constructor must leave the running engine in place as the current one, which the
  // last line checks.
  EXPECT_THROW(Engine second, std::logic_error);
  EXPECT_EQ(Engine::Current(), &engine);
}

}  // namespace
}  // namespace platform::engine
