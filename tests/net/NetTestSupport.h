// What the client tests share: an engine on a virtual clock, a runner for the
// client's routines, a loopback server, and frames run until something holds
// (the network thread works in real time meanwhile, so each turn yields the
// CPU briefly; a turn limit in real time keeps a broken test from hanging).
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/LoopbackServer.h"
#include "framework/tasks/RoutineRunner.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"

namespace net::test {

inline int CountLogged(const platform::engine::LogCapture& log, const std::string& text) {
  int count = 0;
  for (const auto& e : log.Entries())
    if (e.message.find(text) != std::string::npos) ++count;
  return count;
}

inline bool Logged(const platform::engine::LogCapture& log, const std::string& text) {
  return CountLogged(log, text) > 0;
}

class EngineFrames {
 public:
  explicit EngineFrames(platform::engine::Engine& engine) : engine_(engine) {}

  // Runs frames of 20 ms (virtual) until `done` holds; false after 30 s of real
  // time, which a loaded or sanitized run needs.
  bool RunUntil(const std::function<bool()>& done, const std::function<void()>& beforeFrame = {}) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      Frame(beforeFrame);
    }
    return true;
  }
  // Runs frames for a stretch of real time, for checks that nothing happens.
  void RunFor(std::chrono::milliseconds span, const std::function<void()>& beforeFrame = {}) {
    const auto end = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < end) Frame(beforeFrame);
  }

 private:
  void Frame(const std::function<void()>& beforeFrame) {
    if (beforeFrame) beforeFrame();
    engine_.RunFrame(0.02f);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  platform::engine::Engine& engine_;
};

}  // namespace net::test
