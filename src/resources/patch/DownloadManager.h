// Resumable downloads of the patch flow. ChunkDownloadHandler streams an
// answer into the save path's ".temp" file, asking only for the bytes still
// missing, and moves it into place (one rename over an older file) once the
// bytes held are the announced total. A 206 that starts at the bytes held
// appends, a 200 starts the temporary file over, an error answer's body is
// dropped, anything else stops the transfer; the temporary file survives a
// failure or a stop for the next attempt. FileDownloader runs one such GET as
// a job; DownloadManager queues many, MaxSyncDownloadCount at once, in
// request order. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/tasks/Routine.h"
#include "platform/web/DownloadHandler.h"
#include "resources/FileWriter.h"
#include "resources/patch/DownloadState.h"

namespace platform::web {
class WebRequest;
}
namespace fw::coroutine {
class Job;
}

namespace res::patch {

class ChunkDownloadHandler : public platform::web::DownloadHandlerScript {
 public:
  static constexpr std::size_t kBufferSize = 204800;
  // Raises std::system_error when the temporary file cannot be opened.
  explicit ChunkDownloadHandler(std::string filePath);
  ~ChunkDownloadHandler() override;

  void OnDispose();
  float Progress() const;
  // The speed figure as the patch screens read it: the remainder of
  // (bytes per second x 100) by 102400.
  float DownloadSpeed() const;
  // Whether the file is in place at the save path.
  bool saved() const { return saved_; }
  // Moves the temporary file into place when it holds `total` bytes.
  bool CompleteAt(std::uint64_t total);

  std::uint64_t ContentLength = 0;
  std::uint64_t DownedLength = 0;

 protected:
  void ReceiveContentLengthHeader(std::uint64_t contentLength) override;
  bool ReceiveData(const std::uint8_t* data, int dataLength) override;
  void CompleteContent() override;

 private:
  enum class Answer { Unknown, Append, Drop, Refuse };
  void Decide();

  res::FileWriter m_fStream;
  std::string m_SavePath;
  float m_LastTime = 0;
  float m_LastDataSize = 0;
  float m_DownloadSpeed = 0;
  Answer answer_ = Answer::Unknown;
  bool saved_ = false;
};

class FileDownloader {
 public:
  FileDownloader() = default;
  ~FileDownloader();
  FileDownloader(const FileDownloader&) = delete;
  FileDownloader& operator=(const FileDownloader&) = delete;

  void Start();
  // No completion follows.
  void Stop();
  void Reset();
  float Progress() const;
  float Speed() const;

  std::string Url;
  std::string SavePath;
  std::string Error;
  DownloadState State = DownloadState::UnDownload;
  std::vector<std::function<void(const std::string& url)>> onDownloadCompleted;

 private:
  fw::Routine DownloadRoutine(std::uint64_t run);
  void OnJobCompleted(fw::coroutine::Job* job);

  fw::coroutine::Job* m_Job = nullptr;
  std::unique_ptr<platform::web::WebRequest> m_webRequest;
  std::shared_ptr<ChunkDownloadHandler> m_DownloadHandler;
  std::string m_startError;
  std::uint64_t m_run = 0;
};

class DownloadManager {
 public:
  static void StartDownload(const std::string& url, const std::string& savePath);
  static bool IsExistDownloader(const std::string& url);
  // A running URL is stopped, frees its slot (the first waiting URL starts)
  // and may be requested again; anything else answers false.
  static bool StopDownload(const std::string& url);
  static void OnDownloadFileCompleted(const std::string& url);

  static int CurCount();
  static int TotalCount();
  static float Progress();
  static float Speed();
  static std::string DownloadingUrl();
  static int MaxSyncDownloadCount();
  static void SetMaxSyncDownloadCount(int count);
  static int RunningCount();

  static std::function<void(const std::string& url)>& onDownlaodFileFinished();
  static std::function<void()>& onDownlaodAllFinished();
  // Forgets every URL (tests).
  static void Clear();
};

}  // namespace res::patch
