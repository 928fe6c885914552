// Animated PNGs: the chunk reader's frames and refusals, the sample file
// against the frames drawn in code, and the player stepping frames from files.
#include "ui/ApngPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Registration.h"
#include "support/TempFolder.h"
#include "ui/ApngWriter.h"

namespace ui {
namespace {

using platform::apng::ApngDecoder;
using platform::apng::ApngError;
using platform::engine::Engine;
using platform::engine::GameObject;
using platform::engine::VirtualClock;
using test::ApngChunks;
using test::ApngFrameSpec;
using test::Fill;
using test::PngChunk;
using test::SampleFrames;
using test::Serialize;
using test::SetU32;

const char* const kSamplePath = CLIENT_CONTENT_DIR "/Assets/ResourcesAb/UI/Apng/Loading.png";

std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

std::size_t IndexOf(const std::vector<PngChunk>& chunks, const std::string& type, int nth = 0) {
  for (std::size_t i = 0; i < chunks.size(); ++i)
    if (chunks[i].type == type && nth-- == 0) return i;
  return chunks.size();
}

// Pixel (x, y) from the top of a frame kept bottom row first.
std::array<std::uint8_t, 4> PixelFromTop(const platform::apng::Frame& frame, int x, int y) {
  const std::size_t at = (static_cast<std::size_t>(frame.height - 1 - y) * frame.width + x) * 4;
  return {frame.rgba[at], frame.rgba[at + 1], frame.rgba[at + 2], frame.rgba[at + 3]};
}

TEST(ApngDecoder, TheSampleFileHoldsTheFramesDrawnInCode) {
  const auto rebuilt = test::SampleApng();
  if (std::getenv("CLIENT_WRITE_SAMPLE_APNG")) WriteFile(kSamplePath, rebuilt);
  const ApngDecoder committed(ReadFile(kSamplePath));
  const ApngDecoder fresh(rebuilt);
  const auto specs = SampleFrames();
  ASSERT_EQ(committed.frames().size(), 4u);
  ASSERT_EQ(fresh.frames().size(), 4u);
  EXPECT_EQ(committed.canvasWidth(), 32u);
  for (std::size_t i = 0; i < specs.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& frame = committed.frames()[i];
    ASSERT_TRUE(frame.control);
    EXPECT_EQ(frame.control->width, specs[i].width);
    EXPECT_EQ(frame.control->xOffset, specs[i].x);
    EXPECT_EQ(frame.control->yOffset, specs[i].y);
    EXPECT_EQ(frame.control->delayNum, specs[i].delayNum);
    EXPECT_EQ(frame.control->delayDen, specs[i].delayDen);
    EXPECT_EQ(frame.rgba, fresh.frames()[i].rgba);
  }
  EXPECT_EQ(PixelFromTop(committed.frames()[1], 0, 0), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
  EXPECT_EQ(PixelFromTop(committed.frames()[2], 0, 0), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
  EXPECT_EQ(PixelFromTop(committed.frames()[2], 1, 0), (std::array<std::uint8_t, 4>{0, 0, 255, 255}));
  EXPECT_EQ(PixelFromTop(committed.frames()[3], 5, 5), (std::array<std::uint8_t, 4>{128, 128, 128, 128}));
}

TEST(ApngDecoder, APlainReaderSeesTheSampleAsItsFirstFrame) {
  platform::engine::Texture2D still(1, 1);
  ASSERT_TRUE(still.LoadImage(ReadFile(kSamplePath)));
  const ApngDecoder decoder(ReadFile(kSamplePath));
  EXPECT_EQ(still.width(), 32);
  const auto raw = still.GetRawTextureData();
  EXPECT_TRUE(std::equal(raw.begin(), raw.end(), decoder.frames()[0].rgba.begin(), decoder.frames()[0].rgba.end()));
}

TEST(ApngDecoder, APlainPngIsOneFrameWithoutControl) {
  const ApngDecoder decoder(test::EncodePng(3, 2, Fill(3, 2, 1, 2, 3)));
  ASSERT_EQ(decoder.frames().size(), 1u);
  EXPECT_FALSE(decoder.animated());
  EXPECT_FALSE(decoder.frames()[0].control);
  EXPECT_EQ(decoder.frames()[0].width, 3);
  EXPECT_EQ(decoder.frames()[0].rgba, Fill(3, 2, 1, 2, 3));
}

TEST(ApngDecoder, AHiddenDefaultImageIsNoFrame) {
  auto chunks = ApngChunks(32, 32, SampleFrames());
  // Move frame 0's control after its image data: the image is hidden, frame 1 comes first.
  const std::size_t fctl = IndexOf(chunks, "fcTL");
  std::swap(chunks[fctl], chunks[fctl + 1]);
  chunks[IndexOf(chunks, "acTL")].data[3] = 3;
  chunks.erase(chunks.begin() + static_cast<long>(fctl + 1));
  // Renumber what follows from 0.
  std::uint32_t sequence = 0;
  for (auto& chunk : chunks)
    if (chunk.type == "fcTL" || chunk.type == "fdAT") SetU32(chunk.data, 0, sequence++);
  const ApngDecoder decoder(Serialize(chunks));
  ASSERT_EQ(decoder.frames().size(), 3u);
  EXPECT_EQ(decoder.frames()[0].control->width, 16u);
}

TEST(ApngDecoder, BadFilesAreRefusedWithAReason) {
  using Spoil = std::function<std::vector<std::uint8_t>()>;
  auto spoiled = [](std::function<void(std::vector<PngChunk>&)> change) {
    return [change] {
      auto chunks = ApngChunks(32, 32, SampleFrames());
      change(chunks);
      return Serialize(chunks);
    };
  };
  struct Case {
    const char* name;
    Spoil bytes;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a wrong signature", [] { auto b = test::SampleApng(); b[1] = 'Q'; return b; }, "bad signature"},
      {"a flipped CRC", [] { auto b = test::SampleApng(); b[32] ^= 1; return b; }, "bad CRC in chunk IHDR"},
      {"a cut last chunk", [] { auto b = test::SampleApng(); b.erase(b.end() - 20, b.end()); return b; }, "cut chunk"},
      {"a length above 2^31 - 1", [] { auto b = test::SampleApng(); b[33] = 0x80; return b; }, "above 2^31 - 1"},
      {"no IHDR first", spoiled([](auto& c) { std::swap(c[0], c[1]); }), "not IHDR"},
      {"a sequence gap", spoiled([](auto& c) { SetU32(c[IndexOf(c, "fcTL", 1)].data, 0, 7); }), "sequence gap"},
      {"an empty frame", spoiled([](auto& c) { SetU32(c[IndexOf(c, "fcTL", 1)].data, 4, 0); }), "is empty"},
      {"a frame outside the canvas", spoiled([](auto& c) { SetU32(c[IndexOf(c, "fcTL", 1)].data, 12, 20); }),
       "outside the canvas"},
      {"fdAT before its fcTL", spoiled([](auto& c) { c.erase(c.begin() + static_cast<long>(IndexOf(c, "fcTL", 1))); }),
       "fdAT before fcTL"},
      {"frames beyond acTL's count", spoiled([](auto& c) { c[IndexOf(c, "acTL")].data[3] = 2; }), "beyond the 2"},
      {"a side over 8192", spoiled([](auto& c) { SetU32(c[0].data, 0, 8193); }), "above 8192"},
      {"over 2^24 pixels", spoiled([](auto& c) {
         SetU32(c[0].data, 0, 8192);
         SetU32(c[0].data, 4, 8192);
         SetU32(c[IndexOf(c, "fcTL")].data, 4, 4097);
         SetU32(c[IndexOf(c, "fcTL")].data, 8, 4096);
       }),
       "2^24 pixels"},
      {"over 4096 frames", spoiled([](auto& c) {
         const PngChunk fdat = c[IndexOf(c, "fdAT")];
         ApngFrameSpec one{1, 1, 0, 0, 0, 0, {}};
         c.resize(IndexOf(c, "fcTL", 1));
         SetU32(c[IndexOf(c, "acTL")].data, 0, 5000);
         std::uint32_t sequence = 1;
         for (int i = 0; i < 4096; ++i) {
           c.push_back(test::FrameControlChunk(sequence++, one));
           c.push_back(fdat);
           SetU32(c.back().data, 0, sequence++);
         }
         c.push_back({"IEND", {}});
       }),
       "over 4096 frames"},
      {"a frame libpng refuses", spoiled([](auto& c) {
         auto& data = c[IndexOf(c, "fdAT")].data;
         std::fill(data.begin() + 4, data.end(), 0x5A);
       }),
       "frame 1 does not decode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ApngDecoder decoder(c.bytes());
      ADD_FAILURE() << "accepted";
    } catch (const ApngError& error) {
      EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos) << error.what();
    }
  }
}

class ApngPlayerTest : public ::testing::Test {
 protected:
  ApngPlayerTest() : engine(std::make_unique<VirtualClock>()) {
    platform::gui::RegisterComponents();
    GameObject* object = GameObject::Create("Apng");
    object->SetActive(false);
    object->AddComponent<platform::gui::RectTransform>();
    image = object->AddComponent<platform::gui::RawImage>();
    player = object->AddComponent<ApngPlayer>();
    player->m_Texture = image;
    object->SetActive(true);
    rect = object->GetComponent<platform::gui::RectTransform>();
  }
  std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    const auto path = folder.path() / name;
    WriteFile(path, bytes);
    return path;
  }
  Engine engine;
  app::test::TempFolder folder;
  platform::gui::RawImage* image = nullptr;
  ApngPlayer* player = nullptr;
  platform::gui::RectTransform* rect = nullptr;
};

TEST_F(ApngPlayerTest, WaitsHiddenUntilLoaded) {
  engine.RunFrame(0.02f);
  EXPECT_FALSE(image->enabled());
  EXPECT_FALSE(player->enabled());
}

TEST_F(ApngPlayerTest, TheSampleStepsByItsDelaysAndLoops) {
  player->Load(Write("Loading.png", test::SampleApng()).string());
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(player->enabled());
  EXPECT_EQ(image->texture, player->stream());
  // Frame 0 keeps the widget's own pivot: the half size was still zero.
  EXPECT_EQ(rect->pivot(), (platform::engine::Vector2{0.5f, 0.5f}));
  EXPECT_FLOAT_EQ(player->frameDelay(), 0.1f);
  struct Step {
    float dt;
    std::uint32_t nextFrame;
    float width;
    platform::engine::Vector2 pivot;
  };
  const Step steps[] = {
      {0.05f, 1, 32, {0.5f, 0.5f}},    // frame 0 still has time left
      {0.06f, 2, 16, {0.5f, 0.5f}},    // frame 1, 16 wide at (8, 8): (16 - 8) / 16 and (16 - 8) / 16
      {0.02f, 3, 32, {0.5f, 0.5f}},    // a delay of 0 lasts one engine frame; 1/0 is a hundredth
      {0.02f, 0, 32, {0.5f, 0.5f}},    // frame 3 (3/100), then back to the start
      {0.02f, 0, 32, {0.5f, 0.5f}},    // 0.03 not yet over
      {0.02f, 1, 32, {0.5f, 0.5f}},    // frame 0 again, pivot computed from its own half size
  };
  for (const Step& step : steps) {
    engine.RunFrame(step.dt);
    EXPECT_EQ(player->frameId(), step.nextFrame);
    EXPECT_EQ(rect->sizeDelta().x, step.width);
    EXPECT_EQ(rect->pivot(), step.pivot);
  }
  EXPECT_EQ(player->stream()->width(), 32);
}

TEST_F(ApngPlayerTest, AnOffsetFrameIsPivotedAroundTheFirstFramesCentre) {
  auto frames = SampleFrames();
  frames[1].x = 0;
  frames[1].y = 16;
  player->Load(Serialize(ApngChunks(32, 32, frames)));
  engine.RunFrame(0.2f);
  EXPECT_EQ(player->stream()->width(), 16);
  // The canvas centre is the top-right corner of a frame in the lower-left quarter.
  EXPECT_EQ(rect->pivot(), (platform::engine::Vector2{1.0f, 1.0f}));
}

TEST_F(ApngPlayerTest, ALaterLoadStartsFromItsFirstFrame) {
  std::vector<ApngFrameSpec> ten;
  for (int i = 0; i < 10; ++i) ten.push_back({8, 8, 0, 0, 0, 0, Fill(8, 8, static_cast<std::uint8_t>(i), 0, 0)});
  player->Load(Serialize(ApngChunks(8, 8, ten)));
  for (int i = 0; i < 7; ++i) engine.RunFrame(0.02f);
  EXPECT_EQ(player->frameId(), 8u);
  std::vector<ApngFrameSpec> three;
  for (int i = 0; i < 3; ++i) three.push_back({4, 4, 0, 0, 0, 0, Fill(4, 4, 0, static_cast<std::uint8_t>(i), 0)});
  player->Load(Write("three.png", Serialize(ApngChunks(4, 4, three))).string());
  EXPECT_EQ(player->stream()->GetRawTextureData()[1], 0);
  engine.RunFrame(0.02f);
  EXPECT_EQ(player->stream()->GetRawTextureData()[1], 1);
}

TEST_F(ApngPlayerTest, AStillPngIsShownWithoutStepping) {
  player->Load(Write("still.png", test::EncodePng(5, 4, Fill(5, 4, 9, 9, 9))).string());
  EXPECT_TRUE(image->enabled());
  EXPECT_FALSE(player->enabled());
  EXPECT_EQ(player->stream()->width(), 5);
}

TEST_F(ApngPlayerTest, AFailedLoadKeepsTheAnimation) {
  player->Load(test::SampleApng());
  auto bad = test::SampleApng();
  bad[40] ^= 0xFF;
  EXPECT_THROW(player->Load(bad), ApngError);
  EXPECT_THROW(player->Load((folder.path() / "missing.png").string()), std::runtime_error);
  EXPECT_EQ(player->handle()->frames().size(), 4u);
  EXPECT_TRUE(player->enabled());
}

}  // namespace
}  // namespace ui
