// Plain HTTP requests for the scripts, each a pooled job stepped once per frame
// (so the request is made one frame after the call) that ends in one of its two
// callbacks: a GET, a form POST, and the accounts' form POST with a 10-second
// time-out, plus random GUID texts. Only http and https are taken, and plain
// http only to this machine unless the settings allow it. A callback may be
// empty; one that throws is logged. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/tasks/Routine.h"

namespace Vantor::Common::Utils {

using Form = std::map<std::string, std::string, std::less<>>;
using SuccessCallback = std::function<void(const std::string& body)>;
using FailCallback = std::function<void()>;

// application/x-www-form-urlencoded in key order: letters, digits and "*-._"
// kept, space as "+", every other byte as %XX.
std::string EncodeForm(const Form& args);

// The request routine the jobs run; `timeoutSeconds` 0 leaves the platform's limits.
fw::Routine RequestRoutine(std::string url, std::optional<std::string> body, int timeoutSeconds,
                           SuccessCallback onSuccess, FailCallback onFail);
// Makes, registers and starts the job of a request.
void StartRequestJob(std::string url, const Form* args, int timeoutSeconds, SuccessCallback onSuccess,
                     FailCallback onFail);

class HttpAccessor {
 public:
  static void Get(std::string url, SuccessCallback onSuccess, FailCallback onFail);
  static void Post(std::string url, const Form& args, SuccessCallback onSuccess, FailCallback onFail);
};

}  // namespace Vantor::Common::Utils

namespace Vantor::Utils {

class AccountService {
 public:
  static constexpr int kTimeoutSeconds = 10;
  static void Post(std::string url, const Common::Utils::Form& args, Common::Utils::SuccessCallback onSuccess,
                   Common::Utils::FailCallback onFail);
  static std::string GenGUID();
};

}  // namespace Vantor::Utils
