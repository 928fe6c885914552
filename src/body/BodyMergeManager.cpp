/*
 * Merges the attachments of a skin into one atlas, compresses that atlas on a worker thread and
 * stores it in a file from which a later load can restore it. Requests wait in a queue; Update
 * takes one task at a time through repacking the skin, building the atlas and handing over the
 * pixels, with pauses between, while MergeInstantly does this in one call. The main thread and the
 * worker exchange jobs and results through the CompressChannel, one job at a time. CheckUpload
 * later swaps the compressed texture into the material. LoadSkinCache brings back a stored atlas
 * with its regions.
 */
#include "body/BodyMergeManager.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "body/BodyConfigAsset.h"
#include "body/BodyRegionData_generated.h"
#include "body/SpineX.h"
#include "framework/text/Log.h"
#include "framework/text/Utf16.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "resources/VT_qorCrypt.h"

namespace body {
namespace {

using platform::engine::Debug;
using platform::engine::Material;
using platform::engine::Object;
using platform::engine::RawTextureData;
using platform::engine::Texture2D;
namespace fs = std::filesystem;

// Each 5 x 5 block takes 16 bytes and a partial block counts in full: 1024 x 512 needs 205 * 103
// blocks, 337840 bytes. The largest size a file can hold, 32767 x 32767, gives 687278656 and still
// fits.
std::int32_t AstcLength(int width, int height) { return ((width + 4) / 5) * ((height + 4) / 5) * 16; }

// Reads the low byte first, whatever the byte order of the machine. The result is signed: FF FF
// gives -1, which CheckHeader turns away.
std::int16_t ReadI16(const std::uint8_t* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
std::int32_t ReadI32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as an int, a top byte of 128 or more would
  // be shifted into the sign bit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24));
}
void PutI16(std::string& out, std::int16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
void PutI32(std::string& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// easyEncrypt works on UTF-16 units, hence the conversion there and back; ReadTable applies the
// reverse. A name that is not valid UTF-8 is treated as empty and does not fail the file.
std::string EncryptName(const std::string& name) {
  const auto units = fw::Utf8ToUtf16(name);
  return fw::Utf16ToUtf8(qor::VT_qorCrypt::easyEncrypt(units ? *units : std::u16string()));
}

// The header's checks against the file's size: a positive size, N the blocks
// of that size and the file long enough for atlas and lookup.
std::optional<std::string> CheckHeader(std::span<const std::uint8_t> header, std::uintmax_t fileSize,
                                       SkinCacheFile& out) {
  if (header.size() < static_cast<std::size_t>(BodyMergeManager::kHeaderBytes)) return "shorter than its header";
  out.width = ReadI16(header.data());
  out.height = ReadI16(header.data() + 2);
  const std::int32_t n = ReadI32(header.data() + 4);
  if (out.width <= 0 || out.height <= 0)
    return "atlas size " + std::to_string(out.width) + " x " + std::to_string(out.height);
  if (n != AstcLength(out.width, out.height))
    return "atlas of " + std::to_string(n) + " bytes, " + std::to_string(AstcLength(out.width, out.height)) +
           " expected";
  out.astcBytes = static_cast<std::size_t>(n);
  // Readers size their buffers and find the region table from these numbers. After this test the
  // atlas length is bounded by the file, and the table's length, file size minus offset, cannot
  // wrap below zero.
  if (BodyMergeManager::TableOffset(out.astcBytes) > fileSize) return "shorter than its atlas and lookup";
  return std::nullopt;
}

// The region table: empty (no regions) or a buffer that passes the verifier.
std::optional<std::string> ReadTable(std::span<const std::uint8_t> table, std::vector<BodyRegionInfo>& items) {
  items.clear();
  if (table.empty()) return std::nullopt;
  flatbuffers::Verifier verifier(table.data(), table.size());
  // The accessors below follow offsets found in the data without checking them, so nothing may be
  // read from the buffer before this passes.
  if (!fb::VerifyBodyRegionDataBuffer(verifier)) return "its region table does not verify";
  const auto* root = fb::GetBodyRegionData(table.data());
  if (const auto* list = root->items()) {
    items.reserve(list->size());
    for (const auto* item : *list) {
      BodyRegionInfo info;
      if (item->name()) {
        const auto units = fw::Utf8ToUtf16(item->name()->string_view());
        if (!units) return "a region name is not UTF-8";
        info.name = fw::Utf16ToUtf8(qor::VT_qorCrypt::easyDecrypt(*units));
      }
      info.width = item->width();
      info.height = item->height();
      info.u = item->u();
      info.v = item->v();
      info.u2 = item->u2();
      info.v2 = item->v2();
      info.x = item->x();
      info.y = item->y();
      items.push_back(std::move(info));
    }
  }
  return std::nullopt;
}

bool ReadExactly(std::ifstream& in, std::uint8_t* into, std::size_t count) {
  return static_cast<bool>(in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(count)));
}

// Read once per job at its hand-over, so a new compressor applies from the next job on and the job
// at work keeps its own.
std::atomic<BodyMergeManager::AstcCompressor> g_compressor{nullptr};

// The engine can destroy an object while a shared pointer to it is still held, so a test for null
// is not enough.
bool Alive(const platform::engine::Object* object) { return object && !object->IsDestroyed(); }

}  // namespace

namespace detail {

// What the main thread and the worker share; the worker holds it too, so it
// outlives whichever of the two lets go last. `job` is written by the main
// thread and taken by the worker under `lock`; `done` the other way round.
// `compressing` is set by the main thread before a hand-over and cleared by
// the worker (release) once `done` holds the result, so a main thread that
// reads it cleared (acquire) finds the result there.
struct CompressChannel {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  std::unique_ptr<SkinCacheJob> job;
  BodyMergeManager::AstcCompressor compressor = nullptr;
  std::string folder;
  std::optional<RawTextureData> done;
  std::atomic<bool> compressing{false};
};

namespace {

// The worker: waits for a job or the stop, compresses, writes the file and
// publishes the blocks, which reach the upload even when the file could not
// be written. A stop asked for while a job waits lets that job finish first.
void ThreadCompressRoutine(std::shared_ptr<CompressChannel> channel) {
  for (;;) {
    std::unique_ptr<SkinCacheJob> job;
    BodyMergeManager::AstcCompressor compressor = nullptr;
    std::string folder;
    {
      std::unique_lock lock(channel->lock);
      channel->wake.wait(lock, [&] { return channel->job != nullptr || channel->stop; });
      if (!channel->job) return;
      job = std::move(channel->job);
      compressor = channel->compressor;
      folder = channel->folder;
    }
    // Stays empty when there is no compressor, no blocks or an exception; CheckUpload then leaves
    // the repacked atlas in place.
    RawTextureData result;
    // Nothing may leave the thread: a failure ends the job without a result.
    try {
      std::optional<std::vector<std::uint8_t>> blocks;
      if (!compressor)
        Debug::LogError("[SkinMerge] no ASTC compressor is set; " + job->id + " stays uncompressed");
      else
        blocks = compressor(job->pixels.span(), job->width, job->height);
      // The raw pixels are not needed past this point; the job lets go of them before the file
      // contents are built in memory.
      job->pixels = {};
      if (blocks && !blocks->empty()) {
        job->compressed = std::move(*blocks);
        // Has to come before the move in the next statement, which empties the blocks the file is
        // written from.
        BodyMergeManager::WriteSkinCacheFile(folder, *job);
        result = RawTextureData(std::make_shared<const RawTextureData::Bytes>(std::move(job->compressed)));
      }
    } catch (const std::exception& e) {
      Debug::LogError("[SkinMerge] compressing " + job->id + " failed: " + e.what());
    }
    job.reset();
    {
      std::lock_guard lock(channel->lock);
      channel->done = std::move(result);
    }
    channel->compressing.store(false, std::memory_order_release);
  }
}

}  // namespace
}  // namespace detail

void BodyMergeManager::SetCompressor(AstcCompressor compressor) { g_compressor.store(compressor); }
BodyMergeManager::AstcCompressor BodyMergeManager::GetCompressor() { return g_compressor.load(); }

BodyMergeManager::BodyMergeManager() : m_Channel(std::make_shared<detail::CompressChannel>()) {
  m_SkinCaches.reserve(16);
}

BodyMergeManager::~BodyMergeManager() { StopCompressThread(); }

void BodyMergeManager::OnDestroy() { StopCompressThread(); }

void BodyMergeManager::InitCompressThread() {
  // StopCompressThread leaves this flag set, so a stopped manager does not start a second worker;
  // AwakenCompressThread then refuses jobs because the thread is no longer joinable. A failed
  // start clears the flag, and the next request tries again.
  if (m_IsThreadActived) return;
  m_IsThreadActived = true;
  try {
    m_ThreadCompress = std::thread(detail::ThreadCompressRoutine, m_Channel);
  } catch (const std::system_error& e) {
    m_IsThreadActived = false;
    Debug::LogError(std::string("[SkinMerge] the compress thread cannot start: ") + e.what());
  }
  m_BodyRegions.reserve(64);
}

void BodyMergeManager::StopCompressThread() {
  // Covers a worker that never started and one already joined, so OnDestroy may be followed by the
  // destructor.
  if (!m_ThreadCompress.joinable()) return;
  {
    std::lock_guard lock(m_Channel->lock);
    // Set under the lock: otherwise the worker could test its condition, miss the change and fall
    // asleep after the notification, and the join would wait for ever.
    m_Channel->stop = true;
  }
  m_Channel->wake.notify_all();
  m_ThreadCompress.join();
}

bool BodyMergeManager::IsCompressFinish() const {
  return !m_Channel->compressing.load(std::memory_order_acquire);
}

// Gives an empty result while a job runs. Afterwards the blocks stay available, even past their
// upload, until the next hand-over clears them.
RawTextureData BodyMergeManager::GetCompressedData() {
  if (!IsCompressFinish()) return {};
  CollectFinishedJob();
  return m_CompressedBuf;
}

void BodyMergeManager::CollectFinishedJob() {
  std::lock_guard lock(m_Channel->lock);
  // Nothing here means no job has ended since the last collection; the buffer keeps what it has,
  // so the call can be repeated.
  if (!m_Channel->done) return;
  m_CompressedBuf = std::move(*m_Channel->done);
  m_Channel->done.reset();
}

// Puts the request at the end of the queue; merging begins in a later Update. Update starts a task
// only at the moment m_GapTime runs out, so an empty queue has to arm that timer again, or a
// request after an idle spell would never start.
void BodyMergeManager::ScheduleMerge(const std::string& id, std::shared_ptr<platform::skeleton::Skin> skin,
                                     const std::string& newSkinName, std::shared_ptr<Material> mat, int maxAtlasSize,
                                     StepCallback cb) {
  Task task;
  task.ID = id;
  task.Skin = std::move(skin);
  task.SkinName = newSkinName;
  task.Material = std::move(mat);
  task.MaxAtlasSize = maxAtlasSize;
  task.Callback = std::move(cb);
  task.Serial = m_NextSerial++;
  // Even during the pause after a merge: a lone request need not wait it out.
  if (m_Tasks.empty()) m_GapTime = kFirstMergeDelay;
  m_Tasks.push_back(std::move(task));
  InitCompressThread();
}

// Goes through the steps at once on a local task, past the queue and m_Current. The compression is
// still left to the worker, so the material carries the atlas as repacked until CheckUpload swaps
// it. A null skin returns without calling back.
void BodyMergeManager::MergeInstantly(const std::string& id, std::shared_ptr<platform::skeleton::Skin> skin,
                                      const std::string& newSkinName, std::shared_ptr<Material> mat,
                                      int maxAtlasSize, StepCallback cb) {
  if (!skin) return;
  InitCompressThread();
  Task task;
  task.ID = id;
  task.Skin = std::move(skin);
  task.SkinName = newSkinName;
  task.Material = std::move(mat);
  task.MaxAtlasSize = maxAtlasSize;
  task.Callback = std::move(cb);
  task.Serial = m_NextSerial++;
  RunNewSkin(task, TextureFormat);
  Notify(task, BodyMergeStep::NewSkin);
  RunRepacked(task);
  bool handedOver = false;
  if (task.Callback) {
    Notify(task, BodyMergeStep::Repacked);
    handedOver = CompressTexture(task);
    Notify(task, BodyMergeStep::Compressed);
    Notify(task, BodyMergeStep::ClearCache);
  } else {
    handedOver = CompressTexture(task);
  }
  // A merge that left nothing to upload is over, and so is its admission.
  if (!handedOver) m_IsBusy = false;
}

void BodyMergeManager::RunNewSkin(Task& task, platform::engine::TextureFormat format) {
  auto repacked = SpineX::GetRepackedAttachmentsSkin(task.Skin.get(), task.SkinName, format, false, true);
  task.NewSkin = std::move(repacked.skin);
  task.Session = std::move(repacked.session);
}

void BodyMergeManager::RunRepacked(Task& task) {
  // A first step that gave no skin or session leaves the outputs empty; the listener then gets a
  // null material and texture, and CompressTexture refuses the task.
  if (!task.NewSkin || !task.Session) return;
  const Material* source = task.Material ? task.Material.get() : m_MergeMat.get();
  SpineX::RepackByRegions(*task.Session, task.NewSkin.get(), task.SkinName, TextureFormat, source, task.NewMat,
                          task.NewTex, task.LookupTex, task.MaxAtlasSize, kPadding, false, false, true);
}

void BodyMergeManager::Notify(Task& task, BodyMergeStep step) {
  if (!task.Callback) return;
  // Copies: the callback may clear the manager, and with it the task holding
  // the callback and the results.
  auto callback = task.Callback;
  auto skin = task.NewSkin;
  auto material = task.NewMat;
  auto texture = task.NewTex;
  // A failing listener must not stall the queue behind its merge.
  try {
    callback(step, skin, material, texture);
  } catch (const std::exception& e) {
    Debug::LogError(std::string("[SkinMerge] a step callback failed: ") + e.what());
  }
}

void BodyMergeManager::RunStep(Task& task) {
  const BodyMergeStep step = task.Step;
  // `task` is m_Current itself, which a callback may replace through Clear; the copied serial
  // tells afterwards whether that happened.
  const std::uint64_t serial = task.Serial;
  switch (step) {
    case BodyMergeStep::NewSkin:
      RunNewSkin(task, platform::engine::TextureFormat::RGBA32);
      break;
    case BodyMergeStep::Repacked:
      RunRepacked(task);
      break;
    case BodyMergeStep::Compressed:
      CompressTexture(task);
      break;
    default:
      break;
  }
  Notify(task, step);
  // The callback may have cleared the manager, and with it this task.
  if (m_Current.Serial != serial) return;
  m_StepGapFrame = STEP_GAP_FRAME;
  // Counts on the enumerators following each other in running order; after ClearCache this gives
  // End, at which Update closes the task.
  task.Step = static_cast<BodyMergeStep>(static_cast<int>(step) + 1);
}

void BodyMergeManager::EndCurrent() {
  // A merge that handed no job over has nothing left to upload: its end is the
  // end of the admission it came with.
  if (!m_IsCheckCompress || m_Upload.taskSerial != m_Current.Serial) m_IsBusy = false;
  m_Current = Task();
  m_StepGapFrame = 0;
  m_GapTime = GAP_TIME;
}

void BodyMergeManager::StartNext() {
  m_Current = std::move(m_Tasks.front());
  m_Tasks.pop_front();
  m_Current.Step = BodyMergeStep::NewSkin;
  m_Current.NewSkin.reset();
  m_Current.NewMat.reset();
  m_Current.NewTex.reset();
  m_Current.LookupTex.reset();
  m_Current.Session.reset();
}

bool BodyMergeManager::CompressTexture(Task& task) {
  // Refuses a task whose earlier steps produced nothing, or whose material or atlas has been
  // destroyed in between.
  if (!task.NewSkin || !Alive(task.NewMat.get()) || !Alive(task.NewTex.get())) return false;
  if (!IsCompressFinish()) {
    Debug::LogError(kOnlyOneCompress);
    return false;
  }
  m_BodyRegions.clear();
  for (const auto& entry : task.NewSkin->entries()) {
    const auto region = entry.attachment ? entry.attachment->rendererObject() : nullptr;
    if (!region) continue;
    AddBodyRegion({region->name, region->width, region->height, region->u, region->v, region->u2, region->v2,
                   static_cast<float>(region->x), static_cast<float>(region->y)});
  }
  SkinCacheJob job;
  job.id = task.ID;
  job.width = task.NewTex->width();
  job.height = task.NewTex->height();
  // The worker gets pixel data and copies of the regions, not the texture objects, which stay with
  // the main thread.
  job.pixels = task.NewTex->GetRawTextureData();
  if (task.LookupTex) job.lookup = task.LookupTex->GetRawTextureData();
  job.regions = TakeBodyRegions();
  if (!AwakenCompressThread(std::move(job))) return false;
  m_IsCheckCompress = true;
  // Held weakly, so a pending upload does not keep a dropped material or atlas alive. The serial
  // lets EndCurrent see whose upload is pending.
  m_Upload = {task.NewMat, task.NewTex, task.Serial};
  return true;
}

bool BodyMergeManager::AwakenCompressThread(SkinCacheJob job) {
  if (!IsCompressFinish()) {
    Debug::LogError(kOnlyOneCompress);
    return false;
  }
  // Without a worker nothing would clear `compressing` again, and each later hand-over would be
  // refused as one too many.
  if (!m_ThreadCompress.joinable()) return false;
  // The last result is for the upload that went before; it is stale now.
  CollectFinishedJob();
  m_CompressedBuf = {};
  m_CompressID = job.id;
  // Has to precede the hand-over: set afterwards, it could overwrite the clearing by a fast worker
  // and stay true for good. The lock below orders it for the worker, so relaxed is enough.
  m_Channel->compressing.store(true, std::memory_order_relaxed);
  {
    std::lock_guard lock(m_Channel->lock);
    m_Channel->job = std::make_unique<SkinCacheJob>(std::move(job));
    m_Channel->compressor = GetCompressor();
    m_Channel->folder = CACHE_PATH;
  }
  m_Channel->wake.notify_one();
  return true;
}

void BodyMergeManager::CheckUpload() {
  if (!m_IsCheckCompress || !IsCompressFinish()) return;
  CollectFinishedJob();
  auto material = m_Upload.material.lock();
  auto texture = m_Upload.texture.lock();
  // When one of these tests fails, the repacked atlas stays in use and just the state below is
  // reset.
  if (Alive(material.get()) && Alive(texture.get()) && !m_CompressedBuf.empty()) {
    auto astc = std::make_shared<Texture2D>(texture->width(), texture->height(),
                                            platform::engine::TextureFormat::ASTC_5x5, false);
    if (m_CompressedBuf.size() != astc->RawDataSize()) {
      Debug::LogError("[SkinMerge] the compressed atlas has " + std::to_string(m_CompressedBuf.size()) +
                      " bytes, " + std::to_string(astc->RawDataSize()) + " expected; it is not uploaded");
    } else {
      astc->SetName(texture->name());
      astc->SetWrapMode(platform::engine::TextureWrapMode::Clamp);
      astc->SetFilterMode(platform::engine::FilterMode::Bilinear);
      astc->SetRawData(m_CompressedBuf);
      astc->Apply();
      astc->SetReadable(false);
      // The material moves to the new texture before the old one is destroyed, so it is not left
      // with a destroyed atlas. A task still in its last steps gets the new texture too, because
      // its listener is handed NewTex.
      material->SetMainTexture(astc);
      if (m_Current.NewTex == texture) m_Current.NewTex = astc;
      Object::Destroy(texture.get());
      if (auto* log = fw::Log::Info()) log->Put(kCompressedDone);
    }
  }
  // Reset whether or not the upload took place, so that a failed job does not hold up the next
  // merge.
  m_IsCheckCompress = false;
  m_IsBusy = false;
  m_Upload = {};
}

void BodyMergeManager::Awake() {
  CACHE_PATH = platform::engine::Application::temporaryCachePath() + std::string(kCacheFolder);
  TextureFormat = platform::engine::TextureFormat::ASTC_5x5;
  // Without configuration the steps run in successive Updates, and with m_MergeMat null a loaded
  // cache gets a new material on the Spine/Skeleton shader.
  STEP_GAP_FRAME = 0;
  m_MergeMat.reset();
  if (auto* configs = GameLogic::ConfigManager::Instance()) {
    if (auto* represent = configs->representConfig()) STEP_GAP_FRAME = represent->mergeSkinStepGapFrame;
    if (auto* bodyConfig = configs->bodyElemConfig()) m_MergeMat = MakeMaterial(bodyConfig->skinMergeMat);
  }
}

void BodyMergeManager::Update() {
  if (m_Current.Skin && m_Current.Step >= BodyMergeStep::NewSkin) {
    // With STEP_GAP_FRAME 3 the counter goes 2, 1, 0 and the next step runs in the third Update
    // after the last; 0 and 1 both mean the very next Update.
    if (--m_StepGapFrame <= 0) RunStep(m_Current);
    // The skin is tested again because a callback in RunStep may have cleared the task.
    if (m_Current.Skin && m_Current.Step == BodyMergeStep::End) EndCurrent();
  }
  if (m_Current.Step == BodyMergeStep::None && m_GapTime > 0.0f) {
    m_GapTime -= platform::engine::Time::deltaTime();
    if (m_GapTime <= 0.0f) {
      m_GapTime = 0.0f;
      if (!m_Tasks.empty()) StartNext();
    }
  }
  // Kept apart from the task handling, since the worker may finish after the task that fed it has
  // ended.
  CheckUpload();
  if (m_LoadCacheGapFrame > 0) --m_LoadCacheGapFrame;
}

bool BodyMergeManager::IsValidCacheId(std::string_view id) {
  if (id.empty() || id == "." || id == "..") return false;
  // The length is given because the set contains a NUL, at which a plain literal would end. With
  // separators and the dot names refused, the id stays a single file name in the cache folder.
  return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::shared_ptr<Material> BodyMergeManager::MakeMaterial(const MaterialRecord& record) {
  if (record.empty()) return nullptr;
  auto material = std::make_shared<Material>(record.shader);
  material->SetName(record.name.empty() ? record.shader : record.name);
  for (const auto& f : record.floats) material->SetFloat(f.name, f.value);
  for (const auto& c : record.colors) material->SetColor(c.name, {c.r, c.g, c.b, c.a});
  for (const auto& k : record.keywords) material->EnableKeyword(k);
  return material;
}

bool BodyMergeManager::LoadSkinCache(const std::string& id, BodyRegionMap& data) {
  // False can also mean not yet: a successful load closes the way for STEP_GAP_FRAME Updates. With
  // 2, loading is possible again after the second Update.
  if (m_LoadCacheGapFrame > 0 || id.empty()) return false;
  if (auto it = m_SkinCaches.find(id); it != m_SkinCaches.end()) {
    // Hits on one id share one material. The regions are added to `data`, replacing those of the
    // same name and leaving the others.
    m_NewMat = it->second.Material;
    for (const auto& [name, region] : it->second.Regions) data.insert_or_assign(name, region);
    m_LoadCacheGapFrame = STEP_GAP_FRAME;
    return true;
  }
  // A miss does not start the pause, so another id can be tried in the same frame.
  if (!LoadSkinCacheFromFile(id, data)) return false;
  m_LoadCacheGapFrame = STEP_GAP_FRAME;
  return true;
}

bool BodyMergeManager::LoadSkinCacheFromFile(const std::string& id, BodyRegionMap& data) {
  if (id.empty()) return false;
  if (!IsValidCacheId(id)) {
    Debug::LogError("BodyMergeManager: the hero id '" + id + "' cannot name a cache file");
    return false;
  }
  const fs::path path = fs::path(CACHE_PATH) / (id + ".ar");
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  // The atlas bytes go straight from the file into the texture's data.
  SkinCacheFile file;
  std::vector<std::uint8_t> astc;
  std::vector<std::uint8_t> lookupBytes(kLookupBytes);
  std::optional<std::string> problem;
  {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    // The size of the file opened, not of the path: the worker may rename a
    // new file over it meanwhile.
    const auto end = in.tellg();
    if (end < 0 || !in.seekg(0)) return false;
    const auto size = static_cast<std::uintmax_t>(end);
    std::uint8_t header[kHeaderBytes] = {};
    // A file shorter than its header is read as far as it goes, so that CheckHeader names the
    // problem and the file is treated as damaged.
    const std::size_t headerRead = size < kHeaderBytes ? static_cast<std::size_t>(size) : kHeaderBytes;
    if (!ReadExactly(in, header, headerRead)) return false;
    problem = CheckHeader({header, headerRead}, size, file);
    if (!problem) {
      astc.resize(file.astcBytes);
      std::vector<std::uint8_t> table(static_cast<std::size_t>(size - TableOffset(file.astcBytes)));
      if (!ReadExactly(in, astc.data(), astc.size()) || !ReadExactly(in, lookupBytes.data(), lookupBytes.size()) ||
          (!table.empty() && !ReadExactly(in, table.data(), table.size())))
        problem = "it cannot be read to its end";
      else
        problem = ReadTable(table, file.items);
    }
  }
  if (problem) {
    // While the worker writes this id the path may already name its new file.
    if (!IsCompressFinish() && m_CompressID == id) return false;
    Debug::LogWarning("BodyMergeManager: the skin cache " + path.string() + " is damaged (" + *problem +
                      "); it is deleted");
    fs::remove(path, ec);
    return false;
  }

  // A copy, because the atlas is set on it: writing to m_MergeMat itself would change the template
  // for later merges and loads.
  auto material = m_MergeMat ? Material::Copy(*m_MergeMat) : std::make_shared<Material>("Spine/Skeleton");
  auto atlas = std::make_shared<Texture2D>(file.width, file.height, platform::engine::TextureFormat::ASTC_5x5, false);
  atlas->SetWrapMode(platform::engine::TextureWrapMode::Clamp);
  atlas->SetRawData(std::move(astc));
  atlas->Apply();
  material->SetMainTexture(atlas);
  auto lookup = std::make_shared<Texture2D>(128, 1, platform::engine::TextureFormat::RGBA32, false);
  lookup->SetWrapMode(platform::engine::TextureWrapMode::Clamp);
  // The lookup is 128 texels of 4 bytes, 512 in all; point filtering reads each as stored, without
  // blending neighbours.
  lookup->SetFilterMode(platform::engine::FilterMode::Point);
  lookup->SetRawData(std::move(lookupBytes));
  lookup->Apply();
  material->SetTexture(kLookupProperty, lookup);

  SkinCache entry{material, {}};
  for (auto& item : file.items) {
    // Copied before the next statement moves the region away. Failures up to this loop have left
    // `data` untouched.
    data.insert_or_assign(item.name, item);
    entry.Regions.insert_or_assign(item.name, std::move(item));
  }
  m_NewMat = material;
  m_SkinCaches.insert_or_assign(id, std::move(entry));
  return true;
}

bool BodyMergeManager::ReadSkinCacheFile(std::span<const std::uint8_t> bytes, SkinCacheFile& out,
                                         std::string* problem) {
  // first() must not be asked for more than there is, so a short buffer goes in whole and
  // CheckHeader reports it.
  auto result = CheckHeader(bytes.first(std::min(bytes.size(), static_cast<std::size_t>(kHeaderBytes))),
                            bytes.size(), out);
  if (!result) {
    const std::size_t offset = TableOffset(out.astcBytes);
    result = ReadTable(bytes.subspan(offset), out.items);
  }
  if (result && problem) *problem = *result;
  return !result;
}

void BodyMergeManager::AddBodyRegion(const BodyRegionInfo& reg) { m_BodyRegions.push_back(reg); }

// Leaves an empty list behind, so the regions of one job cannot turn up in the next.
std::vector<BodyRegionInfo> BodyMergeManager::TakeBodyRegions() { return std::exchange(m_BodyRegions, {}); }

bool BodyMergeManager::SerializeData(const SkinCacheJob& job, std::string* error) const {
  return WriteSkinCacheFile(CACHE_PATH, job, error);
}

// Takes its folder as an argument, since the worker calls it without a manager. Failures go to the
// log and, if given, to `error` with the same text.
bool BodyMergeManager::WriteSkinCacheFile(const std::string& folder, const SkinCacheJob& job, std::string* error) {
  auto fail = [&](std::string message) {
    message = "BodyMergeManager.SerializeData: " + message;
    if (error) *error = message;
    Debug::LogError(message);
    return false;
  };
  if (!IsValidCacheId(job.id)) return fail("the hero id '" + job.id + "' cannot name a cache file");
  // The header stores each side in 16 signed bits, which end at 32767.
  if (job.width <= 0 || job.height <= 0 || job.width > 32767 || job.height > 32767)
    return fail("an atlas of " + std::to_string(job.width) + " x " + std::to_string(job.height) + " has no file form");
  // The reader makes the same length test and would delete a file that fails it.
  if (job.compressed.size() != static_cast<std::size_t>(AstcLength(job.width, job.height)))
    return fail("the compressed atlas has " + std::to_string(job.compressed.size()) + " bytes, " +
                std::to_string(AstcLength(job.width, job.height)) + " expected");
  if (!job.lookup.empty() && job.lookup.size() != static_cast<std::size_t>(kLookupBytes))
    return fail("the lookup has " + std::to_string(job.lookup.size()) + " bytes");

  std::string out;
  out.reserve(static_cast<std::size_t>(kHeaderBytes) + job.compressed.size() + kLookupBytes + 64 * job.regions.size());
  PutI16(out, static_cast<std::int16_t>(job.width));
  PutI16(out, static_cast<std::int16_t>(job.height));
  PutI32(out, static_cast<std::int32_t>(job.compressed.size()));
  out.append(reinterpret_cast<const char*>(job.compressed.data()), job.compressed.size());
  if (!job.lookup.empty()) out.append(reinterpret_cast<const char*>(job.lookup.data()), job.lookup.size());
  if (!job.regions.empty()) {
    flatbuffers::FlatBufferBuilder builder(1024 + 64 * job.regions.size());
    std::vector<flatbuffers::Offset<fb::BodyRegionItem>> items;
    items.reserve(job.regions.size());
    for (const auto& reg : job.regions) {
      // A FlatBuffers string has to be finished before the table that refers to it is begun.
      const auto name = builder.CreateString(EncryptName(reg.name));
      items.push_back(fb::CreateBodyRegionItem(builder, name, reg.width, reg.height, reg.u, reg.v, reg.u2, reg.v2,
                                               static_cast<float>(reg.x), static_cast<float>(reg.y)));
    }
    const auto vector = builder.CreateVector(items);
    fb::FinishBodyRegionDataBuffer(builder, fb::CreateBodyRegionData(builder, vector));
    // The table comes last, so its length need not be stored: the reader takes whatever follows
    // the lookup.
    out.append(reinterpret_cast<const char*>(builder.GetBufferPointer()), builder.GetSize());
  }

  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return fail("the folder " + folder + " cannot be made: " + ec.message());
  // Lies in the same folder as the target, so the rename does not have to cross file systems.
  const fs::path temp = fs::path(folder) / (job.id + ".temp");
  const fs::path target = fs::path(folder) / (job.id + ".ar");
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (file) file.write(out.data(), static_cast<std::streamsize>(out.size()));
    // Closed by hand because buffered bytes may be written only now, and a failure has to show
    // before the rename.
    if (file) file.close();
    if (!file) {
      fs::remove(temp, ec);
      return fail("writing " + temp.string() + " failed");
    }
  }
  // Renaming over the old file replaces it in one step: a reader sees the old
  // cache or the new one, never none.
  fs::rename(temp, target, ec);
  if (ec) {
    // A second code, so that `ec` still holds the rename's failure for the message.
    std::error_code ignored;
    fs::remove(temp, ignored);
    return fail("renaming " + temp.string() + " to " + target.string() + " failed: " + ec.message());
  }
  return true;
}

// Drops the waiting and the current tasks without calling their listeners. A job already with the
// worker goes on, and CheckUpload still finishes it.
void BodyMergeManager::Clear() {
  m_Tasks.clear();
  m_SkinCaches.clear();
  m_Current = Task();
}

}  // namespace body
