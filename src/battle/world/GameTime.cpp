/*
 * Advances a tick clock by a rounded interval and swaps which clock the class serves as world
 * time.
 */
#include "battle/world/GameTime.h"

#include <utility>

#include "framework/math/FloatUtil.h"

namespace GameLogic {

std::shared_ptr<GameTime> GameTime::s_worldTime;

std::shared_ptr<GameTime> GameTime::Create(std::int32_t tickRate, bool isWorldTime) {
  auto clock = std::make_shared<GameTime>(tickRate);
  if (isWorldTime) s_worldTime = clock;
  return clock;
}

GameTime::CurrentWorldTime::CurrentWorldTime(const std::shared_ptr<GameTime>& clock)
    : m_clock(clock.get()), m_before(std::exchange(s_worldTime, clock)) {}

GameTime::CurrentWorldTime::~CurrentWorldTime() {
  if (s_worldTime.get() == m_clock) s_worldTime = std::move(m_before);
}

GameTime::GameTime(std::int32_t tickRate) { SetTickRate(tickRate); }

void GameTime::SetTickRate(std::int32_t tickRate) {
  m_tickRate = tickRate;
  // At 30 ticks a second this gives 0.03333, so 30 ticks add up to about 0.9999 seconds.
  tickInterval = fw::FloatUtil::Round(1.0f / static_cast<float>(tickRate), 5);
}

void GameTime::AddTick() {
  tick += 1;
  currentTime += tickInterval;
}

void GameTime::SetTick(std::uint32_t t) {
  tick = t;
  // One multiplication, so the result can differ in its last digits from the sum AddTick builds.
  currentTime = tickInterval * static_cast<float>(t);
}

}  // namespace GameLogic
