/*
 * Measures whether and how fast a host answers, by HTTP or by ICMP. The public calls refuse
 * unusable arguments, then Begin records the address and callback and starts a routine that polls
 * once per frame until an answer or the time-out. Outcomes of both kinds go out through Report,
 * which reads the recorded address and callback.
 */
#include "net/PingUtil.h"

#include <memory>

#include "net/AppServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Ping.h"
#include "platform/engine/Time.h"
#include "platform/web/Transport.h"
#include "platform/web/WebRequest.h"

namespace Vantor::Common::Utils {
namespace {

using platform::engine::NetworkReachability;
using platform::engine::Time;

bool Reachable() {
  const auto reach = platform::engine::Application::internetReachability();
  return reach == NetworkReachability::ReachableViaCarrierDataNetwork ||
         reach == NetworkReachability::ReachableViaLocalAreaNetwork;
}

}  // namespace

bool PingUtil::Ping(const std::string& ip, Callback callback) {
  if (!callback || ip.empty()) return false;
  PingUtil* self = Instance();
  return self && self->Begin(ip, std::move(callback), true);
}

bool PingUtil::IPAdressPing(const std::string& ip, Callback callback) {
  if (!callback || ip.empty()) return false;
  PingUtil* self = Instance();
  return self && self->Begin(ip, std::move(callback), false);
}

bool PingUtil::Begin(const std::string& ip, Callback callback, bool http) {
  m_ip = ip;
  m_callback = std::move(callback);
  // With no network the failure is reported before Begin returns, and the result is still true
  // because the callback has been served.
  if (!Reachable()) {
    Report(false, 0);
    return true;
  }
  fw::RoutineHandle& slot = http ? m_http : m_icmp;
  m_runner.Stop(slot);
  slot = m_runner.Start(http ? HttpProbe(ip) : IcmpProbe(ip));
  return true;
}

void PingUtil::Report(bool ok, float seconds) {
  // A copy: the callback may start another probe.
  Callback callback = m_callback;
  // Copied for the same reason: a new probe would overwrite `m_ip` while the callback still reads
  // it.
  const std::string ip = m_ip;
  if (callback) callback(ok, ip, seconds);
}

// `ip` is taken by value so that the suspended routine keeps its own copy.
fw::Routine PingUtil::HttpProbe(std::string ip) {
  std::unique_ptr<platform::web::WebRequest> request;
  if (platform::web::TransportAllowed(ip, net::AppServices::PlainTransportAllowed())) {
    try {
      request = platform::web::WebRequest::Get(ip);
      request->SetChunkedTransfer(true);
    } catch (const std::exception&) {
      request.reset();
    }
  }
  if (!request) {
    Report(false, 0);
    co_return;
  }
  const float start = Time::realtimeSinceStartup();
  request->SendWebRequest();
  float elapsed = 0;
  while (!request->isDone()) {
    co_yield fw::WaitForEndOfFrame{};
    elapsed = Time::realtimeSinceStartup() - start;
    // Tested before `isDone` is looked at again: with a limit of 1 and frames ending at 0.6 and
    // 1.1 seconds, an answer arriving between them counts as a time-out.
    if (elapsed > s_timeout) {
      Report(false, 0);
      co_return;
    }
  }
  const bool ok = !request->isNetworkError() && !request->isHttpError();
  Report(ok, ok ? elapsed : 0);
}

fw::Routine PingUtil::IcmpProbe(std::string ip) {
  auto ping = platform::engine::Ping::Create(ip);
  const float start = Time::realtimeSinceStartup();
  float elapsed = 0;
  while (!ping->isDone()) {
    co_yield fw::WaitForEndOfFrame{};
    elapsed = Time::realtimeSinceStartup() - start;
    if (elapsed > s_timeout) {
      Report(false, 0);
      co_return;
    }
  }
  Report(true, elapsed);
}

}  // namespace Vantor::Common::Utils
