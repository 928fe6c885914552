// Job: an iterator task that can be started, paused, resumed and stopped from
// outside and that tells others when it starts, pauses, resumes and completes. It
// runs on the routine runner of the JobManager component. Jobs are recycled: Make
// takes one from the idle jobs, Recycle puts it back with id 0 and no handlers.
// The process owns every job ever made, so a Job pointer never dangles; a runner
// serves only the start it was made for, so a job started again, or recycled and
// made again, is never stepped by two runners. A routine that throws is reported
// and completes the job. Main thread only. (The namespace keeps these apart from
// the workflow's background Job.)
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/events/Delegate.h"
#include "framework/tasks/Notify.h"
#include "framework/tasks/Routine.h"

namespace fw::coroutine {

class Job {
 public:
  using Handler = Delegate<void(Job* job)>;
  using Notification = MulticastDelegate<void(Job* job)>;

  Job() = default;
  virtual ~Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  // A recycled job (or a new one) with the next id, not running, not paused.
  static Job* Make(Routine routine);
  // Null and jobs already recycled are ignored.
  static void Recycle(Job* job);
  // Stops and recycles a job that its owner drops: nobody hears that it ends.
  static void Discard(Job* job);

  // Starts a runner: jobStarted one frame later, with the routine's first step.
  // A runner started before for this job ends at its next step, silently.
  Job* Start();
  Job* Pause();
  Job* Resume();
  // No notification at once; the runner completes the job at its next step.
  void Stop();
  // Not running, not paused, no routine, id 0, no handlers.
  void Clear();

  Job* NotifyOnJobStarted(const Handler& e) { return detail::Notify(this, *jobStarted, e); }
  Job* NotifyOnJobResumed(const Handler& e) { return detail::Notify(this, *jobResumed, e); }
  Job* NotifyOnJobPaused(const Handler& e) { return detail::Notify(this, *jobPaused, e); }
  Job* NotifyOnJobComplete(const Handler& e) { return detail::Notify(this, *jobComplete, e); }
  // Each removes the most recently added equal handler.
  Job* RemoveNotifyOnJobStarted(const Handler& e) { return detail::RemoveNotify(this, *jobStarted, e); }
  Job* RemoveNotifyOnJobResumed(const Handler& e) { return detail::RemoveNotify(this, *jobResumed, e); }
  Job* RemoveNotifyOnJobPaused(const Handler& e) { return detail::RemoveNotify(this, *jobPaused, e); }
  Job* RemoveNotifyOnJobComplete(const Handler& e) { return detail::RemoveNotify(this, *jobComplete, e); }

  std::uint32_t id() const { return m_id; }
  bool running() const { return m_running; }
  bool paused() const { return m_paused; }
  bool hasCoroutine() const { return static_cast<bool>(m_coroutine); }

 protected:
  void OnJobStarted() { jobStarted->Invoke(this); }
  void OnJobResumed() { jobResumed->Invoke(this); }
  void OnJobPaused() { jobPaused->Invoke(this); }
  void OnJobComplete() { jobComplete->Invoke(this); }

 private:
  Routine RunJob(std::uint64_t token);
  // The routine may be replaced from inside its own step; its frame then lives
  // in m_retired until the step has returned.
  void ReplaceCoroutine(Routine routine);

  static inline std::uint32_t s_AutoAddId = 0;

  std::uint32_t m_id = 0;
  bool m_running = false;
  bool m_paused = false;
  Routine m_coroutine;
  Routine m_retired;
  bool m_stepping = false;
  // Optional only so that Clear can empty them in place.
  std::optional<Notification> jobStarted{std::in_place}, jobPaused{std::in_place}, jobResumed{std::in_place},
      jobComplete{std::in_place};
  std::uint64_t m_runToken = 0;  // advanced by every Start and Clear
  bool m_idle = false;           // in the idle jobs
};

}  // namespace fw::coroutine
