// Two single-slot probes with a shared time-out: an HTTP GET of a URL and an
// ICMP ping of an address, each reporting (ok, ip, seconds) to the slot's
// current callback. Starting a probe replaces the slot and silences a probe of
// the same kind still running. Times are taken at frame ends (0 when done at
// the first check). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "framework/Singleton.h"
#include "framework/tasks/Routine.h"
#include "framework/tasks/RoutineRunner.h"

namespace Vantor::Common::Utils {

class PingUtil : public fw::ComponentSingleton<PingUtil> {
 public:
  using Callback = std::function<void(bool ok, const std::string& ip, float seconds)>;

  // False (nothing reported) for an empty ip or no callback.
  static bool Ping(const std::string& ip, Callback callback);
  static bool IPAdressPing(const std::string& ip, Callback callback);
  static void SetTimeout(float time) { s_timeout = time; }
  static float timeout() { return s_timeout; }

 private:
  bool Begin(const std::string& ip, Callback callback, bool http);
  void Report(bool ok, float seconds);
  fw::Routine HttpProbe(std::string ip);
  fw::Routine IcmpProbe(std::string ip);

  Callback m_callback;
  std::string m_ip;
  static inline float s_timeout = 1.f;
  fw::RoutineHandle m_http;
  fw::RoutineHandle m_icmp;
  fw::RoutineRunner m_runner;
};

}  // namespace Vantor::Common::Utils

FW_TYPE_KEY(Vantor::Common::Utils::PingUtil, "Vantor.Common.Utils.PingUtil");
