// Hero skin merging over 64 generated 240 x 240 pictures (soft discs with
// +-4 noise, as body art is): phase 1 of the repack, phase 2 into a 2048
// atlas, the packer's placement alone, composing plus the native ASTC
// compressor on every core against one thread of the same encoder, and the
// skin cache's file load and memory hit.
#include <benchmark/benchmark.h>

#include <astcenc.h>

#include <cmath>
#include <filesystem>
#include <random>
#include <thread>

#include "PictureAttachment.h"
#include "body/BodyMergeManager.h"
#include "body/SpineX.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Material.h"
#include "platform/engine/TexturePacker.h"
#include "platform/native/GameLibrary.h"
#include "platform/skeleton/AttachmentTools.h"

namespace {

using platform::engine::Material;
using platform::engine::Texture2D;
using platform::engine::TextureFormat;
using platform::skeleton::RegionAttachment;
using platform::skeleton::Skin;

// Generated disc pictures go through the merge in stages, and each benchmark times one stage or a
// run of them. The shared fixture supplies the source skin, Compose runs both repack phases on it,
// and Compress turns the resulting atlas into ASTC blocks. Phase 1 must come first because phase 2
// works on the session it returns. The cache benchmarks write one composed atlas to a file, then
// load it from there or from memory.
constexpr int kPictures = 64;
constexpr int kSide = 240;
constexpr int kAtlas = 2048;

std::shared_ptr<Texture2D> Disc(int index, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSide) * kSide * 4);
  // The middle of pixels 0 to 239 is 119.5, which keeps the disc symmetrical. The radius is 108,
  // so a clear margin is left on every side.
  const float centre = (kSide - 1) / 2.0f;
  const float radius = kSide * 0.45f;
  std::uniform_int_distribution<int> noise(-4, 4);
  // Gives each picture its own colour while staying within a byte: index 63 gives r 249, g 74 and
  // b 40 + 2331 % 200 = 171.
  const int r = 60 + index * 3, g = 200 - index * 2, b = 40 + (index * 37) % 200;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float d = std::hypot(x - centre, y - centre);
      // Opaque up to 96 pixels from the centre, clear from 108, and a linear ramp between: about
      // half at 102.
      const float alpha = std::clamp((radius - d) / 12.0f, 0.0f, 1.0f);
      std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * kSide + x) * 4];
      // Falls from 1 at the centre to 0.6 at the rim. The corners, about 169 pixels out, still get
      // about 0.37, so colour stays positive under zero alpha.
      const float shade = 1.0f - 0.4f * d / radius;
      p[0] = static_cast<std::uint8_t>(std::clamp(int(r * shade) + noise(random), 0, 255));
      p[1] = static_cast<std::uint8_t>(std::clamp(int(g * shade) + noise(random), 0, 255));
      p[2] = static_cast<std::uint8_t>(std::clamp(int(b * shade) + noise(random), 0, 255));
      p[3] = static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
    }
  auto texture = std::make_shared<Texture2D>(kSide, kSide);
  texture->SetRawData(std::move(bytes));
  texture->SetName("disc" + std::to_string(index));
  return texture;
}

// One skin of 64 region attachments, each on a page of its own picture.
struct Fixture {
  Skin skin{"hero"};
  std::vector<std::shared_ptr<Texture2D>> pictures;
  Fixture() {
    // The fixed seed repeats the same pictures on each run. One generator serves all the discs, so
    // a picture's noise depends on the ones drawn before it.
    std::mt19937 random(7);
    for (int i = 0; i < kPictures; ++i) {
      auto picture = Disc(i, random);
      pictures.push_back(picture);
      auto attachment = bench::PictureAttachment(picture, picture->name(), i, kSide);
      skin.SetAttachment(i, attachment->name(), attachment);
    }
  }
};

// Built on the first call and kept until the process ends, so later callers reuse the same
// pictures and skin.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

struct Merged {
  body::RepackedSkin skin;
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture2D> atlas;
  std::shared_ptr<Texture2D> lookup;
};

// Phase 2 reads the session held in m.skin and fills material, atlas and lookup through its
// reference parameters. The atlas pixels can still be read as four bytes per pixel, which Compress
// and PsnrOfAstc rely on.
Merged Compose() {
  Merged m;
  m.skin = body::SpineX::GetRepackedAttachmentsSkin(&Shared().skin, "merged", TextureFormat::RGBA32, false, true);
  body::SpineX::RepackByRegions(*m.skin.session, nullptr, "merged", TextureFormat::ASTC_5x5, nullptr, m.material,
                                m.atlas, m.lookup, kAtlas, 2, false, true, true);
  return m;
}

// Copies the blocks out before freeing the native record, since data points into it. A null record
// gives an empty vector.
std::vector<std::uint8_t> Compress(const Texture2D& atlas) {
  const auto pixels = atlas.GetRawTextureData();
  auto* bytes =
      platform::native::CompressToAstc(const_cast<std::uint8_t*>(pixels.data()), atlas.width(), atlas.height());
  if (!bytes) return {};
  const auto* data = static_cast<const std::uint8_t*>(bytes->Data);
  std::vector<std::uint8_t> out(data, data + bytes->Length);
  platform::native::FreeAstcBytes(bytes);
  return out;
}

// Decodes the blocks and compares all four channels, alpha included, with the atlas. A mean
// squared error of 4 gives 10 * log10(65025 / 4), about 42.1 dB. Identical images return 99 in
// place of a division by zero, and a failed context returns 0.
double PsnrOfAstc(const std::vector<std::uint8_t>& blocks, const Texture2D& atlas) {
  astcenc_config config{};
  // The profile and the 5 x 5 block size must match those the blocks were encoded with, as raw
  // blocks carry no header to tell them.
  astcenc_config_init(ASTCENC_PRF_LDR, 5, 5, 1, ASTCENC_PRE_FAST, ASTCENC_FLG_DECOMPRESS_ONLY, &config);
  astcenc_context* context = nullptr;
  if (astcenc_context_alloc(&config, 1, &context) != ASTCENC_SUCCESS) return 0.0;
  std::vector<std::uint8_t> decoded(static_cast<std::size_t>(atlas.width()) * atlas.height() * 4);
  // The image takes an array of slice pointers, one per depth layer. With a depth of 1, the
  // address of this single pointer serves as that array.
  void* slice = decoded.data();
  astcenc_image image{static_cast<unsigned>(atlas.width()), static_cast<unsigned>(atlas.height()), 1,
                      ASTCENC_TYPE_U8, &slice};
  const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
  astcenc_decompress_image(context, blocks.data(), blocks.size(), &image, &swizzle, 0);
  astcenc_context_free(context);
  const auto original = atlas.GetRawTextureData();
  double sum = 0.0;
  for (std::size_t i = 0; i < decoded.size(); ++i) sum += std::pow(double(decoded[i]) - original[i], 2.0);
  return sum == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * decoded.size() / sum);
}

void BM_RepackPhase1(benchmark::State& state) {
  Fixture& fixture = Shared();
  for (auto _ : state) {
    auto skin = body::SpineX::GetRepackedAttachmentsSkin(&fixture.skin, "merged", TextureFormat::RGBA32, false, true);
    benchmark::DoNotOptimize(skin);
  }
}
BENCHMARK(BM_RepackPhase1)->Unit(benchmark::kMicrosecond);

void BM_RepackPhase2Into2048(benchmark::State& state) {
  // Phase 1 runs once outside the loop, and every iteration repacks from the same session.
  auto skin = body::SpineX::GetRepackedAttachmentsSkin(&Shared().skin, "merged", TextureFormat::RGBA32, false, true);
  for (auto _ : state) {
    // Declared inside the loop, so each iteration starts with null outputs and releases its own
    // atlas.
    std::shared_ptr<Material> material;
    std::shared_ptr<Texture2D> atlas, lookup;
    body::SpineX::RepackByRegions(*skin.session, nullptr, "merged", TextureFormat::ASTC_5x5, nullptr, material, atlas,
                                  lookup, kAtlas, 2, false, true, true);
    benchmark::DoNotOptimize(atlas);
  }
}
BENCHMARK(BM_RepackPhase2Into2048)->Unit(benchmark::kMillisecond);

void BM_PackerPlacement(benchmark::State& state) {
  // Eight 240-pixel squares take 1,920 of the 2,048 pixels in a row, so the 64 fit as an 8 by 8
  // grid.
  std::vector<platform::engine::PackSize> sizes(kPictures, {kSide, kSide});
  for (auto _ : state) {
    auto layout = platform::engine::LayoutPack(sizes, 2, kAtlas);
    benchmark::DoNotOptimize(layout);
  }
}
BENCHMARK(BM_PackerPlacement)->Unit(benchmark::kMicrosecond);

void BM_ComposeAndCompress(benchmark::State& state) {
  double psnr = 0.0;
  for (auto _ : state) {
    Merged m = Compose();
    auto blocks = Compress(*m.atlas);
    // Decoding and comparing are a quality check, so they are kept out of the measured time.
    state.PauseTiming();
    psnr = PsnrOfAstc(blocks, *m.atlas);
    state.ResumeTiming();
  }
  const double pixels = double(kAtlas) * kAtlas;
  // The rate counter multiplies by the iterations and divides by the time: about 4.19 megapixels
  // in 100 ms would show as 41.9.
  state.counters["MP/s"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["PSNR_dB"] = psnr;
  state.counters["cores"] = std::thread::hardware_concurrency();
}
// Wall-clock time is used because the compressor's work is spread over other threads, which the
// main thread's CPU time would leave out.
BENCHMARK(BM_ComposeAndCompress)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same encoder and preset on one thread: the base of the speed-up.
void BM_CompressOneThread(benchmark::State& state) {
  // Composed before the loop, so only encoding is timed here, while BM_ComposeAndCompress counts
  // composing too.
  Merged m = Compose();
  astcenc_config config{};
  astcenc_config_init(ASTCENC_PRF_LDR, 5, 5, 1, ASTCENC_PRE_FAST, 0, &config);
  astcenc_context* context = nullptr;
  astcenc_context_alloc(&config, 1, &context);
  const auto pixels = m.atlas->GetRawTextureData();
  // ASTC stores each block in 16 bytes, and a partial block at an edge counts as a whole one:
  // (2048 + 4) / 5 = 410 blocks a side, so 2,689,600 bytes.
  std::vector<std::uint8_t> out(static_cast<std::size_t>((kAtlas + 4) / 5) * ((kAtlas + 4) / 5) * 16);
  for (auto _ : state) {
    void* slice = const_cast<std::uint8_t*>(pixels.data());
    astcenc_image image{kAtlas, kAtlas, 1, ASTCENC_TYPE_U8, &slice};
    const astcenc_swizzle swizzle{ASTCENC_SWZ_R, ASTCENC_SWZ_G, ASTCENC_SWZ_B, ASTCENC_SWZ_A};
    // A context must be reset before it compresses another image.
    astcenc_compress_reset(context);
    astcenc_compress_image(context, &image, &swizzle, out.data(), out.size(), 0);
    benchmark::DoNotOptimize(out.data());
  }
  astcenc_context_free(context);
  state.counters["MP/s"] =
      benchmark::Counter(double(kAtlas) * kAtlas / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_CompressOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// The cache: a file of the composed atlas with 64 regions, then memory hits.
struct CacheFixture {
  // Declared first, so the engine exists before the constructor body asks for the manager, and is
  // destroyed last.
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  std::filesystem::path root = std::filesystem::temp_directory_path() / "skin-repack-bench";
  body::BodyMergeManager* manager = nullptr;
  CacheFixture() {
    std::filesystem::create_directories(root);
    platform::engine::Application::SetPaths({root.string(), root.string(), root.string(), root.string()});
    manager = body::BodyMergeManager::Instance();
    Merged m = Compose();
    body::SkinCacheJob job;
    job.id = "bench";
    job.width = m.atlas->width();
    job.height = m.atlas->height();
    job.pixels = m.atlas->GetRawTextureData();
    job.lookup = m.lookup->GetRawTextureData();
    // Records one region per repacked attachment, with its name, size, texture coordinates and
    // position in the atlas.
    for (const auto& entry : m.skin.skin->entries()) {
      const auto r = entry.attachment->rendererObject();
      job.regions.push_back({r->name, r->width, r->height, r->u, r->v, r->u2, r->v2, float(r->x), float(r->y)});
    }
    // The job must hold its pixels, lookup, regions and blocks before SerializeData writes it.
    job.compressed = Compress(*m.atlas);
    manager->SerializeData(job);
  }
  ~CacheFixture() { std::filesystem::remove_all(root); }
};

void BM_LoadSkinCacheFromFile(benchmark::State& state) {
  CacheFixture cache;
  for (auto _ : state) {
    // A new map for each load, so no iteration finds entries left by the one before.
    body::BodyRegionMap data;
    if (!cache.manager->LoadSkinCacheFromFile("bench", data)) state.SkipWithError("no cache");
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_LoadSkinCacheFromFile)->Unit(benchmark::kMillisecond);

void BM_LoadSkinCacheMemoryHit(benchmark::State& state) {
  CacheFixture cache;
  body::BodyRegionMap warm;
  // Loads the file once, so that the timed calls can find the skin in memory.
  cache.manager->LoadSkinCacheFromFile("bench", warm);
  cache.manager->STEP_GAP_FRAME = 0;
  for (auto _ : state) {
    body::BodyRegionMap data;
    // No engine frame runs in this loop, so the gap count is put back to 0 by hand before each
    // call.
    cache.manager->m_LoadCacheGapFrame = 0;
    if (!cache.manager->LoadSkinCache("bench", data)) state.SkipWithError("no hit");
    benchmark::DoNotOptimize(data);
  }
}
BENCHMARK(BM_LoadSkinCacheMemoryHit)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
