#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/events/CsToLuaEventManager.h"
#include "framework/tasks/CoroutinePoolAlloc.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"
#include "resources/qorHttpDownload.h"
#include "resources/qorUtil.h"

namespace qor {

using platform::web::DownloadHandlerBuffer;
using platform::web::UploadHandlerRaw;
using platform::web::WebRequest;

namespace {

constexpr int kPingEvent = 7;
constexpr int kSuccessEvent = 8;
constexpr int kFailureEvent = 9;
constexpr int kProgressEvent = 10;
constexpr int kRequestExEvent = 12;

fw::CsToLuaEventManager& Events() { return fw::CsToLuaEventManager::Instance(); }

std::string Text(std::span<const std::uint8_t> bytes) { return std::string(bytes.begin(), bytes.end()); }

// Keeps the download alive while its routine runs. The routine is stepped
// here rather than yielded: the pool starts a yielded routine as a task of
// its own and ends this one at once, which would free the download under it.
fw::Routine Holding(std::shared_ptr<qorHttpDownload> download, fw::Routine routine) {
  (void)download;
  while (routine.MoveNext()) co_yield routine.TakeCurrent();
}

void Start(fw::Routine routine) { fw::CoroutinePoolAlloc::Instance()->Get(0)->StartOne(std::move(routine)); }

}  // namespace

void qorUtil::luaQorHttpRequest(const std::string& strURL, const std::string& strSucObj,
                                const std::string& strSucFunc, const std::string& strFailObj,
                                const std::string& strFailFunc, int, int nTimeout) {
  auto download = qorHttpDownload::Create();
  auto success = [strSucObj, strSucFunc](const std::string& url, void*, std::span<const std::uint8_t> bytes) {
    Events().Dispatcher(kSuccessEvent, strSucObj, strSucFunc, url, Text(bytes), static_cast<int>(bytes.size()));
  };
  auto failure = [strFailObj, strFailFunc](const std::string& url, void*, std::int64_t code) {
    Events().Dispatcher(kFailureEvent, strFailObj, strFailFunc, url, code);
  };
  Start(Holding(download, download->downloadMemory(strURL, nullptr, success, failure, nTimeout)));
}

void qorUtil::LuaQorHttpRequestByFile(const std::string& strURL, const std::string& strSucObj,
                                      const std::string& strSucFunc, const std::string& strFailObj,
                                      const std::string& strFailFunc, const std::string& strProgressObj,
                                      const std::string& strProgressFunc, int, const std::string& strSaveFilePath) {
  auto download = qorHttpDownload::Create();
  auto success = [strSucObj, strSucFunc](const std::string& url, void*) {
    Events().Dispatcher(kSuccessEvent, strSucObj, strSucFunc, url);
  };
  auto progress = [strProgressObj, strProgressFunc](const std::string& url, void*, std::int64_t have,
                                                    std::int64_t total, float kbps) {
    Events().Dispatcher(kProgressEvent, strProgressObj, strProgressFunc, url, have, total, kbps);
  };
  auto failure = [strFailObj, strFailFunc](const std::string& url, void*, std::int64_t code) {
    Events().Dispatcher(kFailureEvent, strFailObj, strFailFunc, url, code);
  };
  Start(Holding(download, download->downloadFileSync(strURL, nullptr, strSaveFilePath, success, progress, failure)));
}

void qorUtil::LuaQorHttpRequestEx(std::int64_t SeqId, int GetOrPost, const std::string& strURL,
                                  const std::vector<std::pair<std::string, std::string>>* extHeaders,
                                  const std::string& data, const std::string& strSucObj,
                                  const std::string& strSucFunc, const std::string& strFailObj,
                                  const std::string& strFailFunc, int, int nTimeout) {
  std::shared_ptr<WebRequest> request;
  if (GetOrPost == 1) {
    auto upload = data.empty() ? nullptr
                               : std::make_shared<UploadHandlerRaw>(std::vector<std::uint8_t>(data.begin(), data.end()));
    request = std::make_shared<WebRequest>(strURL, WebRequest::kHttpVerbPOST,
                                           std::make_shared<DownloadHandlerBuffer>(), upload);
  } else {
    request = std::make_shared<WebRequest>(strURL, WebRequest::kHttpVerbGET, std::make_shared<DownloadHandlerBuffer>());
  }
  if (nTimeout != 0) request->SetTimeout(nTimeout);
  if (extHeaders) {
    for (const auto& [name, value] : *extHeaders) {
      try {
        request->SetRequestHeader(name, value);
      } catch (const std::invalid_argument&) {
        // A header that would split the request is never sent.
        Events().Dispatcher(kRequestExEvent, strFailObj, strFailFunc, SeqId, strURL, std::int64_t{0},
                            "invalid header " + name);
        return;
      }
    }
  }
  auto done = [=](WebRequest& answered) {
    if (answered.isHttpError() || answered.isNetworkError() || !answered.isDone()) {
      Events().Dispatcher(kRequestExEvent, strFailObj, strFailFunc, SeqId, strURL, answered.responseCode(),
                          answered.error());
      return;
    }
    const auto body = answered.downloadHandler() ? answered.downloadHandler()->GetData()
                                                 : std::span<const std::uint8_t>{};
    Events().Dispatcher(kRequestExEvent, strSucObj, strSucFunc, SeqId, strURL, Text(body),
                        static_cast<int>(body.size()));
  };
  Start(qorHttpDownload::doWebRequest(request, done));
}

bool qorUtil::luaPing(const std::string& ip, const std::string& strObj, const std::string& strFunc) {
  return res::AppServices::Get().Ping(ip, [strObj, strFunc](bool reached, const std::string& address, float ms) {
    Events().Dispatcher(kPingEvent, strObj, strFunc, reached, address, ms);
  });
}

void qorUtil::setPingTimeout(float timeout) { res::AppServices::Get().SetPingTimeout(timeout); }

}  // namespace qor
