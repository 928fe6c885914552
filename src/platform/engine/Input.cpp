/*
 * Turns scripted finger events into per-frame touches. The Touch calls only record state on
 * fingers; the first read in a frame runs Derive, which rebuilds the touch list, and later reads
 * in that frame get the same list. An event scripted after that first read therefore shows in a
 * later frame.
 */
#include "platform/engine/Input.h"

#include <algorithm>

#include "platform/engine/Time.h"

namespace platform::engine {

namespace {

// At most one entry per id is live, since TouchDown adds one only when this finds none; entries
// waiting to report their end are passed over.
template <class Fingers>
auto Live(Fingers& fingers, int fingerId) {
  return std::find_if(fingers.begin(), fingers.end(),
                      [fingerId](const auto& f) { return f.id == fingerId && !f.lifted && !f.canceled; });
}

}  // namespace

void Input::Derive() {
  const int frame = Time::frameCount();
  if (frame == s_derivedFrame) return;
  s_derivedFrame = frame;
  s_touches.clear();
  const float dt = Time::deltaTime();
  for (auto it = s_fingers.begin(); it != s_fingers.end();) {
    Finger& finger = *it;
    Touch touch;
    touch.fingerId = finger.id;
    touch.deltaTime = dt;
    touch.position = finger.position;
    if (finger.began) {
      // A lift scripted in the same frame shows in the next: every touch
      // reports its beginning.
      touch.phase = TouchPhase::Began;
      // Down and up both scripted before the read in frame 5 give Began in frame 5 and, if read,
      // Ended in frame 6. Moves made before this first report are absorbed into the start
      // position, so its delta is zero.
      finger.began = false;
      finger.reported = finger.position;
      s_touches.push_back(touch);
      ++it;
      continue;
    }
    // Measured from the last reported position, so several moves add up: reported at (10, 10),
    // then moved to (12, 10) and (15, 10), gives a delta of (5, 0).
    touch.deltaPosition = finger.position - finger.reported;
    finger.reported = finger.position;
    if (finger.canceled) {
      touch.phase = TouchPhase::Canceled;
    } else if (finger.lifted) {
      touch.phase = TouchPhase::Ended;
    } else {
      touch.phase = touch.deltaPosition == Vector2() ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    s_touches.push_back(touch);
    // Erased only after its last touch is in the list, so an end is reported exactly once.
    if (finger.lifted || finger.canceled) {
      it = s_fingers.erase(it);
    } else {
      ++it;
    }
  }
}

int Input::touchCount() {
  Derive();
  return static_cast<int>(s_touches.size());
}

Touch Input::GetTouch(int index) {
  Derive();
  if (index < 0 || index >= static_cast<int>(s_touches.size())) return {};
  return s_touches[static_cast<size_t>(index)];
}

void Input::TouchDown(int fingerId, Vector2 position) {
  auto live = Live(s_fingers, fingerId);
  if (live != s_fingers.end()) {
    live->position = position;
    return;
  }
  Finger finger;
  finger.id = fingerId;
  finger.position = finger.reported = position;
  finger.began = true;
  s_fingers.push_back(finger);
}

void Input::TouchMove(int fingerId, Vector2 position) {
  auto live = Live(s_fingers, fingerId);
  if (live != s_fingers.end()) live->position = position;
}

void Input::TouchUp(int fingerId, Vector2 position) {
  auto live = Live(s_fingers, fingerId);
  if (live == s_fingers.end()) return;
  live->position = position;
  live->lifted = true;
}

void Input::TouchCancel(int fingerId) {
  auto live = Live(s_fingers, fingerId);
  if (live != s_fingers.end()) live->canceled = true;
}

}  // namespace platform::engine
