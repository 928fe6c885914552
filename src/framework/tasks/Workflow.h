// A group of background jobs with a progress fraction. Each `Job` runs its
// action at once on a worker thread of its own; the `Workflow` that owns it
// only reads its completion, from the thread that polls `Progress` (the main
// thread). A job that raises is caught on its thread and counts as failed:
// progress then stays below 1 and `IsFaulted` tells why.
// Destroying a job (through `RemoveJob` or the workflow) waits for its action.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

namespace fw {

class Job {
 public:
  using Action = std::function<void()>;

  explicit Job(Action action);
  ~Job();
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;

  std::int32_t Id() const { return m_id; }
  // Whether the action has ended, successfully or with an error.
  bool IsCompleted() const;
  bool IsFaulted() const;
  // The failure's message once the job has failed.
  std::optional<std::string> Error() const;

 private:
  enum class Status : int { Running, Succeeded, Failed };
  struct State {
    std::atomic<Status> status{Status::Running};
    std::string error;  // written before status becomes Failed
  };

  std::int32_t m_id;
  std::shared_ptr<State> m_state;
  std::thread m_thread;
};

class Workflow {
 public:
  bool IsDone = false;

  // Starts the action and keeps its job under its id, which is returned.
  std::int32_t AddJob(Job::Action action);
  void RemoveJob(std::int32_t id);
  // 1 once done; otherwise the fraction of jobs that succeeded (0 without
  // jobs), marking the workflow done when all have. Each failed job is logged
  // once as an error.
  float Progress();
  bool IsFaulted() const;

 private:
  std::map<std::int32_t, std::unique_ptr<Job>> m_Jobs;
  std::set<std::int32_t> m_reportedFailures;
};

}  // namespace fw
