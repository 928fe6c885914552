/*
 * Defines pthread_create in the test binary, so calls bind to it first, and passes them to the
 * next definition found through dlsym unless an armed countdown has run out.
 */
#include "net/FailingThreads.h"

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

namespace {

std::atomic<bool> g_armed{false};
std::atomic<int> g_allowed{0};
std::atomic<int> g_refused{0};

using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

CreateFn RealCreate() {
  static const CreateFn real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
  return real;
}

}  // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
  // fetch_sub returns the value before the decrement: with allowed = 2 the calls see 2, 1, 0, so
  // two pass and the third is refused.
  if (g_armed.load() && g_allowed.fetch_sub(1) <= 0) {
    g_refused.fetch_add(1);
    return EAGAIN;
  }
  return RealCreate()(thread, attr, start, arg);
}

namespace net::test {

FailingThreads::FailingThreads(int allowed) {
  RealCreate();
  g_refused = 0;
  g_allowed = allowed;
  // Armed last, once the counters are set.
  g_armed = true;
}

FailingThreads::~FailingThreads() { g_armed = false; }

int FailingThreads::Refused() const { return g_refused.load(); }

int ThreadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

}  // namespace net::test
