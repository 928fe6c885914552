// What the network services take from the start-up above them: the report
// server's address and whether plain http may leave this machine. The client
// installs the real ones at start; until then (and in tests that set none) the
// address is "" and plain transport is refused. Main thread only.
#pragma once

#include <functional>
#include <string>

namespace net {

struct AppServices {
  // The default settings' "url"/"logReporter" text; "" when absent.
  std::function<std::string()> GetLogReporterAddress;
  // The default setting "AllowPlainTransport".
  std::function<bool()> AllowPlainTransport;

  // Members left empty keep their defaults.
  static void Install(AppServices services);
  static const AppServices& Get();

  static std::string LogReporterAddress();
  static bool PlainTransportAllowed();
};

}  // namespace net
