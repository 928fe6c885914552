/*
 * Runs a series of pings for an address and reports one averaged result. StartPing puts a pooled
 * unit in the map and starts it; the unit chains its pings, each as a job, until the count is
 * reached or one times out. Its `m_completed` then leads to OnCompleted, which calls the user's
 * callback, takes the unit out of the map and returns it to the pool.
 */
#include "net/PingUtils.h"

#include <algorithm>

#include "framework/tasks/Job.h"
#include "framework/tasks/JobManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Ping.h"
#include "platform/engine/Time.h"

namespace Vantor::Common::Utils {

using fw::coroutine::Job;
using fw::coroutine::JobManager;
using platform::engine::NetworkReachability;

float PingUnit::TrimmedAverage(std::vector<float> times) {
  if (times.empty()) return -1;
  std::sort(times.begin(), times.end());
  std::size_t first = 0;
  std::size_t last = times.size();
  // Drops one fastest and one slowest time: 10, 30, 50 and 200 average to (30 + 50) / 2 = 40.
  if (times.size() > 2) ++first, --last;
  float sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += times[i];
  return sum / float(last - first);
}

void PingUnit::Start(const std::string& ip, std::int32_t count, std::int32_t timeout, PingCallback callback) {
  IP = ip;
  Count = count;
  Timeout = timeout;
  Callback = std::move(callback);
  m_pingCount = 0;
  StartOnePing();
}

void PingUnit::StartOnePing() {
  m_pingStartTime = 0;
  // Each ping gets its own number, so a routine left over from an earlier ping or a cancelled run
  // sees a mismatch and ends.
  const std::uint64_t run = ++m_run;
  m_Job = Job::Make(PingRoutine(run));
  if (JobManager* manager = JobManager::Instance()) manager->AddJob(m_Job);
  m_Job->Start();
  ++m_pingCount;
}

fw::Routine PingUnit::PingRoutine(std::uint64_t run) {
  m_pingStartTime = platform::engine::Time::realtimeSinceStartup();
  std::unique_ptr<platform::engine::Ping> ping = platform::engine::Ping::Create(IP);
  for (;;) {
    if (run != m_run) co_return;  // cancelled
    // Checked before the time-out, so an answer found on a late frame still counts.
    if (ping->isDone()) {
      m_pingCostTimes.push_back(float(ping->time()));
      ping.reset();
      // The next ping (or the report) once this job has ended.
      co_yield nullptr;
      // Compared again because the run may have been cancelled during the frame just waited.
      if (run == m_run) OnPingDone(run);
      co_return;
    }
    if (platform::engine::Time::realtimeSinceStartup() - m_pingStartTime > float(Timeout)) {
      ping.reset();
      if (m_completed) m_completed(false, IP, 0);
      co_return;
    }
    co_yield nullptr;
  }
}

void PingUnit::OnPingDone(std::uint64_t) {
  // `m_pingCount` counts started pings. Start launches the first one unconditionally, so a Count
  // of 0 or less still makes one ping.
  if (m_pingCount < Count) return StartOnePing();
  if (m_completed) m_completed(true, IP, TrimmedAverage(m_pingCostTimes));
}

void PingUnit::Cancel() {
  ++m_run;
  if (m_Job) {
    if (JobManager* manager = JobManager::Instance()) manager->RemoveJob(m_Job);
    m_Job = nullptr;
  }
}

void PingUnit::Reset() {
  // The run number moves on and is not set back to 0, so a pooled unit does not reuse a number
  // that an old routine may hold.
  ++m_run;
  m_reporting = false;
  m_pingCount = 0;
  m_pingCostTimes.clear();
  m_completed = nullptr;
  Callback = nullptr;
  m_Job = nullptr;
}

void PingUtils::StartPing(const std::string& ip, std::int32_t pingCount, PingCallback callback) {
  const auto reach = platform::engine::Application::internetReachability();
  if (reach != NetworkReachability::ReachableViaCarrierDataNetwork &&
      reach != NetworkReachability::ReachableViaLocalAreaNetwork) {
    if (callback) callback(false, ip, 0);
    platform::engine::Debug::LogError("Network don't NotReachable!");
    return;
  }
  // A second request for an address already being pinged is dropped, and its callback is not
  // called.
  if (s_AllPingUnitMap.contains(ip)) return;
  std::unique_ptr<PingUnit> unit = s_PingPools.New();
  PingUnit* raw = unit.get();
  // In the map before it starts, because OnCompleted finds the unit by address.
  s_AllPingUnitMap.emplace(ip, std::move(unit));
  raw->m_completed = [](bool ok, const std::string& address, float time) { OnCompleted(ok, address, time); };
  raw->Start(ip, pingCount, 1, std::move(callback));
}

void PingUtils::StopPing(const std::string& ip) {
  auto it = s_AllPingUnitMap.find(ip);
  // While the callback runs, the run is already ending, so stopping it does nothing.
  if (it == s_AllPingUnitMap.end() || it->second->m_reporting) return;
  it->second->Cancel();
  OnCompleted(false, ip, 0);
}

void PingUtils::OnCompleted(bool result, const std::string& ip, float avgTime) {
  auto it = s_AllPingUnitMap.find(ip);
  if (it == s_AllPingUnitMap.end()) return;
  // The callback runs while ip is still taken: a StartPing from inside it is ignored.
  if (it->second->m_reporting) return;
  it->second->m_reporting = true;
  PingCallback callback = it->second->Callback;
  if (callback) callback(result, ip, avgTime);
  it = s_AllPingUnitMap.find(ip);  // the callback may have stopped it
  if (it == s_AllPingUnitMap.end()) return;
  std::unique_ptr<PingUnit> unit = std::move(it->second);
  s_AllPingUnitMap.erase(it);
  unit->Reset();
  s_PingPools.Store(std::move(unit));
}

}  // namespace Vantor::Common::Utils
