/*
 * Computes MD5 through OpenSSL's EVP interface and returns it as 32 hexadecimal digits. Each
 * public function makes its own DigestContext, feeds it with Update, closes it with Final and
 * passes the result to Hex, so calls share no state. Text input goes through AsciiBytes first,
 * while the other two functions hash their bytes unchanged.
 */
#include "framework/data/Md5.h"

#include <openssl/evp.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fw {

namespace {

using Digest = std::array<unsigned char, 16>;

class DigestContext {
 public:
  DigestContext() : m_ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
    if (!m_ctx || EVP_DigestInit_ex(m_ctx.get(), EVP_md5(), nullptr) != 1) {
      throw std::runtime_error("the MD5 digest is not available");
    }
  }
  void Update(const void* data, size_t size) {
    if (EVP_DigestUpdate(m_ctx.get(), data, size) != 1) throw std::runtime_error("the MD5 digest failed");
  }
  Digest Final() {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_ctx.get(), digest.data(), &length) != 1 || length != digest.size()) {
      throw std::runtime_error("the MD5 digest failed");
    }
    return digest;
  }

 private:
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> m_ctx;
};

std::string Hex(const Digest& digest, const char* digits) {
  std::string out;
  out.reserve(32);
  for (unsigned char byte : digest) {
    // High half first: byte 0xA7 picks digits 10 and 7, giving "A7" or "a7" depending on the digit
    // set passed in.
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
  }
  return out;
}

// One byte per character: ASCII kept, every other character (a lead byte with
// its continuation bytes, or a stray continuation byte) one '?'.
std::string AsciiBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inCharacter = false;
  for (unsigned char ch : text) {
    if (ch < 0x80) {
      out.push_back(static_cast<char>(ch));
      inCharacter = false;
    } else if (ch >= 0xC0 || !inCharacter) {
      out.push_back('?');
      inCharacter = true;
    }
  }
  return out;
}

}  // namespace

std::string Md5::GetMD5(std::string_view input) {
  const std::string bytes = AsciiBytes(input);
  DigestContext ctx;
  ctx.Update(bytes.data(), bytes.size());
  return Hex(ctx.Final(), "0123456789ABCDEF");
}

std::string Md5::GetMD5OfBytes(std::string_view bytes) {
  DigestContext ctx;
  ctx.Update(bytes.data(), bytes.size());
  return Hex(ctx.Final(), "0123456789abcdef");
}

std::string Md5::GetMD5HashFromFile(const std::string& fileName) {
  try {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) throw std::runtime_error(std::strerror(errno));
    DigestContext ctx;
    std::vector<char> buffer(64 * 1024);
    while (file) {
      file.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
      // The last read can come up short and set the fail state, yet its bytes still count: a
      // 70000-byte file arrives as 65536 and then 4464.
      if (file.gcount() > 0) ctx.Update(buffer.data(), static_cast<size_t>(file.gcount()));
    }
    // Reaching the end of the file also sets failbit, so only badbit tells a real read error here.
    if (file.bad()) throw std::runtime_error("read error");
    return Hex(ctx.Final(), "0123456789abcdef");
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
  }
}

}  // namespace fw
