/*
 * Answers the device identifier from three sources in turn: the cached string, the file in the
 * persistent folder, and a freshly made GUID that is then written to that file. An empty cache
 * means that nothing has been read yet.
 */
#include "platform/engine/SystemInfo.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/engine/Application.h"

namespace platform::engine {
namespace {

std::string& Cached() {
  static std::string id;
  return id;
}

// Accepts just the form MakeGuid writes, with lower-case hex digits. A line ending in a carriage
// return has 37 characters and is refused, so a new identifier replaces it.
bool LooksLikeGuid(const std::string& text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

std::string MakeGuid() {
  std::random_device device;  // the kernel's generator
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const std::uint32_t v = device();
    for (int k = 0; k < 4; ++k) bytes[i + k] = std::uint8_t(v >> (8 * k));
  }
  // The high half of byte 6 becomes the version, 4, so 0xAB turns into 0x4B; the top two bits of
  // byte 8 become the variant, so 0xFF turns into 0xBF.
  bytes[6] = std::uint8_t((bytes[6] & 0x0F) | 0x40);
  bytes[8] = std::uint8_t((bytes[8] & 0x3F) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Dashes before these bytes give groups of 8, 4, 4, 4 and 12 digits, 36 characters in all.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
  }
  return out;
}

}  // namespace

const std::string& SystemInfo::deviceUniqueIdentifier() {
  std::string& id = Cached();
  if (!id.empty()) return id;
  const std::string& folder = Application::persistentDataPath();
  std::filesystem::path file = folder.empty() ? std::filesystem::path() : std::filesystem::path(folder) / "device_id";
  if (!file.empty()) {
    std::ifstream in(file, std::ios::binary);
    std::string text;
    if (in && std::getline(in, text) && LooksLikeGuid(text)) return id = text;
  }
  id = MakeGuid();
  if (!file.empty()) {
    // Failing to make the folder or write the file does not throw; the identifier then lasts as
    // long as the cache.
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << id << '\n';
  }
  return id;
}

void SystemInfo::ResetForTests() { Cached().clear(); }

}  // namespace platform::engine
