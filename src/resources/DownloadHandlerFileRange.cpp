/*
 * Writes a response body to disk as it arrives and continues a partly fetched file. The
 * constructor opens the file and turns its length into the request's range; the first callback,
 * for length or data, then settles through Decide what becomes of the body, and later chunks
 * follow that answer. CurFileSize counts the bytes on file and TotalFileSize what they should
 * reach, and both feed the progress reports. The file is closed at completion, on Dispose or in
 * the destructor, whichever comes first.
 */
#include "resources/DownloadHandlerFileRange.h"

#include <cmath>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/web/ResponseHead.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"

namespace qor {

using platform::web::WebRequest;

// The file has to be open before its length is read, as that length is both the resume point and
// the range: 4096 bytes held ask for "bytes=4096-", a new file for "bytes=0-".
DownloadHandlerFileRange::DownloadHandlerFileRange(std::string path, WebRequest& request)
    : DownloadHandlerScript(kBufferSize), Path(std::move(path)), Request(&request) {
  if (auto ec = FileStream.Open(Path, res::FileWriter::Mode::Append)) throw std::system_error(ec, Path);
  LocalFileSize = CurFileSize = static_cast<std::int64_t>(FileStream.size());
  request.SetRequestHeader("Range", "bytes=" + std::to_string(LocalFileSize) + "-");
}

DownloadHandlerFileRange::~DownloadHandlerFileRange() { CloseFile(); }

// Tokens count up from 1 and key an ordered map, so handlers run in the order they were added.
int DownloadHandlerFileRange::AddStartDownloadEvent(std::function<void()> handler) {
  startDownloadEvent_.emplace(++nextToken_, std::move(handler));
  return nextToken_;
}

void DownloadHandlerFileRange::RemoveStartDownloadEvent(int token) { startDownloadEvent_.erase(token); }

void DownloadHandlerFileRange::CloseFile() {
  // Dispose, CompleteContent and the destructor can all get here; a repeated close does nothing.
  if (!FileStream.isOpen()) return;
  // The writer keeps nothing back, so closing hands every byte to the system.
  // Forcing them to the device as well held a large file's completion up for
  // as long as the disk took, which a download that resumes from the file's
  // length does not need.
  FileStream.Close();
}

void DownloadHandlerFileRange::Dispose() {
  DownloadSpeed = 0;
  CloseFile();
}

float DownloadHandlerFileRange::GetProgress() const {
  // The total is zero until a length has arrived, and must not be divided by then.
  if (TotalFileSize == 0) return 0.0f;
  return static_cast<float>(CurFileSize) / static_cast<float>(TotalFileSize);
}

float DownloadHandlerFileRange::SpeedOf(float bytesPerSecond) {
  // 2000 bytes per second scale to 195.3125, are cut to 195 and come back as 1.95.
  const double scaled = static_cast<double>(bytesPerSecond) / 1024.0 * 100.0;
  // Checked before the cast, since converting a double outside the int32 range is undefined in
  // C++.
  if (!std::isfinite(scaled) || scaled >= 2147483648.0 || scaled < -2147483648.0) {
    return static_cast<float>(-2147483648.0 / 100.0);
  }
  return static_cast<float>(static_cast<std::int32_t>(scaled)) / 100.0f;
}

float DownloadHandlerFileRange::Speed() const { return SpeedOf(DownloadSpeed); }

void DownloadHandlerFileRange::Decide() {
  if (answer_ != Answer::Unknown) return;
  WebRequest* request = this->request() ? this->request() : Request;
  switch (platform::web::ClassifyResumeAnswer(request->responseCode(), request->GetResponseHeader("Content-Range"),
                                               static_cast<std::uint64_t>(LocalFileSize), &failure_)) {
    case platform::web::ResumeAnswer::Append: answer_ = Answer::Append; return;
    case platform::web::ResumeAnswer::Drop: answer_ = Answer::Drop; return;
    case platform::web::ResumeAnswer::Refuse: answer_ = Answer::Refuse; return;
    case platform::web::ResumeAnswer::Restart: break;
  }
  // The server sends the whole body, so the bytes held are discarded, counting restarts from zero
  // and the rest is handled as an append. If the file cannot be reopened, the answer becomes a
  // refusal and failure_ keeps the reason.
  if (auto ec = FileStream.Open(Path, res::FileWriter::Mode::Replace)) {
    answer_ = Answer::Refuse;
    failure_ = Path + ": " + ec.message();
    return;
  }
  LocalFileSize = CurFileSize = 0;
  LastDataSize = 0;
  answer_ = Answer::Append;
}

void DownloadHandlerFileRange::ReceiveContentLength(int contentLength) {
  // Must come before the sum below, because a restart sets LocalFileSize to 0: with 1000 bytes
  // held, a 206 carrying 500 totals 1500, and a 200 carrying 1500 also totals 1500, not 2500.
  Decide();
  std::int64_t length = contentLength;
  WebRequest* request = this->request() ? this->request() : Request;
  // The header is parsed to 64 bits, as the int argument cannot hold a length above 2147483647. A
  // missing or malformed header leaves the argument's value in use.
  const std::string text = request->GetResponseHeader("Content-Length");
  if (!text.empty()) {
    try {
      std::size_t used = 0;
      const long long parsed = std::stoll(text, &used);
      if (used != text.size()) throw std::invalid_argument("trailing characters");
      length = parsed;
    } catch (const std::exception& e) {
      platform::engine::Debug::Log("获取文件长度失败,contentLengthStr:" + text + "," + e.what());
    }
  }
  TotalFileSize = LocalFileSize + length;
  LastTime = platform::engine::Time::realtimeSinceStartup();
  LastDataSize = static_cast<float>(CurFileSize);
  DownloadSpeed = 0;
  // A copy: a handler may remove itself.
  std::vector<std::function<void()>> handlers;
  for (auto& [token, handler] : startDownloadEvent_) handlers.push_back(handler);
  for (auto& handler : handlers) handler();
}

bool DownloadHandlerFileRange::ReceiveData(const std::uint8_t* data, int dataLength) {
  Decide();
  WebRequest* request = this->request() ? this->request() : Request;
  // True lets the transfer run on while the body is discarded; a refused answer returns false to
  // stop it.
  if (answer_ == Answer::Drop) return true;
  if (answer_ == Answer::Refuse) return false;
  if (data == nullptr || dataLength <= 0) return false;
  const float now = platform::engine::Time::realtimeSinceStartup();
  // While the speed is zero, a sample is due as soon as the clock has moved; otherwise a full
  // second must pass. Both conditions keep the divisor from being zero. The chunk in hand is not
  // counted yet, so the figures cover the bytes written before it.
  if ((DownloadSpeed == 0 && now != LastTime) || now - LastTime >= 1.0f) {
    DownloadSpeed = (static_cast<float>(CurFileSize) - LastDataSize) / (now - LastTime);
    if (const auto& action = res::AppServices::Get().s_DownloadSpeedAction) action(DownloadSpeed);
    LastTime = now;
    LastDataSize = static_cast<float>(CurFileSize);
    if (mProcessFunc) mProcessFunc(request->url(), nullptr, CurFileSize, TotalFileSize, Speed());
  }
  if (auto ec = FileStream.Write(data, static_cast<std::size_t>(dataLength))) {
    failure_ = Path + ": " + ec.message();
    throw std::system_error(ec, Path);
  }
  // Counted after the write, so a chunk that failed adds nothing.
  CurFileSize += dataLength;
  return true;
}

void DownloadHandlerFileRange::CompleteContent() {
  DownloadHandlerScript::CompleteContent();
  completed_ = true;
  DownloadSpeed = 0;
  CloseFile();
}

}  // namespace qor
