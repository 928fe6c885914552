// A game server on 127.0.0.1 for the tests and benchmarks: Beast over TLS (or
// plain), on a port the system picks. It answers each call with a packet of
// the same ids and payload and a chosen Ret, records what it received and the
// handshake headers, and on demand pushes packets, sends raw bytes, floods
// messages, closes with a code, drops the TCP connection, holds the handshake
// or reads nothing (so never answers a close). Its
// certificates come from a throwaway CA made when the process first needs
// one; nothing secret is stored in the tree. The server runs on a thread of
// its own; every call here is safe from the test's thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "net/GamePkg.h"
#include "support/TestCertificates.h"

namespace net::test {

using Certificates = ::test::Certificates;

class LoopbackServer {
 public:
  enum class Transport { Tls, Plain };

  explicit LoopbackServer(Transport transport = Transport::Tls, const Certificates& certificates = Certificates::Trusted());
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  std::uint16_t Port() const;
  // "wss://localhost:<port>/game" (ws:// for plain), or with another host.
  std::string Url(const std::string& host = "localhost") const;

  // The Ret of answers to calls.
  void SetAnswerRet(std::int32_t ret);
  // New connections wait before the WebSocket handshake until released.
  void SetHoldHandshake(bool hold);
  void ReleaseHandshakes();
  // New connections read nothing once open: a close frame is never answered.
  void SetDeaf(bool deaf);

  // To the newest connection.
  void Push(const GamePkg& pkg);
  void SendRaw(std::vector<std::uint8_t> bytes);
  // `count` messages of `size` bytes back to back; from 2 bytes on, each
  // starts with its index modulo 65536, low byte first.
  void Flood(size_t count, size_t size);
  void CloseWith(std::uint16_t code);
  void DropTcp();

  std::vector<GamePkg> Received() const;
  // Raw messages that did not decode as packets are recorded as empty packets.
  size_t ReceivedCount() const;
  // The handshake headers of the newest connection, in the order sent.
  std::vector<std::pair<std::string, std::string>> HandshakeHeaders() const;
  int Connections() const;
  bool WaitForConnections(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace net::test
