// Pings an address several times with the engine's ICMP ping and reports a
// trimmed average round-trip time (ms): one run per address at a time, run
// objects pooled, each ping a job stepped once per frame. Pings time out after
// their unit's Timeout in seconds of real time; the run then reports
// (false, ip, 0) and makes no further ping. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/containers/ObjectPool.h"
#include "framework/tasks/Routine.h"

namespace fw::coroutine {
class Job;
}

namespace Vantor::Common::Utils {

using PingCallback = std::function<void(bool ok, const std::string& ip, float time)>;

class PingUnit {
 public:
  std::string IP;
  std::int32_t Count = 0;
  std::int32_t Timeout = 1;
  PingCallback Callback;
  fw::coroutine::Job* m_Job = nullptr;
  std::int32_t m_pingCount = 0;
  float m_pingStartTime = 0;
  std::vector<float> m_pingCostTimes = std::vector<float>(0);
  PingCallback m_completed;
  bool m_reporting = false;  // its callback is running

  PingUnit() { m_pingCostTimes.reserve(4); }
  void Start(const std::string& ip, std::int32_t count, std::int32_t timeout, PingCallback callback);
  // Ends the ping under way without a report.
  void Cancel();
  void Reset();

  // Sorted: with more than 2 times the mean of all but the first and last;
  // with 1 or 2 the plain mean; with none -1.
  static float TrimmedAverage(std::vector<float> times);

 private:
  void StartOnePing();
  fw::Routine PingRoutine(std::uint64_t run);
  void OnPingDone(std::uint64_t run);
  std::uint64_t m_run = 0;  // moves with every ping and every cancel
};

class PingUtils {
 public:
  static void StartPing(const std::string& ip, std::int32_t pingCount, PingCallback callback);
  static void StopPing(const std::string& ip);
  static bool IsRunning(const std::string& ip) { return s_AllPingUnitMap.contains(ip); }
  static int PooledUnits() { return s_PingPools.Count(); }

 private:
  static void OnCompleted(bool result, const std::string& ip, float avgTime);

  static inline fw::ObjectPool<PingUnit> s_PingPools{4};
  static inline std::map<std::string, std::unique_ptr<PingUnit>, std::less<>> s_AllPingUnitMap;
};

}  // namespace Vantor::Common::Utils
