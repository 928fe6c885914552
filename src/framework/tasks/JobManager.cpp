/*
 * Keeps a registry of jobs by id and forwards control calls to them. AddJob hooks OnJobComplete
 * into the job, and that handler unregisters and recycles the job when its run ends. Removing or
 * stopping a job recycles it directly, which clears its handlers, so its completion is not
 * reported.
 */
#include "framework/tasks/JobManager.h"

namespace fw::coroutine {

Job* JobManager::Find(std::uint32_t id) const {
  auto found = m_OwnedAllJobs.find(id);
  return found == m_OwnedAllJobs.end() ? nullptr : found->second;
}

bool JobManager::IsRunning(std::uint32_t id) const {
  Job* job = Find(id);
  return job && job->running();
}

bool JobManager::IsPaused(std::uint32_t id) const {
  Job* job = Find(id);
  return job && job->paused();
}

void JobManager::AddJob(Job* job) {
  if (!job || job->id() == 0 || HasJob(job->id())) return;
  m_OwnedAllJobs.emplace(job->id(), job);
  // Hooked before the added notification, so the job is fully registered when those handlers see
  // it.
  job->NotifyOnJobComplete(Job::Handler(this, &JobManager::OnJobComplete));
  OnJobAdded(job);
}

void JobManager::AddJob(std::span<Job* const> jobs) {
  // Null entries, id 0 and repeated ids are skipped one by one; the rest are still added.
  for (Job* job : jobs) AddJob(job);
}

void JobManager::RemoveJob(Job* job) {
  if (job) RemoveJob(job->id());
}

void JobManager::RemoveJob(std::uint32_t id) {
  Job* job = Find(id);
  if (!job) return;
  m_OwnedAllJobs.erase(id);
  // Runs after the erase but before recycling: handlers no longer find the job in the registry,
  // yet can still read its id.
  OnJobRemoved(job);
  Job::Recycle(job);
}

void JobManager::StartCoroutine(std::uint32_t id) {
  if (Job* job = Find(id)) job->Start();
}

void JobManager::PauseCoroutine(std::uint32_t id) {
  if (Job* job = Find(id)) job->Pause();
}

void JobManager::ResumeCoroutine(std::uint32_t id) {
  if (Job* job = Find(id)) job->Resume();
}

void JobManager::StopCoroutine(std::uint32_t id) {
  Job* job = Find(id);
  if (!job) return;
  Job::Discard(job);
  // Erased by the parameter, since Discard has already reset the job's own id to 0.
  m_OwnedAllJobs.erase(id);
}

void JobManager::StartAll() {
  // A copy: a job's handlers may change the registry.
  const auto jobs = m_OwnedAllJobs;
  for (const auto& entry : jobs) entry.second->Start();
}

void JobManager::PauseAll() {
  const auto jobs = m_OwnedAllJobs;
  for (const auto& entry : jobs) entry.second->Pause();
  OnAllJobsPaused();
}

void JobManager::ResumeAll() {
  const auto jobs = m_OwnedAllJobs;
  for (const auto& entry : jobs) entry.second->Resume();
  OnAllJobsResumed();
}

void JobManager::StopAll() {
  // The registry is emptied before the first job is discarded, so the walk uses a private map and
  // HasJob is false for all of them.
  const auto jobs = std::exchange(m_OwnedAllJobs, {});
  for (const auto& entry : jobs) Job::Discard(entry.second);
  OnAllJobsKilled();
}

void JobManager::OnJobComplete(Job* job) {
  if (!job) return;
  job->RemoveNotifyOnJobComplete(Job::Handler(this, &JobManager::OnJobComplete));
  auto found = m_OwnedAllJobs.find(job->id());
  // Both id and pointer must match, so an entry that holds a different job is left alone.
  if (found == m_OwnedAllJobs.end() || found->second != job) return;
  m_OwnedAllJobs.erase(found);
  Job::Recycle(job);
}

}  // namespace fw::coroutine
