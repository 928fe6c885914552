/*
 * Sends one ICMP echo request while an IcmpPing is constructed and looks for the reply in later
 * non-blocking reads. Create returns what the installed factory makes, or an IcmpPing when there
 * is none. The constructor leaves the socket, its kind, the expected id and the send time behind;
 * isDone runs each received packet through ReadEchoReply and compares the result with them.
 */
#include "platform/engine/Ping.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <random>

namespace platform::engine {
namespace {

Ping::Factory& CurrentFactory() {
  static Ping::Factory factory;
  return factory;
}

// The Internet checksum: big-endian 16-bit words are added, the carries folded back in and the
// result inverted; an odd last byte counts as a high byte. With id 0x1234 and sequence 1, 0x0800 +
// 0x1234 + 0x0001 = 0x1A35, which gives 0xE5CA.
std::uint16_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) sum += std::uint32_t(bytes[i] << 8 | bytes[i + 1]);
  if (bytes.size() % 2) sum += std::uint32_t(bytes.back() << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return std::uint16_t(~sum);
}

}  // namespace

std::unique_ptr<Ping> Ping::Create(const std::string& address) {
  if (CurrentFactory()) return CurrentFactory()(address);
  return std::make_unique<IcmpPing>(address);
}

void Ping::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

std::optional<EchoReply> ReadEchoReply(std::span<const std::uint8_t> packet, bool withIpHeader) {
  std::size_t at = 0;
  if (withIpHeader) {
    if (packet.empty() || (packet[0] >> 4) != 4) return std::nullopt;
    // The low nibble counts 32-bit words: 0x45 gives 5 * 4 = 20 bytes, and header options make it
    // more.
    at = std::size_t(packet[0] & 0x0F) * 4;
    if (at < 20) return std::nullopt;
  }
  if (packet.size() < at + 8) return std::nullopt;
  if (packet[at] != 0 || packet[at + 1] != 0) return std::nullopt;  // type 0, code 0: echo reply
  EchoReply reply;
  reply.id = std::uint16_t(packet[at + 4] << 8 | packet[at + 5]);
  reply.sequence = std::uint16_t(packet[at + 6] << 8 | packet[at + 7]);
  return reply;
}

IcmpPing::IcmpPing(const std::string& address) : Ping(address) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1) return;
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd_ < 0) {
    fd_ = ::socket(AF_INET, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_ICMP);
    // A raw socket delivers the IPv4 header before the ICMP bytes, so isDone passes this flag on
    // as `withIpHeader`.
    raw_ = fd_ >= 0;
  }
  if (fd_ < 0) return;
  std::random_device device;
  id_ = std::uint16_t(device());
  std::array<std::uint8_t, 16> packet{};
  packet[0] = 8;  // echo request
  packet[4] = std::uint8_t(id_ >> 8);
  packet[5] = std::uint8_t(id_);
  packet[6] = std::uint8_t(sequence_ >> 8);
  packet[7] = std::uint8_t(sequence_);
  // Bytes 2 and 3 must still be zero here, because the sum covers its own field.
  const std::uint16_t sum = Checksum(packet);
  packet[2] = std::uint8_t(sum >> 8);
  packet[3] = std::uint8_t(sum);
  sent_ = std::chrono::steady_clock::now();
  if (::sendto(fd_, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) < 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  if (!raw_) {
    // The kernel puts its own id on datagram pings: the reply carries that one.
    sockaddr_in local{};
    socklen_t length = sizeof local;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length) == 0) id_ = ntohs(local.sin_port);
  }
}

IcmpPing::~IcmpPing() {
  if (fd_ >= 0) ::close(fd_);
}

bool IcmpPing::isDone() {
  if (done_ || fd_ < 0) return done_;
  std::array<std::uint8_t, 1500> buffer{};
  for (;;) {
    const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
    if (n <= 0) return false;
    const auto reply = ReadEchoReply(std::span(buffer.data(), std::size_t(n)), raw_);
    // A raw socket also receives ICMP traffic meant for others, so a packet that does not match is
    // dropped and the next one read.
    if (reply && reply->id == id_ && reply->sequence == sequence_) {
      done_ = true;
      time_ = int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent_).count());
      return true;
    }
  }
}

}  // namespace platform::engine
