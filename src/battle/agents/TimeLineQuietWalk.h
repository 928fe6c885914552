// The walk over a timeline's quiet frames ahead: how many frames of dt the
// handler may sleep through, and where its clock and duration then stand.
// Kept apart from the handler so that its short form can be checked against
// the full one.
#pragma once

#include <cmath>
#include <cstdint>

namespace GameLogic::timeline_walk {

struct WalkIn {
  bool timeline = false;
  // A loop's wrap or a plain end at the length stops the walk.
  bool endsAtLength = false;
  float duration = 0.0f;
  float from = 0.0f;
  float signalsTo = 0.0f;
  float clipsTo = 0.0f;
  float time = 0.0f;
  float left = 0.0f;
  bool finishedOneLoop = false;
};

struct WalkOut {
  std::uint32_t frames = 0;
  float time = 0.0f;
  float left = 0.0f;
  bool finishedOneLoop = false;
};

// Frame by frame, every test on every frame.
inline WalkOut WalkPlain(const WalkIn& in, float dt, std::uint32_t most) {
  float time = in.time;
  float left = in.left;
  bool finishedOneLoop = in.finishedOneLoop;
  std::uint32_t frames = 0;
  for (; frames < most; ++frames) {
    const float next = time + dt;
    if (in.timeline) {
      // InQuietSpan(time, std::min(next, duration)).
      const float to = in.duration < next ? in.duration : next;
      if (!(in.from <= time && in.from <= to && to <= in.signalsTo && to < in.clipsTo)) break;
    }
    if (in.endsAtLength && !(next < in.duration)) break;
    // EndFrame's other end: the argument's duration run out.
    if (left > 0.0f) {
      const float rest = left - dt;
      if (rest <= 0.0f) break;
      left = rest;
    }
    time = next;
    if (!(time < in.duration)) finishedOneLoop = true;
  }
  return {frames, time, left, finishedOneLoop};
}

// The same answer. The common walk, of a timeline that ends at its length
// with no duration of its own running, a positive finite dt and a clock in
// the span, needs fewer tests per frame: the clock only grows, so the span's
// start holds once it holds; every frame taken stays below the length, so
// the step ends at the frame's end and the held-end mark never changes; and
// the duration left is never counted.
inline WalkOut Walk(const WalkIn& in, float dt, std::uint32_t most) {
  if (!(in.timeline && in.endsAtLength && !(in.left > 0.0f) && std::isfinite(dt) && dt > 0.0f &&
        in.from <= in.time && !std::isnan(in.clipsTo) && !std::isnan(in.duration))) {
    return WalkPlain(in, dt, most);
  }
  const float upper = in.clipsTo < in.duration ? in.clipsTo : in.duration;
  const float signalsTo = in.signalsTo;
  float time = in.time;
  std::uint32_t frames = 0;
  for (; frames < most; ++frames) {
    const float next = time + dt;
    if (!(next <= signalsTo && next < upper)) break;
    time = next;
  }
  return {frames, time, in.left, in.finishedOneLoop};
}

}  // namespace GameLogic::timeline_walk
