// Work the engine completes outside the caller (a web request, a bundle
// request): routines hold on it until it is done. Main thread.
#pragma once

namespace platform::engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool isDone() const = 0;
};

}  // namespace platform::engine
