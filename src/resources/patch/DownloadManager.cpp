/*
 * Control runs down three levels and back up. StartDownload starts a pooled downloader or parks
 * it; the downloader's coroutine sends the request and waits, while the handler attached to it
 * writes the body to disk and renames the file. When the job ends, OnJobCompleted calls the
 * manager, which records the URL, starts the next waiting one and recycles the object. The lists
 * live in one process-wide Queue without locks.
 */
#include "resources/patch/DownloadManager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <utility>

#include "framework/containers/ObjectPool.h"
#include "framework/tasks/Job.h"
#include "framework/tasks/JobManager.h"
#include "platform/engine/Time.h"
#include "platform/web/ResponseHead.h"
#include "platform/web/WebRequest.h"

namespace res::patch {

using fw::coroutine::Job;
using fw::coroutine::JobManager;
using platform::web::WebRequest;

namespace {
const char* Flag(bool value) { return value ? "True" : "False"; }
}  // namespace

// ---- the handler ----

ChunkDownloadHandler::ChunkDownloadHandler(std::string filePath)
    : DownloadHandlerScript(kBufferSize), m_SavePath(std::move(filePath)) {
  if (auto ec = m_fStream.Open(m_SavePath + ".temp", res::FileWriter::Mode::Append)) {
    throw std::system_error(ec, m_SavePath + ".temp");
  }
  // Bytes left by an earlier attempt set the resume offset: with 5000 held, Start asks for
  // "bytes=5000-".
  DownedLength = m_fStream.size();
}

ChunkDownloadHandler::~ChunkDownloadHandler() { OnDispose(); }

void ChunkDownloadHandler::OnDispose() {
  if (m_fStream.isOpen()) m_fStream.Close();
}

float ChunkDownloadHandler::Progress() const {
  if (ContentLength == 0) return 0.0f;
  return static_cast<float>(DownedLength) / static_cast<float>(ContentLength);
}

// At 200000 bytes per second the product is 20000000, and the figure returned is 32000.
float ChunkDownloadHandler::DownloadSpeed() const { return std::fmod(m_DownloadSpeed * 100.0f, 102400.0f); }

// Settles once per handler how the body is treated. Both receive callbacks call it, so whichever
// comes first decides and later calls return at once.
void ChunkDownloadHandler::Decide() {
  if (answer_ != Answer::Unknown || !request()) return;
  const std::int64_t code = request()->responseCode();
  if (code >= 400) {
    answer_ = Answer::Drop;
  } else if (code == 206) {
    // With 5000 bytes held, a part starting at 5000 is appended; one starting at 4096 is refused,
    // since appending it would repeat bytes inside the file.
    const auto range = platform::web::ParseContentRange(request()->GetResponseHeader("Content-Range"));
    answer_ = range && !range->unsatisfied && range->first == DownedLength ? Answer::Append : Answer::Refuse;
  } else if (code == 200) {
    // The whole file: the bytes held cannot be trusted to be its start.
    answer_ = m_fStream.Open(m_SavePath + ".temp", res::FileWriter::Mode::Replace) ? Answer::Refuse : Answer::Append;
    // The count has to follow the emptied file, or the total computed from it would be too large.
    DownedLength = 0;
  } else {
    answer_ = Answer::Refuse;
  }
  if (answer_ == Answer::Refuse) SetError("unexpected answer " + std::to_string(code));
}

void ChunkDownloadHandler::ReceiveContentLengthHeader(std::uint64_t contentLength) {
  // Must run before the sum below, because a 200 resets DownedLength. For a 206 the announced
  // length covers only the rest: 5000 held plus 3000 to come makes 8000.
  Decide();
  ContentLength = contentLength + DownedLength;
  m_LastTime = platform::engine::Time::realtimeSinceStartup();
  m_LastDataSize = static_cast<float>(DownedLength);
}

bool ChunkDownloadHandler::ReceiveData(const std::uint8_t* data, int dataLength) {
  Decide();
  // Accepting and discarding the body lets an error answer run to its end instead of stopping the
  // transfer.
  if (answer_ == Answer::Drop) return true;
  if (answer_ == Answer::Refuse) return false;
  if (data == nullptr || dataLength <= 0) return false;
  if (auto ec = m_fStream.Write(data, static_cast<std::size_t>(dataLength))) {
    throw std::system_error(ec, m_SavePath + ".temp");
  }
  DownedLength += static_cast<std::uint64_t>(dataLength);
  const float now = platform::engine::Time::realtimeSinceStartup();
  // The speed is averaged over windows of at least one second and stays at its old value in
  // between. 300000 more bytes after 1.5 seconds give 200000; before the first window closes it is
  // 0.
  if (now - m_LastTime >= 1.0f) {
    m_DownloadSpeed = (static_cast<float>(DownedLength) - m_LastDataSize) / (now - m_LastTime);
    m_LastTime = now;
    m_LastDataSize = static_cast<float>(DownedLength);
  }
  return true;
}

bool ChunkDownloadHandler::CompleteAt(std::uint64_t total) {
  // The file is closed before the rename, which Windows can refuse for an open file. On a size
  // mismatch the temporary file stays where it is for a later resume.
  OnDispose();
  if (DownedLength != total) return false;
  std::error_code ec;
  // One rename over an older file.
  std::filesystem::rename(m_SavePath + ".temp", m_SavePath, ec);
  saved_ = !ec;
  if (ec) SetError(m_SavePath + ": " + ec.message());
  return saved_;
}

void ChunkDownloadHandler::CompleteContent() {
  // Unknown goes on to the length check: an answer that triggered neither receive callback has
  // ContentLength 0 and ends as an incomplete body.
  if (answer_ != Answer::Append && answer_ != Answer::Unknown) {
    OnDispose();
    return;
  }
  // A body cut short without a length arrives "whole" too: only the total
  // announced makes a file.
  if (ContentLength == 0 || !CompleteAt(ContentLength)) {
    OnDispose();
    // A failed rename has already set its own, more precise error, which must not be overwritten.
    if (!saved_ && error().empty()) SetError("incomplete body");
  }
}

// ---- one download ----

FileDownloader::~FileDownloader() {
  ++m_run;
  if (m_webRequest) m_webRequest->Abort();
}

void FileDownloader::Start() {
  // Each start gets a new number. Stop advances it too, so a coroutine still suspended from an
  // earlier run sees the mismatch and leaves without touching State or Error.
  const std::uint64_t run = ++m_run;
  m_startError.clear();
  m_webRequest = std::make_unique<WebRequest>(Url, WebRequest::kHttpVerbGET);
  m_webRequest->SetUseHttpContinue(true);
  try {
    m_DownloadHandler = std::make_shared<ChunkDownloadHandler>(SavePath);
    m_webRequest->SetDownloadHandler(m_DownloadHandler);
    m_webRequest->SetRequestHeader("Range", "bytes=" + std::to_string(m_DownloadHandler->DownedLength) + "-");
  } catch (const std::system_error& e) {
    // Kept rather than raised, so that a file that cannot be opened is reported through the job
    // like other failures and the completion callbacks still run.
    m_startError = e.what();
  }
  m_Job = Job::Make(DownloadRoutine(run));
  m_Job->NotifyOnJobComplete(Job::Handler(this, &FileDownloader::OnJobCompleted));
  JobManager::Instance()->AddJob(m_Job);
  m_Job->Start();
  State = DownloadState::Donwloading;
}

fw::Routine FileDownloader::DownloadRoutine(std::uint64_t run) {
  if (!m_startError.empty()) {
    State = DownloadState::DownloadErr;
    Error = m_startError;
    co_return;
  }
  WebRequest* request = m_webRequest.get();
  request->SendWebRequest();
  while (run == m_run && !request->isDone()) co_yield nullptr;
  if (run != m_run) co_return;
  // Resuming at byte 8000 of an 8000-byte file gets this answer with the total 8000, and the held
  // file is moved into place. If the sizes differ or the header is unusable, control falls through
  // to the error test below.
  if (request->responseCode() == 416) {
    // Nothing past the bytes held: whole when they are the file's length.
    const auto range = platform::web::ParseContentRange(request->GetResponseHeader("Content-Range"));
    if (range && range->unsatisfied && range->total && m_DownloadHandler->CompleteAt(*range->total)) {
      // Makes Progress report exactly 1.
      m_DownloadHandler->ContentLength = *range->total;
      State = DownloadState::Downloaded;
      Error.clear();
      co_return;
    }
  }
  if (request->isHttpError() || request->isNetworkError() || !request->error().empty()) {
    m_DownloadHandler->OnDispose();
    State = DownloadState::DownloadErr;
    Error = std::string("isHttpError:") + Flag(request->isHttpError()) + " isNetworkError:" +
            Flag(request->isNetworkError()) + " Error:" + request->error();
  } else if (request->isDone()) {
    State = DownloadState::Downloaded;
    Error.clear();
  }
}

void FileDownloader::OnJobCompleted(Job*) {
  // Cleared first, so a Stop made from a callback does not go after the job that has just ended.
  m_Job = nullptr;
  // Copies, because the manager's callback resets this downloader and returns it to the pool while
  // the loop is still running.
  const std::string url = Url;
  const auto callbacks = onDownloadCompleted;
  for (const auto& callback : callbacks) {
    if (callback) callback(url);
  }
}

void FileDownloader::Stop() {
  ++m_run;
  if (m_DownloadHandler) m_DownloadHandler->OnDispose();
  if (m_webRequest) {
    m_webRequest->Abort();
    m_webRequest.reset();
  }
  if (m_Job) {
    Job* job = m_Job;
    m_Job = nullptr;
    // The handler is detached before the job is stopped, so stopping cannot be reported as a
    // completion.
    job->RemoveNotifyOnJobComplete(Job::Handler(this, &FileDownloader::OnJobCompleted));
    JobManager* manager = JobManager::Instance();
    if (manager && manager->HasJob(job->id())) {
      manager->StopCoroutine(job->id());
    } else {
      Job::Discard(job);
    }
  }
}

// Prepares the object for reuse from the pool. The job is only forgotten here, so it must have
// ended or been stopped before. m_run keeps its value, so numbers from earlier runs do not come
// round again.
void FileDownloader::Reset() {
  Error.clear();
  onDownloadCompleted.clear();
  State = DownloadState::UnDownload;
  if (m_webRequest && !m_webRequest->isDone()) m_webRequest->Abort();
  m_webRequest.reset();
  m_DownloadHandler.reset();
  m_Job = nullptr;
}

float FileDownloader::Progress() const { return m_DownloadHandler ? m_DownloadHandler->Progress() : 0.0f; }
float FileDownloader::Speed() const { return m_DownloadHandler ? m_DownloadHandler->DownloadSpeed() : 0.0f; }

// ---- the queue ----

namespace {

// The waiting downloads are held twice, as keys in request order and as a map for lookup and
// ownership; both must change together. A URL is either waiting or running, not both.
struct Queue {
  fw::ObjectPool<FileDownloader> s_DownloaderPool{8};
  std::deque<std::string> s_WaitDownloadKeyList;
  std::map<std::string, std::unique_ptr<FileDownloader>> s_WaitDownloadList;
  // In the order the URLs started.
  std::vector<std::pair<std::string, std::unique_ptr<FileDownloader>>> m_DownloadingFileMap;
  std::vector<std::string> m_DownloadedFileMap;
  std::function<void(const std::string&)> onDownlaodFileFinished;
  std::function<void()> onDownlaodAllFinished;
  // At zero, StartDownload only parks URLs. Raising the limit starts nothing by itself, so set it
  // before the first request.
  int MaxSyncDownloadCount = 0;

  auto Running(const std::string& url) {
    return std::find_if(m_DownloadingFileMap.begin(), m_DownloadingFileMap.end(),
                        [&](const auto& entry) { return entry.first == url; });
  }
};

Queue& Q() {
  static Queue queue;
  return queue;
}

void StartNextWaiting() {
  Queue& q = Q();
  if (q.s_WaitDownloadKeyList.empty()) return;
  const std::string next = q.s_WaitDownloadKeyList.front();
  q.s_WaitDownloadKeyList.pop_front();
  auto node = q.s_WaitDownloadList.extract(next);
  if (node.empty()) return;
  FileDownloader* started = node.mapped().get();
  // Listed before Start, so that its completion can find it. The raw pointer survives growth of
  // the vector, as only the owning pointers move.
  q.m_DownloadingFileMap.emplace_back(next, std::move(node.mapped()));
  started->Start();
}

}  // namespace

void DownloadManager::StartDownload(const std::string& url, const std::string& savePath) {
  // A URL that is waiting or running is ignored, whatever its save path; a finished one may be
  // requested again.
  if (IsExistDownloader(url)) return;
  Queue& q = Q();
  auto downloader = q.s_DownloaderPool.New();
  downloader->Url = url;
  downloader->SavePath = savePath;
  downloader->onDownloadCompleted.push_back(&DownloadManager::OnDownloadFileCompleted);
  if (static_cast<int>(q.m_DownloadingFileMap.size()) < q.MaxSyncDownloadCount) {
    FileDownloader* started = downloader.get();
    q.m_DownloadingFileMap.emplace_back(url, std::move(downloader));
    started->Start();
  } else {
    q.s_WaitDownloadKeyList.push_back(url);
    q.s_WaitDownloadList.emplace(url, std::move(downloader));
  }
}

bool DownloadManager::IsExistDownloader(const std::string& url) {
  Queue& q = Q();
  return q.Running(url) != q.m_DownloadingFileMap.end() || q.s_WaitDownloadList.contains(url);
}

bool DownloadManager::StopDownload(const std::string& url) {
  Queue& q = Q();
  auto it = q.Running(url);
  if (it == q.m_DownloadingFileMap.end()) return false;
  std::unique_ptr<FileDownloader> downloader = std::move(it->second);
  q.m_DownloadingFileMap.erase(it);
  downloader->Stop();
  downloader->Reset();
  q.s_DownloaderPool.Store(std::move(downloader));
  StartNextWaiting();
  return true;
}

void DownloadManager::OnDownloadFileCompleted(const std::string& url) {
  Queue& q = Q();
  auto it = q.Running(url);
  if (it != q.m_DownloadingFileMap.end()) {
    // Ownership is held here until the end, because this call comes from inside the downloader's
    // own OnJobCompleted. The lists are updated before the user's callback, so the counts it reads
    // already include this file.
    std::unique_ptr<FileDownloader> finished = std::move(it->second);
    q.m_DownloadingFileMap.erase(it);
    q.m_DownloadedFileMap.push_back(finished->Url);
    StartNextWaiting();
    if (q.onDownlaodFileFinished) q.onDownlaodFileFinished(url);
    finished->Reset();
    q.s_DownloaderPool.Store(std::move(finished));
  }
  // True only when nothing waits or runs, as the total includes the finished list. Failed
  // downloads are in that list too, so this signals that all have ended, not that all succeeded.
  if (CurCount() >= TotalCount() && q.onDownlaodAllFinished) q.onDownlaodAllFinished();
}

int DownloadManager::CurCount() { return static_cast<int>(Q().m_DownloadedFileMap.size()); }
// With 1 waiting, 2 running and 3 finished the total is 6 and Progress gives 0.5; partly loaded
// files add nothing.
int DownloadManager::TotalCount() {
  const Queue& q = Q();
  return static_cast<int>(q.s_WaitDownloadList.size() + q.m_DownloadingFileMap.size() + q.m_DownloadedFileMap.size());
}
float DownloadManager::Progress() { return static_cast<float>(CurCount()) / static_cast<float>(TotalCount()); }

// An average, not a sum: speeds of 0, 3000 and 5000 give 4000, as idle downloads are left out.
float DownloadManager::Speed() {
  float sum = 0;
  int count = 0;
  for (const auto& [url, downloader] : Q().m_DownloadingFileMap) {
    const float speed = downloader->Speed();
    if (speed > 0) sum += speed, ++count;
  }
  return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

std::string DownloadManager::DownloadingUrl() {
  for (const auto& [url, downloader] : Q().m_DownloadingFileMap) {
    if (downloader->Progress() < 1.0f) return downloader->Url;
  }
  return "";
}

int DownloadManager::MaxSyncDownloadCount() { return Q().MaxSyncDownloadCount; }
void DownloadManager::SetMaxSyncDownloadCount(int count) { Q().MaxSyncDownloadCount = count; }
int DownloadManager::RunningCount() { return static_cast<int>(Q().m_DownloadingFileMap.size()); }
std::function<void(const std::string&)>& DownloadManager::onDownlaodFileFinished() { return Q().onDownlaodFileFinished; }
std::function<void()>& DownloadManager::onDownlaodAllFinished() { return Q().onDownlaodAllFinished; }

void DownloadManager::Clear() {
  Queue& q = Q();
  // Stopped before the list is dropped, so that no completion arrives for a forgotten URL.
  for (auto& [url, downloader] : q.m_DownloadingFileMap) downloader->Stop();
  q.m_DownloadingFileMap.clear();
  q.s_WaitDownloadKeyList.clear();
  q.s_WaitDownloadList.clear();
  q.m_DownloadedFileMap.clear();
  q.onDownlaodFileFinished = nullptr;
  q.onDownlaodAllFinished = nullptr;
  q.MaxSyncDownloadCount = 0;
}

}  // namespace res::patch
