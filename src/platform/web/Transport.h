// Which addresses a request may go to: http and https only, and http (where
// anything on the way can read the body) only to this machine unless the
// settings allow plain transport, which then warns naming the host. And the
// form of an address fit for a log: no user, password, query or fragment.
#pragma once

#include <string>
#include <string_view>

namespace platform::web {

// The host of an http or https address ("" when it has none or another scheme).
std::string UrlHost(std::string_view url);
bool IsLoopbackHost(std::string_view host);
// False, with the reason in `why` when given, for any scheme but http/https and
// for http to another machine without `allowPlain`.
bool TransportAllowed(std::string_view url, bool allowPlain, std::string* why = nullptr);
std::string RedactUrl(std::string_view url);

}  // namespace platform::web
