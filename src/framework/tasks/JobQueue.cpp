/*
 * Runs jobs one after another in the order they were added. Enqueue hooks a completion handler
 * into each job, Start launches the head, and OnJobComplete removes the finished job and starts
 * the next. m_running gates that advance, and m_started makes a repeated Start do nothing.
 */
#include "framework/tasks/JobQueue.h"

#include <algorithm>

namespace fw::coroutine {

JobQueue* JobQueue::Enqueue(Job* job) {
  if (!job) return this;
  // Each queued job carries this handler, not just the head, so one that ends early can leave the
  // queue too. Enqueue itself starts nothing.
  job->NotifyOnJobComplete(CompletionHandler());
  m_jobQueue.push_back(job);
  return this;
}

JobQueue* JobQueue::Enqueue(std::span<Job* const> jobs) {
  for (Job* job : jobs) Enqueue(job);
  return this;
}

JobQueue* JobQueue::Start() {
  if (m_started) return this;
  OnQueueStarted();
  if (!m_jobQueue.empty()) m_jobQueue.front()->Start();
  m_running = true;
  m_started = true;
  return this;
}

JobQueue* JobQueue::Pause() {
  // Only the head is paused; the jobs behind it are left untouched.
  if (!m_running || m_jobQueue.empty()) return this;
  m_jobQueue.front()->Pause();
  m_running = false;
  return this;
}

JobQueue* JobQueue::Resume() {
  if (m_running || m_jobQueue.empty()) return this;
  m_jobQueue.front()->Resume();
  m_running = true;
  return this;
}

JobQueue* JobQueue::Stop() {
  if (!m_running || m_jobQueue.empty()) return this;
  DiscardHead();
  return this;
}

JobQueue* JobQueue::Kill() {
  if (m_jobQueue.empty()) return this;
  while (!m_jobQueue.empty()) DiscardHead();
  m_running = false;
  m_started = false;
  return this;
}

void JobQueue::DiscardHead() {
  Job* head = m_jobQueue.front();
  m_jobQueue.pop_front();
  // Unhooked first: the queue has let the job go and must not hear it end.
  head->RemoveNotifyOnJobComplete(CompletionHandler());
  Job::Discard(head);
}

void JobQueue::OnJobComplete(Job* job) {
  if (!job) return;
  // The job that completed leaves, wherever it stands; only the head's completion
  // moves the queue on.
  auto it = std::find(m_jobQueue.begin(), m_jobQueue.end(), job);
  if (it == m_jobQueue.end()) return;
  // Taken before the erase, which invalidates the iterator.
  const bool wasHead = it == m_jobQueue.begin();
  m_jobQueue.erase(it);
  job->RemoveNotifyOnJobComplete(CompletionHandler());
  OnJobProcessed(job);
  // With A, B, C queued and A running, B completing leaves A, C and starts nothing; when A then
  // completes, C starts.
  if (!wasHead) return;
  if (m_jobQueue.empty()) {
    if (m_running) {
      OnQueueComplete();
      m_running = false;
    }
  } else if (m_running) {
    m_jobQueue.front()->Start();
  }
}

}  // namespace fw::coroutine
