// The game-server connection: numbers what it sends (message and sequence
// ids), acknowledges what it has received, queues packets for a send loop and
// hands every received packet to its subscribers from Update. Connect, Close
// and the send loop are routines on a runner the client does not own; each
// holds the client by shared ownership, so a client lives while one of them
// runs, and goes with the runner at the latest. A send queue past
// kMaxQueuedPackets or kMaxQueuedBytes of payload refuses packets, reported as
// failed sends on the next Update. Main thread only; subscribers are called from Update and from the
// routines, never from the network thread.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/events/Delegate.h"
#include "framework/tasks/Routine.h"
#include "framework/tasks/RoutineRunner.h"
#include "net/GamePkg.h"
#include "net/ISocketInterface.h"
#include "net/WebSocket.h"

namespace net {

class WebSocketClient : public ISocketInterface, public std::enable_shared_from_this<WebSocketClient> {
 public:
  static constexpr size_t kMaxQueuedPackets = 4096;
  // Payload bytes; as much as a connection may have waiting for dispatch.
  static constexpr size_t kMaxQueuedBytes = 16u << 20;
  // The send loop's wait while the socket is not open or nothing is queued.
  static constexpr float kSendPollSeconds = 0.1f;

  // Routines are started on `runner`; once it is gone they are not started.
  static std::shared_ptr<WebSocketClient> Create(std::weak_ptr<fw::RoutineRunner> runner);
  explicit WebSocketClient(std::weak_ptr<fw::RoutineRunner> runner) : runner_(std::move(runner)) {}
  ~WebSocketClient() override;

  fw::MulticastDelegate<void()> OnSocketConnecting;
  fw::MulticastDelegate<void()> OnSocketConnected;
  fw::MulticastDelegate<void(const std::string&)> OnSocketClose;
  fw::MulticastDelegate<void(const std::string&)> OnSocketError;
  fw::MulticastDelegate<void(std::uint32_t, std::uint32_t)> OnSocketSentSuccess;
  fw::MulticastDelegate<void(std::uint32_t, std::uint32_t)> OnSocketSentFail;
  // The packet is valid during the call only.
  fw::MulticastDelegate<void(const GamePkg&)> OnSocketReceived;

  bool IsValid() const override;
  void Connect(const Setting& setting) override;
  void Close() override;
  void Update() override;
  std::uint32_t RpcCall(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data,
                        std::int32_t dataLen) override;
  void RpcPush(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data,
               std::int32_t dataLen) override;

  // The close code's name as OnClosed reports it ("Abnormal"; other codes as
  // their digits).
  static std::string CloseCodeName(std::uint16_t code);

  // For tests and diagnostics.
  size_t QueuedCount() const { return _sendingQueue.size(); }
  size_t QueuedBytes() const { return _queuedBytes; }
  const WebSocket* Socket() const { return _ws.get(); }

 private:
  using PkgPtr = std::unique_ptr<GamePkg>;

  static fw::Routine ConnectRoutine(std::shared_ptr<WebSocketClient> self, Setting setting);
  static fw::Routine CloseRoutine(std::shared_ptr<WebSocketClient> self, WebSocket::Completion closed);
  static fw::Routine SendLoop(std::shared_ptr<WebSocketClient> self);
  // Holds until `op` completes. A client that is no longer in use is no
  // longer updated by anyone, so the wait itself hands its socket's queue on.
  fw::WaitUntil Await(WebSocket::Completion op);
  void Start(fw::Routine routine);

  void Queue(std::uint32_t cmd, std::uint32_t msgFlag, std::uint32_t msgId, std::span<const std::uint8_t> data,
             std::int32_t dataLen);
  void ReportRefused();
  void HandleOpen();
  void HandleClose(std::uint16_t code);
  void HandleError(const std::string& text);
  void HandleMessage(std::vector<std::uint8_t>& message);
  // Encodes one packet into `bytes`; the failure, if any, as "ws send error: {0}" text.
  std::string Encode(const GamePkg& pkg, std::vector<std::uint8_t>& bytes);
  void SentFail(const GamePkg& pkg, const std::string& error);
  // Raises an event; a failing subscriber is logged and the caller goes on.
  template <class Event, class... A>
  void Raise(const char* name, const Event& event, const A&... args);

  std::weak_ptr<fw::RoutineRunner> runner_;
  std::unique_ptr<WebSocket> _ws;
  std::deque<PkgPtr> _sendingQueue;
  size_t _queuedBytes = 0;  // the payloads of _sendingQueue
  std::vector<PkgPtr> _refused;  // past the bound, reported by the next Update
  bool _inUse = false;
  std::uint32_t _seqId = 0;
  std::uint32_t _msgId = 0;
  std::uint32_t _lastSeqIdFromSvr = 0;
};

}  // namespace net
