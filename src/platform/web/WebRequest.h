// The engine's web requests over libcurl: a request of any method with a
// body, headers, a time-out and a download handler, sent to one network
// worker that runs every transfer of the process (http, https with the peer
// verified against the CA file SSL_CERT_FILE names when set, file:// and
// plain paths; connections kept alive between requests).
//
// Thread contract: the worker does all waiting and nearly all I/O (a request
// to a server already connected to, sent while the worker sleeps, goes out
// from the sending thread in one non-blocking step, so that only its answer
// wakes the worker); what arrives (the answer's head, body bytes, the end) is
// queued per request, and only WebTransfers::Tick, on the main thread, hands
// it to the request and its handler, request by request in the order they
// were sent. Handlers never run on the worker. A request holds at most about
// 8 MiB of unread body: the worker pauses its receive above that until Tick
// has handed the bytes on. An exception leaving a handler ends its request as
// a network error with the exception's text. Aborting, disposing or
// destroying a request takes its transfer off the worker before the call
// returns; nothing of it is reported afterwards.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/AsyncOperation.h"
#include "platform/web/DownloadHandler.h"

namespace platform::web {

class WebRequest;

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// The body a request sends.
class UploadHandlerRaw {
 public:
  explicit UploadHandlerRaw(std::vector<std::uint8_t> data) : data_(std::move(data)) {}
  const std::vector<std::uint8_t>& data() const { return data_; }
  // Sent as "Content-Type" unless the request sets that header itself.
  const std::string& contentType() const { return contentType_; }
  void SetContentType(std::string type) { contentType_ = std::move(type); }

 private:
  std::vector<std::uint8_t> data_;
  std::string contentType_;
};

// What SendWebRequest gives: done when its request is (also when the request
// was aborted or destroyed). Routines yield it.
class WebRequestAsyncOperation : public platform::engine::AsyncOperation {
 public:
  struct State;
  explicit WebRequestAsyncOperation(std::shared_ptr<State> state) : state_(std::move(state)) {}
  bool isDone() const override;
  // The request while it exists, else none.
  WebRequest* webRequest() const;
  // Called once when the request ends: from Tick, or from the request's own
  // Abort, Dispose or destruction.
  std::function<void(WebRequestAsyncOperation&)> completed;

 private:
  std::shared_ptr<State> state_;
};

class WebRequest {
 public:
  static constexpr const char* kHttpVerbGET = "GET";
  static constexpr const char* kHttpVerbHEAD = "HEAD";
  static constexpr const char* kHttpVerbPOST = "POST";
  static constexpr const char* kHttpVerbPUT = "PUT";

  // Raises std::invalid_argument for a method that is not a token.
  explicit WebRequest(std::string url, std::string method = kHttpVerbGET,
                      std::shared_ptr<DownloadHandler> downloadHandler = nullptr,
                      std::shared_ptr<UploadHandlerRaw> uploadHandler = nullptr);
  ~WebRequest();
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  // A GET into memory; a HEAD; a POST of the text as
  // "application/x-www-form-urlencoded" into memory; a PUT of raw bytes.
  static std::unique_ptr<WebRequest> Get(std::string url);
  static std::unique_ptr<WebRequest> Head(std::string url);
  static std::unique_ptr<WebRequest> Post(std::string url, std::string_view body);
  static std::unique_ptr<WebRequest> Put(std::string url, std::vector<std::uint8_t> body);

  const std::string& url() const;
  const std::string& method() const;
  // Before sending only (std::logic_error after).
  void SetUrl(std::string url);
  void SetMethod(std::string method);

  // Raises std::invalid_argument for a name that is not a token or a value
  // with CR, LF or NUL, std::logic_error once sent. Setting a name again
  // replaces its value (names compare without case).
  void SetRequestHeader(std::string_view name, std::string_view value);
  // "" when not set.
  std::string GetRequestHeader(std::string_view name) const;

  // Seconds for the whole request; 0 (the default) leaves the platform's
  // limits (WebTransfers::limits) in force instead.
  int timeout() const;
  void SetTimeout(int seconds);
  // Recorded as the callers ask; the transfer decides the body's framing.
  bool chunkedTransfer() const;
  void SetChunkedTransfer(bool on);
  // Whether a large body waits for "100 Continue" (true by default).
  bool useHttpContinue() const;
  void SetUseHttpContinue(bool on);
  // Redirects followed (32 by default; 0 follows none).
  int redirectLimit() const;
  void SetRedirectLimit(int limit);

  const std::shared_ptr<DownloadHandler>& downloadHandler() const;
  void SetDownloadHandler(std::shared_ptr<DownloadHandler> handler);
  const std::shared_ptr<UploadHandlerRaw>& uploadHandler() const;
  void SetUploadHandler(std::shared_ptr<UploadHandlerRaw> handler);
  // Whether Dispose releases the handlers too (true by default).
  bool disposeDownloadHandlerOnDispose() const;
  void SetDisposeDownloadHandlerOnDispose(bool on);

  // Starts the transfer. Once per request (std::logic_error after, and after
  // Dispose).
  std::shared_ptr<WebRequestAsyncOperation> SendWebRequest();
  // Ends a transfer in flight as a network error "Request aborted".
  void Abort();
  // Aborts, and releases the handlers; the request cannot be sent afterwards.
  void Dispose();

  bool isDone() const;
  WebRequestResult result() const;
  // A finished answer with a status of 400 or more.
  bool isHttpError() const;
  // No answer, or an answer cut short, timed out or aborted.
  bool isNetworkError() const;
  // "" on success; the transfer's failure, "HTTP/1.1 404 Not Found" for an
  // HTTP error, or the handler's complaint.
  const std::string& error() const;
  // The answer's status once its head arrived, else 0 (file:// answers 0).
  std::int64_t responseCode() const;
  // Case-insensitive; "" when absent.
  std::string GetResponseHeader(std::string_view name) const;
  const std::vector<std::pair<std::string, std::string>>& GetResponseHeaders() const;
  // Body bytes handed to the handler so far.
  std::uint64_t downloadedBytes() const;
  // The handler's progress; 1 when done.
  float downloadProgress() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Process-wide side of the transfers.
class WebTransfers {
 public:
  struct Limits {
    std::chrono::milliseconds connect{30000};
    // Rounded up to whole seconds.
    std::chrono::milliseconds idle{60000};
  };
  // Above this many unread bytes a request's receive is paused.
  static constexpr std::size_t kPauseAbove = 8u << 20;

  // Hands on what the worker has received, to every request in flight in the
  // order they were sent: at most what was queued when the call began. The
  // main loop calls it once per frame.
  static void Tick();
  // Requests sent and not yet done.
  static int InFlight();
  // For transfers sent from now on; tests lower them.
  static void SetLimits(Limits limits);
  static Limits limits();
  // Times the worker paused a receive because its request held too much
  // unread, since the process started.
  static std::uint64_t PauseCount();
};

}  // namespace platform::web
