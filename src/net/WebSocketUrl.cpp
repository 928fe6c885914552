/*
 * Splits a WebSocket URL into connection parts, refusing malformed input by exception, and
 * recognises loopback hosts without any name lookup. Parse cuts string views out of the URL and
 * copies the pieces only once they are settled; HostHeader later rebuilds the authority from those
 * parts, relying on the port being in plain decimal form.
 */
#include "net/WebSocketUrl.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include <arpa/inet.h>

namespace net {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values, which
  // plain char can yield for non-ASCII bytes.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

[[noreturn]] void Refuse(std::string_view url, std::string_view why) {
  throw std::invalid_argument("invalid WebSocket URL '" + std::string(url) + "': " + std::string(why));
}

}  // namespace

WebSocketUrl WebSocketUrl::Parse(std::string_view url) {
  WebSocketUrl parts;
  const size_t schemeEnd = url.find("://");
  if (schemeEnd == std::string_view::npos) Refuse(url, "no scheme");
  const std::string scheme = Lower(url.substr(0, schemeEnd));
  if (scheme == "wss") {
    parts.secure = true;
  } else if (scheme != "ws") {
    Refuse(url, "the scheme is not ws or wss");
  }
  std::string_view rest = url.substr(schemeEnd + 3);
  if (rest.find('#') != std::string_view::npos) Refuse(url, "a fragment");
  const size_t authorityEnd = rest.find_first_of("/?");
  std::string_view authority = rest.substr(0, authorityEnd);
  std::string_view target = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
  // Only the authority is searched, so an '@' in the path or query is accepted.
  if (authority.find('@') != std::string_view::npos) Refuse(url, "user information");
  // Covers the whole URL, so no line break can reach the Host header or the target.
  if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; }))
    Refuse(url, "a space or control character");

  std::string_view portText;
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) Refuse(url, "an unclosed IPv6 literal");
    parts.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') Refuse(url, "text after the IPv6 literal");
      portText = after.substr(1);
      if (portText.empty()) Refuse(url, "an empty port");
    }
  } else {
    // The first colon ends the host, so an IPv6 address needs brackets: "fe80::1" leaves ":1" as
    // the port and is refused.
    const size_t colon = authority.find(':');
    parts.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) Refuse(url, "an empty port");
    }
  }
  if (parts.host.empty()) Refuse(url, "no host");
  if (!portText.empty()) {
    unsigned port = 0;
    auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // Checking `end` rejects trailing text such as "80x".
    if (error != std::errc() || end != portText.data() + portText.size() || port == 0 || port > 65535)
      Refuse(url, "a bad port");
    // Rewriting the number drops leading zeros: "0443" becomes "443", which HostHeader then
    // recognises as the default.
    parts.port = std::to_string(port);
  } else {
    parts.port = parts.secure ? "443" : "80";
  }
  parts.target = target.empty() ? "/" : std::string(target);
  if (parts.target.front() == '?') parts.target.insert(0, "/");
  return parts;
}

std::string WebSocketUrl::HostHeader() const {
  const bool defaultPort = port == (secure ? "443" : "80");
  // Only a bracketed literal can leave a colon in the host, so a colon means the brackets must be
  // put back.
  const std::string name = host.find(':') != std::string::npos ? "[" + host + "]" : host;
  return defaultPort ? name : name + ":" + port;
}

bool IsLoopbackHost(std::string_view host) {
  const std::string name = Lower(host);
  if (name == "localhost") return true;
  in_addr v4{};
  if (::inet_pton(AF_INET, name.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (::inet_pton(AF_INET6, name.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

}  // namespace net
