// Downloads as routines of the pooled scheduler: a URL into memory, a URL into
// a file resuming what the file holds (streamed through
// DownloadHandlerFileRange), the same by per-frame appends after a HEAD for
// the length, and any prepared request. Each reports once through its
// callbacks. The caller keeps the object while its routines run. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "framework/tasks/Routine.h"

namespace platform::web {
class WebRequest;
}

namespace qor {

class qorHttpDownload : public std::enable_shared_from_this<qorHttpDownload> {
 public:
  using MemorySuccess = std::function<void(const std::string& url, void* userData, std::span<const std::uint8_t> bytes)>;
  using Success = std::function<void(const std::string& url, void* userData)>;
  using Failure = std::function<void(const std::string& url, void* userData, std::int64_t code)>;
  using FileProgress =
      std::function<void(const std::string& url, void* userData, std::int64_t have, std::int64_t total, float kbps)>;
  using Progress = std::function<void(const std::string& url, void* userData, std::int64_t have, std::int64_t total)>;

  static std::shared_ptr<qorHttpDownload> Create() { return std::make_shared<qorHttpDownload>(); }

  fw::Routine downloadMemory(std::string strUrl, void* pUserData, MemorySuccess pSucFunc, Failure pFailFunc,
                             int nTimeOut);
  fw::Routine downloadFileSync(std::string strUrl, void* pUserData, std::string strFilePath, Success pSucFunc,
                               FileProgress pProcessFunc, Failure pFailFunc);
  fw::Routine downloadFile(std::string strUrl, void* pUserData, std::string strFilePath, Success pSucFunc,
                           Progress pProcessFunc, Failure pFailFunc);
  // Sends the request, waits for it, then calls cbFunc (when given).
  static fw::Routine doWebRequest(std::shared_ptr<platform::web::WebRequest> request,
                                  std::function<void(platform::web::WebRequest&)> cbFunc);

  // A running memory or file download aborts its request at its next step
  // and reports failure.
  void Stop() { m_bManualStop = true; }
  void __reset();

  float progress = 0;
  bool isDone = false;
  bool m_bManualStop = false;
};

}  // namespace qor
