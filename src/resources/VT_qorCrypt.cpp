/*
 * Scrambles byte buffers with a repeating key and appends that key as the mark by which isEncrypt
 * knows them. encrypt and decrypt both ask isEncrypt first, so a buffer already in the wanted form
 * comes back unchanged. The UTF-16 pair adds no mark, so its callers must know which form they
 * hold.
 */
#include "resources/VT_qorCrypt.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace qor {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Takes the key from the environment as 14 hex digits, two per byte: "1f" gives 1 * 16 + 15 = 31.
// A wrong length or one bad digit yields the whole default key, never a mixture.
VT_qorCrypt::Key LoadKey() {
  VT_qorCrypt::Key key = VT_qorCrypt::kDefaultKey;
  const char* setting = std::getenv(std::string(VT_qorCrypt::kKeySetting).c_str());
  if (setting == nullptr) return key;
  std::string_view text(setting);
  if (text.size() != 14) return key;
  VT_qorCrypt::Key parsed{};
  for (size_t i = 0; i < parsed.size(); ++i) {
    int hi = Hex(text[2 * i]), lo = Hex(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return key;
    parsed[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return parsed;
}

// NOT and XOR commute, so one function scrambles and unscrambles.
void Transform(std::uint8_t* data, size_t n, const VT_qorCrypt::Key& key) {
  // Byte 0x41 with key byte 0x0F becomes 0xBE ^ 0x0F = 0xB1, and 0xB1 becomes 0x4E ^ 0x0F = 0x41
  // again. The key starts over at index 0 in each call, so data must be passed whole.
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<std::uint8_t>(~data[i] ^ key[i % key.size()]);
}

}  // namespace

const VT_qorCrypt::Key& VT_qorCrypt::DEF_QOR_ENCYRPT_FLG() {
  // Read once per process; later changes to the environment have no effect.
  static const Key key = LoadKey();
  return key;
}

bool VT_qorCrypt::isEncrypt(const Bytes& pSrcBuffer) {
  const Key& key = DEF_QOR_ENCYRPT_FLG();
  if (pSrcBuffer.size() < key.size()) return false;
  return std::equal(key.begin(), key.end(), pSrcBuffer.end() - static_cast<std::ptrdiff_t>(key.size()));
}

bool VT_qorCrypt::isEncrypt(const std::filesystem::path& pSrcPath) {
  std::ifstream file(pSrcPath, std::ios::binary);
  if (!file) {
    throw std::filesystem::filesystem_error("cannot open file", pSrcPath,
                                            std::make_error_code(std::errc::no_such_file_or_directory));
  }
  const Key& key = DEF_QOR_ENCYRPT_FLG();
  file.seekg(0, std::ios::end);
  auto size = static_cast<long long>(file.tellg());
  // Also covers a failed tellg, which gives -1.
  if (size <= static_cast<long long>(key.size())) return false;
  file.seekg(size - static_cast<long long>(key.size()));
  Key tail{};
  file.read(reinterpret_cast<char*>(tail.data()), static_cast<std::streamsize>(tail.size()));
  return file.gcount() == static_cast<std::streamsize>(tail.size()) && tail == key;
}

VT_qorCrypt::Bytes VT_qorCrypt::encrypt(Bytes pSrcBuffer) {
  if (isEncrypt(pSrcBuffer)) return pSrcBuffer;
  const Key& key = DEF_QOR_ENCYRPT_FLG();
  // Scrambled before the key is appended, so that the mark stays readable; decrypt removes the
  // mark first for the same reason.
  Transform(pSrcBuffer.data(), pSrcBuffer.size(), key);
  pSrcBuffer.insert(pSrcBuffer.end(), key.begin(), key.end());
  return pSrcBuffer;
}

VT_qorCrypt::Bytes VT_qorCrypt::decrypt(Bytes pSrcBuffer) {
  if (!isEncrypt(pSrcBuffer)) return pSrcBuffer;
  const Key& key = DEF_QOR_ENCYRPT_FLG();
  pSrcBuffer.erase(pSrcBuffer.end() - static_cast<std::ptrdiff_t>(key.size()), pSrcBuffer.end());
  Transform(pSrcBuffer.data(), pSrcBuffer.size(), key);
  return pSrcBuffer;
}

std::u16string VT_qorCrypt::easyEncrypt(std::u16string_view text) {
  const Key& key = DEF_QOR_ENCYRPT_FLG();
  std::u16string out(text);
  // The key byte touches the low half of each unit; the high half is just inverted.
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(~out[i] ^ key[i % key.size()]);
  return out;
}

std::u16string VT_qorCrypt::easyDecrypt(std::u16string_view text) {
  const Key& key = DEF_QOR_ENCYRPT_FLG();
  std::u16string out(text);
  // Undoes the XOR, then the NOT: 0xFFB1 with key byte 0x0F gives 0xFFBE, then 0x0041.
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<char16_t>(~(out[i] ^ key[i % key.size()]));
  return out;
}

}  // namespace qor
