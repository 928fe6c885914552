// The content scrambler: byte buffers and texts XORed with a short key, each
// byte also inverted. A scrambled buffer carries the key as a 7-byte trailing
// marker, so readers pass plain data through unchanged. The key is a setting
// ("CLIENT_SCRAMBLE_KEY", 14 hex digits) with a fixed default, read once at
// first use. Stateless otherwise; safe from any thread.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

class VT_qorCrypt {
 public:
  using Bytes = std::vector<std::uint8_t>;
  using Key = std::array<std::uint8_t, 7>;

  static constexpr std::string_view kKeySetting = "CLIENT_SCRAMBLE_KEY";
  static constexpr Key kDefaultKey = {0x51, 0x6f, 0x72, 0x43, 0x72, 0x79, 0x70};

  // The key in force: the setting when it holds 14 hex digits, else the default.
  static const Key& DEF_QOR_ENCYRPT_FLG();

  static bool isEncrypt(const Bytes& pSrcBuffer);
  // Whether the file is longer than the marker and ends with it. Raises
  // std::filesystem::filesystem_error when the file cannot be opened.
  static bool isEncrypt(const std::filesystem::path& pSrcPath);

  // Scrambled buffers come back unchanged, so nothing is ever scrambled twice.
  static Bytes encrypt(Bytes pSrcBuffer);
  // Buffers without the marker come back unchanged.
  static Bytes decrypt(Bytes pSrcBuffer);

  // Texts as UTF-16 units, with no marker.
  static std::u16string easyEncrypt(std::u16string_view text);
  static std::u16string easyDecrypt(std::u16string_view text);
};

}  // namespace qor
