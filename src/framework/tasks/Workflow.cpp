/*
 * Runs each action on its own thread and lets the polling thread read the outcome through a shared
 * state. The worker writes the error text first and then publishes the status with a release
 * store; readers load the status with acquire and touch the text only after seeing Failed.
 */
#include "framework/tasks/Workflow.h"

#include <exception>

#include "framework/text/Log.h"

namespace fw {

namespace {

std::int32_t NextJobId() {
  static std::atomic<std::int32_t> next{1};
  return next.fetch_add(1);
}

}  // namespace

Job::Job(Action action) : m_id(NextJobId()), m_state(std::make_shared<State>()) {
  // The worker holds its own reference to the state and does not use the Job object.
  m_thread = std::thread([state = m_state, action = std::move(action)] {
    try {
      action();
      state->status.store(Status::Succeeded, std::memory_order_release);
    } catch (const std::exception& e) {
      state->error = e.what();
      state->status.store(Status::Failed, std::memory_order_release);
    } catch (...) {
      state->error = "unknown failure";
      state->status.store(Status::Failed, std::memory_order_release);
    }
  });
}

Job::~Job() {
  // Destroying a joinable std::thread terminates the program, so the join is required; it blocks
  // until the action returns.
  if (m_thread.joinable()) m_thread.join();
}

bool Job::IsCompleted() const { return m_state->status.load(std::memory_order_acquire) != Status::Running; }

bool Job::IsFaulted() const { return m_state->status.load(std::memory_order_acquire) == Status::Failed; }

std::optional<std::string> Job::Error() const {
  if (!IsFaulted()) return std::nullopt;
  return m_state->error;
}

std::int32_t Workflow::AddJob(Job::Action action) {
  auto job = std::make_unique<Job>(std::move(action));
  const std::int32_t id = job->Id();
  m_Jobs.emplace(id, std::move(job));
  return id;
}

void Workflow::RemoveJob(std::int32_t id) {
  m_Jobs.erase(id);
  m_reportedFailures.erase(id);
}

float Workflow::Progress() {
  if (IsDone) return 1.0f;
  size_t succeeded = 0;
  for (const auto& [id, job] : m_Jobs) {
    if (!job->IsCompleted()) continue;
    if (!job->IsFaulted()) {
      ++succeeded;
      continue;
    }
    // insert reports true only for an id not yet in the set, which limits the log to one line per
    // failed job.
    if (m_reportedFailures.insert(id).second) {
      if (auto* log = Log::Error()) log->Put("Workflow: job {0} failed: {1}", id, *job->Error());
    }
  }
  if (succeeded >= m_Jobs.size()) IsDone = true;
  if (m_Jobs.empty()) return 0.0f;
  // Failed jobs count in the total only: 3 successes and 1 failure give 0.75.
  return static_cast<float>(succeeded) / static_cast<float>(m_Jobs.size());
}

bool Workflow::IsFaulted() const {
  for (const auto& [id, job] : m_Jobs) {
    if (job->IsFaulted()) return true;
  }
  return false;
}

}  // namespace fw
