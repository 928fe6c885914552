// The scripts' cache of files fetched by URL, mostly pictures for the UI. A
// request looks in the on-disk cache first and is answered at once on a hit
// (the picture decoded, and the raw bytes); a miss starts a TextureDownloader,
// at most MaxSyncDownloadCount at a time, the rest waiting in request order.
// A finished download lands in the cache under the MD5 of the URL's file name
// (its extension, query included, kept), so later requests, also after a
// restart, are served from disk. Downloads run as jobs of the job manager.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/containers/ObjectPool.h"
#include "framework/tasks/Routine.h"
#include "resources/patch/DownloadState.h"

namespace platform::engine {
class Texture2D;
}
namespace platform::web {
class WebRequest;
}
namespace fw::coroutine {
class Job;
}

namespace res {

using Texture = std::shared_ptr<platform::engine::Texture2D>;
using ByteData = std::optional<std::vector<std::uint8_t>>;
using DownloadCallback = std::function<void(const std::string& url, const Texture& texture, const ByteData& bytes)>;

class TextureDownloader {
 public:
  TextureDownloader() = default;
  ~TextureDownloader();
  TextureDownloader(const TextureDownloader&) = delete;
  TextureDownloader& operator=(const TextureDownloader&) = delete;

  void Start();
  // Ends the request and the job; no completion follows.
  void Stop();
  void Reset();

  std::string Url;
  std::string SavePath;
  bool IsDownloadTexture = true;
  Texture TextureData;
  ByteData Data;
  std::string Error;
  patch::DownloadState State = patch::DownloadState::UnDownload;
  std::vector<DownloadCallback> onDownloadCompleted;

 private:
  fw::Routine DownloadRoutine(std::uint64_t run);
  void OnJobCompleted(fw::coroutine::Job* job);
  void ForgetJob();

  fw::coroutine::Job* m_Job = nullptr;
  std::unique_ptr<platform::web::WebRequest> m_webRequest;
  bool m_tempOpen = false;
  std::string m_tempError;
  // Each start gets its own number, so a routine left from an earlier use
  // cannot touch this one.
  std::uint64_t m_run = 0;
};

class FileDownloadManager {
 public:
  static void StartDownload(const std::string& url, DownloadCallback callback, bool rawOnly);
  // A running URL is stopped, frees its slot (the first waiting URL starts)
  // and may be requested again; anything else answers false.
  static bool StopDownload(const std::string& url);
  static bool ExistFile(const std::optional<std::string>& url);
  static void DeleteFile(const std::string& url);
  static void DeleteAllFiles();
  static void DeleteAllTempFiles(const std::string& fileExtension);

  static std::optional<std::string> ParseUrlToSavePath(const std::optional<std::string>& url);
  static std::string GetMd5(const std::string& content);
  static ByteData LoadFile(const std::string& path);
  static std::pair<Texture, ByteData> LoadTexture(const std::string& path, bool rawOnly);
  static bool IsExistDownloader(const std::string& url);
  static void OnDownloadFileCompleted(const std::string& url, const Texture& texture, const ByteData& bytes);

  static std::function<void(const std::string& url)>& onDownloadFileFinished();
  static int MaxSyncDownloadCount();
  static void SetMaxSyncDownloadCount(int count);
  static bool CanDownload();
  static const std::string& SavePathRoot();

  static int RunningCount();
  static int WaitingCount();

 private:
  static void StartNextWaiting();
};

}  // namespace res
