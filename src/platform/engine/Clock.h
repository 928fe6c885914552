// The engine's source of real time: what realtimeSinceStartup reads and what the
// player loop waits on when it paces frames. The engine owns the clock it is given.
// SystemClock follows the steady wall clock and sleeps; VirtualClock only moves
// when told to (tests and headless batch runs), so waiting on it costs nothing.
#pragma once

namespace platform::engine {

class IClock {
 public:
  virtual ~IClock() = default;
  // Seconds since an arbitrary origin fixed for the clock's life; never decreases.
  virtual double Now() = 0;
  // Returns once Now() has reached `seconds` (at once when it already has).
  virtual void SleepUntil(double seconds) = 0;
};

class SystemClock final : public IClock {
 public:
  SystemClock();
  double Now() override;
  void SleepUntil(double seconds) override;

 private:
  long long originNanos_;
};

class VirtualClock final : public IClock {
 public:
  double Now() override { return now_; }
  // Waiting jumps the clock forward instead of blocking.
  void SleepUntil(double seconds) override {
    if (seconds > now_) now_ = seconds;
  }
  void Advance(double seconds) {
    if (seconds > 0) now_ += seconds;
  }

 private:
  double now_ = 0;
};

}  // namespace platform::engine
