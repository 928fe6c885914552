// Fuzz target of the packet decoder: any bytes either decode or raise the
// decoder's own failure, and a packet that decodes encodes to bytes that
// decode to the same packet. Aborts otherwise. Built as the libFuzzer target
// with clang, and run over the seed corpus by the regression driver with any
// compiler.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "net/GamePkg.h"

namespace {

net::GamePkg Decode(std::span<const std::uint8_t> bytes) {
  auto stream = net::PbPool::GetBuffedInputStream(bytes, 0, static_cast<int>(bytes.size()));
  net::GamePkg pkg;
  pkg.DecodePb(*stream);
  net::PbPool::PutBackBuffedInputStram(std::move(stream));
  return pkg;
}

bool Same(const net::GamePkg& a, const net::GamePkg& b) {
  return a.MsgFlag == b.MsgFlag && a.CmdId == b.CmdId && a.MsgId == b.MsgId && a.SeqId == b.SeqId &&
         a.AckId == b.AckId && a.Ret == b.Ret && a.DataLen == b.DataLen &&
         (a.DataLen == 0 || a.Data == b.Data);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  net::GamePkg pkg;
  try {
    pkg = Decode({data, size});
  } catch (const net::PbIoError&) {
    return 0;  // refusing bad bytes is the expected answer
  }
  auto out = net::PbPool::GetOutputStream();
  std::vector<std::uint8_t> encoded;
  try {
    pkg.EncodePb(*out);
    out->FlushToStream(encoded);
  } catch (const net::PbIoError&) {
    std::fprintf(stderr, "a decoded packet does not encode\n");
    std::abort();
  }
  net::PbPool::PutBackOutputStream(std::move(out));
  if (!Same(Decode(encoded), pkg)) {
    std::fprintf(stderr, "a decoded packet does not survive a round trip\n");
    std::abort();
  }
  return 0;
}
