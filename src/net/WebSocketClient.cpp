/*
 * Turns calls into numbered packets on a queue, which a send loop encodes and sends while the
 * socket is open, and turns socket notifications into subscriber events. Connect builds the socket
 * and wires its handlers; the open notification starts the send loop. The _inUse flag ties these
 * together: Connect sets it, Close clears it, and once it is clear the handlers raise no events
 * and the send loop ends at its next check. Update has to be called regularly while the client is
 * in use, since its dispatch is what completes the waits.
 */
#include "net/WebSocketClient.h"

#include <exception>
#include <utility>

#include "framework/text/Log.h"

namespace net {

namespace {

constexpr std::string_view kSendError = "ws send error: {0}";

template <class... A>
void Info(std::string_view format, const A&... args) {
  if (auto* log = fw::Log::Info()) log->Put(format, args...);
}
template <class... A>
void Warn(std::string_view format, const A&... args) {
  if (auto* log = fw::Log::Warn()) log->Put(format, args...);
}
template <class... A>
void Error(std::string_view format, const A&... args) {
  if (auto* log = fw::Log::Error()) log->Put(format, args...);
}

void Recycle(std::unique_ptr<GamePkg> pkg) {
  pkg->Reset();
  Share::GamePkgPool.Store(std::move(pkg));
}

}  // namespace

std::shared_ptr<WebSocketClient> WebSocketClient::Create(std::weak_ptr<fw::RoutineRunner> runner) {
  return std::make_shared<WebSocketClient>(std::move(runner));
}

// Packets still queued go with the client, without a word.
WebSocketClient::~WebSocketClient() = default;

std::string WebSocketClient::CloseCodeName(std::uint16_t code) {
  switch (code) {
    case 0: return "NotSet";
    case 1000: return "Normal";
    case 1001: return "Away";
    case 1002: return "ProtocolError";
    case 1003: return "UnsupportedData";
    case 1004: return "Undefined";
    case 1005: return "NoStatus";
    case 1006: return "Abnormal";
    case 1007: return "InvalidData";
    case 1008: return "PolicyViolation";
    case 1009: return "TooBig";
    case 1010: return "MandatoryExtension";
    case 1011: return "ServerError";
    case 1015: return "TlsHandshakeFailure";
    default: return std::to_string(code);
  }
}

template <class Event, class... A>
void WebSocketClient::Raise(const char* name, const Event& event, const A&... args) {
  try {
    event.Invoke(args...);
  } catch (const std::exception& e) {
    Error("ws {0} handler error: {1}", name, e.what());
  }
}

bool WebSocketClient::IsValid() const { return _ws && _ws->State() == WebSocketState::Open; }

void WebSocketClient::Start(fw::Routine routine) {
  // With the runner gone the routine is dropped unstarted, and with it the shared ownership it
  // held.
  if (auto runner = runner_.lock()) runner->Start(std::move(routine));
}

// The predicate captures a bare `this`, so the routine that yields it must hold the client, as the
// three routines here do through `self`.
fw::WaitUntil WebSocketClient::Await(WebSocket::Completion op) {
  return fw::WaitUntil{[this, op = std::move(op)] {
    // While the client is in use, Update does the dispatching and this only watches `done`.
    if (!_inUse && _ws && !op->done) _ws->DispatchMessageQueue();
    return op->done;
  }};
}

void WebSocketClient::Connect(const Setting& setting) { Start(ConnectRoutine(shared_from_this(), setting)); }

// Both parameters are taken by value: the routine outlives the Connect call, so a reference to the
// caller's setting could dangle after the first suspension.
fw::Routine WebSocketClient::ConnectRoutine(std::shared_ptr<WebSocketClient> self, Setting setting) {
  if (self->_ws && self->_ws->State() == WebSocketState::Open) {
    Warn("ws already open");
    co_return;
  }
  if (self->_inUse) {
    Warn("ws already in use");
    co_return;
  }
  Info("ws connect begin");
  // Set before the socket is built, so that HandleError and HandleClose below reach the
  // subscribers even when the constructor throws.
  self->_inUse = true;
  try {
    self->_ws = std::make_unique<WebSocket>(setting.Host, setting.Header,
                                            WebSocketOptions{.allowPlainTransport = setting.AllowPlainTransport});
  } catch (const std::exception& e) {
    // This client stays unusable; the scripts connect again with a new one.
    self->HandleError(std::string("new WebSocket error") + e.what());
    self->HandleClose(1007);
    co_return;
  }
  // The handlers hold a plain pointer because the client owns the socket that stores them; a
  // shared pointer here would form a cycle and keep both alive.
  WebSocketClient* client = self.get();
  client->_ws->OnOpen = [client] { client->HandleOpen(); };
  client->_ws->OnClose = [client](std::uint16_t code) { client->HandleClose(code); };
  client->_ws->OnError = [client](const std::string& text) { client->HandleError(text); };
  client->_ws->OnMessage = [client](std::vector<std::uint8_t>& message) { client->HandleMessage(message); };
  self->Raise("OnSocketConnecting", self->OnSocketConnecting);
  // The wait ends on failure as well as success; a failed attempt reaches subscribers through
  // OnError and OnClose, not through this result.
  co_yield self->Await(self->_ws->Connect());
  Info("ws connect called");
}

void WebSocketClient::Close() {
  if (!_inUse) return;
  Info("ws close begin");
  // Cleared first, so the close notification that follows raises no OnSocketClose: subscribers
  // hear of closes they did not ask for. From here on CloseRoutine's wait does the dispatching.
  _inUse = false;
  if (!_ws) return;
  const WebSocketState state = _ws->State();
  // Closing while connecting abandons the attempt too.
  if (state == WebSocketState::Open || state == WebSocketState::Connecting)
    Start(CloseRoutine(shared_from_this(), _ws->Close()));
}

fw::Routine WebSocketClient::CloseRoutine(std::shared_ptr<WebSocketClient> self, WebSocket::Completion closed) {
  co_yield self->Await(std::move(closed));
}

void WebSocketClient::Update() {
  // Comes before the socket check, so packets refused without any connection are reported too.
  ReportRefused();
  if (!_ws) return;
  try {
    _ws->DispatchMessageQueue();
  } catch (const std::exception& e) {
    Error("ws dispatch error: {0}", e.what());
  }
}

std::uint32_t WebSocketClient::RpcCall(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data,
                                       std::int32_t dataLen) {
  // Incremented before use, so the first call gets id 1; 0 marks a push, which RpcPush passes
  // instead.
  _msgId += 1;
  Queue(cmd, msgFlag, _msgId, data, dataLen);
  return _msgId;
}

void WebSocketClient::RpcPush(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data,
                              std::int32_t dataLen) {
  Queue(cmd, msgFlag, 0, data, dataLen);
}

void WebSocketClient::Queue(std::uint32_t cmd, std::uint32_t msgFlag, std::uint32_t msgId,
                            std::span<const std::uint8_t> data, std::int32_t dataLen) {
  PkgPtr pkg = Share::GamePkgPool.New();
  pkg->MsgFlag = msgFlag;
  pkg->CmdId = cmd;
  pkg->MsgId = msgId;
  // A refused packet uses up a sequence number too, so the numbers actually sent can have gaps.
  // The acknowledgement is fixed here, at queueing, not when the packet leaves.
  pkg->SeqId = ++_seqId;
  pkg->AckId = _lastSeqIdFromSvr;
  pkg->Ret = 0;
  pkg->Data.emplace(data.begin(), data.end());
  pkg->DataLen = dataLen;
  // Comparing with the room left avoids overflowing a sum, and cannot wrap because _queuedBytes
  // never exceeds the bound. With 16777000 of 16777216 bytes queued, a payload of 216 bytes still
  // fits and one of 217 is refused.
  if (_sendingQueue.size() >= kMaxQueuedPackets || data.size() > kMaxQueuedBytes - _queuedBytes) {
    _refused.push_back(std::move(pkg));
    return;
  }
  _queuedBytes += data.size();
  _sendingQueue.push_back(std::move(pkg));
}

void WebSocketClient::ReportRefused() {
  if (_refused.empty()) return;
  // The list is taken out before any subscriber runs: one that queues again on failure may add to
  // _refused, which would otherwise invalidate this loop. Such packets wait for the next Update.
  std::vector<PkgPtr> refused = std::exchange(_refused, {});
  const std::string why = "the send queue is full (" + std::to_string(kMaxQueuedPackets) + " packets or " +
                          std::to_string(kMaxQueuedBytes) + " bytes)";
  for (PkgPtr& pkg : refused) {
    SentFail(*pkg, why);
    Recycle(std::move(pkg));
  }
}

void WebSocketClient::SentFail(const GamePkg& pkg, const std::string& error) {
  Error(kSendError, error);
  Raise("OnSocketSentFail", OnSocketSentFail, pkg.MsgId, pkg.SeqId);
}

void WebSocketClient::HandleOpen() {
  Info("ws open");
  if (!_inUse) return;
  Raise("OnSocketConnected", OnSocketConnected);
  // Started after the connected event, so subscribers can queue their first packets before the
  // loop looks at the queue.
  Start(SendLoop(shared_from_this()));
}

void WebSocketClient::HandleClose(std::uint16_t code) {
  Info("ws close {0}", code);
  if (!_inUse) return;
  Raise("OnSocketClose", OnSocketClose, CloseCodeName(code));
}

void WebSocketClient::HandleError(const std::string& text) {
  Warn("ws error: {0}", text);
  if (!_inUse) return;
  Raise("OnSocketError", OnSocketError, text);
}

std::string WebSocketClient::Encode(const GamePkg& pkg, std::vector<std::uint8_t>& bytes) {
  std::unique_ptr<PbOutputStream> stream = PbPool::GetOutputStream();
  std::string failure;
  try {
    pkg.EncodePb(*stream);
    stream->FlushToStream(bytes);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  // Reached after a throw as well, since the catch keeps only the text; the stream returns to its
  // pool either way. An empty result means success.
  PbPool::PutBackOutputStream(std::move(stream));
  return failure;
}

// Sends one packet at a time and waits for each completion, which keeps queue order. Close is
// noticed only at the loop condition, so a packet already handed to the socket still gets its
// success or failure event.
fw::Routine WebSocketClient::SendLoop(std::shared_ptr<WebSocketClient> self) {
  while (self->_inUse) {
    if (!self->IsValid() || self->_sendingQueue.empty()) {
      co_yield fw::WaitForSecondsRealtime{kSendPollSeconds};
      continue;
    }
    PkgPtr pkg = std::move(self->_sendingQueue.front());
    self->_sendingQueue.pop_front();
    // Must mirror the amount Queue added, or the byte bound would drift; the packet stops counting
    // before it is encoded.
    self->_queuedBytes -= pkg->Data ? pkg->Data->size() : 0;
    std::vector<std::uint8_t> bytes;
    // A packet that cannot be encoded fails alone; the loop goes on.
    if (std::string failure = self->Encode(*pkg, bytes); !failure.empty()) {
      self->SentFail(*pkg, failure);
      Recycle(std::move(pkg));
      continue;
    }
    WebSocket::Completion sent = self->_ws->Send(std::move(bytes));
    co_yield self->Await(sent);
    if (sent->ok) {
      // The packet has left: a failing subscriber is logged, not a failed send.
      self->Raise("OnSocketSentSuccess", self->OnSocketSentSuccess, pkg->MsgId, pkg->SeqId);
    } else {
      self->SentFail(*pkg, sent->error);
    }
    Recycle(std::move(pkg));
  }
}

void WebSocketClient::HandleMessage(std::vector<std::uint8_t>& message) {
  if (!_inUse) return;
  std::unique_ptr<PbInputStream> stream;
  PkgPtr pkg;
  try {
    stream = PbPool::GetBuffedInputStream(message, 0, static_cast<int>(message.size()));
    pkg = Share::GamePkgPool.New();
    pkg->DecodePb(*stream);
    // Recorded before the subscribers run, so a reply queued from inside the event already
    // acknowledges this packet.
    _lastSeqIdFromSvr = pkg->SeqId;
    OnSocketReceived.Invoke(*pkg);
  } catch (const PbIoError& e) {
    Error("OnWsMessage io error: {0}", e.what());
    return;
  } catch (const std::exception& e) {
    Error("OnWsMessage error: {0}", e.what());
    return;
  }
  PbPool::PutBackBuffedInputStram(std::move(stream));
  // The packet returns to the pool right after the event, which is why subscribers must copy
  // whatever they want to keep.
  Recycle(std::move(pkg));
}

}  // namespace net
