// The WebSocket client package: one connection to a ws:// or wss:// URL with
// handshake headers, binary messages both ways, and RFC 6455 close codes.
// A network thread of its own does all waiting and I/O; everything it has to
// say (open, close with a code, error, a received message, and the completion
// of connect, send and close) enters one locked queue, and only
// DispatchMessageQueue, on the owner's thread, hands it on: the handlers and
// the completions never run on the network thread. wss:// verifies the
// server's chain against OpenSSL's default trust paths (SSL_CERT_FILE and
// SSL_CERT_DIR apply) and its host name, with SNI; ws:// is refused off this
// machine unless plain transport is allowed. A close the peer never answers
// ends after a deadline; no other step of a connection has one. Destroying the
// socket stops its thread and drops the connection; nothing is reported after
// that.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/WebSocketUrl.h"

namespace net {

enum class WebSocketState { Connecting, Open, Closing, Closed };

// The outcome of an asynchronous operation, filled in by DispatchMessageQueue.
struct WebSocketCompletion {
  bool done = false;
  bool ok = false;
  std::string error;
};

struct WebSocketOptions {
  // ws:// to a host that is not this machine (a warning names the host).
  bool allowPlainTransport = false;
  // A larger message fails the connection with close code 1009.
  size_t maxMessageBytes = 4u << 20;
  // Past this many received bytes waiting for dispatch, reading stops until
  // DispatchMessageQueue has handed enough of them on. Each message counts
  // kMessageOverhead bytes besides its payload, so that a flood of empty
  // messages is bounded too.
  size_t maxPendingBytes = 16u << 20;
  // What one DispatchMessageQueue call hands on at most; the rest waits, in
  // order, for the next call.
  size_t maxDispatchCount = 1024;
  // How long a close waits for the peer's answer before the connection is
  // dropped: the library's suggested client value for a closing handshake.
  std::chrono::milliseconds closeTimeout = std::chrono::seconds(30);
};

class WebSocket {
 public:
  using Headers = std::map<std::string, std::string>;
  using Completion = std::shared_ptr<const WebSocketCompletion>;

  // Close codes the socket itself reports.
  static constexpr std::uint16_t kNoStatus = 1005;
  static constexpr std::uint16_t kAbnormal = 1006;
  static constexpr std::uint16_t kTooBig = 1009;
  static constexpr std::uint16_t kTlsHandshakeFailure = 1015;
  // What a received message costs besides its payload while it waits: about
  // its queue entry and its allocation.
  static constexpr size_t kMessageOverhead = 128;

  // Raises std::invalid_argument for a URL it cannot take, plain transport to
  // another machine that is not allowed, or a header that is not a token name
  // with a single-line value.
  WebSocket(std::string_view url, Headers headers, WebSocketOptions options = {});
  ~WebSocket();
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;

  // Notifications, called from DispatchMessageQueue only.
  std::function<void()> OnOpen;
  std::function<void(std::uint16_t code)> OnClose;
  std::function<void(const std::string& message)> OnError;
  std::function<void(std::vector<std::uint8_t>& message)> OnMessage;

  // Connecting until the connection is made (or Connect was never called),
  // Open with the open notification, Closing once Close was asked, Closed
  // with the close notification.
  WebSocketState State() const { return state_; }

  // Starts connecting; a failure reaches OnError and then OnClose (1015 for
  // TLS, 1006 otherwise), a network thread that cannot be made included. A
  // second call completes with a failure at once.
  Completion Connect();
  // Queues one binary message. Fails when the socket is not open.
  Completion Send(std::vector<std::uint8_t> message);
  // Closes the connection with `code`, or abandons a connection attempt. A
  // peer that does not answer within closeTimeout is dropped: OnClose 1006.
  Completion Close(std::uint16_t code = 1000);

  // Hands on what the network thread has queued, in arrival order: at most
  // what was queued when the call began and at most maxDispatchCount, so a
  // busy peer cannot hold the frame.
  // Handlers may call back into the socket (a nested dispatch goes on in order).
  void DispatchMessageQueue();

  // What waits for dispatch: notifications and completions, and the bytes of
  // received messages among them (kMessageOverhead each included).
  size_t PendingCount() const;
  size_t PendingBytes() const;

  struct Shared;
  class Transport;

 private:
  WebSocketUrl url_;
  WebSocketState state_ = WebSocketState::Connecting;
  size_t maxDispatchCount_ = 0;
  bool connectAsked_ = false;
  std::shared_ptr<Shared> shared_;
  std::unique_ptr<Transport> transport_;
};

}  // namespace net
