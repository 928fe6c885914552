#include "net/AppServices.h"

namespace net {
namespace {

AppServices Defaults() {
  AppServices s;
  s.GetLogReporterAddress = [] { return std::string(); };
  s.AllowPlainTransport = [] { return false; };
  return s;
}

AppServices& Current() {
  static AppServices services = Defaults();
  return services;
}

}  // namespace

void AppServices::Install(AppServices services) {
  AppServices merged = Defaults();
  if (services.GetLogReporterAddress) merged.GetLogReporterAddress = std::move(services.GetLogReporterAddress);
  if (services.AllowPlainTransport) merged.AllowPlainTransport = std::move(services.AllowPlainTransport);
  Current() = std::move(merged);
}

const AppServices& AppServices::Get() { return Current(); }
std::string AppServices::LogReporterAddress() { return Current().GetLogReporterAddress(); }
bool AppServices::PlainTransportAllowed() { return Current().AllowPlainTransport(); }

}  // namespace net
