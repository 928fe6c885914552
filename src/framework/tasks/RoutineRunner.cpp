/*
 * Steps coroutines as tasks: starting one runs its first step at once, and later steps come from
 * engine frame hooks that walk the task list and step what is ready. A step either ends the task
 * or leaves a wait for later walks to test. A yielded routine becomes a task of its own, whose end
 * steps the parent directly. While a step or walk is on the stack, stopped tasks are only marked;
 * they are erased once the depth counter is back at 0.
 */
#include "framework/tasks/RoutineRunner.h"

#include <algorithm>
#include <exception>

#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"

namespace fw {

using platform::engine::Engine;
using platform::engine::Time;

RoutineRunner::RoutineRunner() : engine_(Engine::Current()) {
  if (!engine_) return;
  for (Phase phase : {Phase::AfterFixedUpdate, Phase::AfterUpdate, Phase::EndOfFrame})
    hookIds_.push_back(engine_->AddFrameHook(phase, [this, phase] { Resume(phase); }));
}

RoutineRunner::~RoutineRunner() {
  // The hooks capture this, so they must go before the runner does; they are removed only while
  // the engine that holds them is still the current one.
  if (engine_ && Engine::Current() == engine_)
    for (int id : hookIds_) engine_->RemoveFrameHook(id);
}

RoutineHandle RoutineRunner::Start(Routine routine) {
  auto task = std::make_unique<Task>();
  task->id = nextId_++;
  task->routine = std::move(routine);
  Task& raw = *task;
  // Copied before the step, because raw may refer to a freed task afterwards.
  const RoutineHandle handle{raw.id};
  tasks_.push_back(std::move(task));
  // A routine that ends in its first step is freed inside Step.
  Step(raw);
  return handle;
}

void RoutineRunner::Stop(RoutineHandle handle) {
  if (Task* task = Find(handle.id)) task->stopped = true;
  EraseStopped();
}

void RoutineRunner::StopAll() {
  for (auto& task : tasks_) task->stopped = true;
  EraseStopped();
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const { return Find(handle.id) != nullptr; }

int RoutineRunner::Count() const {
  return static_cast<int>(std::count_if(tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->stopped; }));
}

RoutineRunner::Task* RoutineRunner::Find(std::uint64_t id) const {
  for (const auto& task : tasks_)
    if (task->id == id && !task->stopped) return task.get();
  return nullptr;
}

void RoutineRunner::EraseStopped() {
  // A stopped routine may be the one running now; its frame goes only once
  // nothing of this runner is on the stack.
  if (depth_ == 0) std::erase_if(tasks_, [](const auto& t) { return t->stopped; });
}

void RoutineRunner::Resume(Phase phase) {
  // Gives this walk its own number. A task that yields during the walk stores the same number, so
  // Ready turns it down until a later walk.
  ++serial_;
  ++depth_;
  // By index: routines started during the walk are appended and have stepped already.
  for (size_t i = 0; i < tasks_.size(); ++i) {
    // The reference stays good when a step starts more routines: the vector may move its pointers,
    // but not the tasks, and depth_ above 0 keeps them from being erased.
    Task& task = *tasks_[i];
    bool ready = false;
    try {
      ready = Ready(task, phase);
    } catch (const std::exception& e) {
      platform::engine::Debug::LogError(e.what());
      // A condition that throws ends its routine, and a parent waiting for it goes on as after a
      // normal end.
      Finish(task);
    }
    if (ready) Step(task);
  }
  --depth_;
  EraseStopped();
}

bool RoutineRunner::Ready(const Task& task, Phase phase) const {
  if (task.stopped || task.waitingFor != 0 || task.yieldSerial == serial_) return false;
  if (phase == Phase::AfterFixedUpdate) return std::holds_alternative<WaitForFixedUpdate>(task.wait);
  if (phase == Phase::EndOfFrame) return std::holds_alternative<WaitForEndOfFrame>(task.wait);
  // A wait set in frame 10 is first tested in frame 11, even one of 0 seconds.
  if (Time::frameCount() <= task.yieldFrame) return false;
  struct Check {
    const Task& t;
    bool operator()(std::monostate) const { return true; }
    bool operator()(const WaitForSeconds&) const { return Time::time() >= t.endTime; }
    bool operator()(const WaitForSecondsRealtime&) const { return Time::unscaledTime() >= t.endTime; }
    bool operator()(const WaitWhile& w) const { return !w.predicate(); }
    bool operator()(const WaitUntil& w) const { return w.predicate(); }
    bool operator()(const WaitForFixedUpdate&) const { return false; }
    bool operator()(const WaitForEndOfFrame&) const { return false; }
    bool operator()(const std::shared_ptr<AsyncOperation>& op) const { return !op || op->isDone(); }
    bool operator()(const std::unique_ptr<Routine>&) const { return true; }
  };
  return std::visit(Check{task}, task.wait);
}

void RoutineRunner::Step(Task& task) {
  ++depth_;
  // Stays false when MoveNext throws, so a failed routine takes the same path through Finish as
  // one that ended.
  bool alive = false;
  try {
    alive = task.routine.MoveNext();
  } catch (const std::exception& e) {
    platform::engine::Debug::LogError(e.what());
  } catch (...) {
    platform::engine::Debug::LogError("unknown exception in a routine");
  }
  if (task.stopped) {
    // Stopped from inside its own step.
  } else if (alive) {
    Hold(task, task.routine.TakeCurrent());
  } else {
    Finish(task);
  }
  --depth_;
  EraseStopped();
}

void RoutineRunner::Hold(Task& task, YieldInstruction value) {
  task.yieldFrame = Time::frameCount();
  task.yieldSerial = serial_;
  // Yielding 2.5 seconds at time 10 gives 12.5, which Ready compares with the same clock.
  if (auto* seconds = std::get_if<WaitForSeconds>(&value)) task.endTime = Time::time() + seconds->seconds;
  if (auto* real = std::get_if<WaitForSecondsRealtime>(&value)) task.endTime = Time::unscaledTime() + real->seconds;
  if (auto* nested = std::get_if<std::unique_ptr<Routine>>(&value)) {
    Routine child = std::move(**nested);
    // With no wait and waitingFor still 0, a parent whose child ends within its first step resumes
    // in the next frame's update walk, as after nullptr.
    task.wait = std::monostate{};
    const std::uint64_t parentId = task.id;
    RoutineHandle handle = Start(std::move(child));
    // The parent may have been stopped by the child's first step.
    if (Task* parent = Find(parentId); parent && IsRunning(handle)) parent->waitingFor = handle.id;
    return;
  }
  task.wait = std::move(value);
}

void RoutineRunner::Finish(Task& task) {
  // Marked first, so that Find and the walks pass over it while the parents run. If A waits for B
  // and B for C, the end of C steps B, and should B end in that step, A follows within the same
  // call.
  task.stopped = true;
  const std::uint64_t id = task.id;
  for (size_t i = 0; i < tasks_.size(); ++i) {
    Task& parent = *tasks_[i];
    if (parent.stopped || parent.waitingFor != id) continue;
    parent.waitingFor = 0;
    Step(parent);
  }
}

}  // namespace fw
