// The tick clock of a battle world: a tick counter and the seconds it stands for,
// advanced one fixed interval at a time by the world's tick. The world owns its
// clocks through shared pointers, and the clock most recently made as world time
// is also held by the class, so `worldTime` stays readable (with the last world's
// time) after that world is gone. A world that runs beside others makes its own
// clock the world time for the span of its step (CurrentWorldTime). Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace GameLogic {

class GameTime {
 public:
  // Makes the clock; as world time it becomes `worldTime`. Use Create so that
  // the class can hold the world time.
  static std::shared_ptr<GameTime> Create(std::int32_t tickRate, bool isWorldTime);

  // The clock most recently made as world time; null before the first. Never cleared.
  static GameTime* worldTime() { return s_worldTime.get(); }
  // `currentTime` and `tickInterval` of the world time; 0 before the first.
  // Inline: every entity pass and running timeline asks them.
  static float currentWorldTime() { return s_worldTime ? s_worldTime->currentTime : 0.0f; }
  static float worldDt() { return s_worldTime ? s_worldTime->tickInterval : 0.0f; }

  // Makes the clock the world time while it lives and puts the one before
  // back when it ends, unless a clock made meanwhile took its place: a world
  // created during the span stays the world time. Neither allocates.
  class CurrentWorldTime {
   public:
    explicit CurrentWorldTime(const std::shared_ptr<GameTime>& clock);
    ~CurrentWorldTime();
    CurrentWorldTime(const CurrentWorldTime&) = delete;
    CurrentWorldTime& operator=(const CurrentWorldTime&) = delete;

   private:
    GameTime* m_clock;
    std::shared_ptr<GameTime> m_before;
  };

  explicit GameTime(std::int32_t tickRate);

  std::int32_t tickRate() const { return m_tickRate; }
  // Recomputes `tickInterval` as 1 / tickRate rounded to 5 decimals.
  void SetTickRate(std::int32_t tickRate);

  // tick += 1; currentTime += tickInterval (accumulated, not recomputed).
  void AddTick();
  // tick = t; currentTime = tickInterval * t.
  void SetTick(std::uint32_t t);

  float tickInterval = 0.0f;
  std::uint32_t tick = 0;
  float currentTime = 0.0f;

 private:
  std::int32_t m_tickRate = 0;
  static std::shared_ptr<GameTime> s_worldTime;
};

}  // namespace GameLogic
