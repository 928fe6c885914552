// JobQueue: runs its jobs strictly one at a time, in the order they were
// enqueued; each completion starts the next. It refers to jobs (the process owns
// them) and does not recycle the ones it has processed. A queue must outlive the
// jobs it holds or Kill them first, since their completion handler points at it.
// Main thread only.
#pragma once

#include <deque>
#include <span>

#include "framework/tasks/Job.h"
#include "framework/tasks/Notify.h"

namespace fw::coroutine {

class JobQueue {
 public:
  using Handler = Delegate<void()>;

  JobQueue() = default;
  JobQueue(const JobQueue&) = delete;
  JobQueue& operator=(const JobQueue&) = delete;

  JobQueue* Enqueue(Job* job);
  JobQueue* Enqueue(std::span<Job* const> jobs);
  // Nothing once started (until Kill).
  JobQueue* Start();
  JobQueue* Pause();
  JobQueue* Resume();
  // Takes the head job out, stops and recycles it; does not start the next one.
  JobQueue* Stop();
  // Takes every job out, stops and recycles each; the queue can start again.
  JobQueue* Kill();

  JobQueue* NotifyOnQueueStarted(const Handler& e) { return detail::Notify(this, queueStarted, e); }
  JobQueue* NotifyOnQueueComplete(const Handler& e) { return detail::Notify(this, queueComplete, e); }
  JobQueue* NotifyOnJobProcessed(const Job::Handler& e) { return detail::Notify(this, jobProcessed, e); }
  JobQueue* RemoveNotifyOnQueueStarted(const Handler& e) { return detail::RemoveNotify(this, queueStarted, e); }
  JobQueue* RemoveNotifyOnQueueComplete(const Handler& e) { return detail::RemoveNotify(this, queueComplete, e); }
  JobQueue* RemoveNotifyOnJobProcessed(const Job::Handler& e) { return detail::RemoveNotify(this, jobProcessed, e); }

  bool running() const { return m_running; }
  bool started() const { return m_started; }
  int Count() const { return static_cast<int>(m_jobQueue.size()); }

 protected:
  void OnQueueStarted() { queueStarted.Invoke(); }
  void OnQueueComplete() { queueComplete.Invoke(); }
  void OnJobProcessed(Job* job) { jobProcessed.Invoke(job); }

 private:
  void OnJobComplete(Job* job);
  // Takes the head job out, unhooked from the queue, then stops and recycles it.
  void DiscardHead();
  Job::Handler CompletionHandler() { return Job::Handler(this, &JobQueue::OnJobComplete); }

  std::deque<Job*> m_jobQueue;
  bool m_running = false;
  bool m_started = false;
  MulticastDelegate<void()> queueStarted, queueComplete;
  MulticastDelegate<void(Job*)> jobProcessed;
};

}  // namespace fw::coroutine
