/*
 * Runs HTTP transfers as coroutines that yield once per step until their request is done, then
 * call one success or failure callback. The in-memory download and the HEAD-then-GET download
 * share progress, isDone and the stop flag, which each clears at its start, so one object suits
 * one of these at a time. The streamed file download leaves the writing to its handler and judges
 * the outcome afterwards from the handler's counters and the response. Failures found locally,
 * before any response, carry code 0.
 */
#include "resources/qorHttpDownload.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/web/ResponseHead.h"
#include "platform/web/WebRequest.h"
#include "resources/DownloadHandlerFileRange.h"
#include "resources/FileWriter.h"

namespace qor {

using platform::web::DownloadHandlerBuffer;
using platform::web::WebRequest;

namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

// For "a/b/c.bin" this makes "a/b"; a bare file name has no parent and needs nothing. Errors are
// dropped here because a folder that could not be made shows up when the file is opened.
void MakeFolderOf(const std::string& file) {
  const auto folder = std::filesystem::path(file).parent_path();
  std::error_code ec;
  if (!folder.empty() && !std::filesystem::exists(folder, ec)) std::filesystem::create_directories(folder, ec);
}

}  // namespace

void qorHttpDownload::__reset() {
  progress = 0;
  isDone = false;
  m_bManualStop = false;
}

fw::Routine qorHttpDownload::downloadMemory(std::string strUrl, void* pUserData, MemorySuccess pSucFunc,
                                            Failure pFailFunc, int nTimeOut) {
  // Also clears the stop flag, so a Stop() made before this point has no effect on this download.
  __reset();
  auto handler = std::make_shared<DownloadHandlerBuffer>();
  WebRequest request(strUrl, WebRequest::kHttpVerbGET, handler);
  // Zero leaves the request's own timeout setting in place.
  if (nTimeOut != 0) request.SetTimeout(nTimeOut);
  request.SetChunkedTransfer(true);
  request.SendWebRequest();
  while (!request.isDone() && !m_bManualStop) co_yield nullptr;
  // A stop ends the transfer: what arrived so far is no answer.
  const bool stopped = !request.isDone();
  if (stopped) request.Abort();
  if (!stopped && !request.isHttpError() && !request.isNetworkError()) {
    if (pSucFunc) pSucFunc(strUrl, pUserData, handler->GetData());
    co_return;
  }
  if (auto* log = fw::Log::Debug()) {
    log->Put("isHttpError:{0} isNetworkError:{1} Code:{2}, {3}", Flag(request.isHttpError()),
             Flag(request.isNetworkError()), request.responseCode(), strUrl);
  }
  if (pFailFunc) pFailFunc(strUrl, pUserData, request.responseCode());
}

fw::Routine qorHttpDownload::downloadFileSync(std::string strUrl, void* pUserData, std::string strFilePath,
                                              Success pSucFunc, FileProgress pProcessFunc, Failure pFailFunc) {
  MakeFolderOf(strFilePath);
  auto request = std::make_unique<WebRequest>(strUrl, WebRequest::kHttpVerbGET);
  request->SetChunkedTransfer(true);
  std::shared_ptr<DownloadHandlerFileRange> handler;
  try {
    // The constructor needs the request, so the request is made first. If it throws a
    // system_error, handler stays null and the routine fails with code 0 before anything is sent.
    handler = std::make_shared<DownloadHandlerFileRange>(strFilePath, *request);
  } catch (const std::system_error& e) {
    platform::engine::Debug::Log(std::string("Error:") + e.what());
  }
  if (!handler) {
    if (pFailFunc) pFailFunc(strUrl, pUserData, 0);
    co_return;
  }
  handler->mProcessFunc = pProcessFunc;
  request->SetDownloadHandler(handler);
  request->SendWebRequest();
  while (!request->isDone()) co_yield nullptr;

  // Released whatever a callback does.
  struct Release {
    std::shared_ptr<DownloadHandlerFileRange>& handler;
    std::unique_ptr<WebRequest>& request;
    // Holds references, so it empties the routine's own pointers on every way out, early returns
    // included. The handler goes before the request it was built on.
    ~Release() {
      handler->Dispose();
      handler.reset();
      request.reset();
    }
  } release{handler, request};

  // The handler's own failure text takes precedence over the request's, and either one alone makes
  // the download fail.
  std::string error = handler->failure().empty() ? request->error() : handler->failure();
  bool failed = request->isHttpError() || request->isNetworkError() || !error.empty();
  if (request->responseCode() == 416) {
    // Nothing past the bytes held: the file is whole when they are the total.
    const auto range = platform::web::ParseContentRange(request->GetResponseHeader("Content-Range"));
    if (range && range->unsatisfied && range->total &&
        *range->total == static_cast<std::uint64_t>(handler->LocalFileSize)) {
      // Makes the closing progress report show equal figures, since no body arrived to set the
      // total.
      handler->TotalFileSize = handler->CurFileSize;
      failed = false;
      // A transfer without errors can still be short: 4000 bytes of a known 5000 fail here.
      // Without a known total, only the handler's completed() decides.
      error.clear();
    }
  } else if (!failed && handler->TotalFileSize > 0 && handler->CurFileSize != handler->TotalFileSize) {
    failed = true;
    error = "incomplete body";
  } else if (!failed && !handler->completed()) {
    failed = true;
    error = "incomplete body";
  }
  if (failed) {
    platform::engine::Debug::Log("Error:" + error);
    if (pFailFunc) pFailFunc(strUrl, pUserData, request->responseCode());
    co_return;
  }
  if (pProcessFunc) pProcessFunc(strUrl, pUserData, handler->CurFileSize, handler->TotalFileSize, handler->Speed());
  if (pSucFunc) pSucFunc(strUrl, pUserData);
}

fw::Routine qorHttpDownload::downloadFile(std::string strUrl, void* pUserData, std::string strFilePath,
                                          Success pSucFunc, Progress pProcessFunc, Failure pFailFunc) {
  __reset();
  std::int64_t code = 0;
  bool failed = false;
  std::int64_t total = 0;
  {
    WebRequest head(strUrl, WebRequest::kHttpVerbHEAD);
    head.SendWebRequest();
    while (!head.isDone()) co_yield nullptr;
    if (head.isHttpError() || head.isNetworkError()) {
      failed = true;
      code = head.responseCode();
    } else {
      // The length is what tells a whole file from a partial one, so a HEAD answer without it ends
      // the download.
      const auto length = platform::web::ParseContentLength(head.GetResponseHeader("Content-Length"));
      if (!length) {
        failed = true;
        code = head.responseCode();
      } else {
        total = static_cast<std::int64_t>(*length);
      }
    }
  }
  if (!failed) {
    MakeFolderOf(strFilePath);
    res::FileWriter file;
    if (auto ec = file.Open(strFilePath, res::FileWriter::Mode::Append)) {
      platform::engine::Debug::Log("Error:" + strFilePath + ": " + ec.message());
      failed = true;
    } else {
      std::int64_t written = static_cast<std::int64_t>(file.size());
      // Nothing is requested when the file already holds enough. This also covers a total of 0, so
      // the division for progress below never has a zero divisor.
      if (written >= total) {
        progress = 1;
        file.Close();
      } else {
        auto handler = std::make_shared<DownloadHandlerBuffer>();
        WebRequest get(strUrl, WebRequest::kHttpVerbGET, handler);
        get.SetChunkedTransfer(true);
        get.SetRequestHeader("Range", "bytes=" + std::to_string(written) + "-" + std::to_string(total));
        get.SendWebRequest();
        const std::int64_t start = written;
        bool refused = false;
        std::size_t taken = 0;
        for (;;) {
          // Read before the data is fetched, so the pass that sees the end still writes the last
          // bytes before leaving the loop.
          const bool done = get.isDone();
          const std::int64_t status = get.responseCode();
          // Only a range that starts at the bytes held continues the file;
          // a whole answer starts it over.
          if (status == 200 && start > 0 && taken == 0 && !refused) {
            if (file.Open(strFilePath, res::FileWriter::Mode::Replace)) {
              refused = true;
            } else {
              written = 0;
            }
          } else if (status != 0 && status != 200 && status != 206 && status < 400) {
            refused = true;
          }
          if (status == 206 && taken == 0) {
            const auto range = platform::web::ParseContentRange(get.GetResponseHeader("Content-Range"));
            // With 1000 bytes held, the range must begin at 1000; appending one that begins at 0
            // would corrupt the file.
            if (!range || range->unsatisfied || range->first != static_cast<std::uint64_t>(start)) refused = true;
          }
          const auto data = handler->GetData();
          // The handler returns everything received so far, and taken marks how much is already on
          // disk: with 300 taken and 500 received, 200 are appended.
          if (!refused && (status == 200 || status == 206) && data.size() > taken) {
            if (auto ec = file.Write(data.subspan(taken))) {
              platform::engine::Debug::Log("Error:" + strFilePath + ": " + ec.message());
              refused = true;
            } else {
              written += static_cast<std::int64_t>(data.size() - taken);
              taken = data.size();
              progress = written == total ? 1.0f : static_cast<float>(written) / static_cast<float>(total);
              if (pProcessFunc) pProcessFunc(strUrl, pUserData, written, total);
            }
          }
          if (done || m_bManualStop || refused) break;
          co_yield nullptr;
        }
        file.Close();
        if (!get.isDone()) {
          // Stopped or refused: the partial file is kept, the answer is not success.
          get.Abort();
          failed = true;
          code = get.responseCode();
        } else if (get.isHttpError() || get.isNetworkError() || refused) {
          failed = true;
          code = get.responseCode();
        }
      }
    }
  }
  // Set before the callbacks, so they already see the final state.
  isDone = progress >= 1;
  if (failed) {
    if (pFailFunc) pFailFunc(strUrl, pUserData, code);
  } else if (pSucFunc) {
    pSucFunc(strUrl, pUserData);
  }
}

fw::Routine qorHttpDownload::doWebRequest(std::shared_ptr<WebRequest> request,
                                          std::function<void(WebRequest&)> cbFunc) {
  request->SendWebRequest();
  while (!request->isDone()) co_yield nullptr;
  // Called after failed requests too, so cbFunc has to check the request's error state itself.
  if (cbFunc) cbFunc(*request);
}

}  // namespace qor
