/*
 * Drives jobs, the job manager and the job queue frame by frame on a virtual clock and compares
 * what happened with an expected journal. Routine bodies and watchers write into the same journal,
 * so each expected list fixes the order of steps and notifications as well as the frame of each
 * step. Job objects are reused after recycling, so several tests save a job's id beforehand and
 * ask the manager about that id later.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "framework/tasks/Job.h"
#include "framework/tasks/JobManager.h"
#include "framework/tasks/JobQueue.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

namespace fw::coroutine {
namespace {

using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::Time;
using platform::engine::VirtualClock;
using Journal = std::vector<std::string>;

// Journals "<name><step>@<frame>" for each of `steps` steps, one per frame.
Routine Work(Journal& journal, std::string name, int steps) {
  // The routine also yields after its last step, so its end is reached one resume later: a job of
  // two steps writes in frames 1 and 2 and completes in frame 3.
  for (int i = 1; i <= steps; ++i) {
    journal.push_back(name + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
    co_yield nullptr;
  }
}

// Journals the notifications of the jobs it watches as "<event> <name>".
struct Watcher {
  Journal* journal;
  std::string name;
  void Started(Job*) { journal->push_back("started " + name); }
  void Paused(Job*) { journal->push_back("paused " + name); }
  void Resumed(Job*) { journal->push_back("resumed " + name); }
  void Complete(Job*) { journal->push_back("complete " + name); }
  void Processed(Job*) { journal->push_back("processed"); }
  void QueueComplete() { journal->push_back("queue complete"); }
  // The handlers keep the address of this watcher, so it must stay in place for as long as the job
  // can still notify.
  void Watch(Job* job) {
    job->NotifyOnJobStarted(Job::Handler(this, &Watcher::Started))
        ->NotifyOnJobPaused(Job::Handler(this, &Watcher::Paused))
        ->NotifyOnJobResumed(Job::Handler(this, &Watcher::Resumed))
        ->NotifyOnJobComplete(Job::Handler(this, &Watcher::Complete));
  }
};

class Jobs : public ::testing::Test {
 protected:
  // engine_ is declared before manager_, so the engine is already constructed when the manager
  // instance is fetched.
  Jobs() : engine_(std::make_unique<VirtualClock>()), manager_(*JobManager::Instance()) {}
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine_.RunFrame(0.1f);
  }
  // Fills the caller's watcher before registering it, because the handlers point to that object.
  // The handlers are attached before a test passes the job to a manager or queue, which puts them
  // first in line when the job completes.
  Job* Watched(std::string name, int steps, Watcher& watcher) {
    watcher = Watcher{&journal_, name};
    Job* job = Job::Make(Work(journal_, name, steps));
    watcher.Watch(job);
    return job;
  }
  Engine engine_;
  JobManager& manager_;
  Journal journal_;
};

TEST_F(Jobs, IdsCountUpAndAreNeverReused) {
  Job* a = Job::Make(Routine());
  Job* b = Job::Make(Routine());
  EXPECT_EQ(b->id(), a->id() + 1);
  const std::uint32_t last = b->id();
  Job::Recycle(a);
  // The second call must change nothing. If it put the object on the free list again, the two Make
  // calls below would return the same job for c and d.
  Job::Recycle(a);
  EXPECT_EQ(a->id(), 0u);
  Job* c = Job::Make(Routine());
  Job* d = Job::Make(Routine());
  EXPECT_EQ(c->id(), last + 1);
  EXPECT_NE(c, d) << "a job recycled twice is handed out once";
}

TEST_F(Jobs, StartedJobAnnouncesItselfWithItsFirstStepOneFrameLater) {
  Watcher w;
  Job* job = Watched("a", 2, w)->Start();
  EXPECT_TRUE(job->running());
  // Start only marks the job as running; its announcement and first step wait for the next frame.
  EXPECT_TRUE(journal_.empty());
  Frames(4);
  EXPECT_EQ(journal_, (Journal{"started a", "a1@1", "a2@2", "complete a"}));
  EXPECT_FALSE(job->running());
}

TEST_F(Jobs, PauseHoldsTheRoutineAndResumeGoesOnNextFrame) {
  Watcher w;
  Job* job = Watched("a", 3, w)->Start();
  Frames(1);
  job->Pause();
  EXPECT_EQ(journal_.back(), "paused a") << "announced at once";
  // Frames 2 to 4 pass while the job is paused, so the second step lands in frame 5 and no step is
  // skipped.
  Frames(3);
  job->Resume();
  Frames(2);
  EXPECT_EQ(journal_, (Journal{"started a", "a1@1", "paused a", "resumed a", "a2@5", "a3@6"}));
}

TEST_F(Jobs, StopCompletesAtTheNextStepAndTheManagerRecyclesIt) {
  Watcher w;
  Job* job = Watched("a", 5, w);
  // The id is saved now because recycling resets it to 0, as the last check of this test shows.
  const std::uint32_t id = job->id();
  manager_.AddJob(job);
  job->Start();
  Frames(1);
  job->Stop();
  EXPECT_EQ(journal_.back(), "a1@1") << "nothing announced at once";
  Frames(1);
  EXPECT_EQ(journal_.back(), "complete a") << "the caller's handler runs before the manager's";
  EXPECT_FALSE(manager_.HasJob(id));
  EXPECT_EQ(job->id(), 0u);
}

TEST_F(Jobs, RemovedJobEndsSilently) {
  struct Removed {
    int count = 0;
    void On(Job*) { ++count; }
  } removed;
  manager_.NotifyOnJobRemoved(Job::Handler(&removed, &Removed::On));
  Watcher w;
  Job* job = Watched("a", 5, w);
  manager_.AddJob(job);
  manager_.StartCoroutine(job->id());
  Frames(1);
  manager_.RemoveJob(job);
  Frames(3);
  EXPECT_EQ(removed.count, 1);
  // There is no "complete a" entry: removal is reported through the manager's own handler and not
  // through the job's.
  EXPECT_EQ(journal_, (Journal{"started a", "a1@1"}));
}

TEST_F(Jobs, StopAllKillsEveryRegisteredJobOnce) {
  struct Killed {
    int count = 0;
    void On() { ++count; }
  } killed;
  manager_.NotifyOnAllJobsKilled(JobManager::Handler(&killed, &Killed::On));
  std::vector<std::uint32_t> ids;
  for (int i = 0; i < 3; ++i) {
    Job* job = Job::Make(Work(journal_, "j", 5));
    ids.push_back(job->id());
    manager_.AddJob(job);
  }
  manager_.StartAll();
  Frames(1);
  manager_.StopAll();
  Frames(2);
  EXPECT_EQ(killed.count, 1);
  for (std::uint32_t id : ids) EXPECT_FALSE(manager_.HasJob(id));
  // Three jobs with one step each, taken in the single frame before StopAll.
  EXPECT_EQ(journal_.size(), 3u) << "each stepped once, then never again";
}

TEST_F(Jobs, AJobStartedTwiceIsSteppedOncePerFrame) {
  Watcher w;
  Job* job = Watched("a", 3, w)->Start();
  job->Start();
  Frames(4);
  // A second runner for the same job would put two steps into one frame, such as a1 and a2 both at
  // frame 1.
  EXPECT_EQ(journal_, (Journal{"started a", "a1@1", "a2@2", "a3@3", "complete a"}));
}

TEST_F(Jobs, ARunnerNeverStepsTheJobsNextUse) {
  Job* old = Job::Make(Work(journal_, "old", 5))->Start();
  Frames(1);
  old->Stop();
  // The object goes back for reuse straight after Stop, before another frame has run. A runner
  // left from the first use could then find a new routine in it, and "new" would advance twice per
  // frame.
  Job::Recycle(old);
  Job* again = Job::Make(Work(journal_, "new", 3));
  ASSERT_EQ(again, old) << "the same job object serves the next use";
  again->Start();
  Frames(4);
  EXPECT_EQ(journal_, (Journal{"old1@1", "new1@2", "new2@3", "new3@4"}));
}

TEST_F(Jobs, AThrowingJobIsReportedAndCompletes) {
  LogCapture log;
  Watcher w{&journal_, "a"};
  auto failing = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("job failed");
  };
  Job* job = Job::Make(failing());
  w.Watch(job);
  manager_.AddJob(job);
  const std::uint32_t id = job->id();
  job->Start();
  // The first frame reaches the yield and the second one throws; the exception ends the job like a
  // normal return, with a completion notice and removal from the manager.
  Frames(3);
  EXPECT_EQ(journal_, (Journal{"started a", "complete a"}));
  EXPECT_FALSE(manager_.HasJob(id));
  bool logged = false;
  for (const auto& e : log.Entries()) logged |= e.message.find("job failed") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(Jobs, QueueRunsItsJobsOneAtATime) {
  JobQueue queue;
  Watcher wa, wb, wc, wq{&journal_, "queue"};
  queue.NotifyOnJobProcessed(Job::Handler(&wq, &Watcher::Processed));
  queue.NotifyOnQueueComplete(JobQueue::Handler(&wq, &Watcher::QueueComplete));
  Job* jobs[] = {Watched("a", 1, wa), Watched("b", 1, wb), Watched("c", 1, wc)};
  queue.Enqueue(jobs)->Start();
  // The queue is already started, so this second call must not run any job twice.
  queue.Start();
  Frames(9);
  // Each job takes two frames, one for its step and one to reach its end. The jobs therefore step
  // in frames 1, 3 and 5, and the last three of the nine frames find nothing to do.
  EXPECT_EQ(journal_, (Journal{"started a", "a1@1", "complete a", "processed", "started b", "b1@3", "complete b",
                               "processed", "started c", "c1@5", "complete c", "processed", "queue complete"}));
  EXPECT_TRUE(queue.started());
  EXPECT_FALSE(queue.running());
}

TEST_F(Jobs, QueueMovesOnPastAThrowingJob) {
  LogCapture log;
  JobQueue queue;
  auto failing = []() -> Routine {
    throw std::runtime_error("job failed");
    // Not reached, but it makes the lambda a coroutine. Without it the exception would be thrown
    // by the call failing() itself, before a job exists.
    co_return;
  };
  Watcher wb;
  Job* first = Job::Make(failing());
  queue.Enqueue(first)->Enqueue(Watched("b", 1, wb))->Start();
  Frames(5);
  // The throwing job uses up only frame 1, so b takes its step in frame 2.
  EXPECT_EQ(journal_, (Journal{"started b", "b1@2", "complete b"}));
}

TEST_F(Jobs, StoppingAQueueDropsTheRunningJobAndStartsNoOther) {
  JobQueue queue;
  Watcher wa, wb;
  queue.Enqueue(Watched("a", 5, wa))->Enqueue(Watched("b", 1, wb))->Start();
  Frames(1);
  queue.Stop();
  Frames(3);
  EXPECT_EQ(journal_, (Journal{"started a", "a1@1"}));
  // The running job a is dropped while b stays in the queue, until Kill ends the queue.
  EXPECT_EQ(queue.Count(), 1);
  queue.Kill();
  EXPECT_FALSE(queue.started());
}

}  // namespace
}  // namespace fw::coroutine
