/*
 * Runs a WebSocket client, plain or over TLS, on a network thread of its own and hands the results
 * to the owner's thread. The owner's calls post work to an io_context, where a session steps
 * through resolve, connect, TLS where needed, and handshake, then reads continuously and writes
 * one entry at a time. Results return as events in a queue under one lock, and the owner has to
 * call DispatchMessageQueue regularly: the callbacks run only there, and completions waiting on
 * the network are filled in there. The same queue slows the peer down, since reading pauses while
 * too many message bytes wait in it.
 */
#include "net/WebSocket.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include "framework/text/Log.h"

namespace net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;

namespace {

// One result on its way to the owner. The kind decides which fields count: code for Close, text
// for Error and Done, bytes for Message, completion and ok for Done.
struct Event {
  enum Kind { Open, Close, Error, Message, Done };
  Kind kind = Open;
  std::uint16_t code = 0;
  std::string text;
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<WebSocketCompletion> completion;  // Done: filled in on the owner's thread
  bool ok = false;

  static Event Of(Kind kind) {
    Event event;
    event.kind = kind;
    return event;
  }
  static Event Closed(std::uint16_t code) {
    Event event = Of(Close);
    event.code = code;
    return event;
  }
  static Event Failed(std::string text) {
    Event event = Of(Error);
    event.text = std::move(text);
    return event;
  }
  static Event Received(std::vector<std::uint8_t> bytes) {
    Event event = Of(Message);
    event.bytes = std::move(bytes);
    return event;
  }
  static Event Completed(std::shared_ptr<WebSocketCompletion> completion, bool ok, std::string error) {
    Event event = Of(Done);
    event.completion = std::move(completion);
    event.ok = ok;
    event.text = std::move(error);
    return event;
  }
};

// Takes unsigned char because std::isalnum is undefined for negative values, which a plain char
// above 127 may have.
bool IsTokenChar(unsigned char c) {
  if (std::isalnum(c)) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A header that could split the handshake request is refused rather than sent.
void CheckHeaders(const WebSocket::Headers& headers) {
  for (const auto& [name, value] : headers) {
    // The empty name needs its own test, as all_of is true for an empty range.
    if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return IsTokenChar(c); }))
      throw std::invalid_argument("invalid handshake header name '" + name + "'");
    // The length 3 is spelled out because the set itself holds a NUL; without it the view would
    // end before the NUL, and such a value would pass.
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
      throw std::invalid_argument("invalid value of handshake header '" + name + "': a line break or NUL");
  }
}

// An answer known at once, already done when the caller gets it, so it does not wait for a
// dispatch.
std::shared_ptr<WebSocketCompletion> Completed(bool ok, std::string error) {
  auto done = std::make_shared<WebSocketCompletion>();
  done->done = true;
  done->ok = ok;
  done->error = std::move(error);
  return done;
}

}  // namespace

// What both threads touch, under `lock`.
struct WebSocket::Shared {
  std::mutex lock;
  std::deque<Event> queue;
  // Payload plus kMessageOverhead for each Message event still queued; the other kinds cost
  // nothing. The sum charged in PushMessage and the one taken off in DispatchMessageQueue must
  // stay the same, or the count drifts.
  size_t pendingBytes = 0;
  bool readingPaused = false;
  size_t maxPendingBytes = 0;

  void Push(Event event) {
    std::lock_guard guard(lock);
    queue.push_back(std::move(event));
  }
  // True when reading has to stop until the owner drains the queue.
  bool PushMessage(std::vector<std::uint8_t> bytes) {
    std::lock_guard guard(lock);
    pendingBytes += bytes.size() + WebSocket::kMessageOverhead;
    queue.push_back(Event::Received(std::move(bytes)));
    // The message that crosses the limit is still queued, so the limit can be passed by one
    // message. With a limit of 1000, 900 pending and a charge of 300, the count becomes 1200 and
    // reading stops; it resumes once dispatching brings it to 1000 or less.
    if (pendingBytes > maxPendingBytes) readingPaused = true;
    return readingPaused;
  }
};

// The network thread's side: the io_context and its thread. Everything below
// runs on that thread except the constructor, Post and Stop.
class WebSocket::Transport {
 public:
  Transport(std::shared_ptr<Shared> shared, WebSocketUrl url, Headers headers, WebSocketOptions options)
      : shared_(std::move(shared)), url_(std::move(url)), headers_(std::move(headers)), options_(options) {}
  virtual ~Transport() = default;

  void Post(std::function<void()> work) { asio::post(ioc_, std::move(work)); }
  // Raises std::system_error when no thread can be made.
  void StartThread() {
    // Work posted before the thread exists stays in the io_context and runs once the thread does.
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
  }
  bool HasThread() const { return thread_.joinable(); }
  // Derived destructors call this first, so that no handler runs while their
  // members go.
  void Stop() {
    // stop() lets run() return without serving the handlers still queued, and join() waits for the
    // one being executed. Operations unsettled by then are never marked done.
    ioc_.stop();
    if (thread_.joinable()) thread_.join();
  }

  virtual void DoConnect(std::shared_ptr<WebSocketCompletion> done) = 0;
  virtual void DoSend(std::vector<std::uint8_t> bytes, std::shared_ptr<WebSocketCompletion> done) = 0;
  virtual void DoClose(std::uint16_t code, std::shared_ptr<WebSocketCompletion> done) = 0;
  virtual void DoResumeReading() = 0;

 protected:
  // A handler failed with an exception (a helper thread the library could
  // not make, memory): the connection fails, and the thread goes on serving
  // the socket until it is destroyed.
  virtual void OnRunFailure(const std::string& what) = 0;

  // Settles an operation at most once: the reference is emptied, so a second call for it does
  // nothing. A null completion is allowed, as queued close frames carry none. Only the event is
  // pushed here; the owner's thread sets the fields.
  void Complete(std::shared_ptr<WebSocketCompletion>& done, bool ok, std::string error = {}) {
    if (!done) return;
    shared_->Push(Event::Completed(std::move(done), ok, std::move(error)));
    done = nullptr;
  }

  asio::io_context ioc_;
  // Keeps run() from returning while nothing is pending, so that the thread still answers a close
  // posted after the connection has ended.
  asio::executor_work_guard<asio::io_context::executor_type> work_{ioc_.get_executor()};
  std::shared_ptr<Shared> shared_;
  WebSocketUrl url_;
  Headers headers_;
  WebSocketOptions options_;

 private:
  // An exception leaving run() would end the process; the io_context may be
  // run again after one.
  void Run() {
    for (;;) {
      try {
        ioc_.run();
        return;
      } catch (const std::exception& e) {
        OnRunFailure(e.what());
      } catch (...) {
        OnRunFailure("unknown failure");
      }
    }
  }

  std::thread thread_;
};

namespace {

using PlainStream = websocket::stream<beast::tcp_stream>;
using TlsStream = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

// The connection as a state machine. Once the thread runs, its members are touched only there and
// need no lock; just the Shared part does. At most one read and one write are under way at a time,
// guarded by reading_ and writing_. The handlers capture a bare this, which relies on the
// destructor joining the thread before any member goes.
template <class Ws>
class Session final : public WebSocket::Transport {
  static constexpr bool kTls = std::is_same_v<Ws, TlsStream>;
  // Upper bound of one read step, 262144 bytes. As the size is checked after each step, the buffer
  // can pass maxMessageBytes by at most this much.
  static constexpr size_t kReadChunk = 256u << 10;

 public:
  Session(std::shared_ptr<WebSocket::Shared> shared, WebSocketUrl url, WebSocket::Headers headers,
          WebSocketOptions options)
      : Transport(std::move(shared), std::move(url), std::move(headers), options), resolver_(ioc_), closeTimer_(ioc_) {
    if constexpr (kTls) {
      tls_.emplace(asio::ssl::context::tls_client);
      tls_->set_default_verify_paths();
      tls_->set_verify_mode(asio::ssl::verify_peer);
      // The stream is built from the context, so the context must be filled first.
      ws_.emplace(ioc_, *tls_);
    } else {
      ws_.emplace(ioc_);
    }
  }
  ~Session() override { Stop(); }

  void DoConnect(std::shared_ptr<WebSocketCompletion> done) override {
    connectDone_ = std::move(done);
    phase_ = Phase::Connecting;
    // Each step tests closeAsked_ besides the error: a step may already have succeeded, with its
    // handler queued, when DoClose cancels it. Without the test the connection would carry on
    // after the owner ended it.
    resolver_.async_resolve(url_.host, url_.port, [this](error_code ec, tcp::resolver::results_type results) {
      if (ec || closeAsked_) return Fail("resolve: " + ec.message(), WebSocket::kAbnormal);
      beast::get_lowest_layer(*ws_).async_connect(results, [this](error_code ec, const tcp::endpoint&) {
        if (ec || closeAsked_) return Fail("connect: " + ec.message(), WebSocket::kAbnormal);
        if constexpr (kTls) {
          StartTls();
        } else {
          StartHandshake();
        }
      });
    });
  }

  void DoSend(std::vector<std::uint8_t> bytes, std::shared_ptr<WebSocketCompletion> done) override {
    // Checked again although Send checked: the connection may have ended, or a close begun, before
    // this work ran.
    if (phase_ != Phase::Open || closeAsked_) return Complete(done, false, "the socket is not open");
    writes_.push_back(Write{std::move(bytes), std::move(done), false});
    PumpWrites();
  }

  void DoClose(std::uint16_t code, std::shared_ptr<WebSocketCompletion> done) override {
    // Stored before any early return, so that Finish settles it with the others. A further call
    // while a close is under way only adds its completion; the code asked for first stays.
    closeDones_.push_back(std::move(done));
    if (phase_ == Phase::Closed) return Finish(closeCode_);
    if (closeAsked_) return;
    closeAsked_ = true;
    closeCode_ = code;
    if (phase_ != Phase::Open) {
      // Abandons the attempt: the pending step fails and reports the end.
      error_code ignored;
      resolver_.cancel();
      beast::get_lowest_layer(*ws_).socket().close(ignored);
      // In Idle no step is pending that could fail and report the end, so it is reported here.
      if (phase_ == Phase::Idle) Finish(WebSocket::kAbnormal);
      return;
    }
    StartCloseDeadline();
    // The close frame queues like a message, so that messages accepted earlier go out ahead of it.
    writes_.push_back(Write{{}, nullptr, true});
    PumpWrites();
  }

  void DoResumeReading() override { StartRead(); }

 protected:
  void OnRunFailure(const std::string& what) override { Fail("network: " + what, WebSocket::kAbnormal); }

 private:
  // Moves forward only, and any phase may go straight to Closed, which is final.
  enum class Phase { Idle, Connecting, Open, Closed };
  struct Write {
    std::vector<std::uint8_t> bytes;
    std::shared_ptr<WebSocketCompletion> done;
    bool close;
  };

  void StartTls() {
    SSL* ssl = ws_->next_layer().native_handle();
    error_code ipError;
    // Only whether the parse fails matters: success means the host is a literal address.
    asio::ip::make_address(url_.host, ipError);
    const bool isAddress = !ipError;
    // SNI takes names only; the certificate must match the name or address.
    if (!isAddress) SSL_set_tlsext_host_name(ssl, url_.host.c_str());
    // Verifying the peer alone would accept a trusted certificate issued for some other host.
    // Either call makes OpenSSL compare the host as well, and both return 1 on success.
    const int checked = isAddress ? X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), url_.host.c_str())
                                  : SSL_set1_host(ssl, url_.host.c_str());
    if (checked != 1) return Fail("tls: cannot check the host " + url_.host, WebSocket::kTlsHandshakeFailure);
    ws_->next_layer().async_handshake(asio::ssl::stream_base::client, [this](error_code ec) {
      if (ec || closeAsked_) return Fail("tls handshake: " + ec.message(), WebSocket::kTlsHandshakeFailure);
      StartHandshake();
    });
  }

  void StartHandshake() {
    // The decorator edits the upgrade request before it is sent. set() replaces a field of the
    // same name rather than adding a second one.
    ws_->set_option(websocket::stream_base::decorator([headers = headers_](websocket::request_type& request) {
      for (const auto& [name, value] : headers) request.set(name, value);
    }));
    ws_->read_message_max(0);  // no limit of the stream's own; see OnRead
    // Applies to what is sent. Received text and binary messages are both delivered as plain
    // bytes.
    ws_->binary(true);
    ws_->async_handshake(url_.HostHeader(), url_.target, [this](error_code ec) {
      if (ec || closeAsked_) return Fail("handshake: " + ec.message(), WebSocket::kAbnormal);
      phase_ = Phase::Open;
      // Pushed before the completion and before the first read, so the owner sees OnOpen ahead of
      // the finished connect and of any message.
      shared_->Push(Event::Of(Event::Open));
      Complete(connectDone_, true);
      StartRead();
    });
  }

  void StartRead() {
    // The stream allows one read at a time. This may be called while one is pending, or after the
    // end when a resume arrives late; both do nothing.
    if (reading_ || phase_ != Phase::Open) return;
    {
      std::lock_guard guard(shared_->lock);
      // Nothing retries from here; the dispatch that brings the count down posts DoResumeReading.
      if (shared_->readingPaused) return;
    }
    reading_ = true;
    ws_->async_read_some(readBuffer_, kReadChunk, [this](error_code ec, size_t) { OnRead(ec); });
  }

  void OnRead(error_code ec) {
    reading_ = false;
    if (ec == websocket::error::closed) return Finish(PeerCode());
    if (ec == beast::error::timeout) closeTimedOut_ = true;
    if (ec) return Fail(ec.message(), closeAsked_ ? closeCode_ : WebSocket::kAbnormal);
    // The cap is checked here rather than by the stream, so that the peer gets
    // the close frame 1009 and the owner exactly that code, whatever the peer
    // still sends meanwhile.
    if (readBuffer_.size() > options_.maxMessageBytes) return CloseTooBig();
    // A message may take several reads. They gather in the same buffer, so the size check above
    // covers the whole message so far.
    if (!ws_->is_message_done()) return StartRead();
    auto data = readBuffer_.cdata();
    const auto* begin = static_cast<const std::uint8_t*>(data.data());
    std::vector<std::uint8_t> bytes(begin, begin + data.size());
    // Emptied after the copy, so that the next message starts at the front of the buffer.
    readBuffer_.consume(readBuffer_.size());
    // While paused, unread data backs up to the peer through TCP. Pings and the peer's close frame
    // are handled by reads too, so they also wait.
    if (!shared_->PushMessage(std::move(bytes))) StartRead();
  }

  // The stream's own close time-out covers the closing handshake once the
  // close frame is written; the timer also covers a close waiting behind a
  // write the peer does not read. No other step gets a time-out.
  void StartCloseDeadline() {
    auto timeout = websocket::stream_base::timeout::suggested(beast::role_type::client);
    timeout.handshake_timeout = options_.closeTimeout;
    timeout.idle_timeout = websocket::stream_base::none();
    timeout.keep_alive_pings = false;
    ws_->set_option(timeout);
    closeTimer_.expires_after(options_.closeTimeout);
    closeTimer_.async_wait([this](error_code ec) {
      // A cancelled wait, as from Finish, arrives with an error and must not end anything.
      if (ec) return;
      // Set before Finish, which reads it to choose the code.
      closeTimedOut_ = true;
      Finish(WebSocket::kAbnormal);
    });
  }

  void CloseTooBig() {
    // Pushed directly because Fail reports no error once closeAsked_ is set. The oversized message
    // itself is never delivered.
    shared_->Push(Event::Failed("message too big: more than " + std::to_string(options_.maxMessageBytes) + " bytes"));
    closeAsked_ = true;
    closeCode_ = WebSocket::kTooBig;
    tooBig_ = true;
    StartCloseDeadline();
    writes_.push_back(Write{{}, nullptr, true});
    PumpWrites();
  }

  // Starts the front entry if no write is running; each message's handler calls it again, which
  // drains the queue in order.
  void PumpWrites() {
    if (writing_ || writes_.empty() || phase_ != Phase::Open) return;
    writing_ = true;
    // The entry stays in the deque while it is written, because the stream reads from its bytes.
    // Adding to the back of a deque does not move it.
    Write& next = writes_.front();
    if (next.close) {
      ws_->async_close(websocket::close_reason(closeCode_), [this](error_code ec) {
        writing_ = false;
        writes_.pop_front();
        // A peer that never answered closed nothing: the end is abnormal.
        if (ec == beast::error::timeout) closeTimedOut_ = true;
        Finish(PeerCode());
      });
      return;
    }
    ws_->async_write(asio::buffer(next.bytes), [this](error_code ec, size_t) {
      writing_ = false;
      Write done = std::move(writes_.front());
      writes_.pop_front();
      // Settled before Fail, so that the send carries the write's own error. Success means the
      // stream has written the message, not that the peer has handled it.
      Complete(done.done, !ec, ec ? ec.message() : std::string());
      if (ec) return Fail("write: " + ec.message(), WebSocket::kAbnormal);
      PumpWrites();
    });
  }

  // The code of the peer's close frame; our own when it sent none after ours,
  // 1005 when it closed first without one.
  std::uint16_t PeerCode() const {
    const auto code = static_cast<std::uint16_t>(ws_->reason().code);
    if (code != 0) return code;
    return closeAsked_ ? closeCode_ : WebSocket::kNoStatus;
  }

  // The connection failed: the error (unless the owner asked for the end) and
  // then the end.
  void Fail(const std::string& text, std::uint16_t code) {
    // Steps cut off by Finish still run their handlers with an error; they end here without a
    // second report.
    if (phase_ == Phase::Closed) return;
    if (!closeAsked_) shared_->Push(Event::Failed(text));
    Finish(code);
  }

  // Reports the end once, then settles every operation still waiting.
  void Finish(std::uint16_t code) {
    // A time-out outranks an oversized message, and both outrank the code passed in.
    if (closeTimedOut_) {
      code = WebSocket::kAbnormal;
    } else if (tooBig_) {
      code = WebSocket::kTooBig;
    }
    if (phase_ != Phase::Closed) {
      phase_ = Phase::Closed;
      // Queued before the completions below, so OnClose runs before the owner sees those
      // operations settled.
      shared_->Push(Event::Closed(code));
      error_code ignored;
      closeTimer_.cancel();
      resolver_.cancel();
      beast::get_lowest_layer(*ws_).socket().close(ignored);
    }
    Complete(connectDone_, false, "the connection closed");
    // The write under way completes through its own handler.
    for (size_t i = writing_ ? 1 : 0; i < writes_.size(); ++i) Complete(writes_[i].done, false, "the connection closed");
    // With three entries and a write running, the last two are failed and removed, and the first
    // stays for its handler to pop. With none running, all go.
    writes_.erase(writes_.begin() + (writing_ ? 1 : 0), writes_.end());
    // A close succeeds however the connection ended; the code given to OnClose tells the
    // difference.
    for (auto& done : closeDones_) Complete(done, true);
    closeDones_.clear();
  }

  std::optional<asio::ssl::context> tls_;
  tcp::resolver resolver_;
  asio::steady_timer closeTimer_;
  // Optional because the two stream types need different arguments, which the constructor body
  // supplies.
  std::optional<Ws> ws_;
  beast::flat_buffer readBuffer_;
  std::deque<Write> writes_;
  std::shared_ptr<WebSocketCompletion> connectDone_;
  std::vector<std::shared_ptr<WebSocketCompletion>> closeDones_;
  Phase phase_ = Phase::Idle;
  bool reading_ = false;
  bool writing_ = false;
  bool closeAsked_ = false;
  bool tooBig_ = false;
  bool closeTimedOut_ = false;
  std::uint16_t closeCode_ = 1000;
};

}  // namespace

// Refuses bad headers and disallowed plain URLs by exception before a transport exists. Nothing
// reaches the network until Connect starts the thread, which is also why the limit can be set here
// without the lock.
WebSocket::WebSocket(std::string_view url, Headers headers, WebSocketOptions options)
    : url_(WebSocketUrl::Parse(url)), shared_(std::make_shared<Shared>()) {
  CheckHeaders(headers);
  if (!url_.secure && !IsLoopbackHost(url_.host)) {
    if (!options.allowPlainTransport)
      throw std::invalid_argument("plain ws:// to " + url_.host + " is not allowed: use wss://");
    if (auto* log = fw::Log::Warn()) log->Put("ws:// to {0} is not encrypted", url_.host);
  }
  shared_->maxPendingBytes = options.maxPendingBytes;
  // At least 1, since 0 would leave the queue undrained for good.
  maxDispatchCount_ = std::max<size_t>(options.maxDispatchCount, 1);
  if (url_.secure) {
    transport_ = std::make_unique<Session<TlsStream>>(shared_, url_, std::move(headers), options);
  } else {
    transport_ = std::make_unique<Session<PlainStream>>(shared_, url_, std::move(headers), options);
  }
}

WebSocket::~WebSocket() = default;

WebSocket::Completion WebSocket::Connect() {
  if (connectAsked_) return Completed(false, "the socket has connected already");
  connectAsked_ = true;
  state_ = WebSocketState::Connecting;
  auto done = std::make_shared<WebSocketCompletion>();
  try {
    transport_->StartThread();
  } catch (const std::exception& e) {
    // Reported like any failing connect, through the queue.
    const std::string text = std::string("network thread: ") + e.what();
    // Same order as a failure on the network thread: error, end, then the completion.
    shared_->Push(Event::Failed(text));
    shared_->Push(Event::Closed(kAbnormal));
    shared_->Push(Event::Completed(done, false, text));
    return done;
  }
  transport_->Post([t = transport_.get(), done] { t->DoConnect(done); });
  return done;
}

WebSocket::Completion WebSocket::Send(std::vector<std::uint8_t> message) {
  // state_ is the owner's view and turns Open only when the Open event is dispatched, so a send
  // between the handshake and that dispatch is refused.
  if (state_ != WebSocketState::Open) return Completed(false, "the socket is not open");
  auto done = std::make_shared<WebSocketCompletion>();
  transport_->Post([t = transport_.get(), done, bytes = std::move(message)]() mutable {
    t->DoSend(std::move(bytes), done);
  });
  return done;
}

WebSocket::Completion WebSocket::Close(std::uint16_t code) {
  if (state_ == WebSocketState::Closed) return Completed(true, {});
  // Nothing was started, so the socket closes at once and no OnClose follows.
  if (!connectAsked_) {
    state_ = WebSocketState::Closed;
    return Completed(true, {});
  }
  // Sends are refused from here on, while those already posted still go out before the close
  // frame.
  state_ = WebSocketState::Closing;
  // A connect without a network thread has failed already: its end is queued.
  if (!transport_->HasThread()) return Completed(true, {});
  auto done = std::make_shared<WebSocketCompletion>();
  transport_->Post([t = transport_.get(), code, done] { t->DoClose(code, done); });
  return done;
}

void WebSocket::DispatchMessageQueue() {
  size_t budget = 0;
  {
    std::lock_guard guard(shared_->lock);
    // Fixed at entry, so events arriving during the callbacks wait for a later call and cannot
    // keep this one busy. With 5 queued and a maximum of 3, this call handles 3 and leaves 2.
    budget = std::min(shared_->queue.size(), maxDispatchCount_);
  }
  for (; budget > 0; --budget) {
    Event event;
    bool resume = false;
    {
      std::lock_guard guard(shared_->lock);
      // A callback may itself dispatch and use up events counted in this budget.
      if (shared_->queue.empty()) return;
      event = std::move(shared_->queue.front());
      shared_->queue.pop_front();
      if (event.kind == Event::Message) {
        shared_->pendingBytes -= event.bytes.size() + kMessageOverhead;
        if (shared_->readingPaused && shared_->pendingBytes <= shared_->maxPendingBytes) {
          shared_->readingPaused = false;
          resume = true;
        }
      }
    }
    // Posted, because reads may start only on the network thread. Callbacks also run with the lock
    // released, so they may call PendingCount or Send.
    if (resume) transport_->Post([t = transport_.get()] { t->DoResumeReading(); });
    switch (event.kind) {
      case Event::Open:
        // If the owner asked for a close while this event was queued, the state stays Closing,
        // though OnOpen still runs.
        if (state_ == WebSocketState::Connecting) state_ = WebSocketState::Open;
        if (OnOpen) OnOpen();
        break;
      case Event::Close:
        state_ = WebSocketState::Closed;
        if (OnClose) OnClose(event.code);
        break;
      case Event::Error:
        if (OnError) OnError(event.text);
        break;
      case Event::Message:
        if (OnMessage) OnMessage(event.bytes);
        break;
      case Event::Done:
        event.completion->ok = event.ok;
        event.completion->error = std::move(event.text);
        event.completion->done = true;
        break;
    }
  }
}

// Counts events of every kind, not messages alone.
size_t WebSocket::PendingCount() const {
  std::lock_guard guard(shared_->lock);
  return shared_->queue.size();
}

size_t WebSocket::PendingBytes() const {
  std::lock_guard guard(shared_->lock);
  return shared_->pendingBytes;
}

}  // namespace net
