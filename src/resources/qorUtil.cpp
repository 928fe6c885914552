#include "resources/qorUtil.h"

#include <cstdio>
#include <string>

#include "resources/ZipMemory.h"

namespace qor {
namespace {

// Refuses to inflate past this, so that a forged size cannot exhaust memory.
constexpr uLong kMaxEntrySize = 256u * 1024u * 1024u;

bool ReadFirstEntry(const qorUtil::Bytes& archive, qorUtil::Bytes& out, std::string& error) {
  unzFile zip = detail::OpenMemoryZip(archive);
  if (zip == nullptr) {
    error = "not a readable zip archive";
    return false;
  }
  bool ok = false;
  unz_file_info64 info{};
  if (unzGoToFirstFile(zip) != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    error = "the archive has no entry";
  } else if (info.uncompressed_size > kMaxEntrySize) {
    error = "the first entry is larger than " + std::to_string(kMaxEntrySize) + " bytes";
  } else if (unzOpenCurrentFile(zip) != UNZ_OK) {
    error = "the first entry cannot be opened";
  } else {
    out.assign(static_cast<size_t>(info.uncompressed_size), 0);
    size_t filled = 0;
    int n = 0;
    while (filled < out.size() &&
           (n = unzReadCurrentFile(zip, out.data() + filled, static_cast<unsigned>(out.size() - filled))) > 0) {
      filled += static_cast<size_t>(n);
    }
    if (n < 0) {
      error = "the first entry is corrupt";
    } else {
      out.resize(filled);
      ok = true;
    }
    if (unzCloseCurrentFile(zip) == UNZ_CRCERROR && ok) {
      error = "the first entry fails its CRC check";
      ok = false;
    }
  }
  unzClose(zip);
  return ok;
}

}  // namespace

qorUtil::Bytes qorUtil::UnZip(Bytes buff) {
  if (buff.size() < 3 || buff[0] != 'P' || buff[1] != 'K') return buff;
  Bytes content;
  std::string error;
  if (!ReadFirstEntry(buff, content, error)) {
    std::printf("qorUtil.UnZip: %s\n", error.c_str());
    return buff;
  }
  return content;
}

}  // namespace qor
