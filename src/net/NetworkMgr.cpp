#include "net/NetworkMgr.h"

#include <optional>
#include <string_view>

#include "framework/text/Log.h"

namespace net {

namespace {

// A failure of the script function travels on as an exception, to the
// client, which logs it where it raised the event. The callback is a copy: the
// script may close, and so clear the callbacks, while it runs.
template <class... A>
void CallScript(platform::lua::LuaFunction callback, const A&... args) {
  if (callback) callback.Call(args...).Check();
}

}  // namespace

NetworkMgr::~NetworkMgr() {
  if (_socket) Unsubscribe(*_socket);
}

void NetworkMgr::Awake() { KeepOnLoad(gameObject()); }

template <class Visit>
void NetworkMgr::ForEachHandler(WebSocketClient& client, Visit visit) {
  visit(client.OnSocketConnecting, &NetworkMgr::OnSocketConnecting);
  visit(client.OnSocketConnected, &NetworkMgr::OnSocketConnected);
  visit(client.OnSocketClose, &NetworkMgr::OnSocketClose);
  visit(client.OnSocketError, &NetworkMgr::OnSocketError);
  visit(client.OnSocketSentSuccess, &NetworkMgr::OnSocketSentSuccess);
  visit(client.OnSocketSentFail, &NetworkMgr::OnSocketSentFail);
  visit(client.OnSocketReceived, &NetworkMgr::OnSocketReceived);
}

void NetworkMgr::Subscribe(WebSocketClient& client) {
  ForEachHandler(client, [this](auto& event, auto method) { event.Add({this, method}); });
}

void NetworkMgr::Unsubscribe(WebSocketClient& client) {
  ForEachHandler(client, [this](auto& event, auto method) { event.Remove({this, method}); });
}

void NetworkMgr::Connect(const Setting& setting, const NetworkLuaCallBack& callBack) {
  _callBack = callBack;
  // A client replaced without Close keeps its connection but reaches nobody:
  // only the current client's events belong to these callbacks.
  if (_socket) Unsubscribe(*_socket);
  NetworkRoutines* routines = NetworkRoutines::Instance();
  _socket = WebSocketClient::Create(routines ? routines->Runner() : std::weak_ptr<fw::RoutineRunner>());
  Subscribe(*_socket);
  std::shared_ptr<WebSocketClient> client = _socket;
  client->Connect(setting);
}

void NetworkMgr::Close() {
  std::shared_ptr<WebSocketClient> client = std::move(_socket);
  _callBack = {};
  if (!client) return;
  // A send still under way on the old client must not reach the callbacks of
  // the next connection.
  Unsubscribe(*client);
  client->Close();
}

std::uint32_t NetworkMgr::RpcCall(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data) {
  if (!_socket) return 0;
  return _socket->RpcCall(cmd, msgFlag, data, static_cast<std::int32_t>(data.size()));
}

void NetworkMgr::RpcPush(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data) {
  if (_socket) _socket->RpcPush(cmd, msgFlag, data, static_cast<std::int32_t>(data.size()));
}

bool NetworkMgr::IsValid() const { return _socket && _socket->IsValid(); }

void NetworkMgr::Update() {
  // The scripts may close or replace the client from inside its own update.
  if (std::shared_ptr<WebSocketClient> client = _socket) client->Update();
}

void NetworkMgr::OnDestroy() { Close(); }

void NetworkMgr::OnApplicationQuit() { Close(); }

void NetworkMgr::OnSocketConnecting() {
  if (auto* log = fw::Log::Info()) log->Put("OnSocketConnecting");
  CallScript(_callBack.OnConnecting);
}

void NetworkMgr::OnSocketConnected() {
  if (auto* log = fw::Log::Info()) log->Put("OnSocketConnected");
  CallScript(_callBack.OnConnected);
}

void NetworkMgr::OnSocketClose(const std::string& codeName) {
  if (auto* log = fw::Log::Info()) log->Put("OnSocketClose");
  CallScript(_callBack.OnClosed, codeName);
}

void NetworkMgr::OnSocketError(const std::string& message) {
  if (auto* log = fw::Log::Warn()) log->Put("OnSocketError {0}", message);
  CallScript(_callBack.OnError, message);
}

void NetworkMgr::OnSocketSentSuccess(std::uint32_t msgId, std::uint32_t seqId) {
  if (auto* log = fw::Log::Trace()) log->Put("OnSocketSentSuccess");
  CallScript(_callBack.OnSentSuccess, msgId, seqId);
}

void NetworkMgr::OnSocketSentFail(std::uint32_t msgId, std::uint32_t seqId) {
  if (auto* log = fw::Log::Warn()) log->Put("OnSocketSentFail");
  CallScript(_callBack.OnSentFail, msgId, seqId);
}

void NetworkMgr::OnSocketReceived(const GamePkg& pkg) {
  if (auto* log = fw::Log::Trace()) log->Put("OnSocketReceived");
  std::optional<std::string_view> data;
  if (pkg.Data) data = std::string_view(reinterpret_cast<const char*>(pkg.Data->data()), pkg.Data->size());
  CallScript(_callBack.OnReceived, pkg.MsgId, pkg.CmdId, pkg.Ret, pkg.MsgFlag, data);
}

}  // namespace net
