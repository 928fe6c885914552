/*
 * Compresses two pictures alone, then three times each on two concurrent threads, and requires the
 * same bytes every time, so interference between simultaneous calls can show up as a mismatch.
 */
#include <gtest/gtest.h>

#include <thread>

#include "body/PngFixture.h"
#include "platform/native/GameLibrary.h"

namespace body {
namespace {

std::vector<std::uint8_t> Compress(const platform::engine::Texture2D& texture) {
  const auto pixels = texture.GetRawTextureData();
  auto* bytes = platform::native::CompressToAstc(const_cast<std::uint8_t*>(pixels.data()), texture.width(),
                                                 texture.height());
  if (!bytes) return {};
  const auto* data = static_cast<const std::uint8_t*>(bytes->Data);
  // The bytes are copied out before the library's buffer is released, because the pointer must not
  // be read after that.
  std::vector<std::uint8_t> out(data, data + bytes->Length);
  platform::native::FreeAstcBytes(bytes);
  return out;
}

TEST(AstcCompress, TwoThreadsCompressingAtOnceGetWhatEachWouldAlone) {
  auto a = test::TaggedPicture(203, 97, 10);
  auto b = test::TaggedPicture(64, 130, 200);
  const auto aloneA = Compress(*a);
  const auto aloneB = Compress(*b);
  // Five-pixel blocks, the last ones cut by the edge.
  EXPECT_EQ(aloneA.size(), static_cast<std::size_t>(41 * 20 * 16));
  // 64 by 130 pixels round up to 13 by 26 blocks of 16 bytes, 5408 bytes in all.
  EXPECT_EQ(aloneB.size(), static_cast<std::size_t>(13 * 26 * 16));
  std::vector<std::uint8_t> outA[3], outB[3];
  std::thread first([&] {
    for (auto& out : outA) out = Compress(*a);
  });
  std::thread second([&] {
    for (auto& out : outB) out = Compress(*b);
  });
  // Both threads write to vectors captured by reference, so they must be joined before the results
  // are read.
  first.join();
  second.join();
  for (const auto& out : outA) EXPECT_EQ(out, aloneA);
  for (const auto& out : outB) EXPECT_EQ(out, aloneB);
  EXPECT_EQ(platform::native::CompressToAstc(nullptr, 5, 5), nullptr);
}

}  // namespace
}  // namespace body
