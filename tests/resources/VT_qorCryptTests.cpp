#include "resources/VT_qorCrypt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using qor::VT_qorCrypt;
using Bytes = VT_qorCrypt::Bytes;

Bytes Key() {
  const auto& k = VT_qorCrypt::DEF_QOR_ENCYRPT_FLG();
  return Bytes(k.begin(), k.end());
}

TEST(VT_qorCrypt, DefaultKeyIsInForceWithoutSetting) {
  if (std::getenv("CLIENT_SCRAMBLE_KEY") == nullptr) {
    EXPECT_EQ(VT_qorCrypt::DEF_QOR_ENCYRPT_FLG(), VT_qorCrypt::kDefaultKey);
  }
}

TEST(VT_qorCrypt, RoundTripAndLayout) {
  Bytes plain = {0, 1, 2, 0xff, 'a', 'b', 'c', 'd', 'e'};
  Bytes s = VT_qorCrypt::encrypt(plain);
  ASSERT_EQ(s.size(), plain.size() + 7);
  const auto& key = VT_qorCrypt::DEF_QOR_ENCYRPT_FLG();
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(s[i], static_cast<uint8_t>(~plain[i] ^ key[i % 7])) << i;
  EXPECT_TRUE(VT_qorCrypt::isEncrypt(s));
  EXPECT_EQ(VT_qorCrypt::decrypt(s), plain);
  EXPECT_EQ(VT_qorCrypt::encrypt(s), s);  // never scrambled twice
}

TEST(VT_qorCrypt, EdgeBuffers) {
  EXPECT_EQ(VT_qorCrypt::encrypt({}), Key());
  EXPECT_EQ(VT_qorCrypt::decrypt(Key()), Bytes());
  Bytes shortBuf = {1, 2, 3};
  EXPECT_FALSE(VT_qorCrypt::isEncrypt(shortBuf));
  EXPECT_EQ(VT_qorCrypt::decrypt(shortBuf), shortBuf);
  Bytes plain = {'p', 'l', 'a', 'i', 'n', '!', '!', '!'};
  EXPECT_EQ(VT_qorCrypt::decrypt(plain), plain);
}

TEST(VT_qorCrypt, FileMustBeLongerThanTheMarker) {
  auto path = std::filesystem::temp_directory_path() / ("qor_" + std::to_string(::getpid()));
  Bytes key = Key();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(key.data()), 7);
  EXPECT_FALSE(VT_qorCrypt::isEncrypt(path));
  Bytes one = VT_qorCrypt::encrypt({'x'});
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(one.data()), 8);
  EXPECT_TRUE(VT_qorCrypt::isEncrypt(path));
  std::filesystem::remove(path);
  EXPECT_THROW(VT_qorCrypt::isEncrypt(path), std::filesystem::filesystem_error);
}

TEST(VT_qorCrypt, EasyTextRoundTripsAnyUnits) {
  std::u16string texts[] = {u"", u"hello", std::u16string(u"\0\xD800\xDFFF\xFFFF", 4), u"\u4F60\u597D"};
  for (const auto& t : texts) {
    auto s = VT_qorCrypt::easyEncrypt(t);
    EXPECT_EQ(s.size(), t.size());
    EXPECT_EQ(VT_qorCrypt::easyDecrypt(s), t);
  }
  // The key byte has a zero high byte, so the high byte is only inverted.
  EXPECT_EQ(VT_qorCrypt::easyEncrypt(u"\u1200")[0] >> 8, 0xED);
}

}  // namespace
