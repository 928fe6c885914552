/*
 * Percent-encodes form fields and runs web requests as routines that report through callbacks. The
 * public calls all go through StartRequestJob, which fixes the body and hands RequestRoutine to a
 * job. That routine checks the address, sends, waits for the end and then calls at most one of the
 * two callbacks through Call, which keeps their exceptions out of the routine. A refused address
 * and a request that throws while being made end in onFail too, so a caller handles one kind of
 * failure.
 */
#include "net/HttpAccessor.h"

#include <exception>
#include <memory>
#include <optional>

#include "framework/tasks/Job.h"
#include "framework/tasks/JobManager.h"
#include "framework/text/Guid.h"
#include "framework/text/Log.h"
#include "net/AppServices.h"
#include "platform/web/Transport.h"
#include "platform/web/WebRequest.h"

namespace Vantor::Common::Utils {
namespace {

using platform::web::WebRequest;

const char* Bool(bool value) { return value ? "True" : "False"; }

void LogOutcome(bool httpError, bool networkError, std::int64_t code) {
  if (auto* log = fw::Log::Debug())
    log->Put("isHttpError:{0} isNetworkError:{1} Code:{2}", Bool(httpError), Bool(networkError), code);
}

// Neither the body nor the address goes to the log: either may carry credentials.
template <class F>
void Call(const char* which, F&& callback) {
  // An exception leaving here would end RequestRoutine before it disposes of the request. A throw
  // from onSuccess is only logged; it does not lead to onFail.
  try {
    callback();
  } catch (const std::exception& e) {
    if (auto* log = fw::Log::Error()) log->Put("HttpAccessor: the {0} callback failed: {1}", which, e.what());
  } catch (...) {
    if (auto* log = fw::Log::Error()) log->Put("HttpAccessor: the {0} callback failed", which);
  }
}

}  // namespace

// For example, "a b" = "1&2" and "c" = "" give "a+b=1%262&c=": an empty value keeps its "=", and
// an empty form gives an empty string.
std::string EncodeForm(const Form& args) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  const auto encode = [&](std::string_view text) {
    // The bytes must be unsigned: with a signed char, a byte from 0x80 up would shift to a
    // negative index into kHex. 0xC3 becomes "%C3", its high half 12 and its low half 3.
    for (unsigned char c : text) {
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
          c == '.' || c == '_') {
        out += char(c);
      } else if (c == ' ') {
        out += '+';
      } else {
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 15];
      }
    }
  };
  bool first = true;
  for (const auto& [key, value] : args) {
    if (!first) out += '&';
    first = false;
    encode(key);
    out += '=';
    encode(value);
  }
  return out;
}

// The strings and callbacks are taken by value because the routine outlives the call that made it;
// references would dangle at the first resumption.
fw::Routine RequestRoutine(std::string url, std::optional<std::string> body, int timeoutSeconds,
                           SuccessCallback onSuccess, FailCallback onFail) {
  std::unique_ptr<WebRequest> request;
  std::string why;
  if (platform::web::TransportAllowed(url, net::AppServices::PlainTransportAllowed(), &why)) {
    try {
      // Whether a body is present picks the method, not its length: an empty form is still a POST.
      request = body ? WebRequest::Post(url, *body) : WebRequest::Get(url);
      if (timeoutSeconds > 0) request->SetTimeout(timeoutSeconds);
      request->SendWebRequest();
    } catch (const std::exception& e) {
      why = e.what();
      // A request that was made but threw on sending is dropped, so the test below sees one sign
      // for every early failure.
      request.reset();
    }
  }
  if (!request) {
    if (auto* log = fw::Log::Warn())
      log->Put("HttpAccessor: the request to {0} cannot be made: {1}", platform::web::RedactUrl(url), why);
    // No answer came, so this is logged as a network error with code 0.
    LogOutcome(false, true, 0);
    if (onFail) Call("onFail", onFail);
    co_return;
  }
  while (!request->isDone()) co_yield nullptr;
  if (request->isNetworkError() || request->isHttpError()) {
    LogOutcome(request->isHttpError(), request->isNetworkError(), request->responseCode());
    if (onFail) Call("onFail", onFail);
  } else if (onSuccess) {
    std::string text;
    if (const auto& handler = request->downloadHandler()) {
      const auto data = handler->GetData();
      // The bytes are copied by length, so zero bytes in the body survive, and the callback's text
      // does not depend on the download handler.
      text.assign(reinterpret_cast<const char*>(data.data()), data.size());
    }
    Call("onSuccess", [&] { onSuccess(text); });
  }
  request->Dispose();
}

void StartRequestJob(std::string url, const Form* args, int timeoutSeconds, SuccessCallback onSuccess,
                     FailCallback onFail) {
  using fw::coroutine::Job;
  using fw::coroutine::JobManager;
  // The form is encoded now: the caller's map need not outlive the call.
  std::optional<std::string> body;
  // A null `args` leaves the body unset, which makes the request a GET.
  if (args) body = EncodeForm(*args);
  Job* job = Job::Make(
      RequestRoutine(std::move(url), std::move(body), timeoutSeconds, std::move(onSuccess), std::move(onFail)));
  if (JobManager* manager = JobManager::Instance()) manager->AddJob(job);
  job->Start();
}

void HttpAccessor::Get(std::string url, SuccessCallback onSuccess, FailCallback onFail) {
  StartRequestJob(std::move(url), nullptr, 0, std::move(onSuccess), std::move(onFail));
}

void HttpAccessor::Post(std::string url, const Form& args, SuccessCallback onSuccess, FailCallback onFail) {
  StartRequestJob(std::move(url), &args, 0, std::move(onSuccess), std::move(onFail));
}

}  // namespace Vantor::Common::Utils

namespace Vantor::Utils {

void AccountService::Post(std::string url, const Common::Utils::Form& args, Common::Utils::SuccessCallback onSuccess,
                          Common::Utils::FailCallback onFail) {
  Common::Utils::StartRequestJob(std::move(url), &args, kTimeoutSeconds, std::move(onSuccess), std::move(onFail));
}

std::string AccountService::GenGUID() { return fw::Guid::NewGuid().ToString(); }

}  // namespace Vantor::Utils
