// MD5 digests (RFC 1321) of texts and files as hexadecimal text. Pure apart
// from the file read; any thread.
#pragma once

#include <string>
#include <string_view>

namespace fw {

class Md5 {
 public:
  // Of the text's ASCII bytes, each character outside ASCII taken as '?';
  // 32 uppercase hexadecimal digits.
  static std::string GetMD5(std::string_view input);
  // Of the file's bytes; 32 lowercase hexadecimal digits. A missing or
  // unreadable file raises std::runtime_error "GetMD5HashFromFile() fail,error:"
  // followed by the reason.
  static std::string GetMD5HashFromFile(const std::string& fileName);
  // Of the bytes as they are (a UTF-8 text's own bytes); 32 lowercase
  // hexadecimal digits.
  static std::string GetMD5OfBytes(std::string_view bytes);
};

}  // namespace fw
