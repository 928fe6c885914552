// RoutineRunner: the engine's own task runner, as one component owns it (the job
// manager, a delayed-call component). Start runs a routine's first step at once;
// later steps resume at the engine's frame hooks: after Update for nullptr, the
// waits for seconds, conditions and asynchronous operations (never in the frame of
// the yield), after the next fixed step for WaitForFixedUpdate, at the end of the
// frame for WaitForEndOfFrame, and as soon as a yielded routine (run as a task of
// its own) has ended. A routine that throws is ended and the failure goes to the
// engine's log. The runner owns its routines; destroying it (with its component)
// drops them unfinished. Handles never dangle. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/tasks/Routine.h"
#include "platform/engine/Engine.h"

namespace fw {

struct RoutineHandle {
  std::uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class RoutineRunner {
 public:
  // Hooks into the current engine; without one, nothing resumes after the first step.
  RoutineRunner();
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  RoutineHandle Start(Routine routine);
  // The routine is never stepped again; a stale or empty handle is ignored.
  void Stop(RoutineHandle handle);
  void StopAll();
  bool IsRunning(RoutineHandle handle) const;
  int Count() const;

 private:
  using Phase = platform::engine::FramePhase;
  struct Task {
    std::uint64_t id = 0;
    Routine routine;
    YieldInstruction wait;
    float endTime = 0;              // for the seconds waits
    int yieldFrame = 0;             // frame of the last step
    std::uint64_t yieldSerial = 0;  // hook run of the last step
    std::uint64_t waitingFor = 0;   // a yielded routine's task
    bool stopped = false;
  };

  void Resume(Phase phase);
  bool Ready(const Task& task, Phase phase) const;
  void Step(Task& task);
  void Hold(Task& task, YieldInstruction value);
  void Finish(Task& task);
  Task* Find(std::uint64_t id) const;
  void EraseStopped();

  std::vector<std::unique_ptr<Task>> tasks_;
  std::vector<int> hookIds_;
  platform::engine::Engine* engine_ = nullptr;
  std::uint64_t nextId_ = 1;
  std::uint64_t serial_ = 0;
  int depth_ = 0;  // steps and walks in progress; stopped tasks are erased at 0
};

}  // namespace fw
