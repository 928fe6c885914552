// Streams an answer into a file, resuming it: made for a request, it opens the
// file for appending and asks for the bytes from the file's length on. The
// answer decides what reaches the file: a 206 that starts at the bytes held
// appends, a 200 (the server ignored the range) starts the file over, an error
// answer's body is dropped, and any other answer writes nothing and stops the
// transfer. Progress reports come with the speed samples (the first one once
// the engine time moved, then at most one per second). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/web/DownloadHandler.h"
#include "resources/FileWriter.h"

namespace platform::web {
class WebRequest;
}

namespace qor {

class DownloadHandlerFileRange : public platform::web::DownloadHandlerScript {
 public:
  static constexpr std::size_t kBufferSize = 204800;
  using ProcessFunc =
      std::function<void(const std::string& url, void* userData, std::int64_t have, std::int64_t total, float kbps)>;

  // Makes the file when missing (its folder must exist) and sets the
  // request's "Range"; a file that cannot be opened raises std::system_error.
  DownloadHandlerFileRange(std::string path, platform::web::WebRequest& request);
  ~DownloadHandlerFileRange() override;

  // Returns a token for RemoveStartDownloadEvent.
  int AddStartDownloadEvent(std::function<void()> handler);
  void RemoveStartDownloadEvent(int token);

  void Dispose();
  float GetProgress() const override;
  float DownloadProgress() const { return GetProgress(); }
  float Speed() const;
  std::int64_t FileSize() const { return TotalFileSize; }
  std::int64_t CurSize() const { return CurFileSize; }
  // The body arrived whole.
  bool completed() const { return completed_; }
  // Why the answer was refused or could not be written; "" otherwise.
  const std::string& failure() const { return failure_; }

  // Bytes per second as a KB/s figure truncated to two decimals; a speed that
  // is not finite reads -21474836, as the integer conversion's floor does.
  static float SpeedOf(float bytesPerSecond);

  std::string Path;
  platform::web::WebRequest* Request;
  std::int64_t LocalFileSize = 0;
  std::int64_t TotalFileSize = 0;
  std::int64_t CurFileSize = 0;
  float LastTime = 0;
  float LastDataSize = 0;
  float DownloadSpeed = 0;
  ProcessFunc mProcessFunc;

 protected:
  void ReceiveContentLength(int contentLength) override;
  bool ReceiveData(const std::uint8_t* data, int dataLength) override;
  void CompleteContent() override;

 private:
  enum class Answer { Unknown, Append, Drop, Refuse };
  // Reads the answer's status once, before its first length or chunk.
  void Decide();
  void CloseFile();

  res::FileWriter FileStream;
  Answer answer_ = Answer::Unknown;
  bool completed_ = false;
  std::string failure_;
  int nextToken_ = 0;
  std::map<int, std::function<void()>> startDownloadEvent_;
};

}  // namespace qor
