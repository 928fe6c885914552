// The merge manager's queue, steps, compress worker and upload, on a virtual
// clock with a fixed frame time. The worker runs the native compressor stand-in
// (or a gated or failing one) on small atlases; a test waits for it between
// frames so that the frames it counts do not depend on how fast it is.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "body/BodyMergeManager.h"
#include "body/SkinFixture.h"
#include "body/SpineX.h"
#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/native/GameLibrary.h"
#include "platform/skeleton/AttachmentTools.h"

namespace body {
namespace {

namespace fs = std::filesystem;
using platform::engine::Engine;
using platform::engine::LogCapture;
using platform::engine::Material;
using platform::engine::Object;
using platform::engine::Texture2D;
using platform::engine::TextureFormat;
using platform::engine::VirtualClock;
using platform::skeleton::Skin;
using Step = BodyMergeStep;

// Exactly representable, so that 1 s is 256 frames and 0.01 s is 3.
constexpr float kFrame = 1.0f / 256.0f;

// Copies the compressor's result into a vector and then frees the native record, so the copy has
// to come first. A null record becomes nullopt, the same answer a failing compressor gives. The
// const_cast is there because the native call takes a mutable pointer.
std::optional<std::vector<std::uint8_t>> NativeCompress(std::span<const std::uint8_t> pixels, int width, int height) {
  auto* record = platform::native::CompressToAstc(const_cast<std::uint8_t*>(pixels.data()), width, height);
  if (!record) return std::nullopt;
  const auto* data = static_cast<const std::uint8_t*>(record->Data);
  std::vector<std::uint8_t> out(data, data + record->Length);
  platform::native::FreeAstcBytes(record);
  return out;
}

std::optional<std::vector<std::uint8_t>> FailingCompress(std::span<const std::uint8_t>, int, int) {
  return std::nullopt;
}

// Holds the worker inside the compressor until opened.
struct Gate {
  // Guards both flags. The test thread and the worker meet on them through the one condition
  // variable, so a waiter rechecks its own flag after each wake-up.
  std::mutex lock;
  std::condition_variable changed;
  bool entered = false;
  bool open = false;

  // The gate is a global shared by the tests, so it must be shut again before a new gated job;
  // left open, it would let the worker straight through.
  void Reset() {
    std::lock_guard guard(lock);
    entered = open = false;
  }
  void Open() {
    {
      std::lock_guard guard(lock);
      open = true;
    }
    changed.notify_all();
  }
  void WaitEntered() {
    std::unique_lock guard(lock);
    // The predicate also covers a worker that arrived first: entered is then already true and the
    // wait returns at once.
    changed.wait(guard, [&] { return entered; });
  }
};
Gate g_gate;

std::optional<std::vector<std::uint8_t>> GatedCompress(std::span<const std::uint8_t> pixels, int width, int height) {
  {
    // The wait gives up the lock while it blocks, which lets WaitEntered and Open take it. The
    // block ends before the compression starts, so the lock is not held during the real work.
    std::unique_lock guard(g_gate.lock);
    g_gate.entered = true;
    g_gate.changed.notify_all();
    g_gate.changed.wait(guard, [] { return g_gate.open; });
  }
  return NativeCompress(pixels, width, height);
}

// What one callback was given and in which frame. The shared pointers keep the material and
// texture objects alive after the manager lets go of them, so a test can still ask whether they
// were destroyed or which texture the material now has.
struct StepRecord {
  Step step;
  int frame;
  std::shared_ptr<Material> material;
  std::shared_ptr<Texture2D> texture;
};

// Owns an engine on a virtual clock and the manager living in it, with a cache folder named after
// the process id so that test processes running side by side do not share files. frame_ counts the
// frames a test has run and is the time base of the recorded steps.
class SkinMergeQueue : public ::testing::Test {
 protected:
  SkinMergeQueue() : engine_(std::make_unique<Engine>(std::make_unique<VirtualClock>())) {
    root_ = fs::temp_directory_path() / ("skin-merge-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The paths are set before the manager is created, since its CACHE_PATH lies below them.
    platform::engine::Application::SetPaths({root_.string(), root_.string(), root_.string(), root_.string()});
    manager_ = BodyMergeManager::Instance();
    manager_->m_MergeMat = std::make_shared<Material>("Spine/SkinMerge");
    manager_->STEP_GAP_FRAME = 1;
    BodyMergeManager::SetCompressor(&NativeCompress);
    fw::Log::SetGlobalLevel(127);
    g_gate.Reset();
  }
  ~SkinMergeQueue() override {
    // Destroying the engine joins the worker. A test that stopped early may have left it blocked
    // in GatedCompress, and the join would then wait for ever, so the gate opens first.
    g_gate.Open();
    engine_.reset();
    // The compressor is static and outlives the manager; it is reset once the engine, and with it
    // the worker, is gone.
    BodyMergeManager::SetCompressor(nullptr);
    platform::skeleton::AttachmentTools::ClearCache();
    fs::remove_all(root_);
  }

  // A skin of `regions` pictures of one page, each named after the hero.
  static std::shared_ptr<Skin> MakeSkin(const std::string& hero, int regions = 3) {
    auto page = test::MakePage(96, 96, 40, hero);
    auto skin = std::make_shared<Skin>(hero);
    for (int i = 0; i < regions; ++i) {
      const std::string name = hero + "=" + std::to_string(i);
      // Lays the pictures out in cells of 12 by 10, eight to a row across the 96 pixel page.
      // Region 9 lands at x = 12, y = 10, and a 10 by 8 picture leaves 2 pixels to its neighbours.
      const int x = (i % 8) * 12, y = (i / 8) * 10;
      skin->SetAttachment(i, name, test::MakeAttachment(name, test::MakeRegion(page, name, x, y, 10, 8)));
    }
    return skin;
  }

  // The callback keeps a reference to the vector, so the vector has to outlive the merge. frame_
  // is read when the step happens, not when the callback is made.
  BodyMergeManager::StepCallback Recorder(std::vector<StepRecord>& into) {
    return [this, &into](Step step, const std::shared_ptr<Skin>&, const std::shared_ptr<Material>& mat,
                         const std::shared_ptr<Texture2D>& tex) { into.push_back({step, frame_, mat, tex}); };
  }

  // Spins until no compression is in flight. With a job held at a shut gate this does not return,
  // so gated tests open the gate before calling this or Frame.
  void WaitForWorker() {
    while (!manager_->IsCompressFinish()) std::this_thread::yield();
  }
  // One frame, the worker done before and after it.
  void Frame() {
    WaitForWorker();
    // Counted before the engine runs, so a step taken inside the frame is recorded under that
    // frame's number.
    ++frame_;
    engine_->RunFrame(kFrame);
    WaitForWorker();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Frames until the queue and the running task are empty and nothing awaits upload.
  void RunOut(int limit = 2000) {
    // The limit keeps a stuck queue from hanging the test, but reaching it reports nothing, so
    // callers check the results themselves. The extra frame after the loop gives a finished job
    // its upload.
    for (int i = 0; i < limit && (manager_->queuedCount() > 0 || manager_->current().Skin); ++i) Frame();
    Frame();
  }

  fs::path CacheFile(const std::string& id) const { return fs::path(manager_->CACHE_PATH) / (id + ".ar"); }

  std::unique_ptr<Engine> engine_;
  fs::path root_;
  BodyMergeManager* manager_ = nullptr;
  int frame_ = 0;
};

std::vector<int> FramesOf(const std::vector<StepRecord>& records) {
  std::vector<int> frames;
  for (const auto& r : records) frames.push_back(r.frame);
  return frames;
}

TEST_F(SkinMergeQueue, StepsAndPausesFollowTheGapTable) {
  // With a gap of 3 and a base of 0, a starts after 3 frames (0.01 s is 2.56, rounded up) and
  // steps at 4, 7, 10 and 13. Then b waits 256 frames and steps at 269, 272, 275 and 278. Gaps of
  // 0 and -1 behave like 1: a step in each frame.
  struct Case {
    int gapFrames;
    int stride;  // frames from one step to the next
  } cases[] = {{3, 3}, {0, 1}, {-1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gapFrames);
    manager_->STEP_GAP_FRAME = c.gapFrames;
    const int base = frame_;
    std::vector<StepRecord> a, b, later;
    // First on an idle manager: 0.01 s (3 frames) until it starts, its first
    // step the frame after.
    manager_->ScheduleMerge("a", MakeSkin("a"), "Core skin", nullptr, 256, Recorder(a));
    Frames(5);
    // Scheduled while the first runs: 1 s after that one ended.
    manager_->ScheduleMerge("b", MakeSkin("b"), "Core skin", nullptr, 256, Recorder(b));
    const int d = c.stride;
    // Four steps have three strides between them. The loop below runs 20 frames past b's last
    // step, which leaves b finished but still well inside its one second pause.
    const int aEnd = base + 4 + 3 * d;
    while (frame_ < aEnd + 256 + 3 * d + 20) Frame();
    EXPECT_EQ(FramesOf(a), (std::vector<int>{base + 4, base + 4 + d, base + 4 + 2 * d, aEnd}));
    const int bEnd = aEnd + 256 + 3 * d;
    EXPECT_EQ(FramesOf(b), (std::vector<int>{aEnd + 256, aEnd + 256 + d, aEnd + 256 + 2 * d, bEnd}));
    // Scheduled in the pause after b on an empty queue: 0.01 s again.
    const int asked = frame_;
    // The check on c means something just while b's pause is still running; once it was over, a
    // short wait would prove nothing.
    ASSERT_LT(asked, bEnd + 256);
    manager_->ScheduleMerge("c", MakeSkin("c"), "Core skin", nullptr, 256, Recorder(later));
    Frames(4);
    EXPECT_EQ(FramesOf(later), std::vector<int>{asked + 4});
    RunOut();
    for (const auto* steps : {&a, &b, &later})
      for (std::size_t i = 0; i < steps->size(); ++i) EXPECT_EQ((*steps)[i].step, static_cast<Step>(i + 1));
    // Longer than the 256 frame pause after c, so the next gap starts on an idle manager.
    Frames(300);
  }
}

TEST_F(SkinMergeQueue, AnInstantMergeReportsItsFourStepsInTheCallAndLeavesTheQueue) {
  manager_->ScheduleMerge("queued", MakeSkin("queued"), "Core skin", nullptr, 256, nullptr);
  std::vector<StepRecord> steps;
  manager_->MergeInstantly("now", MakeSkin("now"), "Core skin", nullptr, 256, Recorder(steps));
  ASSERT_EQ(steps.size(), 4u);
  for (std::size_t i = 0; i < steps.size(); ++i) EXPECT_EQ(steps[i].step, static_cast<Step>(i + 1));
  ASSERT_NE(steps[3].material, nullptr);
  EXPECT_EQ(steps[3].material->shader(), "Spine/SkinMerge");
  // The instant merge ran beside the queue: the scheduled merge still waits and has not become the
  // current one.
  EXPECT_EQ(manager_->queuedCount(), 1u);
  EXPECT_EQ(manager_->current().Step, Step::None);
  // Without a callback it still compresses and writes its file.
  WaitForWorker();
  // Gives the first job its upload before the next merge asks for the compressor, which takes one
  // job at a time.
  Frame();
  manager_->MergeInstantly("silent", MakeSkin("silent"), "Core skin", nullptr, 256, nullptr);
  WaitForWorker();
  EXPECT_TRUE(fs::exists(CacheFile("now")));
  EXPECT_TRUE(fs::exists(CacheFile("silent")));
  // A merge of no skin does nothing.
  manager_->MergeInstantly("none", nullptr, "Core skin", nullptr, 256, Recorder(steps));
  EXPECT_EQ(steps.size(), 4u);
}

TEST_F(SkinMergeQueue, TheUploadSwapsInTheAstcAtlasAndDestroysTheRgbaOne) {
  // Three frames between steps leave room for the upload to land between the third step and the
  // fourth.
  manager_->STEP_GAP_FRAME = 3;
  // Set by hand so that the IsBusy check further down shows the upload clearing it, rather than a
  // flag that was false from the start.
  manager_->SetBusy();
  LogCapture log;
  std::vector<StepRecord> steps;
  manager_->ScheduleMerge("up", MakeSkin("up"), "Core skin", nullptr, 256, Recorder(steps));
  RunOut();
  ASSERT_EQ(steps.size(), 4u);
  // The third step was handed the RGBA atlas. Its material is the same object that the upload
  // changes later, so mainTexture below reads the state after the swap, while this pointer still
  // names the old texture.
  const auto rgba = steps[2].texture;
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->format(), TextureFormat::RGBA32);
  EXPECT_TRUE(rgba->IsDestroyed());
  const auto astc = steps[2].material->mainTexture();
  ASSERT_NE(astc, nullptr);
  EXPECT_EQ(astc->format(), TextureFormat::ASTC_5x5);
  EXPECT_EQ(astc->width(), rgba->width());
  EXPECT_EQ(astc->height(), rgba->height());
  EXPECT_FALSE(astc->mipChain());
  EXPECT_FALSE(astc->isReadable());
  EXPECT_EQ(astc->wrapMode(), platform::engine::TextureWrapMode::Clamp);
  EXPECT_EQ(astc->filterMode(), platform::engine::FilterMode::Bilinear);
  // The upload came before the last step, whose callback sees the new atlas.
  EXPECT_EQ(steps[3].texture, astc);
  // Compares addresses, not contents: the texture and the manager refer to the same compressed
  // buffer.
  EXPECT_EQ(astc->GetRawTextureData().data(), manager_->GetCompressedData().data());
  EXPECT_FALSE(manager_->IsBusy());
  bool logged = false;
  for (const auto& e : log.Entries()) logged |= e.message.find(BodyMergeManager::kCompressedDone) != std::string::npos;
  EXPECT_TRUE(logged);
  // The file holds the same blocks.
  BodyRegionMap regions;
  ASSERT_TRUE(manager_->LoadSkinCacheFromFile("up", regions));
  EXPECT_EQ(regions.size(), 3u);
  EXPECT_EQ(regions.count("up=0"), 1u);
}

TEST_F(SkinMergeQueue, ASecondCompressionWhileOneIsInFlightIsRefusedAndStaysRgba) {
  BodyMergeManager::SetCompressor(&GatedCompress);
  std::vector<StepRecord> first, second;
  manager_->MergeInstantly("first", MakeSkin("first"), "Core skin", nullptr, 256, Recorder(first));
  // From here the worker is inside the compressor and stays there, so the checks on a job in
  // flight do not race with its end.
  g_gate.WaitEntered();
  EXPECT_FALSE(manager_->IsCompressFinish());
  EXPECT_TRUE(manager_->GetCompressedData().empty());
  LogCapture log;
  manager_->MergeInstantly("second", MakeSkin("second"), "Core skin", nullptr, 256, Recorder(second));
  bool refused = false;
  for (const auto& e : log.Entries())
    refused |= e.type == platform::engine::LogType::Error && e.message == BodyMergeManager::kOnlyOneCompress;
  EXPECT_TRUE(refused);
  // Has to come before WaitForWorker, which would otherwise spin on the held job.
  g_gate.Open();
  WaitForWorker();
  Frame();
  EXPECT_EQ(first[3].material->mainTexture()->format(), TextureFormat::ASTC_5x5);
  EXPECT_EQ(second[3].material->mainTexture()->format(), TextureFormat::RGBA32);
  // With no ASTC atlas to take its place, the RGBA one has to stay alive for the material that
  // shows it.
  EXPECT_FALSE(second[3].texture->IsDestroyed());
  EXPECT_TRUE(fs::exists(CacheFile("first")));
  EXPECT_FALSE(fs::exists(CacheFile("second")));
}

TEST_F(SkinMergeQueue, AGoneTargetOrAnEmptyResultUploadsNothingAndClearsTheFlags) {
  struct Case {
    const char* what;
    BodyMergeManager::AstcCompressor compressor;
    bool destroyMaterial;
    bool destroyTexture;
    // Whether the cache file exists afterwards. Losing the target stops the upload but not the
    // worker, which still writes its file; without compressed blocks there is nothing to write.
    bool file;
  } cases[] = {
      {"material destroyed", &GatedCompress, true, false, true},
      {"texture destroyed", &GatedCompress, false, true, true},
      {"compressor failed", &FailingCompress, false, false, false},
      {"no compressor", nullptr, false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before left the gate open. Shut again, it holds the job until the target has been
    // destroyed.
    g_gate.Reset();
    BodyMergeManager::SetCompressor(c.compressor);
    manager_->SetBusy();
    std::vector<StepRecord> steps;
    // The case's index makes the id, gone0 to gone3, so no case finds a file written by another.
    const std::string id = std::string("gone") + std::to_string(&c - cases);
    manager_->MergeInstantly(id, MakeSkin(id), "Core skin", nullptr, 256, Recorder(steps));
    ASSERT_EQ(steps.size(), 4u);
    const auto rgba = steps[3].texture;
    if (c.destroyMaterial) Object::Destroy(steps[3].material.get());
    if (c.destroyTexture) Object::Destroy(rgba.get());
    g_gate.Open();
    Frame();
    // Nothing was swapped in, so the material still refers to the atlas of its last step.
    EXPECT_EQ(steps[3].material->mainTexture(), rgba);
    EXPECT_FALSE(manager_->IsBusy());
    EXPECT_EQ(fs::exists(CacheFile(id)), c.file);
    // The next merge is admitted and uploaded as usual.
    BodyMergeManager::SetCompressor(&NativeCompress);
    std::vector<StepRecord> next;
    manager_->MergeInstantly(id + "n", MakeSkin(id + "n"), "Core skin", nullptr, 256, Recorder(next));
    Frame();
    EXPECT_EQ(next[3].material->mainTexture()->format(), TextureFormat::ASTC_5x5);
  }
}

// A request made while a job is in flight used to drop that job's upload.
TEST_F(SkinMergeQueue, ARequestDuringAJobKeepsThatJobsUpload) {
  BodyMergeManager::SetCompressor(&GatedCompress);
  std::vector<StepRecord> first;
  manager_->ScheduleMerge("first", MakeSkin("first"), "Core skin", nullptr, 256, Recorder(first));
  // Runs the engine directly, because Frame would wait for the worker that the gate is holding.
  while (first.size() < 3) {
    ++frame_;
    engine_->RunFrame(kFrame);
  }
  g_gate.WaitEntered();
  manager_->ScheduleMerge("next", MakeSkin("next"), "Core skin", nullptr, 256, nullptr);
  // Two requests of different kinds arrive while the first job is held: one is queued, the other
  // runs its steps at once. Neither may replace the target that the first job's upload goes to.
  manager_->MergeInstantly("instant", MakeSkin("instant"), "Core skin", nullptr, 256, nullptr);
  g_gate.Open();
  Frame();
  EXPECT_EQ(first[2].material->mainTexture()->format(), TextureFormat::ASTC_5x5);
}

// Busy used to clear only at an upload of a live target, so a merge that
// compressed nothing refused every later core merge.
TEST_F(SkinMergeQueue, AMergeThatCompressedNothingClearsBusyWhenItEnds) {
  struct Case {
    const char* what;
    int regions;
    // When set, the callback destroys the material at the Repacked step, so the merge reaches its
    // compression without a target.
    bool loseTarget;
  } cases[] = {
      {"more regions than the lookup holds", SpineX::kMaxRegions + 1, false},
      {"its target lost before compression", 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    manager_->SetBusy();
    std::vector<StepRecord> steps;
    auto callback = [&](Step step, const std::shared_ptr<Skin>&, const std::shared_ptr<Material>& mat,
                        const std::shared_ptr<Texture2D>&) {
      steps.push_back({step, frame_, mat, nullptr});
      if (c.loseTarget && step == Step::Repacked) Object::Destroy(mat.get());
    };
    manager_->ScheduleMerge(c.what, MakeSkin("many", c.regions), "Core skin", nullptr, 512, callback);
    RunOut();
    EXPECT_EQ(steps.size(), 4u);
    EXPECT_FALSE(manager_->IsBusy());
    EXPECT_FALSE(fs::exists(CacheFile(c.what)));
    Frames(300);
  }
  // Busy set while a merge with a job runs stays until that job's upload.
  manager_->MergeInstantly("x", MakeSkin("x"), "Core skin", nullptr, 256, nullptr);
  // Set after the merge's steps have run but before its upload, which happens in the next frame.
  manager_->SetBusy();
  Frame();
  EXPECT_FALSE(manager_->IsBusy());
}

// Cache loads and instant merges between the steps of a queued merge used to
// replace its results, so another hero's atlas was cached under its id.
TEST_F(SkinMergeQueue, WorkBetweenTheStepsOfAMergeDoesNotReachItsResults) {
  manager_->MergeInstantly("other", MakeSkin("other"), "Core skin", nullptr, 256, nullptr);
  RunOut();
  // Leaves idle frames between the steps, in which the other work below can run while this merge
  // is half done.
  manager_->STEP_GAP_FRAME = 3;
  std::vector<StepRecord> steps;
  manager_->ScheduleMerge("mine", MakeSkin("mine", 4), "Core skin", nullptr, 256, Recorder(steps));
  while (steps.size() < 2) Frame();
  BodyRegionMap loaded;
  // Lifts the limit of one cache load per gap, which could otherwise refuse the load below.
  manager_->m_LoadCacheGapFrame = 0;
  ASSERT_TRUE(manager_->LoadSkinCache("other", loaded));
  const auto cached = manager_->NewMat();
  manager_->MergeInstantly("third", MakeSkin("third", 2), "Core skin", nullptr, 256, nullptr);
  WaitForWorker();
  Frame();
  RunOut();
  ASSERT_EQ(steps.size(), 4u);
  // The merge kept one material from its second step to its last, although a cache load and
  // another merge came in between.
  EXPECT_EQ(steps[1].material, steps[3].material);
  EXPECT_NE(steps[3].material, cached);
  // The last cache load still answers NewMat.
  EXPECT_EQ(manager_->NewMat(), cached);
  manager_->Clear();
  BodyRegionMap mine;
  ASSERT_TRUE(manager_->LoadSkinCacheFromFile("mine", mine));
  // The region counts tell the merges apart: 4 for this one, 3 for "other" and 2 for "third".
  EXPECT_EQ(mine.size(), 4u);
  EXPECT_EQ(mine.count("mine=3"), 1u);
}

TEST_F(SkinMergeQueue, ClearInAStepCallbackDropsTheRunningMergeSafely) {
  manager_->ScheduleMerge("a", MakeSkin("a"), "Core skin", nullptr, 256,
                          [this](Step step, const std::shared_ptr<Skin>& skin, const std::shared_ptr<Material>&,
                                 const std::shared_ptr<Texture2D>&) {
                            if (step != Step::NewSkin) return;
                            manager_->Clear();
                            // The skin comes in by reference and Clear has just dropped the task
                            // it came from, so the manager has to keep it alive until the callback
                            // returns.
                            EXPECT_NE(skin, nullptr);
                          });
  manager_->ScheduleMerge("b", MakeSkin("b"), "Core skin", nullptr, 256, nullptr);
  // With a gap of 1 the first merge would take its steps in frames 4 to 7, so ten frames cover the
  // Clear and the steps that must not follow it.
  Frames(10);
  EXPECT_EQ(manager_->current().Skin, nullptr);
  EXPECT_EQ(manager_->queuedCount(), 0u);
  EXPECT_FALSE(fs::exists(CacheFile("a")));
}

// The worker used to run on at exit and through the soft restart.
TEST_F(SkinMergeQueue, DestroyingTheManagerMidJobFinishesTheFileAndJoins) {
  BodyMergeManager::SetCompressor(&GatedCompress);
  manager_->MergeInstantly("late", MakeSkin("late"), "Core skin", nullptr, 256, nullptr);
  g_gate.WaitEntered();
  // Copied now, because the manager is gone by the time the file is looked for.
  const std::string folder = manager_->CACHE_PATH;
  // Destroying the manager joins the worker on this thread, so another thread has to open the
  // gate. It may do so before or after the join begins; the file must be complete in both cases.
  std::thread opener([] { g_gate.Open(); });
  Object::Destroy(manager_->gameObject());
  // Not Frame, which would go on to ask the destroyed manager about its worker.
  engine_->RunFrame(kFrame);
  opener.join();
  EXPECT_TRUE(fs::exists(fs::path(folder) / "late.ar"));
  // A new manager starts a worker of its own.
  manager_ = BodyMergeManager::Instance();
  BodyMergeManager::SetCompressor(&NativeCompress);
  manager_->MergeInstantly("again", MakeSkin("again"), "Core skin", nullptr, 256, nullptr);
  WaitForWorker();
  EXPECT_TRUE(fs::exists(CacheFile("again")));
}

TEST_F(SkinMergeQueue, TearingTheEngineDownMidCompressionJoinsTheWorker) {
  BodyMergeManager::SetCompressor(&GatedCompress);
  manager_->ScheduleMerge("torn", MakeSkin("torn"), "Core skin", nullptr, 256, nullptr);
  // Runs frames until the merge has handed its job to the worker. The shut gate keeps the job
  // unfinished, so the loop cannot miss that moment.
  while (manager_->IsCompressFinish()) {
    ++frame_;
    engine_->RunFrame(kFrame);
  }
  const std::string folder = manager_->CACHE_PATH;
  g_gate.WaitEntered();
  std::thread opener([] { g_gate.Open(); });
  // Blocks until the worker has finished, and so depends on the opener thread. The fixture's
  // destructor later resets an already empty pointer, which does nothing.
  engine_.reset();
  opener.join();
  EXPECT_TRUE(fs::exists(fs::path(folder) / "torn.ar"));
}

TEST_F(SkinMergeQueue, ACacheLoadOfAnIdBeingWrittenSeesTheOldFileOrTheNew) {
  manager_->MergeInstantly("hero", MakeSkin("hero", 2), "Core skin", nullptr, 256, nullptr);
  RunOut();
  BodyMergeManager::SetCompressor(&GatedCompress);
  manager_->MergeInstantly("hero", MakeSkin("hero", 5), "Core skin", nullptr, 256, nullptr);
  g_gate.Open();
  int loads = 0;
  // Loads over and over while the worker replaces the file. A load that met a half-written file
  // would fail or give a count other than 2 or 5. At least three loads are made even if the worker
  // is done at once.
  do {
    BodyRegionMap regions;
    ASSERT_TRUE(manager_->LoadSkinCacheFromFile("hero", regions));
    EXPECT_TRUE(regions.size() == 2u || regions.size() == 5u) << regions.size();
    ++loads;
  } while (!manager_->IsCompressFinish() || loads < 3);
  BodyRegionMap last;
  ASSERT_TRUE(manager_->LoadSkinCacheFromFile("hero", last));
  // Once the worker has finished, the old file's 2 regions are no longer an acceptable answer.
  EXPECT_EQ(last.size(), 5u);
}

}  // namespace
}  // namespace body
