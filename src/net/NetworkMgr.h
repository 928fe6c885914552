// The engine component through which the scripts talk to the game server: it
// owns the current WebSocketClient, listens to that client's seven events
// (and to no other client's), logs each and hands it to the script callbacks
// of the last Connect. It keeps its object across scene loads; when it goes,
// or the application quits, it closes like Close. The client's routines run on
// NetworkRoutines, which outlives it. A failing script callback is raised to
// the client, which logs it and goes on. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "framework/tasks/RoutineRunner.h"
#include "framework/Singleton.h"
#include "framework/data/TypeKey.h"
#include "net/ISocketInterface.h"
#include "net/WebSocketClient.h"
#include "platform/engine/Component.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/ScriptObject.h"

namespace net {

// Any of the seven may be empty.
struct NetworkLuaCallBack {
  platform::lua::LuaFunction OnConnecting;
  platform::lua::LuaFunction OnConnected;
  platform::lua::LuaFunction OnClosed;
  platform::lua::LuaFunction OnError;
  platform::lua::LuaFunction OnSentSuccess;
  platform::lua::LuaFunction OnSentFail;
  platform::lua::LuaFunction OnReceived;
};

// The runner of every client's routines, kept across scene loads; it goes
// with the engine, and the routines and the clients they hold with it.
class NetworkRoutines : public fw::ComponentSingleton<NetworkRoutines> {
 public:
  std::weak_ptr<fw::RoutineRunner> Runner() const { return runner_; }

 private:
  std::shared_ptr<fw::RoutineRunner> runner_ = std::make_shared<fw::RoutineRunner>();
};

class NetworkMgr : public platform::engine::Component, public platform::lua::ScriptObject {
 public:
  ~NetworkMgr() override;

  void Connect(const Setting& setting, const NetworkLuaCallBack& callBack);
  void Close();
  // 0 without a current client.
  std::uint32_t RpcCall(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data);
  void RpcPush(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data);
  bool IsValid() const;

  // The engine's hooks, which the scripts may call too.
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  const std::shared_ptr<WebSocketClient>& Socket() const { return _socket; }

 protected:
  void Awake() override;

 private:
  // Calls visit(event, method) for each of the client's events and this
  // manager's handler method of it.
  template <class Visit>
  void ForEachHandler(WebSocketClient& client, Visit visit);
  void Subscribe(WebSocketClient& client);
  void Unsubscribe(WebSocketClient& client);

  void OnSocketConnecting();
  void OnSocketConnected();
  void OnSocketClose(const std::string& codeName);
  void OnSocketError(const std::string& message);
  void OnSocketSentSuccess(std::uint32_t msgId, std::uint32_t seqId);
  void OnSocketSentFail(std::uint32_t msgId, std::uint32_t seqId);
  void OnSocketReceived(const GamePkg& pkg);

  std::shared_ptr<WebSocketClient> _socket;
  NetworkLuaCallBack _callBack;
};

}  // namespace net

FW_TYPE_KEY(net::NetworkRoutines, "VTNetwork.NetworkRoutines");
FW_TYPE_KEY(net::NetworkMgr, "VTNetwork.NetworkMgr");
