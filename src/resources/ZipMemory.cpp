/*
 * Presents a byte vector to minizip as a seekable, read-only file. Open allocates a MemoryStream
 * that holds the read position, the other callbacks receive it back, and Close frees it; the bytes
 * stay in the caller's vector, uncopied.
 */
#include "resources/ZipMemory.h"

#include <cstring>

namespace qor::detail {
namespace {

struct MemoryStream {
  const std::vector<std::uint8_t>* data;
  ZPOS64_T position = 0;
};

voidpf Open(voidpf opaque, const void*, int) {
  auto* source = static_cast<const std::vector<std::uint8_t>*>(opaque);
  return new MemoryStream{source};
}

uLong Read(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<MemoryStream*>(stream);
  // Cannot wrap, because Seek keeps the position within the data. With 10 bytes, position 7 and a
  // request for 8, 3 are copied.
  ZPOS64_T left = s->data->size() - s->position;
  uLong n = static_cast<uLong>(left < size ? left : size);
  if (n > 0) std::memcpy(buf, s->data->data() + s->position, n);
  s->position += n;
  return n;
}

uLong Write(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T Tell(voidpf, voidpf stream) { return static_cast<MemoryStream*>(stream)->position; }

long Seek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemoryStream*>(stream);
  ZPOS64_T base = 0;
  switch (origin) {
    case ZLIB_FILEFUNC_SEEK_CUR: base = s->position; break;
    case ZLIB_FILEFUNC_SEEK_END: base = s->data->size(); break;
    case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
    default: return -1;
  }
  // Landing exactly on the end is allowed; a Read there returns 0.
  if (base + offset > s->data->size()) return -1;
  s->position = base + offset;
  return 0;
}

int Close(voidpf, voidpf stream) {
  delete static_cast<MemoryStream*>(stream);
  return 0;
}

int Error(voidpf, voidpf) { return 0; }

}  // namespace

unzFile OpenMemoryZip(const std::vector<std::uint8_t>& data) {
  zlib_filefunc64_def funcs{};
  funcs.zopen64_file = &Open;
  funcs.zread_file = &Read;
  funcs.zwrite_file = &Write;
  funcs.ztell64_file = &Tell;
  funcs.zseek64_file = &Seek;
  funcs.zclose_file = &Close;
  funcs.zerror_file = &Error;
  // The cast only fits the opaque field's type; Open restores the const.
  funcs.opaque = const_cast<std::vector<std::uint8_t>*>(&data);
  return unzOpen2_64("memory", &funcs);
}

}  // namespace qor::detail
