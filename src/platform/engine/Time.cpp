/*
 * Answers time queries from the current engine, which is looked up anew on each call, so no state
 * is kept here. Without an engine the getters fall back to fixed defaults and the setters do
 * nothing. Values out of range are dropped without a message, and the old one stays.
 */
#include "platform/engine/Time.h"

#include "platform/engine/Engine.h"

namespace platform::engine {

float Time::deltaTime() {
  Engine* e = Engine::Current();
  return e ? e->times_.deltaTime : 0.0f;
}

float Time::unscaledDeltaTime() {
  Engine* e = Engine::Current();
  return e ? e->times_.unscaledDeltaTime : 0.0f;
}

float Time::time() {
  Engine* e = Engine::Current();
  return e ? static_cast<float>(e->times_.time) : 0.0f;
}

float Time::unscaledTime() {
  Engine* e = Engine::Current();
  return e ? static_cast<float>(e->times_.unscaledTime) : 0.0f;
}

float Time::timeScale() {
  Engine* e = Engine::Current();
  return e ? e->times_.timeScale : 1.0f;
}

void Time::SetTimeScale(float scale) {
  // A NaN fails the comparison and is dropped too.
  if (Engine* e = Engine::Current(); e && scale >= 0) e->times_.timeScale = scale;
}

float Time::fixedDeltaTime() {
  Engine* e = Engine::Current();
  return e ? e->times_.fixedDeltaTime : 0.02f;
}

void Time::SetFixedDeltaTime(float seconds) {
  if (Engine* e = Engine::Current(); e && seconds > 0) e->times_.fixedDeltaTime = seconds;
}

int Time::frameCount() {
  Engine* e = Engine::Current();
  return e ? e->times_.frameCount : 0;
}

float Time::realtimeSinceStartup() {
  Engine* e = Engine::Current();
  // Subtracts first and converts to float afterwards, so rounding applies to the elapsed seconds
  // rather than to the clock's reading.
  return e ? static_cast<float>(e->clock_->Now() - e->times_.startup) : 0.0f;
}

}  // namespace platform::engine
