/*
 * Exercises the bridge between the client and the native Game library in both directions: opening
 * and closing, plugin calls, messages, log lines, file decoding and texture compression. Most
 * tests call a wrapper and then read what the library recorded from its snapshot, or make the
 * library call back into the client. Some replace the library's table of functions to provoke a
 * missing entry or a wrong answer. The library table, the resolved entries and the recorded state
 * are shared by the process, so the fixture renews them around each test.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/native/NativeConvert.h"
#include "app/native/NativeWrap.h"
#include "app/native/VTLog.h"
#include "app/native/VTMessageProxy.h"
#include "app/native/VTUtil.h"
#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/native/GameLibrary.h"
#include "platform/native/NativeLibrary.h"
#include "resources/VT_qorCrypt.h"

namespace app {
namespace {

using platform::engine::LogCapture;
using platform::native::GameLibrary;

class NativeBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { Fresh(); }
  void TearDown() override {
    // Closing comes first, while the entries the library was opened with are still in place; Fresh
    // then replaces them.
    NativeWrap::Close();
    Fresh();
  }
  // The order matters: the standard libraries are restored first, then the wrapper resolves its
  // entries again, so that none still points into a table registered by a test. The recorded
  // counts are cleared last.
  static void Fresh() {
    platform::native::ResetLibraries();
    NativeWrap::ReloadEntries();
    GameLibrary::Reset();
  }
};

TEST_F(NativeBridgeTest, OpenAndCloseAreGuarded) {
  NativeWrap::Close();
  // Closing a library that was never opened must not reach its shutdown function.
  EXPECT_EQ(GameLibrary::Snapshot().unInitCount, 0);
  NativeWrap::Open();
  NativeWrap::Open();
  EXPECT_TRUE(NativeWrap::IsOpen());
  EXPECT_EQ(GameLibrary::Snapshot().initCount, 1);
  NativeWrap::Close();
  NativeWrap::Close();
  EXPECT_FALSE(NativeWrap::IsOpen());
  EXPECT_EQ(GameLibrary::Snapshot().unInitCount, 1);
}

TEST_F(NativeBridgeTest, MissingLibraryFailsTheOpenWhichCanBeRetried) {
  // An empty table stands for a library without any functions. ReloadEntries makes the wrapper
  // drop the entries it resolved earlier.
  platform::native::RegisterLibrary("Game", {});
  NativeWrap::ReloadEntries();
  EXPECT_THROW(NativeWrap::Open(), platform::native::LoadError);
  // The failed attempt must leave the wrapper closed, or the later Open would be taken for a
  // repeated one and do nothing.
  EXPECT_FALSE(NativeWrap::IsOpen());
  platform::native::ResetLibraries();
  NativeWrap::ReloadEntries();
  NativeWrap::Open();
  EXPECT_TRUE(NativeWrap::IsOpen());
}

TEST_F(NativeBridgeTest, PluginCallsReachTheLibrary) {
  NativeWrap::Open();
  EXPECT_EQ(GamePlugin::Game_Update(0.25f), 0);
  EXPECT_EQ(GamePlugin::LuaLib_Game_LuaInit(nullptr), 0);
  auto state = GameLibrary::Snapshot();
  EXPECT_EQ(state.updateCount, 1);
  EXPECT_EQ(state.lastDelta, 0.25f);
  EXPECT_EQ(state.luaInitCount, 1);
  EXPECT_TRUE(NativeCtrl::IsEnableNative());
}

TEST_F(NativeBridgeTest, MessagesTravelBothWays) {
  NativeWrap::Open();
  VTMessageProxy::Init();
  VTMessageProxy::Init();  // registers once
  // The callback is registered by now, so -1 means that no listener is present.
  EXPECT_EQ(GameLibrary::SendMessage(7, 1, nullptr, nullptr), -1);

  std::vector<std::string> calls;
  int payload = 0;
  // The listeners get the channel, the entity and the same payload pointer the library sent, in
  // the order they were added.
  auto first = VTMessageProxy::OnInputEvents.Add([&](int channel, std::uint32_t entity, void* p2, void*) {
    calls.push_back("first " + std::to_string(channel) + " " + std::to_string(entity));
    EXPECT_EQ(p2, &payload);
    return 5;
  });
  // The return type is spelled out because a body that only throws would be deduced as void.
  auto failing = VTMessageProxy::OnInputEvents.Add([&](int, std::uint32_t, void*, void*) -> int {
    calls.push_back("failing");
    throw std::runtime_error("boom");
  });
  auto second = VTMessageProxy::OnInputEvents.Add([&](int, std::uint32_t, void*, void*) {
    calls.push_back("second");
    return 9;
  });
  // The sender gets 0 although the listeners return 5 and 9 and one throws: their results are not
  // passed on, and an exception does not keep the next listener from running.
  EXPECT_EQ(GameLibrary::SendMessage(7, 42, &payload, nullptr), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 7 42", "failing", "second"}));

  // Removal goes by the value Add returned and may happen in any order; the remaining listener
  // still gets its messages.
  VTMessageProxy::OnInputEvents.Remove(failing);
  VTMessageProxy::OnInputEvents.Remove(first);
  calls.clear();
  EXPECT_EQ(GameLibrary::SendMessage(1, 2, nullptr, nullptr), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
  VTMessageProxy::OnInputEvents.Remove(second);
  EXPECT_EQ(GameLibrary::SendMessage(1, 2, nullptr, nullptr), -1);

  int p3 = 0;
  // The other direction: the client sends, and the library records the event number and the three
  // parameters unchanged.
  EXPECT_EQ(VTMessageProxy::SendMessage(3, 4, &payload, &p3), 0);
  auto inputs = GameLibrary::Snapshot().inputs;
  ASSERT_EQ(inputs.size(), 1u);
  EXPECT_EQ(inputs[0].nEvent, 3);
  EXPECT_EQ(inputs[0].pParam1, 4u);
  EXPECT_EQ(inputs[0].pParam2, &payload);
  EXPECT_EQ(inputs[0].pParam3, &p3);
}

// The filter compares level numbers against the global level; the logger's own
// level switches then decide what is written.
TEST_F(NativeBridgeTest, NativeLogLinesAreFilteredByLevelNumber) {
  struct Case {
    std::int32_t globalLevel;
    int nativeLevel;
    const char* writtenAs;  // null: dropped
  };
  // One native level can pass at one global level and be dropped at another: 2 is written at 2 and
  // 8 but dropped at 16 and 127. Levels 0, 1 and 4 appear as Debug lines where they pass.
  const Case cases[] = {
      {127, 0, nullptr}, {127, 1, nullptr}, {127, 2, nullptr}, {127, 3, "[Error]"}, {127, 4, "[Debug]"},
      {2, 0, "[Debug]"}, {2, 1, "[Debug]"},   {2, 2, "[Warn]"},   {2, 3, "[Error]"},
      {16, 0, nullptr},  {16, 1, nullptr},    {16, 2, nullptr},   {16, 3, "[Error]"}, {16, 4, nullptr},
      {8, 2, "[Warn]"},  {4, 1, nullptr},  // Debug is off at level 4, though the filter passes the line
  };
  NativeWrap::Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "global " << c.globalLevel << ", native " << c.nativeLevel);
    fw::Log::SetGlobalLevel(c.globalLevel);
    // A new capture for each case, so the entry count covers one line only.
    LogCapture capture;
    // The braces must come out unchanged: native text is not to be treated as a format string.
    ASSERT_TRUE(GameLibrary::EmitLog(c.nativeLevel, "texture {0} lost"));
    auto entries = capture.Entries();
    if (c.writtenAs == nullptr) {
      EXPECT_TRUE(entries.empty());
      continue;
    }
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].message.find(c.writtenAs), std::string::npos) << entries[0].message;
    EXPECT_NE(entries[0].message.find(">cpp# texture {0} lost"), std::string::npos) << entries[0].message;
  }
  fw::Log::SetGlobalLevel(0);
  LogCapture capture;
  // A null text still writes a line, with the prefix and nothing after it.
  VTLog::EngineLogCallbackFunc(3, nullptr);
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_NE(capture.Entries()[0].message.find(">cpp# "), std::string::npos);
}

TEST_F(NativeBridgeTest, FileDecodeProtocol) {
  const std::vector<std::uint8_t> plain = {'h', 'e', 'l', 'l', 'o'};
  auto scrambled = qor::VT_qorCrypt::encrypt(plain);
  // Decoding takes three calls: this one keeps the plain bytes and returns an id, the second tells
  // their size, and the third copies them out and forgets the id.
  const int id = VTUtil::Engine_Util_FileDecodeFunc(scrambled.data(), static_cast<int>(scrambled.size()));
  // The exact id holds only while no earlier code in the same process decodes a file; a new test
  // that does so before this one changes it.
  EXPECT_EQ(id, 2);  // the first file of the process
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeSizeFunc(id), 5);
  std::vector<std::uint8_t> out(5);
  // A buffer of 4 for 5 bytes gives -2 and a null one -1. Both leave the entry in place, so the
  // correct call after them still succeeds.
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeFillFunc(id, out.data(), 4), -2);
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeFillFunc(id, nullptr, 5), -1);
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeFillFunc(id, out.data(), 5), 5);
  EXPECT_EQ(out, plain);
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeFillFunc(id, out.data(), 5), -1);
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeSizeFunc(id), -1);

  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeFunc(out.data(), 0), -1);
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeFunc(nullptr, 5), -1);
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeFunc(out.data(), -1), -1);

  // The library's side of the same protocol.
  EXPECT_EQ(VTUtil::Util_SetCallbacks(&VTUtil::Engine_Util_FileDecodeFunc, &VTUtil::Engine_Util_FileDecodeSizeFunc,
                                      &VTUtil::Engine_Util_FileDecodeFillFunc),
            0);
  // The library now runs the three calls itself through the callbacks set above, so they have to
  // be set first.
  auto fetched = GameLibrary::DecodeFile(scrambled);
  ASSERT_TRUE(fetched.has_value());
  EXPECT_EQ(*fetched, plain);
  EXPECT_EQ(VTUtil::Engine_Util_FileDecodeSizeFunc(3), -1);  // fetched and forgotten
}

TEST_F(NativeBridgeTest, SeekFileBytesStaysInsideTheBuffer) {
  std::vector<std::uint8_t> file(40);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i);
  auto rest = VTUtil::SeekFileBytes(file, 40, 16);
  ASSERT_TRUE(rest.has_value());
  // The result is a view into the caller's buffer, not a copy, and must not outlive it. Its size
  // is 40 - 16 = 24.
  EXPECT_EQ(rest->data(), file.data() + 16);
  EXPECT_EQ(rest->size(), 24u);
  // Refused in turn: a stated size above the buffer's 40 bytes, an offset past the end, and a
  // negative offset.
  EXPECT_FALSE(VTUtil::SeekFileBytes(file, 41, 16).has_value());
  EXPECT_FALSE(VTUtil::SeekFileBytes(file, 40, 41).has_value());
  EXPECT_FALSE(VTUtil::SeekFileBytes(file, 40, -1).has_value());
}

std::uint8_t g_elsewhere[64];
// Answers with an address outside the buffer it was given. The replacements are plain functions
// with global state because a table entry cannot carry captures.
void* SeekElsewhere(void*, int, int) { return g_elsewhere; }

int g_frees = 0;
platform::native::AstcBytes g_shortRecord{nullptr, 0};
std::uint8_t g_shortData[8];
// Claims 8 bytes whatever the image size, while a 10 by 10 image needs 64.
platform::native::AstcBytes* CompressShort(void*, int, int) {
  g_shortRecord = {g_shortData, 8};
  return &g_shortRecord;
}
int CountFree(platform::native::AstcBytes*) { return ++g_frees; }

TEST_F(NativeBridgeTest, SizesFromTheLibraryAreChecked) {
  platform::native::RegisterLibrary("Game", {{"SeekFileBytes", reinterpret_cast<void*>(&SeekElsewhere)},
                                             {"CompressToAstc", reinterpret_cast<void*>(&CompressShort)},
                                             {"FreeAstcBytes", reinterpret_cast<void*>(&CountFree)}});
  NativeWrap::ReloadEntries();
  std::vector<std::uint8_t> file(40);
  EXPECT_FALSE(VTUtil::SeekFileBytes(file, 40, 16).has_value());
  std::vector<std::uint8_t> pixels(10 * 10 * 4);
  // The counter is global, so the test compares it with its earlier value instead of expecting 1.
  const int freesBefore = g_frees;
  EXPECT_FALSE(VTUtil::CompressToAstc(pixels, 10, 10).has_value());
  EXPECT_EQ(g_frees, freesBefore + 1);  // a refused record is still released
}

TEST_F(NativeBridgeTest, CompressToAstcGivesOwnedBlocks) {
  struct Case {
    int width, height;
    size_t bytes;
  };
  // Each block covers 5 by 5 pixels in 16 bytes, and partial blocks count as whole ones: 11 by 4
  // needs 3 * 1 blocks, 48 bytes, and 10 by 10 needs 2 * 2, 64 bytes.
  const Case cases[] = {{5, 5, 16}, {10, 10, 64}, {11, 4, 48}, {1, 1, 16}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> pixels(static_cast<size_t>(c.width * c.height * 4));
    for (size_t i = 0; i < pixels.size(); i += 4) {
      pixels[i] = 255;
      pixels[i + 3] = 255;
    }
    auto blocks = VTUtil::CompressToAstc(pixels, c.width, c.height);
    ASSERT_TRUE(blocks.has_value()) << c.width << "x" << c.height;
    EXPECT_EQ(blocks->size(), c.bytes);
    // One solid colour: every block is a constant-colour block of opaque red.
    for (size_t b = 0; b < blocks->size(); b += 16) {
      std::vector<std::uint8_t> colour(blocks->begin() + static_cast<std::ptrdiff_t>(b) + 8,
                                       blocks->begin() + static_cast<std::ptrdiff_t>(b) + 16);
      // The second half of a constant-colour block holds red, green, blue and alpha as 16-bit
      // values, so 255 becomes FF FF.
      EXPECT_EQ(colour, (std::vector<std::uint8_t>{0xFF, 0xFF, 0, 0, 0, 0, 0xFF, 0xFF}));
    }
  }
  std::vector<std::uint8_t> pixels(10 * 10 * 4);
  // The pixel count must match exactly: 400 bytes are refused for 10 by 9, which takes 360,
  // although they would be enough.
  EXPECT_FALSE(VTUtil::CompressToAstc(pixels, 10, 9).has_value());
  EXPECT_FALSE(VTUtil::CompressToAstc(pixels, 0, 10).has_value());
  EXPECT_FALSE(VTUtil::CompressToAstc({}, 10, 10).has_value());
}

TEST(NativeConvertTest, StructuresRoundTripThroughUnmanagedMemory) {
  struct Pair {
    int a;
    float b;
  };
  // The caller owns this raw block and has to free it; until then it can be read repeatedly, by
  // value or into an existing structure.
  void* ptr = NativeConvert::StructToIntPtr(Pair{3, 1.5f});
  Pair back = NativeConvert::IntPtrToStruct<Pair>(ptr);
  EXPECT_EQ(back.a, 3);
  EXPECT_EQ(back.b, 1.5f);
  Pair filled{};
  NativeConvert::IntPtrToStruct(ptr, filled);
  EXPECT_EQ(filled.a, 3);
  NativeConvert::FreeIntPtr(ptr);

  auto owner = NativeConvert::StructToIntPtrObject(Pair{7, 2.0f});
  EXPECT_EQ(NativeConvert::IntPtrToStruct<Pair>(owner.ptr).a, 7);
  // The wrapper can also be built around a raw pointer made earlier; the test makes no FreeIntPtr
  // call for either wrapper.
  NativeConvert::IntPtrObject<Pair> adopted(NativeConvert::StructToIntPtr(Pair{9, 0}));
  EXPECT_EQ(NativeConvert::IntPtrToStruct<Pair>(adopted.ptr).a, 9);
}

}  // namespace
}  // namespace app
