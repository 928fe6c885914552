/*
 * Converts between bytes and text through a 32-bit accumulator: three bytes make 24 bits, cut into
 * four 6-bit values, and decoding reverses this. Padding may be left out when decoding, but where
 * present it must match the last group.
 */
#include "framework/text/Base64.h"

namespace fw {
namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t n = std::uint32_t(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= std::uint32_t(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size()) n |= bytes[i + 2];
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    // Missing bytes count as zero bits and their characters become padding: the single byte 77
    // gives the values 19 and 16, so "TQ==".
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  std::uint32_t n = 0;
  int have = 0;
  int padding = 0;
  for (char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    if (padding > 0) return std::nullopt;  // data after padding
    const int v = Value(c);
    if (v < 0) return std::nullopt;
    n = (n << 6) | std::uint32_t(v);
    if (++have == 4) {
      out.push_back(std::uint8_t(n >> 16));
      out.push_back(std::uint8_t(n >> 8));
      out.push_back(std::uint8_t(n));
      n = 0;
      have = 0;
    }
  }
  // A single leftover character carries 6 bits, too few for a byte.
  if (have == 1 || padding > 2) return std::nullopt;
  if (have == 2) {
    if (padding != 0 && padding != 2) return std::nullopt;
    // Two characters carry 12 bits, the low 4 being filler: "TQ" makes n = 19 * 64 + 16 = 1232,
    // and 1232 >> 4 = 77.
    out.push_back(std::uint8_t(n >> 4));
  } else if (have == 3) {
    if (padding != 0 && padding != 1) return std::nullopt;
    out.push_back(std::uint8_t(n >> 10));
    out.push_back(std::uint8_t(n >> 2));
  } else if (padding != 0) {
    return std::nullopt;
  }
  return out;
}

}  // namespace fw
