/*
 * Decides by an address's text alone whether a request may go there, and shortens addresses for
 * logging. Split cuts the address into scheme, authority and the index where the rest begins; the
 * other functions build on it. TransportAllowed takes the host from UrlHost, lets https and
 * loopback hosts pass, and leaves other http hosts to `allowPlain`. No name is resolved.
 */
#include "platform/web/Transport.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/Debug.h"

namespace platform::web {
namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

// The scheme in lower case and the authority (userinfo included) of an address.
bool Split(std::string_view url, std::string& scheme, std::string_view& authority, std::size_t& rest) {
  const std::size_t colon = url.find("://");
  if (colon == std::string_view::npos) return false;
  scheme = Lower(url.substr(0, colon));
  const std::size_t start = colon + 3;
  rest = url.find_first_of("/?#", start);
  if (rest == std::string_view::npos) rest = url.size();
  authority = url.substr(start, rest - start);
  return true;
}

}  // namespace

std::string UrlHost(std::string_view url) {
  std::string scheme;
  std::string_view authority;
  std::size_t rest = 0;
  if (!Split(url, scheme, authority, rest) || (scheme != "http" && scheme != "https")) return {};
  // The last '@' ends the userinfo: "a@b@host" gives "host".
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  // An IPv6 address has colons of its own, so the port cut below would break it; "[::1]:8080"
  // gives "::1".
  if (!authority.empty() && authority.front() == '[') {
    const std::size_t close = authority.find(']');
    return close == std::string_view::npos ? std::string() : Lower(authority.substr(1, close - 1));
  }
  return Lower(authority.substr(0, authority.find(':')));
}

bool IsLoopbackHost(std::string_view host) {
  // Expects the form UrlHost returns: lower case, without brackets or port.
  if (host == "localhost" || host == "::1") return true;
  // 127.0.0.0/8 as a dotted quad.
  if (host.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  // Short forms such as "127.1" do not count as loopback.
  return dots == 3;
}

bool TransportAllowed(std::string_view url, bool allowPlain, std::string* why) {
  std::string scheme;
  std::string_view authority;
  std::size_t rest = 0;
  const std::string host = UrlHost(url);
  if (!Split(url, scheme, authority, rest) || (scheme != "http" && scheme != "https") || host.empty()) {
    if (why) *why = "only http and https addresses are taken";
    return false;
  }
  // Comes before the `allowPlain` check, so these addresses never cause the warning.
  if (scheme == "https" || IsLoopbackHost(host)) return true;
  if (allowPlain) {
    engine::Debug::LogWarning("plain http to " + host + ": what is sent can be read on the way");
    return true;
  }
  if (why) *why = "plain http to " + host + " is refused (only to this machine unless AllowPlainTransport)";
  return false;
}

std::string RedactUrl(std::string_view url) {
  std::string scheme;
  std::string_view authority;
  std::size_t rest = 0;
  std::string_view cut = url.substr(0, url.find_first_of("?#"));
  // Text without "://", such as a plain file path, only loses its query and fragment.
  if (!Split(cut, scheme, authority, rest)) return std::string(cut);
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) authority = authority.substr(at + 1);
  return scheme + "://" + std::string(authority) + std::string(cut.substr(rest));
}

}  // namespace platform::web
