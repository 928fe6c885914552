/*
 * Runs a routine under outside control and recycles the jobs that hold it. Make hands out an idle
 * or new job, Start gives the runner a RunJob coroutine carrying a fresh token, and RunJob steps
 * the job's routine until it ends or the job is stopped. Start and Clear advance m_runToken, so a
 * RunJob with an older token returns without notifying anyone.
 */
#include "framework/tasks/Job.h"

#include <exception>

#include "framework/tasks/JobManager.h"
#include "framework/VT_Exceptions.h"

namespace fw::coroutine {
namespace {

struct JobPools {
  std::vector<std::unique_ptr<Job>> made;
  std::vector<Job*> idle;
  JobPools() { idle.reserve(16); }
};

JobPools& s_JobPools() {
  static JobPools pools;
  return pools;
}

}  // namespace

Job* Job::Make(Routine routine) {
  JobPools& pools = s_JobPools();
  Job* job;
  if (pools.idle.empty()) {
    pools.made.push_back(std::make_unique<Job>());
    job = pools.made.back().get();
  } else {
    job = pools.idle.back();
    pools.idle.pop_back();
  }
  job->m_idle = false;
  // Incremented before use, so the first job gets 1 and 0 can mark a cleared job.
  job->m_id = ++s_AutoAddId;
  job->ReplaceCoroutine(std::move(routine));
  job->m_running = false;
  job->m_paused = false;
  return job;
}

void Job::Recycle(Job* job) {
  // Twice into the idle jobs would hand one job to two makers.
  if (!job || job->m_idle) return;
  job->Clear();
  job->m_idle = true;
  s_JobPools().idle.push_back(job);
}

void Job::Discard(Job* job) {
  job->Stop();
  Recycle(job);
}

Job* Job::Start() {
  m_running = true;
  // If the first start takes token 1 and a second takes 2, the first runner wakes, finds 1 != 2
  // and ends.
  if (JobManager* manager = JobManager::Instance()) manager->Runner().Start(RunJob(++m_runToken));
  return this;
}

Job* Job::Pause() {
  m_paused = true;
  OnJobPaused();
  return this;
}

Job* Job::Resume() {
  m_paused = false;
  OnJobResumed();
  return this;
}

void Job::ReplaceCoroutine(Routine routine) {
  // Only the first replacement during a step is retired, because that frame is the one executing;
  // later ones in the same step have not run and can be destroyed at once.
  if (m_stepping && !m_retired) m_retired = std::move(m_coroutine);
  m_coroutine = std::move(routine);
}

// The token stays as it is, so the current runner leaves its loop and still reports completion,
// unlike after Clear.
void Job::Stop() {
  ReplaceCoroutine(Routine());
  m_running = false;
  m_paused = false;
}

void Job::Clear() {
  m_running = false;
  m_paused = false;
  ReplaceCoroutine(Routine());
  m_id = 0;
  ++m_runToken;
  jobStarted.emplace();
  jobPaused.emplace();
  jobResumed.emplace();
  jobComplete.emplace();
}

Routine Job::RunJob(std::uint64_t token) {
  // Yields before anything else, so handlers added just after Start returns still hear jobStarted.
  co_yield nullptr;
  if (token != m_runToken) co_return;
  OnJobStarted();
  while (token == m_runToken && m_running) {
    if (m_paused) {
      // A paused job keeps its runner alive, which yields without stepping the routine.
      co_yield nullptr;
      continue;
    }
    bool more = false;
    m_stepping = true;
    try {
      more = m_coroutine.MoveNext();
    } catch (const std::exception& e) {
      // A failed job completes, so that nobody waits for it for ever.
      VT_Exceptions::Process(e);
    }
    m_stepping = false;
    m_retired = Routine();
    // The step itself may have restarted or recycled the job; its state then belongs to another
    // run and must not be touched.
    if (token != m_runToken) co_return;
    if (!more) {
      m_running = false;
      break;
    }
    co_yield m_coroutine.TakeCurrent();
  }
  if (token != m_runToken) co_return;
  OnJobComplete();
}

}  // namespace fw::coroutine
