// Makes thread creation fail in this test process, as it fails on a host out
// of threads: pthread_create is replaced for the whole process, and answers
// EAGAIN while a FailingThreads lives, once `allowed` more threads have been
// made. Main thread only; one at a time.
#pragma once

namespace net::test {

class FailingThreads {
 public:
  explicit FailingThreads(int allowed = 0);
  ~FailingThreads();
  FailingThreads(const FailingThreads&) = delete;
  FailingThreads& operator=(const FailingThreads&) = delete;

  // Creations refused so far.
  int Refused() const;
};

// The threads of this process now.
int ThreadCount();

}  // namespace net::test
