// The connection to the game server as NetworkMgr sees it, and the settings a
// connection is made with. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>

namespace net {

// Made and filled by the scripts.
struct Setting {
  // The WebSocket URL to connect to.
  std::string Host;
  // HTTP headers of the opening handshake, sent in key order.
  std::map<std::string, std::string> Header;
  // ws:// to a host that is not this machine; off, since tokens in the headers
  // and the payloads would cross in the clear.
  bool AllowPlainTransport = false;
};

class ISocketInterface {
 public:
  virtual ~ISocketInterface() = default;
  virtual bool IsValid() const = 0;
  virtual void Connect(const Setting& setting) = 0;
  virtual void Close() = 0;
  virtual void Update() = 0;
  // The payload is copied; dataLen says how many of its bytes are sent.
  virtual std::uint32_t RpcCall(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data,
                                std::int32_t dataLen) = 0;
  virtual void RpcPush(std::uint32_t cmd, std::uint32_t msgFlag, std::span<const std::uint8_t> data,
                       std::int32_t dataLen) = 0;
};

}  // namespace net
