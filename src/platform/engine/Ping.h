// The engine's ICMP ping of an IPv4 address: one echo request, sent at
// creation on an ICMP datagram socket when the system's ping group range
// admits the process, else on a raw socket (root or CAP_NET_RAW); isDone
// polls for the reply of its id and sequence, time is the round trip in ms.
// Without a socket, or for an address that is no IPv4 text, it is never
// done. Tests replace what Create makes through the factory. Main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace platform::engine {

class Ping {
 public:
  using Factory = std::function<std::unique_ptr<Ping>(const std::string& address)>;

  virtual ~Ping() = default;
  static std::unique_ptr<Ping> Create(const std::string& address);
  // An empty factory restores the ICMP ping.
  static void SetFactory(Factory factory);

  virtual bool isDone() = 0;
  virtual int time() const = 0;
  const std::string& ip() const { return ip_; }

 protected:
  explicit Ping(std::string ip) : ip_(std::move(ip)) {}

 private:
  std::string ip_;
};

// The ICMP ping. `socketOpened` says whether a socket could be opened.
class IcmpPing final : public Ping {
 public:
  explicit IcmpPing(const std::string& address);
  ~IcmpPing() override;
  bool isDone() override;
  int time() const override { return time_; }
  bool socketOpened() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  bool raw_ = false;
  bool done_ = false;
  int time_ = -1;
  std::uint16_t id_ = 0;
  std::uint16_t sequence_ = 1;
  std::chrono::steady_clock::time_point sent_;
};

// Finds an echo reply in a received packet (with the IPv4 header first when
// `withIpHeader`): its id and sequence, or none. Bounds-checked for any bytes.
struct EchoReply {
  std::uint16_t id = 0;
  std::uint16_t sequence = 0;
};
std::optional<EchoReply> ReadEchoReply(std::span<const std::uint8_t> packet, bool withIpHeader);

}  // namespace platform::engine
