/*
 * Writes skin caches to a temporary folder and reads them back whole, damaged or cut short.
 * MakeJob builds a real repacked atlas with its lookup and region records, SerializeData stores
 * them as one .ar file, and LoadSkinCacheFromFile turns that file into a region map and a material
 * that NewMat then returns. LoadSkinCache puts a memory entry and a frame gap in front of the
 * file. The damage tests edit bytes by offset, so they depend on the layout: 8 bytes of header,
 * the atlas blocks, 512 bytes of lookup, then the region table.
 */
#include "body/BodyMergeManager.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <astcenc.h>

#include <csignal>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "body/BodyConfigAsset.h"
#include "body/SkinFixture.h"
#include "body/SpineX.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/native/GameLibrary.h"
#include "platform/skeleton/AttachmentTools.h"

namespace body {
namespace {

namespace fs = std::filesystem;
using platform::engine::Engine;
using platform::engine::Material;
using platform::engine::Texture2D;
using platform::engine::TextureFormat;
using platform::engine::VirtualClock;
using platform::skeleton::Skin;

// A file that cannot be opened reads as an empty vector, so callers that need content have to
// check that the file exists or compare the bytes.
std::vector<std::uint8_t> ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
void WriteFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives an empty vector when the native compressor returns null. The bytes are copied out before
// the record is freed.
std::vector<std::uint8_t> Compress(const Texture2D& atlas) {
  auto pixels = atlas.GetRawTextureData();
  auto* bytes = platform::native::CompressToAstc(const_cast<std::uint8_t*>(pixels.data()), atlas.width(),
                                                 atlas.height());
  if (!bytes) return {};
  const auto* data = static_cast<const std::uint8_t*>(bytes->Data);
  std::vector<std::uint8_t> out(data, data + bytes->Length);
  platform::native::FreeAstcBytes(bytes);
  return out;
}

// Decodes 5x5 LDR blocks to RGBA with 8 bits a channel, so 256 by 256 pixels give 262144 bytes. A
// failing library call marks the test as failed but does not stop it.
std::vector<std::uint8_t> DecodeAstc(const std::uint8_t* blocks, std::size_t length, int width, int height) {
  astcenc_config config{};
  EXPECT_EQ(astcenc_config_init(ASTCENC_PRF_LDR, 5, 5, 1, ASTCENC_PRE_FAST, ASTCENC_FLG_DECOMPRESS_ONLY, &config),
            ASTCENC_SUCCESS);
  astcenc_context* context = nullptr;
  EXPECT_EQ(astcenc_context_alloc(&config, 1, &context), ASTCENC_SUCCESS);
  std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * 4);
  // The library expects an array with one pointer per depth slice; a flat image has one slice, so
  // the address of a single pointer will do.
  void* slice = out.data();
  astcenc_image image{static_cast<unsigned>(width), static_cast<unsigned>(height), 1, ASTCENC_TYPE_U8, &slice};
  const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  EXPECT_EQ(astcenc_decompress_image(context, blocks, length, &image, &swizzle, 0), ASTCENC_SUCCESS);
  astcenc_context_free(context);
  return out;
}

// Peak signal-to-noise ratio in decibels over all bytes, alpha included; b must be at least as
// long as a. Equal inputs would divide by zero and give 99 instead. A bound of 35 dB allows a mean
// squared error of about 20.6, which is roughly 4.5 levels out of 255.
double Psnr(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
  double sum = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  if (sum == 0.0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / static_cast<double>(a.size())));
}

// Stricter than ==, which takes 0 and -0 for equal, and it also accepts a NaN that came back
// unchanged.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Keeps an engine with its manager and a cache folder of its own. engine_ is the first member, so
// it is destroyed last, after the atlas and after the destructor body has removed the folder.
class BodyMergeManagerTest : public ::testing::Test {
 protected:
  BodyMergeManagerTest() : engine_(std::make_unique<VirtualClock>()) {
    root_ = fs::temp_directory_path() / ("body-cache-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    platform::engine::Application::SetPaths({root_.string(), root_.string(), root_.string(), root_.string()});
    manager_ = BodyMergeManager::Instance();
    manager_->m_MergeMat = std::make_shared<Material>("Spine/SkinMerge");
    // A value to recognise: finding it on a loaded material shows that the material was copied
    // from this template.
    manager_->m_MergeMat->SetFloat("_Cutoff", 0.25f);
  }
  ~BodyMergeManagerTest() override {
    // This cache is static, so entries left in it would reach the next test.
    platform::skeleton::AttachmentTools::ClearCache();
    fs::remove_all(root_);
  }

  fs::path CacheFile(const std::string& name) const { return fs::path(manager_->CACHE_PATH) / name; }

  // A real merge: two pages of pictures repacked, its atlas compressed by the
  // native compressor, one region record per skin entry.
  SkinCacheJob MakeJob(const std::string& id) {
    auto pageA = test::MakePage(96, 64, 40, "a");
    auto pageB = test::MakePage(48, 48, 80, "b");
    Skin skin("hero");
    skin.SetAttachment(0, "tou=zui=-1", test::MakeAttachment("tou=zui=-1", test::MakeRegion(pageA, "tou=zui=-1", 0, 0, 40, 30)));
    skin.SetAttachment(1, "shen=ditu=-1",
                       test::MakeAttachment("shen=ditu=-1", test::MakeRegion(pageA, "shen=ditu=-1", 50, 10, 30, 50)));
    skin.SetAttachment(2, "wuqi=1=-1", test::MakeAttachment("wuqi=1=-1", test::MakeRegion(pageB, "wuqi=1=-1", 0, 0, 48, 48)));
    auto repacked = SpineX::GetRepackedAttachmentsSkin(&skin, id, TextureFormat::RGBA32, false, true);
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture2D> lookup;
    // The atlas goes into the fixture's member, so a second MakeJob replaces the one before. The
    // job takes its size and pixels from it.
    EXPECT_TRUE(SpineX::RepackByRegions(*repacked.session, nullptr, id, TextureFormat::ASTC_5x5, nullptr, material,
                                        atlas_, lookup, 256, 2, false, true, true));
    SkinCacheJob job;
    job.id = id;
    job.width = atlas_->width();
    job.height = atlas_->height();
    job.pixels = atlas_->GetRawTextureData();
    job.lookup = lookup->GetRawTextureData();
    // Reads the repacked skin, not the source skin, and does so after the repack, so that the
    // records describe places in the new atlas.
    for (const auto& entry : repacked.skin->entries()) {
      const auto region = entry.attachment->rendererObject();
      job.regions.push_back({region->name, region->width, region->height, region->u, region->v, region->u2,
                             region->v2, static_cast<float>(region->x), static_cast<float>(region->y)});
    }
    job.compressed = Compress(*atlas_);
    return job;
  }

  Engine engine_;
  fs::path root_;
  BodyMergeManager* manager_ = nullptr;
  std::shared_ptr<Texture2D> atlas_;
};

TEST_F(BodyMergeManagerTest, ARealAtlasSurvivesTheFile) {
  EXPECT_EQ(manager_->CACHE_PATH, root_.string() + "/skincache/");
  SkinCacheJob job = MakeJob("1001");
  ASSERT_FALSE(job.compressed.empty());
  // A name present twice: the later item wins.
  BodyRegionInfo later = job.regions[0];
  // Differs from the first record in x alone, so the value read back tells which of the two won.
  later.x = 7.0f;
  job.regions.push_back(later);
  std::string error;
  ASSERT_TRUE(manager_->SerializeData(job, &error)) << error;
  EXPECT_TRUE(fs::exists(CacheFile("1001.ar")));
  // The data goes to a .temp file first, and a successful write leaves none behind.
  EXPECT_FALSE(fs::exists(CacheFile("1001.temp")));

  BodyRegionMap data;
  ASSERT_TRUE(manager_->LoadSkinCacheFromFile("1001", data));
  // Four records were written, but two share a name, which leaves three entries.
  ASSERT_EQ(data.size(), 3u);
  // Starts at 1 because record 0 was overridden by its duplicate; that entry is checked after the
  // loop.
  for (std::size_t i = 1; i < 3; ++i) {
    const BodyRegionInfo& want = job.regions[i];
    SCOPED_TRACE(want.name);
    ASSERT_EQ(data.count(want.name), 1u);
    const BodyRegionInfo& got = data.at(want.name);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    for (auto [g, w] : {std::pair{got.u, want.u}, std::pair{got.v, want.v}, std::pair{got.u2, want.u2},
                        std::pair{got.v2, want.v2}, std::pair{got.x, want.x}, std::pair{got.y, want.y}})
      EXPECT_TRUE(SameBits(g, w)) << g << " vs " << w;
  }
  EXPECT_EQ(data.at("tou=zui=-1").x, 7.0f);

  auto material = manager_->NewMat();
  ASSERT_NE(material, nullptr);
  // A loaded cache gets a material of its own. Sharing the template would let one body's atlas
  // show on another.
  EXPECT_NE(material, manager_->m_MergeMat);
  EXPECT_EQ(material->shader(), "Spine/SkinMerge");
  EXPECT_EQ(material->GetFloat("_Cutoff"), 0.25f);
  auto atlas = material->mainTexture();
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->format(), TextureFormat::ASTC_5x5);
  EXPECT_EQ(atlas->width(), job.width);
  EXPECT_FALSE(atlas->mipChain());
  const auto blocks = atlas->GetRawTextureData();
  EXPECT_TRUE(std::equal(blocks.begin(), blocks.end(), job.compressed.begin(), job.compressed.end()));
  auto lookup = material->GetTexture("_LookupTex");
  ASSERT_NE(lookup, nullptr);
  // Point sampling returns lookup texels as stored, without blending neighbouring entries.
  EXPECT_EQ(lookup->filterMode(), platform::engine::FilterMode::Point);
  EXPECT_EQ(lookup->wrapMode(), platform::engine::TextureWrapMode::Clamp);
  EXPECT_TRUE(std::equal(lookup->GetRawTextureData().begin(), lookup->GetRawTextureData().end(), job.lookup.begin(),
                         job.lookup.end()));
  // The stored atlas decodes close to the RGBA32 one it was made from.
  const auto decoded = DecodeAstc(blocks.data(), blocks.size(), job.width, job.height);
  EXPECT_GE(Psnr(decoded, job.pixels.span()), 35.0);
  // Loading from the file also leaves an entry in memory, which LoadSkinCache can answer from
  // later.
  EXPECT_EQ(manager_->skinCaches().count("1001"), 1u);
}

// The file stores names in scrambled form, and a scrambled unit may be half of a surrogate pair. A
// strict text conversion would reject or replace such a unit, so the names have to pass through as
// plain 16-bit units.
TEST_F(BodyMergeManagerTest, NamesOfAnyUnitsComeBackUnitForUnit) {
  SkinCacheJob job = MakeJob("1002");
  // Characters whose scrambled units are lone surrogates.
  job.regions[0].name = "\u2000\u27ff=\u2500";
  job.regions[1].name = "wuqi=\u4e2d";
  ASSERT_TRUE(manager_->SerializeData(job));
  BodyRegionMap data;
  ASSERT_TRUE(manager_->LoadSkinCacheFromFile("1002", data));
  EXPECT_EQ(data.count("\u2000\u27ff=\u2500"), 1u);
  EXPECT_EQ(data.count("wuqi=\u4e2d"), 1u);
  EXPECT_EQ(data.count("wuqi=1=-1"), 1u);
}

TEST_F(BodyMergeManagerTest, AnEmptyRegionSectionMeansNoRegions) {
  SkinCacheJob job = MakeJob("1003");
  job.regions.clear();
  ASSERT_TRUE(manager_->SerializeData(job));
  // 520 is the 8 byte header plus the 512 byte lookup. With no regions the last section takes no
  // bytes at all, not even an empty table.
  EXPECT_EQ(fs::file_size(CacheFile("1003.ar")), 520 + job.compressed.size());
  BodyRegionMap data;
  EXPECT_TRUE(manager_->LoadSkinCacheFromFile("1003", data));
  EXPECT_TRUE(data.empty());
}

TEST_F(BodyMergeManagerTest, OneLoadPerGapAndMemoryHitsBringBackTheirMaterial) {
  ASSERT_TRUE(manager_->SerializeData(MakeJob("a1")));
  ASSERT_TRUE(manager_->SerializeData(MakeJob("a2")));
  // A successful load sets the counter to 3 and each frame takes one off, so the next load is
  // admitted after three frames.
  manager_->STEP_GAP_FRAME = 3;
  BodyRegionMap data;
  // An empty id never loads.
  EXPECT_FALSE(manager_->LoadSkinCache("", data));
  // Succeeds right after the empty id was refused, so a refused load does not start the gap.
  EXPECT_TRUE(manager_->LoadSkinCache("a1", data));
  auto first = manager_->NewMat();
  // A second body in the same frame is told there is none.
  BodyRegionMap other;
  // The file of a2 exists, but the gap is still running. The caller gets the same answer as for a
  // missing file.
  EXPECT_FALSE(manager_->LoadSkinCache("a2", other));
  EXPECT_TRUE(other.empty());
  for (int left : {2, 1, 0}) {
    engine_.RunFrame(0.016f);
    EXPECT_EQ(manager_->m_LoadCacheGapFrame, left);
  }
  EXPECT_TRUE(manager_->LoadSkinCache("a2", other));
  EXPECT_NE(manager_->NewMat(), first);
  manager_->m_LoadCacheGapFrame = 0;
  // The file goes; the memory entry answers, with the same material.
  fs::remove(CacheFile("a1.ar"));
  BodyRegionMap again;
  EXPECT_TRUE(manager_->LoadSkinCache("a1", again));
  // The memory entry keeps the material object itself, so a hit brings back the same one and not a
  // fresh copy.
  EXPECT_EQ(manager_->NewMat(), first);
  EXPECT_EQ(again.size(), data.size());
  // A hit in memory starts the gap too, just like a load from disk.
  EXPECT_EQ(manager_->m_LoadCacheGapFrame, 3);
  manager_->Clear();
  manager_->m_LoadCacheGapFrame = 0;
  // With the file removed and the memory entry cleared there is nothing left to answer from.
  EXPECT_FALSE(manager_->LoadSkinCache("a1", again));
}

TEST_F(BodyMergeManagerTest, ADamagedFileIsDeletedAndCountsAsAbsent) {
  ASSERT_TRUE(manager_->SerializeData(MakeJob("good")));
  const std::vector<std::uint8_t> good = ReadFile(CacheFile("good.ar"));
  // The length of the atlas blocks, stored low byte first in bytes 4 to 7. The lookup starts at 8
  // + n and the region table at 520 + n.
  const std::size_t n = static_cast<std::size_t>(good[4] | (good[5] << 8) | (good[6] << 16) | (good[7] << 24));
  auto with = [&](auto edit) {
    auto bytes = good;
    edit(bytes);
    return bytes;
  };
  // Bytes 0 and 1 hold the width and 2 and 3 the height, low byte first, so 0x80 in byte 3 sets
  // the sign of the height. Flipping 0x10 in byte 4 changes the length by 16, which is one ASTC
  // block.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  } cases[] = {
      {"shorter than the header", {good.begin(), good.begin() + 6}},
      {"zero width", with([](auto& b) { b[0] = b[1] = 0; })},
      {"negative height", with([](auto& b) { b[3] = 0x80; })},
      {"a length other than the blocks of the size", with([](auto& b) { b[4] ^= 0x10; })},
      {"cut inside the atlas", {good.begin(), good.begin() + 8 + static_cast<std::ptrdiff_t>(n) / 2}},
      {"cut inside the lookup", {good.begin(), good.begin() + 8 + static_cast<std::ptrdiff_t>(n) + 100}},
      {"a cut region table", {good.begin(), good.end() - 20}},
      {"a region table of noise", with([&](auto& b) {
         // The noise begins behind the lookup, so header, atlas and lookup stay valid and the
         // refusal has to come from the region table.
         for (std::size_t i = 520 + n; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37);
       })},
      {"a region table pointing outside", with([&](auto& b) { b[520 + n] = 0xF0; b[520 + n + 1] = 0xFF; })},
  };
  BodyRegionMap data;
  ASSERT_TRUE(manager_->LoadSkinCacheFromFile("good", data));
  // Drops the entry that the good load left, so the check for an empty skinCaches in the loop
  // speaks for the bad files alone.
  manager_->Clear();
  const auto before = manager_->NewMat();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(CacheFile("bad.ar"), c.bytes);
    BodyRegionMap out;
    EXPECT_FALSE(manager_->LoadSkinCacheFromFile("bad", out));
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(fs::exists(CacheFile("bad.ar")));
    // A refused file must not disturb the material of the last good load.
    EXPECT_EQ(manager_->NewMat(), before);
    EXPECT_TRUE(manager_->skinCaches().empty());
  }
}

TEST_F(BodyMergeManagerTest, IdsThatCouldLeaveTheFolderNameNoFile) {
  SkinCacheJob job = MakeJob("x");
  // The last id is built with an explicit length of 3, since a plain literal would end at its zero
  // byte and become just "a".
  for (const std::string& id : {std::string(), std::string("."), std::string(".."), std::string("../x"),
                               std::string("a/b"), std::string("a\\b"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(id);
    job.id = id;
    std::string error;
    EXPECT_FALSE(manager_->SerializeData(job, &error));
    EXPECT_FALSE(error.empty());
    BodyRegionMap data;
    EXPECT_FALSE(manager_->LoadSkinCacheFromFile(id, data));
  }
  // This is where "../x" would have ended up, one level above the cache folder.
  EXPECT_FALSE(fs::exists(root_ / "x.ar"));
  EXPECT_TRUE(BodyMergeManager::IsValidCacheId("10086"));
}

TEST_F(BodyMergeManagerTest, AFailedWriteKeepsTheOldFile) {
  SkinCacheJob job = MakeJob("hero");
  ASSERT_TRUE(manager_->SerializeData(job));
  const auto old = ReadFile(CacheFile("hero.ar"));
  // The disk fills up half-way through the next write.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Lowers the soft limit and leaves the hard one, so the process can raise it back to the saved
  // value without extra rights.
  rlimit small = saved;
  small.rlim_cur = 1000;
  // With SIGXFSZ ignored, a write beyond 1000 bytes returns an error instead of ending the
  // process.
  setrlimit(RLIMIT_FSIZE, &small);
  // One region fewer makes the new content differ from the old, so the comparison below would
  // notice a replaced file.
  job.regions.pop_back();
  std::string error;
  const bool written = manager_->SerializeData(job, &error);
  // Restored before the checks, so that the limit does not affect other files the test process
  // writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(written);
  // The error names the .temp file because that is the one being written; hero.ar is not touched
  // until the new data is complete.
  EXPECT_NE(error.find("hero.temp"), std::string::npos) << error;
  EXPECT_FALSE(fs::exists(CacheFile("hero.temp")));
  EXPECT_EQ(ReadFile(CacheFile("hero.ar")), old);
  // A job whose bytes do not fit its size is refused before anything is written.
  job.compressed.pop_back();
  EXPECT_FALSE(manager_->SerializeData(job, &error));
  EXPECT_EQ(ReadFile(CacheFile("hero.ar")), old);
}

// The fuzz seeds: the good ones read, each damaged one is refused with a reason.
TEST(SkinCacheFile, TheSeedCorpusReadsAsItsNamesSay) {
  const fs::path corpus = fs::path(CLIENT_CONTENT_DIR) / ".." / "fuzz" / "corpus" / "skincache";
  int seen = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    SCOPED_TRACE(entry.path().filename().string());
    const auto bytes = ReadFile(entry.path());
    SkinCacheFile file;
    std::string problem;
    // The file name decides what is expected: "good" and "no_regions" must read, and a file with
    // another name must be refused with a reason.
    const std::string name = entry.path().stem().string();
    const bool good = name == "good" || name == "no_regions";
    EXPECT_EQ(BodyMergeManager::ReadSkinCacheFile(bytes, file, &problem), good) << problem;
    if (good) EXPECT_EQ(file.items.size(), name == "good" ? 2u : 0u);
    else EXPECT_FALSE(problem.empty());
    ++seen;
  }
  // Without this an empty corpus folder would pass, since the loop would check nothing.
  EXPECT_GE(seen, 10);
}

TEST(BodyMergeManagerMaterial, ARecordGivesItsMaterial) {
  MaterialRecord record;
  // A record left at its defaults gives no material, so callers have to expect null.
  EXPECT_EQ(BodyMergeManager::MakeMaterial(record), nullptr);
  record.name = "SkinMerge";
  record.shader = "Spine/SkinMerge";
  record.floats = {{"_Cutoff", 0.5f}};
  // The name is followed by red, green, blue and alpha, so the green checked below is the second
  // number, 0.5.
  record.colors = {{"_Color", 1.0f, 0.5f, 0.25f, 1.0f}};
  record.keywords = {"MERGED"};
  auto material = BodyMergeManager::MakeMaterial(record);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->name(), "SkinMerge");
  EXPECT_EQ(material->GetFloat("_Cutoff"), 0.5f);
  EXPECT_EQ(material->GetColor("_Color")->g, 0.5f);
  EXPECT_TRUE(material->IsKeywordEnabled("MERGED"));
}

}  // namespace
}  // namespace body
