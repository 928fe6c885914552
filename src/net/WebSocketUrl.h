// The parts of a WebSocket URL the socket connects with, and whether a host is
// this machine. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace net {

struct WebSocketUrl {
  bool secure = false;  // wss://
  std::string host;     // without the brackets of an IPv6 literal
  std::string port;     // "443" or "80" when the URL gives none
  std::string target;   // path and query, "/" at least

  // Raises std::invalid_argument naming what is wrong: a scheme other than
  // ws:// or wss://, no host, a bad port, user information or a fragment.
  static WebSocketUrl Parse(std::string_view url);
  // The Host header: the host, with the port when it is not the default.
  std::string HostHeader() const;
};

// "localhost", 127.0.0.0/8 and ::1.
bool IsLoopbackHost(std::string_view host);

}  // namespace net
