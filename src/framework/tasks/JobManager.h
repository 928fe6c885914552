// JobManager: hosts the runner on which jobs run and keeps the jobs registered
// with it by id; a registered job is unregistered and recycled when it completes.
// It refers to jobs, which the process owns (see Job). Notifications run in the
// order their handlers were added. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "framework/tasks/Job.h"
#include "framework/tasks/Notify.h"
#include "framework/tasks/RoutineRunner.h"
#include "framework/Singleton.h"

namespace fw::coroutine {

class JobManager : public SceneSingleton<JobManager> {
 public:
  using JobHandler = Delegate<void(Job* job)>;
  using Handler = Delegate<void()>;

  bool HasJob(std::uint32_t id) const { return m_OwnedAllJobs.contains(id); }
  bool IsRunning(std::uint32_t id) const;
  bool IsPaused(std::uint32_t id) const;

  // Ignored for id 0 and for ids already registered.
  void AddJob(Job* job);
  void AddJob(std::span<Job* const> jobs);
  void RemoveJob(Job* job);
  void RemoveJob(std::uint32_t id);
  void StartCoroutine(std::uint32_t id);
  void PauseCoroutine(std::uint32_t id);
  void ResumeCoroutine(std::uint32_t id);
  // Stops, recycles and unregisters, without m_jobRemoved.
  void StopCoroutine(std::uint32_t id);
  // In id order.
  void StartAll();
  void PauseAll();
  void ResumeAll();
  void StopAll();

  JobManager* NotifyOnJobAdded(const JobHandler& e) { return detail::Notify(this, m_jobAdded, e); }
  JobManager* NotifyOnJobRemoved(const JobHandler& e) { return detail::Notify(this, m_jobRemoved, e); }
  JobManager* NotifyOnAllJobsPaused(const Handler& e) { return detail::Notify(this, m_allJobsPaused, e); }
  JobManager* NotifyOnAllJobsResumed(const Handler& e) { return detail::Notify(this, m_allJobsResumed, e); }
  JobManager* NotifyOnAllJobsKilled(const Handler& e) { return detail::Notify(this, m_allJobsKilled, e); }
  JobManager* NotifyOnAllJobsCleared(const Handler& e) { return detail::Notify(this, m_allJobsCleared, e); }
  JobManager* RemoveNotifyOnJobAdded(const JobHandler& e) { return detail::RemoveNotify(this, m_jobAdded, e); }
  JobManager* RemoveNotifyOnJobRemoved(const JobHandler& e) { return detail::RemoveNotify(this, m_jobRemoved, e); }
  JobManager* RemoveNotifyOnAllJobsPaused(const Handler& e) { return detail::RemoveNotify(this, m_allJobsPaused, e); }
  JobManager* RemoveNotifyOnAllJobsResumed(const Handler& e) { return detail::RemoveNotify(this, m_allJobsResumed, e); }
  JobManager* RemoveNotifyOnAllJobsKilled(const Handler& e) { return detail::RemoveNotify(this, m_allJobsKilled, e); }
  JobManager* RemoveNotifyOnAllJobsCleared(const Handler& e) { return detail::RemoveNotify(this, m_allJobsCleared, e); }

  RoutineRunner& Runner() { return m_runner; }

 protected:
  void OnJobAdded(Job* job) { m_jobAdded.Invoke(job); }
  void OnJobRemoved(Job* job) { m_jobRemoved.Invoke(job); }
  void OnAllJobsResumed() { m_allJobsResumed.Invoke(); }
  void OnAllJobsPaused() { m_allJobsPaused.Invoke(); }
  void OnAllJobsKilled() { m_allJobsKilled.Invoke(); }

 private:
  void OnJobComplete(Job* job);
  Job* Find(std::uint32_t id) const;

  // Ordered by id, so that the walks over all jobs go the same way every run.
  std::map<std::uint32_t, Job*> m_OwnedAllJobs;
  MulticastDelegate<void(Job*)> m_jobAdded, m_jobRemoved;
  MulticastDelegate<void()> m_allJobsKilled, m_allJobsResumed, m_allJobsPaused, m_allJobsCleared;
  RoutineRunner m_runner;
};

}  // namespace fw::coroutine

FW_TYPE_KEY(fw::coroutine::JobManager, "Vantor.Common.Coroutine.JobManager");
