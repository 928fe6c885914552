// The skin merge manager: the process-wide engine component that turns a skin
// over many pictures into one skin over one atlas, in queued steps spread over
// frames (or in one call), and compresses each atlas to ASTC 5x5 on its single
// worker thread, which also writes the disk cache ("<id>.ar" under CACHE_PATH,
// written as "<id>.temp" and renamed over the old file). It owns the queue,
// the running task with its results, the memory cache of merged skins and the
// worker. Requests, steps, cache loads and the upload run on the main thread;
// the worker sees only the job it was handed and the folder, and is stopped,
// woken and joined when the manager goes (a job in flight finishes its file).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "framework/Singleton.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/Material.h"
#include "platform/engine/Texture2D.h"
#include "platform/skeleton/Skin.h"

namespace body {

struct MaterialRecord;
struct RepackSession;

enum class BodyMergeStep : int { None = 0, NewSkin = 1, Repacked = 2, Compressed = 3, ClearCache = 4, End = 5 };

// One region of a merged skin atlas.
struct BodyRegionInfo {
  std::string name;
  int width = 0;
  int height = 0;
  float u = 0.0f, v = 0.0f, u2 = 0.0f, v2 = 0.0f;
  float x = 0.0f, y = 0.0f;
};

using BodyRegionMap = std::map<std::string, BodyRegionInfo>;

// What one compression job leaves for the cache file: the hero id, the atlas
// size, its RGBA32 pixels and lookup texels (shares, not copies), the regions
// in skin entry order and the native compressor's bytes.
struct SkinCacheJob {
  std::string id;
  int width = 0;
  int height = 0;
  platform::engine::RawTextureData pixels;
  platform::engine::RawTextureData lookup;
  std::vector<BodyRegionInfo> regions;
  std::vector<std::uint8_t> compressed;
};

// A cache file's contents once it passed every check.
struct SkinCacheFile {
  int width = 0;
  int height = 0;
  std::size_t astcBytes = 0;
  std::vector<BodyRegionInfo> items;
};

namespace detail {
struct CompressChannel;
}

class BodyMergeManager : public fw::ComponentSingleton<BodyMergeManager> {
 public:
  struct SkinCache {
    std::shared_ptr<platform::engine::Material> Material;
    BodyRegionMap Regions;
  };

  // Step notifications: the step just run and the merge's results so far.
  using StepCallback =
      std::function<void(BodyMergeStep step, const std::shared_ptr<platform::skeleton::Skin>& newSkin,
                         const std::shared_ptr<platform::engine::Material>& newMat,
                         const std::shared_ptr<platform::engine::Texture2D>& newTex)>;

  // The native ASTC 5x5 compressor the worker calls: RGBA32 pixels, width and
  // height in, the blocks out (copied from the native record), none on
  // failure. The start-up fills it; it is read as a job is handed over, so a
  // job keeps the compressor it started with.
  using AstcCompressor = std::optional<std::vector<std::uint8_t>> (*)(std::span<const std::uint8_t> imageData,
                                                                      int width, int height);
  static void SetCompressor(AstcCompressor compressor);
  static AstcCompressor GetCompressor();

  // One merge. The results belong to the task, so that a cache load or an
  // instant merge between two steps cannot slip another hero's atlas into it.
  struct Task {
    std::string ID;
    std::shared_ptr<platform::skeleton::Skin> Skin;
    std::string SkinName;
    std::shared_ptr<platform::engine::Material> Material;
    int MaxAtlasSize = 0;
    StepCallback Callback;
    BodyMergeStep Step = BodyMergeStep::None;

    std::shared_ptr<platform::skeleton::Skin> NewSkin;
    std::shared_ptr<platform::engine::Material> NewMat;
    std::shared_ptr<platform::engine::Texture2D> NewTex;
    std::shared_ptr<platform::engine::Texture2D> LookupTex;
    std::shared_ptr<RepackSession> Session;
    // Tells tasks apart once the slot they sat in is reused.
    std::uint64_t Serial = 0;
  };

  static constexpr std::string_view kOnlyOneCompress = "[SkinMerge] Only one compress thread is allowed";
  static constexpr std::string_view kCompressedDone = "[SkinMerge] compressed to astc done";
  static constexpr int kPadding = 2;
  static constexpr float kFirstMergeDelay = 0.01f;

  static constexpr std::string_view kCacheFolder = "/skincache/";
  static constexpr std::string_view kLookupProperty = "_LookupTex";
  static constexpr int kLookupBytes = 512;
  static constexpr int kHeaderBytes = 8;

  BodyMergeManager();
  ~BodyMergeManager() override;

  // Queues a merge; the first on an empty queue starts 0.01 s later, a later
  // one GAP_TIME after the merge before it ended.
  void ScheduleMerge(const std::string& id, std::shared_ptr<platform::skeleton::Skin> skin,
                     const std::string& newSkinName, std::shared_ptr<platform::engine::Material> mat,
                     int maxAtlasSize, StepCallback cb);
  // The whole merge in this call: a callback hears NewSkin, Repacked,
  // Compressed and ClearCache before it returns, never End. The queue and the
  // running task are left alone; the compression job is started as usual.
  void MergeInstantly(const std::string& id, std::shared_ptr<platform::skeleton::Skin> skin,
                      const std::string& newSkinName, std::shared_ptr<platform::engine::Material> mat,
                      int maxAtlasSize, StepCallback cb);

  bool IsBusy() const { return m_IsBusy; }
  void SetBusy() { m_IsBusy = true; }
  // No job in flight.
  bool IsCompressFinish() const;
  // Empty while a job is in flight, else the blocks of the last finished one.
  platform::engine::RawTextureData GetCompressedData();
  // Has no effect: queued merges finish in their own time.
  void FinishAllMergeTasks() {}
  // Whether the worker was started (it runs until the manager goes).
  bool IsThreadActived() const { return m_IsThreadActived; }
  const Task& current() const { return m_Current; }
  std::size_t queuedCount() const { return m_Tasks.size(); }

  // Empty until the component is created.
  std::string CACHE_PATH;
  int STEP_GAP_FRAME = 0;
  float GAP_TIME = 1.0f;
  float m_GapTime = 0.0f;
  int m_StepGapFrame = 0;
  std::shared_ptr<platform::engine::Material> m_MergeMat;
  std::shared_ptr<platform::engine::Material> m_NewMat;
  platform::engine::TextureFormat TextureFormat = platform::engine::TextureFormat::ASTC_5x5;
  int m_LoadCacheGapFrame = 0;

  const std::shared_ptr<platform::engine::Material>& NewMat() const { return m_NewMat; }

  // Memory cache first, then the file; at most one success per STEP_GAP_FRAME
  // frames. Fills `data` by region name; the cached material becomes NewMat.
  bool LoadSkinCache(const std::string& id, BodyRegionMap& data);
  // A file that fails its checks is deleted and taken as absent: false, no
  // memory entry, NewMat unchanged.
  bool LoadSkinCacheFromFile(const std::string& id, BodyRegionMap& data);
  // The checks of a whole file in memory (header against size, region table
  // through the verifier) and its region table; false, with the problem,
  // for a file that fails one.
  static bool ReadSkinCacheFile(std::span<const std::uint8_t> bytes, SkinCacheFile& out,
                                std::string* problem = nullptr);
  static constexpr std::size_t TableOffset(std::size_t astcBytes) {
    return static_cast<std::size_t>(kHeaderBytes) + astcBytes + static_cast<std::size_t>(kLookupBytes);
  }
  // Appends to the region list of the table being built.
  void AddBodyRegion(const BodyRegionInfo& reg);
  std::vector<BodyRegionInfo> TakeBodyRegions();
  // Writes the job's file under CACHE_PATH: false, with `error` and the old
  // ".ar" kept, when anything fails. WriteSkinCacheFile is the same for any
  // folder and touches nothing else, so the worker calls it.
  bool SerializeData(const SkinCacheJob& job, std::string* error = nullptr) const;
  static bool WriteSkinCacheFile(const std::string& folder, const SkinCacheJob& job, std::string* error = nullptr);
  // Empties the queue and the memory cache and drops the running task; a job
  // in flight still finishes and its upload still happens.
  void Clear();
  const std::unordered_map<std::string, SkinCache>& skinCaches() const { return m_SkinCaches; }

  // A hero id names a file only when it cannot leave the folder: not empty,
  // ".", "..", and without "/", "\" or NUL.
  static bool IsValidCacheId(std::string_view id);
  // The material a record describes; none for an empty record.
  static std::shared_ptr<platform::engine::Material> MakeMaterial(const MaterialRecord& record);

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // Where the upload of the job in flight goes; weak, so that a body that let
  // go of its atlas is not kept alive by the wait.
  struct UploadTarget {
    std::weak_ptr<platform::engine::Material> material;
    std::weak_ptr<platform::engine::Texture2D> texture;
    std::uint64_t taskSerial = 0;
  };

  void InitCompressThread();
  void StopCompressThread();
  void RunStep(Task& task);
  void RunNewSkin(Task& task, platform::engine::TextureFormat format);
  void RunRepacked(Task& task);
  void Notify(Task& task, BodyMergeStep step);
  void EndCurrent();
  void StartNext();
  // True when a job was handed to the worker.
  bool CompressTexture(Task& task);
  bool AwakenCompressThread(SkinCacheJob job);
  void CollectFinishedJob();
  void CheckUpload();

  std::deque<Task> m_Tasks;
  Task m_Current;
  std::uint64_t m_NextSerial = 1;
  bool m_IsCheckCompress = false;
  bool m_IsBusy = false;
  bool m_IsThreadActived = false;
  UploadTarget m_Upload;
  // Hero id of the job last handed over.
  std::string m_CompressID;
  platform::engine::RawTextureData m_CompressedBuf;
  std::shared_ptr<detail::CompressChannel> m_Channel;
  std::thread m_ThreadCompress;
  std::unordered_map<std::string, SkinCache> m_SkinCaches;
  std::vector<BodyRegionInfo> m_BodyRegions;
};

}  // namespace body

FW_TYPE_KEY(body::BodyMergeManager, "BodyMergeManager");
