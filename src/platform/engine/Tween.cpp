/*
 * Animates floats, vectors, colours and rotations over time by calling a setter each frame, and
 * strings such animations and plain calls together on timelines. The records sit in one shared
 * pool and callers hold only a slot and a generation, so every handle call looks its record up
 * again and does nothing once the tween has ended. A tween starts by hooking the current engine
 * and taking a record; from then on the frame hook adds the frame's time to each top-level record
 * and takes it to that local time, and a sequence takes its members to theirs. Killing only marks
 * a record. It is reset and reused at a flush, which waits until no step or callback is running.
 */
#include "platform/engine/Tween.h"

#include <climits>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace platform::engine {

namespace {

enum class Kind : std::uint8_t { Float, Vec2, Vec3, Colour, Sequence };

struct Core;

// One place on a sequence's timeline: a tween (slot and generation) or a call.
struct Item {
  std::uint32_t slot = 0;
  // Zero marks the item as a call; a live record never has generation 0.
  std::uint32_t generation = 0;
  // Seconds from the start of one loop of the sequence, after the sequence's own delay.
  float at = 0.0f;
  std::function<void()> call;
  // Calls only: set once the call has run, so that later steps past `at` do not repeat it, and
  // cleared when the sequence loops.
  bool fired = false;
};

// The state of one tween or sequence. A record is live while `used` is set and `killed` is not;
// between the kill and the flush both are set, and its callbacks stay intact for whatever is still
// running them.
struct Core {
  std::uint32_t generation = 1;
  std::uint32_t slot = 0;
  bool used = false;
  bool killed = false;
  bool nested = false;  // stepped by the sequence holding it
  Kind kind = Kind::Float;
  ObjectRef<Object> target;
  // Tells a tween that was never given a target, which runs on its own, from one whose target has
  // since been destroyed, which must end.
  bool bound = false;
  // For a top-level tween `elapsed` is the sum of its frame times, delay included. A nested one is
  // placed by its sequence's position instead and leaves it at 0.
  float duration = 0.0f, delay = 0.0f, elapsed = 0.0f;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  Ease ease = Ease::OutQuad;
  std::shared_ptr<const AnimationCurve> curve;
  bool unscaled = false, autoKill = true, paused = false, started = false, complete = false;
  // The start value was given by the caller, so it is not read from a getter.
  bool explicitFrom = false;
  // Zero for tweens that are reached by handle rather than by number.
  int legacyId = 0;
  int loopIndex = 0;
  // Only the first Dimensions(kind) entries mean anything.
  float from[4] = {}, to[4] = {};
  std::function<float()> getF;
  std::function<void(float)> setF;
  std::function<Vector2()> get2;
  std::function<void(Vector2)> set2;
  std::function<Vector3()> get3;
  std::function<void(Vector3)> set3;
  std::function<Color()> getC;
  std::function<void(Color)> setC;
  std::function<void()> onUpdate, onComplete;
  std::vector<Item> items;
  // Length of one loop of a sequence, without its delay.
  float seqDuration = 0.0f;
  // Where the item added last begins, which is where Join puts the next one.
  float lastStart = 0.0f;
};

// Records are never freed while the library runs: a slot's core stays at its
// address, so a step may hold a reference across callbacks that kill it.
struct Pool {
  std::vector<std::unique_ptr<Core>> cores;
  std::vector<std::uint32_t> free;
  // Top-level tweens in start order; killed and nested ones leave at a flush.
  std::vector<std::uint32_t> active;
  // Killed records whose callbacks may still be running up the stack.
  std::vector<std::uint32_t> released;
  int depth = 0;  // steps and callbacks running
  bool hooked = false;
  std::uint64_t engineSerial = 0;
  bool stale = false;  // the active list holds killed or nested records
  int lastLegacyId = 0;
};

Pool& P() {
  static Pool pool;
  return pool;
}

ObjectRef<GameObject>& Holder() {
  static ObjectRef<GameObject> holder;
  return holder;
}

int g_clearCached = 0;

void MakeHolder() {
  // Made with the first tween, and made again if the object has been destroyed since.
  if (Holder().Get()) return;
  GameObject* object = GameObject::Create("[Tween]");
  object->AddComponent<TweenHolder>();
  Object::KeepOnLoad(object);
  Holder() = object;
}

Core* Live(std::uint32_t slot, std::uint32_t generation) {
  Pool& pool = P();
  // The bound check comes first because ClearCachedTweens shortens the table, so an old handle may
  // name a slot that is no longer there.
  if (generation == 0 || slot >= pool.cores.size()) return nullptr;
  Core* core = pool.cores[slot].get();
  return core->used && !core->killed && core->generation == generation ? core : nullptr;
}

void ResetCore(Core& c) {
  // The generation outlives the reset: starting again from 1 would let handles to earlier tweens
  // in this slot match a new one. The item list is kept for its memory, and assigning a fresh
  // record drops the callbacks with all they captured.
  const std::uint32_t generation = c.generation;
  const std::uint32_t slot = c.slot;
  std::vector<Item> items = std::move(c.items);
  items.clear();
  c = Core{};
  c.generation = generation;
  c.slot = slot;
  c.items = std::move(items);
}

// Hands released records back to the free list once nothing of theirs runs.
void Flush() {
  Pool& pool = P();
  if (pool.depth > 0 || !pool.stale) return;
  pool.stale = false;
  // A slot must leave this list in the same flush that frees it. Acquire appends the slot it
  // reuses, so one left behind would be listed twice and stepped twice a frame.
  std::erase_if(pool.active, [&pool](std::uint32_t slot) {
    const Core& c = *pool.cores[slot];
    return c.killed || c.nested || !c.used;
  });
  while (!pool.released.empty()) {
    const std::uint32_t slot = pool.released.back();
    pool.released.pop_back();
    ResetCore(*pool.cores[slot]);
    pool.free.push_back(slot);
  }
}

// Counts a callback or step in progress, so that nothing it kills is reset
// under it.
struct Running {
  // These nest: a callback inside a step inside Complete raises the depth to 3, and only the
  // outermost one, on bringing it back to 0, lets the flush do its work.
  Running() { ++P().depth; }
  ~Running() {
    --P().depth;
    Flush();
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;
};

void KillCore(Core& c);
void StepAll();

// Tweens step on the engine that was current when they started: a new
// engine (another serial) ends the old one's tweens without callbacks and
// hooks the step anew. The hook captures nothing, so running it copies
// nothing.
bool Hook() {
  Engine* engine = Engine::Current();
  if (!engine) return false;
  Pool& pool = P();
  if (pool.hooked && pool.engineSerial == engine->serial()) return true;
  for (std::uint32_t slot : pool.active) {
    Core& c = *pool.cores[slot];
    if (c.used && !c.killed) KillCore(c);
  }
  pool.depth = 0;
  Flush();
  engine->AddFrameHook(FramePhase::AfterUpdate, [] { StepAll(); });
  pool.hooked = true;
  pool.engineSerial = engine->serial();
  return true;
}

// Takes a free record or adds one, and lists it as a top-level tween. Null without an engine. The
// caller must fill in the setter before the next step, as Apply calls it unchecked.
Core* Acquire(Kind kind, Object* target) {
  if (!Hook()) return nullptr;
  MakeHolder();
  Pool& pool = P();
  // Records killed since the last flush become free here, so they are reused before the table
  // grows.
  Flush();
  std::uint32_t slot;
  if (!pool.free.empty()) {
    slot = pool.free.back();
    pool.free.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(pool.cores.size());
    pool.cores.push_back(std::make_unique<Core>());
    pool.cores.back()->slot = slot;
  }
  Core& c = *pool.cores[slot];
  c.used = true;
  c.kind = kind;
  c.target = ObjectRef<Object>(target);
  c.bound = target != nullptr;
  pool.active.push_back(slot);
  return &c;
}

void KillCore(Core& c) {
  if (!c.used || c.killed) return;
  c.killed = true;
  // Every handle goes dead at this point, though the record itself is reset later. Zero is skipped
  // on wrapping round because it stands for "no tween".
  ++c.generation;
  if (c.generation == 0) c.generation = 1;
  P().released.push_back(c.slot);
  P().stale = true;
  // Members of a sequence end with it. Items that are calls carry generation 0, for which Live
  // answers null.
  for (const Item& item : c.items)
    if (Core* child = Live(item.slot, item.generation)) KillCore(*child);
}

int Dimensions(Kind kind) {
  switch (kind) {
    case Kind::Float: return 1;
    case Kind::Vec2: return 2;
    case Kind::Vec3: return 3;
    case Kind::Colour: return 4;
    case Kind::Sequence: return 0;
  }
  return 0;
}

void ReadStart(Core& c) {
  switch (c.kind) {
    case Kind::Float: c.from[0] = c.getF ? c.getF() : 0.0f; break;
    case Kind::Vec2: {
      const Vector2 v = c.get2 ? c.get2() : Vector2{};
      c.from[0] = v.x, c.from[1] = v.y;
      break;
    }
    case Kind::Vec3: {
      const Vector3 v = c.get3 ? c.get3() : Vector3{};
      c.from[0] = v.x, c.from[1] = v.y, c.from[2] = v.z;
      break;
    }
    case Kind::Colour: {
      const Color v = c.getC ? c.getC() : Color{};
      c.from[0] = v.r, c.from[1] = v.g, c.from[2] = v.b, c.from[3] = v.a;
      break;
    }
    case Kind::Sequence: break;
  }
}

// The setter with the value at eased fraction `e`; the ends exactly.
void Apply(Core& c, float e, bool atEnd, bool atStart) {
  float v[4];
  // With from 10, to 20 and `e` 0.75 the value is 17.5. `e` is not clamped, so a curve that
  // overshoots to 1.2 gives 22. The ends skip the arithmetic and so carry no rounding.
  for (int i = 0; i < Dimensions(c.kind); ++i)
    v[i] = atEnd ? c.to[i] : atStart ? c.from[i] : c.from[i] + (c.to[i] - c.from[i]) * e;
  switch (c.kind) {
    case Kind::Float: c.setF(v[0]); break;
    case Kind::Vec2: c.set2({v[0], v[1]}); break;
    case Kind::Vec3: c.set3({v[0], v[1], v[2]}); break;
    case Kind::Colour: c.setC({v[0], v[1], v[2], v[3]}); break;
    case Kind::Sequence: break;
  }
}

// INT_MAX stands for endless. Inside a sequence an endless tween plays once, since the timeline
// needs a finite length; FullOf counts it the same way.
int FiniteLoops(const Core& c) { return c.loops < 0 ? (c.nested ? 1 : INT_MAX) : std::max(c.loops, 1); }

float OneLoop(const Core& c) { return c.kind == Kind::Sequence ? c.seqDuration : c.duration; }

// Delay plus all loops: a delay of 0.5 and two loops of 1 second give 2.5.
float FullOf(const Core& c) {
  const int loops = c.loops < 0 ? 1 : std::max(c.loops, 1);
  return c.delay + OneLoop(c) * static_cast<float>(loops);
}

// Calls one of the tween's callbacks; whether the tween still lives after.
bool Call(Core& c, const std::function<void()>& call) {
  // An empty callback counts as survived, so callers need no test of their own.
  if (!call) return true;
  const std::uint32_t generation = c.generation;
  Running running;
  call();
  // The flags alone would not do: the generation also shows a record that was killed and taken
  // again for another tween.
  return c.used && !c.killed && c.generation == generation;
}

bool TargetGone(const Core& c) { return c.bound && !c.target.Get(); }

void Goto(Core& c, float t);

// Takes each item that has begun by `pos` to its own local time: at position 2.5 a tween placed at
// 2 goes to 0.5. Items run in the order they were added, not by time, and ones already complete
// ignore the call.
void GotoItems(Core& seq, float pos) {
  // Indices, not iterators: a callback may append to this sequence.
  for (size_t i = 0; i < seq.items.size(); ++i) {
    if (seq.killed) return;
    Item& item = seq.items[i];
    if (pos < item.at) continue;
    if (item.generation == 0) {
      if (item.fired) continue;
      item.fired = true;
      // A copy, because the callback may append to this sequence and so move the item list,
      // leaving `item` dangling.
      const std::function<void()> call = item.call;
      if (!Call(seq, call)) return;
      continue;
    }
    Core* child = Live(item.slot, item.generation);
    if (!child) continue;
    // Only this member ends; the rest of the sequence plays on.
    if (TargetGone(*child)) {
      KillCore(*child);
      continue;
    }
    Goto(*child, pos - item.at);
  }
}

// Rearms the items for another loop, down through nested sequences. `started` stays set, so a
// member replays from the start value it read the first time instead of reading the value its last
// loop left behind.
void ResetItems(Core& seq) {
  for (Item& item : seq.items) {
    item.fired = false;
    if (Core* child = Live(item.slot, item.generation)) {
      child->complete = false;
      child->loopIndex = 0;
      ResetItems(*child);
    }
  }
}

void Finish(Core& c) {
  c.complete = true;
  // A copy, as the callback may set a new completion call on this same tween while it runs.
  const std::function<void()> done = c.onComplete;
  Call(c, done);
}

void GotoSequence(Core& c, float p) {
  const float one = c.seqDuration;
  const int loops = FiniteLoops(c);
  // An empty timeline completes on its first step, which also keeps zero out of the division
  // below.
  if (one <= 0.0f || (loops != INT_MAX && p >= one * static_cast<float>(loops))) {
    GotoItems(c, one);
    if (c.killed) return;
    if (!Call(c, c.onUpdate)) return;
    Finish(c);
    return;
  }
  const int index = static_cast<int>(std::floor(p / one));
  // The loop just left is played to its end first, so that calls and end values near its end are
  // not skipped by a long frame. Only then are the items rearmed for the new loop. With loops of 2
  // seconds and `p` 4.5, the index is 2 and the position 0.5.
  if (index > c.loopIndex) {
    GotoItems(c, one);
    if (c.killed) return;
    c.loopIndex = index;
    ResetItems(c);
  }
  GotoItems(c, p - static_cast<float>(index) * one);
  if (!c.killed) Call(c, c.onUpdate);
}

// Takes the tween to local time `t` (its delay included).
void Goto(Core& c, float t) {
  if (c.complete || c.killed || t < c.delay) return;
  if (!c.started) {
    c.started = true;
    // Read once the delay has passed, not when the tween is made, so a tween queued behind another
    // on the same value carries on from where that one left it. The getter is the caller's code
    // and may kill the tween, hence the check after it.
    if (c.kind != Kind::Sequence && !c.explicitFrom) ReadStart(c);
    if (c.killed) return;
  }
  const float p = t - c.delay;
  if (c.kind == Kind::Sequence) {
    GotoSequence(c, p);
    return;
  }
  const int loops = FiniteLoops(c);
  if (c.duration <= 0.0f || (loops != INT_MAX && p >= c.duration * static_cast<float>(loops))) {
    // An even number of yoyo loops ends where it began: with two loops the second runs back, so
    // the last value set is the start value.
    const bool backAtStart = c.loopType == LoopType::Yoyo && loops % 2 == 0;
    Apply(c, 1.0f, !backAtStart, backAtStart);
    if (!Call(c, c.onUpdate)) return;
    Finish(c);
    return;
  }
  const int index = static_cast<int>(std::floor(p / c.duration));
  float fraction = (p - static_cast<float>(index) * c.duration) / c.duration;
  // Odd loops run backwards: with a duration of 1 and `p` 1.25, the index is 1 and the fraction
  // 0.25, which becomes 0.75. The turn comes before the easing, so the way back retraces the way
  // out.
  if (c.loopType == LoopType::Yoyo && index % 2 == 1) fraction = 1.0f - fraction;
  Apply(c, c.curve ? c.curve->Evaluate(fraction) : Evaluate(c.ease, fraction), false, false);
  Call(c, c.onUpdate);
}

void StepAll() {
  Pool& pool = P();
  const Engine* engine = Engine::Current();
  if (!engine || engine->serial() != pool.engineSerial) return;
  // Holds off the flush for the whole pass: the active list may grow during it but loses nothing,
  // so the indices stay good.
  Running running;
  const float scaled = Time::deltaTime();
  const float unscaled = Time::unscaledDeltaTime();
  // Tweens started during the pass wait for the next frame.
  const size_t count = pool.active.size();
  for (size_t i = 0; i < count; ++i) {
    Core& c = *pool.cores[pool.active[i]];
    if (!c.used || c.killed || c.nested) continue;
    // Checked before the step, so that no setter is called for a destroyed target. Such a tween
    // ends without its completion call.
    if (TargetGone(c)) {
      KillCore(c);
      continue;
    }
    if (c.paused || c.complete) continue;
    c.elapsed += c.unscaled ? unscaled : scaled;
    Goto(c, c.elapsed);
    // Without auto-kill a completed tween stays live but idle: its handle still answers, and a
    // sequence can be extended and go on.
    if (c.complete && c.autoKill && !c.killed) KillCore(c);
  }
}

Tweener Handle(const Core* c) { return c ? Tweener(c->slot, c->generation) : Tweener(); }

}  // namespace

// Maps 0 to 0 and 1 to 1 in each case. At 0.5 OutQuad gives 0.75, and InOutSine gives 0.5.
float Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::OutQuad: return -t * (t - 2.0f);
    case Ease::InOutSine: return -0.5f * (std::cos(std::numbers::pi_v<float> * t) - 1.0f);
  }
  return t;
}

// Tweener --------------------------------------------------------------------

bool Tweener::IsActive() const { return Live(slot_, generation_) != nullptr; }

bool Tweener::IsPlaying() const {
  const Core* c = Live(slot_, generation_);
  return c && !c->paused && !c->complete;
}

bool Tweener::IsComplete() const {
  const Core* c = Live(slot_, generation_);
  return c && c->complete;
}

void Tweener::Complete() const {
  Core* c = Live(slot_, generation_);
  if (!c || c->complete) return;
  // Keeps the record from being reset while Goto's callbacks return, as it is read again on the
  // lines after.
  Running running;
  Goto(*c, std::max(FullOf(*c), c->delay));
  // A nested tween is left to its sequence, which may need it for another loop.
  if (c->used && !c->killed && c->complete && c->autoKill && !c->nested) KillCore(*c);
}

void Tweener::Kill(bool complete) const {
  Core* c = Live(slot_, generation_);
  if (!c) return;
  Running running;
  if (complete && !c->complete) Goto(*c, std::max(FullOf(*c), c->delay));
  // The completion or one of its callbacks may already have killed the tween, which moves the
  // generation on.
  if (c->generation == generation_) KillCore(*c);
}

void Tweener::Pause() const {
  if (Core* c = Live(slot_, generation_)) c->paused = true;
}

void Tweener::Play() const {
  if (Core* c = Live(slot_, generation_)) c->paused = false;
}

const Tweener& Tweener::SetEase(const AnimationCurve& curve) const {
  // A curve takes precedence over the named ease until one is set again. The tween has its own
  // copy, so later changes to the caller's curve do not reach it.
  if (Core* c = Live(slot_, generation_)) c->curve = std::make_shared<const AnimationCurve>(curve);
  return *this;
}

const Tweener& Tweener::SetEase(Ease ease) const {
  if (Core* c = Live(slot_, generation_)) {
    c->ease = ease;
    c->curve.reset();
  }
  return *this;
}

const Tweener& Tweener::SetDelay(float seconds) const {
  // Fixed once started: the position is the elapsed time less the delay, so a change midway would
  // make the value jump.
  if (Core* c = Live(slot_, generation_); c && !c->started) c->delay = std::max(seconds, 0.0f);
  return *this;
}

const Tweener& Tweener::SetLoops(int loops, LoopType type) const {
  if (Core* c = Live(slot_, generation_); c && !c->started) {
    // Any negative count means endless, and 0 is taken as 1.
    c->loops = loops < 0 ? -1 : std::max(loops, 1);
    c->loopType = type;
  }
  return *this;
}

const Tweener& Tweener::SetUpdate(bool unscaledTime) const {
  if (Core* c = Live(slot_, generation_)) c->unscaled = unscaledTime;
  return *this;
}

const Tweener& Tweener::SetAutoKill(bool autoKill) const {
  if (Core* c = Live(slot_, generation_)) c->autoKill = autoKill;
  return *this;
}

const Tweener& Tweener::SetTarget(Object* target) const {
  if (Core* c = Live(slot_, generation_)) {
    c->target = ObjectRef<Object>(target);
    c->bound = target != nullptr;
  }
  return *this;
}

const Tweener& Tweener::OnUpdate(std::function<void()> call) const {
  if (Core* c = Live(slot_, generation_)) c->onUpdate = std::move(call);
  return *this;
}

const Tweener& Tweener::OnComplete(std::function<void()> call) const {
  if (Core* c = Live(slot_, generation_)) c->onComplete = std::move(call);
  return *this;
}

float Tweener::FullDuration() const {
  const Core* c = Live(slot_, generation_);
  return c ? FullOf(*c) : 0.0f;
}

float Tweener::Elapsed() const {
  const Core* c = Live(slot_, generation_);
  return c ? c->elapsed : 0.0f;
}

// Sequence -------------------------------------------------------------------

namespace {
// Takes the tween out of the frame's walk and onto the sequence at `at`.
void Place(Core& seq, const Tweener& tween, float at) {
  Core* child = Live(tween.slot(), tween.generation());
  // A tween belongs to at most one sequence and must join before its first step; otherwise the
  // call does nothing.
  if (!child || child == &seq || child->nested || child->started) return;
  child->nested = true;
  // Makes the next flush take the child off the active list. Until then the step skips it by its
  // `nested` flag.
  P().stale = true;
  child->elapsed = 0.0f;
  Item item;
  item.slot = tween.slot();
  item.generation = tween.generation();
  item.at = at;
  seq.items.push_back(std::move(item));
  // The child's length is taken now, so its delay and loops should be set before it is added. A
  // 2-second tween placed at 3 stretches a shorter timeline to 5.
  seq.seqDuration = std::max(seq.seqDuration, at + FullOf(*child));
  seq.lastStart = at;
  // Lets a finished sequence that was kept alive play on into the new item.
  seq.complete = false;
}

// Where the timeline goes on: its end, or now when it has played past it.
float Tail(const Core& seq) {
  const float now = seq.started ? seq.elapsed - seq.delay : 0.0f;
  return std::max(seq.seqDuration, now);
}
}  // namespace

const Sequence& Sequence::Append(const Tweener& tween) const {
  if (Core* seq = Live(slot_, generation_)) Place(*seq, tween, Tail(*seq));
  return *this;
}

const Sequence& Sequence::Join(const Tweener& tween) const {
  if (Core* seq = Live(slot_, generation_)) Place(*seq, tween, seq->lastStart);
  return *this;
}

const Sequence& Sequence::Insert(float at, const Tweener& tween) const {
  if (Core* seq = Live(slot_, generation_)) Place(*seq, tween, std::max(at, 0.0f));
  return *this;
}

const Sequence& Sequence::AppendInterval(float seconds) const {
  if (Core* seq = Live(slot_, generation_)) {
    // No item is needed: the longer timeline is the pause, and whatever is appended next starts
    // after it.
    const float at = Tail(*seq);
    seq->lastStart = at;
    seq->seqDuration = at + std::max(seconds, 0.0f);
    seq->complete = false;
  }
  return *this;
}

const Sequence& Sequence::AppendCallback(std::function<void()> call) const {
  if (Core* seq = Live(slot_, generation_)) {
    Item item;
    // A call takes no time. One placed at the very end still runs, because the last step goes to
    // exactly the full length and an item is due when the position equals its time.
    item.at = Tail(*seq);
    item.call = std::move(call);
    seq->lastStart = item.at;
    seq->seqDuration = std::max(seq->seqDuration, item.at);
    seq->items.push_back(std::move(item));
    seq->complete = false;
  }
  return *this;
}

// Tween ----------------------------------------------------------------------

namespace {
// Common start of the typed tweens; the member pointers pick the getter and setter fields for the
// kind. Without a setter it takes no record, and a negative duration becomes 0.
template <class Get, class Set>
Core* Start(Kind kind, Object* target, float duration, Get& get, Set& set, Get Core::*getField, Set Core::*setField) {
  if (!set) return nullptr;
  Core* c = Acquire(kind, target);
  if (!c) return nullptr;
  c->*getField = std::move(get);
  c->*setField = std::move(set);
  c->duration = std::max(duration, 0.0f);
  return c;
}
}  // namespace

int Tween::To(Object* owner, float from, float to, float duration, std::function<void(float)> set) {
  return To(owner, from, to, duration, std::move(set), nullptr);
}

int Tween::To(Object* owner, float from, float to, float duration, std::function<void(float)> set,
              std::function<void()> onComplete) {
  if (!Engine::Current() || !set) return 0;
  // Written this way round so that a NaN duration also ends here. The value and the completion
  // call are then delivered before returning, and 0 says that nothing is running.
  if (!(duration > 0.0f)) {
    set(to);
    if (onComplete) onComplete();
    return 0;
  }
  std::function<float()> none;
  Core* c = Start(Kind::Float, owner, duration, none, set, &Core::getF, &Core::setF);
  if (!c) return 0;
  c->ease = Ease::Linear;
  c->explicitFrom = true;
  c->from[0] = from;
  c->to[0] = to;
  Pool& pool = P();
  if (++pool.lastLegacyId <= 0) pool.lastLegacyId = 1;
  c->legacyId = pool.lastLegacyId;
  c->onComplete = std::move(onComplete);
  return c->legacyId;
}

int Tween::Complete(const Object* owner) {
  // Completions may start new tweens of the same owner: only those running
  // now are ended, as a completing kill takes them.
  return Kill(const_cast<Object*>(owner), true);
}

void Tween::Kill(int id) {
  if (id == 0) return;
  Pool& pool = P();
  for (std::uint32_t slot : pool.active) {
    Core& c = *pool.cores[slot];
    if (c.used && !c.killed && c.legacyId == id) {
      KillCore(c);
      break;
    }
  }
  Flush();
}

Tweener Tween::To(Object* target, std::function<float()> get, std::function<void(float)> set, float end,
                  float duration) {
  Core* c = Start(Kind::Float, target, duration, get, set, &Core::getF, &Core::setF);
  if (c) c->to[0] = end;
  return Handle(c);
}

Tweener Tween::To(Object* target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                  float duration) {
  Core* c = Start(Kind::Vec2, target, duration, get, set, &Core::get2, &Core::set2);
  if (c) c->to[0] = end.x, c->to[1] = end.y;
  return Handle(c);
}

Tweener Tween::To(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
                  float duration) {
  Core* c = Start(Kind::Vec3, target, duration, get, set, &Core::get3, &Core::set3);
  if (c) c->to[0] = end.x, c->to[1] = end.y, c->to[2] = end.z;
  return Handle(c);
}

Tweener Tween::To(Object* target, std::function<Color()> get, std::function<void(Color)> set, Color end,
                  float duration) {
  Core* c = Start(Kind::Colour, target, duration, get, set, &Core::getC, &Core::setC);
  if (c) c->to[0] = end.r, c->to[1] = end.g, c->to[2] = end.b, c->to[3] = end.a;
  return Handle(c);
}

Sequence Tween::NewSequence() {
  Core* c = Acquire(Kind::Sequence, nullptr);
  return Sequence(Handle(c));
}

int Tween::Kill(Object* target, bool complete) {
  // Null matches nothing, so tweens without a target are not caught by it.
  if (!target) return 0;
  Pool& pool = P();
  // Collected first, because completing runs callbacks that may start or kill tweens, and each
  // kill may flush the list being walked. The result counts the tweens found, including any that
  // an earlier one's callback ended.
  std::vector<Tweener> hit;
  for (std::uint32_t slot : pool.active) {
    const Core& c = *pool.cores[slot];
    if (c.used && !c.killed && !c.nested && c.bound && c.target.Get() == target) hit.push_back(Tweener(slot, c.generation));
  }
  for (const Tweener& t : hit) t.Kill(complete);
  Flush();
  return static_cast<int>(hit.size());
}

int Tween::KillAll(bool complete) {
  Pool& pool = P();
  std::vector<Tweener> all;
  for (std::uint32_t slot : pool.active) {
    const Core& c = *pool.cores[slot];
    if (c.used && !c.killed && !c.nested) all.push_back(Tweener(slot, c.generation));
  }
  for (const Tweener& t : all) {
    Core* c = Live(t.slot(), t.generation());
    if (!c) continue;
    // A tween whose target is gone is dropped even when completion is asked for, as its setter
    // would act on a destroyed object.
    if (complete && !TargetGone(*c)) {
      t.Kill(true);
    } else {
      KillCore(*c);
    }
  }
  Flush();
  return static_cast<int>(all.size());
}

void Tween::ClearCachedTweens() {
  ++g_clearCached;
  Pool& pool = P();
  // Steps in progress hold references into these records, so nothing is released then; the call is
  // still counted.
  if (pool.depth > 0) return;
  Flush();
  // Free records at the end of the table can go; others keep their slot.
  while (!pool.cores.empty() && !pool.cores.back()->used) {
    const auto slot = static_cast<std::uint32_t>(pool.cores.size() - 1);
    // Off the free list as well, or Acquire would later hand out a slot beyond the table.
    std::erase(pool.free, slot);
    pool.cores.pop_back();
  }
}

int Tween::clearCachedTweensCount() { return g_clearCached; }

void Tween::Clear(bool destroy) {
  KillAll(false);
  if (destroy) ClearCachedTweens();
}

int Tween::RunningCount() {
  int count = 0;
  Pool& pool = P();
  for (std::uint32_t slot : pool.active) {
    const Core& c = *pool.cores[slot];
    // Paused tweens count, and a sequence counts as one whatever it holds.
    count += c.used && !c.killed && !c.nested && !c.complete ? 1 : 0;
  }
  return count;
}

GameObject* Tween::holder() { return Holder().Get(); }

// Tops up the free records to `count`, so that many tweens can start without the table growing:
// with 3 free and a count of 10 it adds 7.
void Tween::Reserve(int count) {
  Pool& pool = P();
  pool.active.reserve(pool.active.size() + static_cast<size_t>(std::max(count, 0)));
  pool.released.reserve(pool.cores.size() + static_cast<size_t>(std::max(count, 0)));
  while (static_cast<int>(pool.free.size()) < count) {
    const auto slot = static_cast<std::uint32_t>(pool.cores.size());
    pool.free.push_back(slot);
    pool.cores.push_back(std::make_unique<Core>());
    pool.cores.back()->slot = slot;
  }
}

}  // namespace platform::engine

namespace platform::engine {

Tweener Tween::Punch(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 punch,
                     float duration, int vibrato, float elasticity) {
  if (!set) return {};
  // The value the punch swings about, read when the tween starts.
  auto origin = std::make_shared<Vector3>();
  auto read = [origin, get = std::move(get)] {
    if (get) *origin = get();
    return 0.0f;
  };
  auto write = [origin, set = std::move(set), punch, vibrato, elasticity](float t) {
    // A sine of `vibrato` full swings that fades linearly, its negative half scaled by
    // `elasticity`. With 1 swing and elasticity 0.5, the offset is 0.75 of the punch at t = 0.25
    // and -0.125 of it at t = 0.75. At t = 1 the fade is 0, so the value comes back to the origin.
    float s = std::sin(2.0f * std::numbers::pi_v<float> * static_cast<float>(vibrato) * t);
    if (s < 0) s *= elasticity;
    set(*origin + punch * ((1.0f - t) * s));
  };
  Tweener tween = To(target, std::move(read), std::move(write), 1.0f, duration);
  // `t` is the phase of the swing here, so the default ease would bunch the swings together.
  tween.SetEase(Ease::Linear);
  return tween;
}

Tweener Tween::RotateBy(GameObject* object, Vector3 by, float duration) {
  if (!object) return {};
  auto start = std::make_shared<Vector3>();
  ObjectRef<GameObject> ref(object);
  auto read = [start, ref] {
    if (GameObject* o = ref.Get()) *start = o->transform().localRotation.eulerAngles();
    return 0.0f;
  };
  // Adds to the Euler angles instead of blending two rotations, so a turn of 360 degrees goes all
  // the way round although it ends at the rotation it began with.
  auto write = [start, ref, by](float t) {
    if (GameObject* o = ref.Get()) o->transform().localRotation = Quaternion::Euler(*start + by * t);
  };
  Tweener tween = To(object, std::move(read), std::move(write), 1.0f, duration);
  tween.SetEase(Ease::Linear);
  return tween;
}

}  // namespace platform::engine
