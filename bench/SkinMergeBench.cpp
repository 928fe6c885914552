// The merge manager's main-thread cost: each step frame of a queued merge of
// 64 pictures into a 2048 atlas (NewSkin, Repacked, the Compressed hand-over,
// the upload, the end), an idle frame (no allocation), and the whole way from
// request to the uploaded ASTC atlas with frames run back to back at gap 1
// while the worker compresses on every core; and a 24-element body's
// MergeSkin up to its callback, its skin found in the cache file or in the
// memory cache.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "AllocationCounter.h"
#include "PictureAttachment.h"
#include "body/BodyData.h"
#include "body/BodyMergeManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Material.h"
#include "platform/native/GameLibrary.h"
#include "platform/skeleton/AttachmentTools.h"

namespace {

using body::BodyMergeManager;
using body::BodyMergeStep;
using platform::engine::Material;
using platform::engine::Texture2D;
using platform::engine::TextureFormat;
using platform::skeleton::RegionAttachment;
using platform::skeleton::Skin;
using Clock = std::chrono::steady_clock;

constexpr int kPictures = 64;
constexpr int kSide = 240;
constexpr int kAtlas = 2048;

std::optional<std::vector<std::uint8_t>> NativeCompress(std::span<const std::uint8_t> pixels, int width, int height) {
  auto* record = platform::native::CompressToAstc(const_cast<std::uint8_t*>(pixels.data()), width, height);
  if (!record) return std::nullopt;
  const auto* data = static_cast<const std::uint8_t*>(record->Data);
  std::vector<std::uint8_t> out(data, data + record->Length);
  platform::native::FreeAstcBytes(record);
  return out;
}

// Noisy gradients, so that the encoder has real work.
std::shared_ptr<Texture2D> Picture(int index, std::mt19937& random) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(kSide) * kSide * 4);
  std::uniform_int_distribution<int> noise(0, 15);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      std::uint8_t* p = &bytes[(static_cast<std::size_t>(y) * kSide + x) * 4];
      p[0] = static_cast<std::uint8_t>(x + index * 3 + noise(random));
      p[1] = static_cast<std::uint8_t>(y + noise(random));
      p[2] = static_cast<std::uint8_t>(index * 4);
      p[3] = 255;
    }
  auto texture = std::make_shared<Texture2D>(kSide, kSide);
  texture->SetRawData(std::move(bytes));
  texture->SetName("pic" + std::to_string(index));
  return texture;
}

std::shared_ptr<Skin> MakeSkin() {
  static std::vector<std::shared_ptr<RegionAttachment>> attachments = [] {
    std::vector<std::shared_ptr<RegionAttachment>> out;
    std::mt19937 random(3);
    for (int i = 0; i < kPictures; ++i) {
      out.push_back(bench::PictureAttachment(Picture(i, random), "pic" + std::to_string(i), i, kSide));
    }
    return out;
  }();
  auto skin = std::make_shared<Skin>("hero");
  for (int i = 0; i < kPictures; ++i) skin->SetAttachment(i, attachments[i]->name(), attachments[i]);
  return skin;
}

struct Rig {
  std::filesystem::path root = std::filesystem::temp_directory_path() / "skin-merge-bench";
  platform::engine::Engine engine{std::make_unique<platform::engine::VirtualClock>()};
  BodyMergeManager* manager = nullptr;
  Rig() {
    std::filesystem::create_directories(root);
    platform::engine::Application::SetPaths({root.string(), root.string(), root.string(), root.string()});
    manager = BodyMergeManager::Instance();
    manager->m_MergeMat = std::make_shared<Material>("Spine/SkinMerge");
    BodyMergeManager::SetCompressor(&NativeCompress);
  }
  ~Rig() {
    platform::skeleton::AttachmentTools::ClearCache();
    std::filesystem::remove_all(root);
  }
  void WaitForWorker() {
    while (!manager->IsCompressFinish()) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
};

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// The main thread's own time (its CPU time, so that the worker's threads
// taking every core do not count against it).
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Each step frame of one queued merge at gap 2, timed alone: NewSkin,
// Repacked, the Compressed hand-over, then (the worker waited for, untimed)
// the frame of the upload alone, and the frame that ends the merge.
void BM_MergeStepFrames(benchmark::State& state) {
  Rig rig;
  rig.manager->STEP_GAP_FRAME = 2;
  double totals[5] = {};
  auto timed = [&](double& into) {
    const double start = ThreadSeconds();
    rig.engine.RunFrame(0.02f);
    const double spent = ThreadSeconds() - start;
    into += spent;
    return spent;
  };
  for (auto _ : state) {
    rig.manager->ScheduleMerge("bench", MakeSkin(), "Core skin", nullptr, kAtlas, nullptr);
    // 0.01 s at one frame until the task starts.
    rig.engine.RunFrame(0.02f);
    double spent = timed(totals[0]);
    rig.engine.RunFrame(0.02f);
    spent += timed(totals[1]);
    rig.engine.RunFrame(0.02f);
    spent += timed(totals[2]);
    rig.WaitForWorker();
    spent += timed(totals[3]);
    spent += timed(totals[4]);
    if (rig.manager->current().Skin || rig.manager->current().Step != BodyMergeStep::None)
      state.SkipWithError("the merge did not end when due");
    state.SetIterationTime(spent);
    // Out of the 1 s pause before the next iteration.
    rig.engine.RunFrame(1.0f);
  }
  const char* names[5] = {"NewSkin_ms", "Repacked_ms", "Compressed_ms", "Upload_ms", "ClearCacheEnd_ms"};
  for (int i = 0; i < 5; ++i)
    state.counters[names[i]] = benchmark::Counter(totals[i] * 1e3, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MergeStepFrames)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

// A frame of the manager with nothing queued, running or awaiting upload.
void BM_IdleFrame(benchmark::State& state) {
  Rig rig;
  rig.engine.RunFrame(0.016f);
  const long long before = bench::t_allocations;
  for (auto _ : state) rig.engine.RunFrame(0.016f);
  bench::ReportAllocations(state, before, true);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond);

// From the request to the uploaded ASTC atlas, frames back to back at gap 1,
// each as long as the real time since the last.
void BM_RequestToUploadedAstc(benchmark::State& state) {
  Rig rig;
  rig.manager->STEP_GAP_FRAME = 1;
  for (auto _ : state) {
    std::shared_ptr<Material> material;
    auto callback = [&](BodyMergeStep step, const std::shared_ptr<Skin>&, const std::shared_ptr<Material>& mat,
                        const std::shared_ptr<Texture2D>&) {
      if (step == BodyMergeStep::Compressed) material = mat;
    };
    const auto start = Clock::now();
    rig.manager->ScheduleMerge("bench", MakeSkin(), "Core skin", nullptr, kAtlas, callback);
    auto last = start;
    while (!material || material->mainTexture()->format() != TextureFormat::ASTC_5x5) {
      const auto now = Clock::now();
      rig.engine.RunFrame(std::chrono::duration<float>(now - last).count());
      last = now;
      if (Seconds(start) > 30.0) {
        state.SkipWithError("no upload in 30 s");
        break;
      }
    }
    state.SetIterationTime(Seconds(start));
    state.PauseTiming();
    rig.WaitForWorker();
    rig.engine.RunFrame(1.0f);
    rig.engine.RunFrame(1.0f);
    state.ResumeTiming();
  }
  state.counters["cores"] = std::thread::hardware_concurrency();
}
BENCHMARK(BM_RequestToUploadedAstc)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4);

// An archer on the sample hero: 24 elements, its core skin merged once so
// that its cache file exists.
struct BodyRig : Rig {
  std::shared_ptr<body::BodyData> hero;
  BodyRig() {
    platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
    manager->STEP_GAP_FRAME = 0;
    auto* object = platform::engine::GameObject::Create("hero");
    auto* animation = object->AddComponent<platform::skeleton::SkeletonAnimation>();
    animation->SetSkeletonData(
        platform::skeleton::SkeletonHolder::DataFor("Assets/Art/Characters/Hero/hero.json"));
    hero = body::BodyData::Create(body::HeroProf::Arrow, 0, animation);
    hero->HeroId = "bench_hero";
    hero->SetDefault();
    bool merged = false;
    hero->MergeCoreSkin(-1, kAtlas, false, [&] { merged = true; });
    for (int frame = 0; frame < 600 && !merged; ++frame) Frame();
    WaitForWorker();
    Frame();
  }
  void Frame() {
    platform::content::Catalog::Instance().Tick();
    engine.RunFrame(0.02f);
  }
  // MergeSkin and every element's current id, up to the callback; whether
  // it came.
  bool MergeSkin() {
    bool called = false;
    hero->MergeSkin(hero->GetBodyElemDataMapCount(), kAtlas, false, [&] { called = true; }, false, true);
    for (const auto& element : std::vector(hero->elements())) hero->SetResId(element->define(), element->_bodyElemResId);
    return called;
  }
};

void BM_BodyMergeSkinFromCache(benchmark::State& state) {
  const bool fromFile = state.range(0) != 0;
  BodyRig rig;
  if (rig.hero->GetBodyElemDataMapCount() != 24) state.SkipWithError("not a 24-element body");
  for (auto _ : state) {
    state.PauseTiming();
    if (fromFile) rig.manager->Clear();
    rig.manager->m_LoadCacheGapFrame = 0;
    state.ResumeTiming();
    if (!rig.MergeSkin()) state.SkipWithError("the callback did not come in the call");
  }
  state.SetLabel(fromFile ? "cache file" : "memory cache");
}
BENCHMARK(BM_BodyMergeSkinFromCache)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
