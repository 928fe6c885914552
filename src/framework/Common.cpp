#include "framework/Common.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <exception>

#include "framework/text/RegexHelper.h"

namespace fw {

namespace {

std::uint32_t SystemTicks() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::uint32_t GameBegin() {
  static const std::uint32_t begin = SystemTicks();
  return begin;
}

std::string FirstAddress(const std::string& host) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) return {};
  std::string text;
  char buffer[INET6_ADDRSTRLEN] = {};
  const void* address = nullptr;
  if (found->ai_family == AF_INET) {
    address = &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  } else if (found->ai_family == AF_INET6) {
    address = &reinterpret_cast<const sockaddr_in6*>(found->ai_addr)->sin6_addr;
  }
  if (address != nullptr && inet_ntop(found->ai_family, address, buffer, sizeof(buffer)) != nullptr) text = buffer;
  freeaddrinfo(found);
  return text;
}

}  // namespace

std::int32_t Common::TickCount() {
  // The start is taken before now: read the other way round, the very first
  // call could land on the next millisecond and answer -1.
  const std::uint32_t begin = GameBegin();
  return static_cast<std::int32_t>(SystemTicks() - begin);
}

std::string Common::DnsGetIp(std::string_view domain) {
  GameBegin();
  try {
    if (RegexHelper::IsMatch(domain, kDottedQuadPattern)) return std::string(domain);
    // A name with an embedded NUL would be cut short by the name service.
    if (domain.empty() || domain.find('\0') != std::string_view::npos) return {};
    return FirstAddress(std::string(domain));
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace fw
