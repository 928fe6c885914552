/*
 * Fetches files and pictures by URL through an on-disk cache, with a limit on simultaneous
 * transfers. StartDownload answers from the cache when it can; otherwise it gives a pooled
 * downloader to the running list or, at the limit, to the waiting queue. The downloader runs its
 * request as a job, saves the body under a temporary name, renames it and then calls its
 * callbacks, the manager's own first. That one frees the slot, starts the next waiting URL and
 * returns the downloader to the pool. The lists, the limit and the cache path live in one shared
 * Manager object.
 */
#include "resources/FileDownloadManager.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "framework/data/Md5.h"
#include "framework/tasks/Job.h"
#include "framework/tasks/JobManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Texture2D.h"
#include "platform/web/WebRequest.h"
#include "resources/FileWriter.h"

namespace res {

using fw::coroutine::Job;
using fw::coroutine::JobManager;
using patch::DownloadState;
using platform::web::DownloadHandlerBuffer;
using platform::web::DownloadHandlerTexture;
using platform::web::WebRequest;

namespace {

const char* Flag(bool value) { return value ? "True" : "False"; }

// The queue keeps the order of the waiting URLs and the map owns their downloaders, so an entry
// has to be added to both and taken from both. Starting a URL moves its downloader into
// m_DownloadingFileMap, which leaves it with one owner at a time.
struct Manager {
  fw::ObjectPool<TextureDownloader> s_DownloaderPool{16};
  std::deque<std::string> s_WaitDownloadKeyList;
  std::map<std::string, std::unique_ptr<TextureDownloader>> s_WaitDownloadList;
  // In the order the URLs started.
  std::vector<std::pair<std::string, std::unique_ptr<TextureDownloader>>> m_DownloadingFileMap;
  std::function<void(const std::string&)> onDownloadFileFinished;
  int MaxSyncDownloadCount = 20;
  bool CanDownload = false;
  std::string SavePathRoot;

  Manager() {
    SavePathRoot = platform::engine::Application::temporaryCachePath() + "/download/UrlCache/";
    // Decided once, here: StartDownload and DeleteAllFiles do nothing while it is false, and the
    // later MakeFolder call in StartDownload does not change it.
    CanDownload = MakeFolder();
    if (!CanDownload) {
      platform::engine::Debug::LogError("Failed to create \"" + SavePathRoot + "\" folder");
    }
  }
  bool MakeFolder() const {
    std::error_code ec;
    if (std::filesystem::is_directory(SavePathRoot, ec)) return true;
    std::filesystem::create_directories(SavePathRoot, ec);
    // Asks for the folder again instead of using the result of create_directories, which is false
    // also when the folder already exists.
    return std::filesystem::is_directory(SavePathRoot, ec);
  }
  auto Running(const std::string& url) {
    return std::find_if(m_DownloadingFileMap.begin(), m_DownloadingFileMap.end(),
                        [&](const auto& entry) { return entry.first == url; });
  }
};

// Built at the first use, which is also when the cache folder is made.
Manager& M() {
  static Manager manager;
  return manager;
}

// Compares the lowercased end of the URL: "a.ASTC" matches and "a.astc?v=1" does not. The length
// check has to come first, or the iterator would step back past the beginning of a short URL.
bool EndsWithAstc(const std::string& url) {
  static const std::string kAstc = ".astc";
  if (url.size() < kAstc.size()) return false;
  return std::equal(kAstc.begin(), kAstc.end(), url.end() - static_cast<std::ptrdiff_t>(kAstc.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

}  // namespace

// ---- one download ----

// At exit the job machinery may be gone already: only the transfer is ended.
TextureDownloader::~TextureDownloader() {
  ++m_run;
  if (m_webRequest) m_webRequest->Abort();
}

void TextureDownloader::Start() {
  // The number marks this start. Stop raises m_run and Reset leaves it alone, so a routine from an
  // earlier use of a pooled downloader can tell that it is stale.
  const std::uint64_t run = ++m_run;
  m_tempError.clear();
  m_tempOpen = false;
  // These downloads do not resume: the temporary file starts empty.
  if (auto ec = FileWriter::WriteFile(SavePath + ".temp", {})) {
    m_tempError = SavePath + ".temp: " + ec.message();
  } else {
    m_tempOpen = true;
  }
  if (IsDownloadTexture) {
    m_webRequest = std::make_unique<WebRequest>(Url, WebRequest::kHttpVerbGET, std::make_shared<DownloadHandlerTexture>());
  } else {
    m_webRequest = std::make_unique<WebRequest>(Url, WebRequest::kHttpVerbGET, std::make_shared<DownloadHandlerBuffer>());
  }
  m_webRequest->SetDisposeDownloadHandlerOnDispose(true);
  m_webRequest->SetUseHttpContinue(true);
  State = DownloadState::Donwloading;
  m_Job = Job::Make(DownloadRoutine(run));
  // Registered before the job is added and started, because a routine that ends at once, as after
  // a temporary-file error, must still be heard.
  m_Job->NotifyOnJobComplete(Job::Handler(this, &TextureDownloader::OnJobCompleted));
  JobManager::Instance()->AddJob(m_Job);
  m_Job->Start();
}

fw::Routine TextureDownloader::DownloadRoutine(std::uint64_t run) {
  if (!m_tempError.empty()) {
    State = DownloadState::DownloadErr;
    Error = m_tempError;
    co_return;
  }
  // The loop below tests the run number before it touches this pointer. Stop raises the number and
  // deletes the request, so the two tests must keep their order.
  WebRequest* request = m_webRequest.get();
  request->SendWebRequest();
  while (run == m_run && !request->isDone()) co_yield nullptr;
  if (run != m_run) co_return;
  const std::string temp = SavePath + ".temp";
  std::error_code ec;
  if (request->isHttpError() || request->isNetworkError() || !request->error().empty()) {
    std::filesystem::remove(temp, ec);
    State = DownloadState::DownloadErr;
    // Reads, for example, "isHttpError:True isNetworkError:False Error:" followed by the request's
    // own text.
    Error = std::string("isHttpError:") + Flag(request->isHttpError()) + " isNetworkError:" +
            Flag(request->isNetworkError()) + " Error:" + request->error();
    co_return;
  }
  const auto& handler = request->downloadHandler();
  if (!request->isDone() || !handler || !handler->isDone()) co_return;
  State = DownloadState::Downloaded;
  Error.clear();
  if (IsDownloadTexture) {
    auto* picture = dynamic_cast<DownloadHandlerTexture*>(handler.get());
    TextureData = picture ? picture->texture() : nullptr;
  }
  const auto body = handler->GetData();
  // An empty body counts as downloaded, but leaves Data without a value and is not put in the
  // cache.
  if (body.empty()) {
    Data.reset();
    co_return;
  }
  Data.emplace(body.begin(), body.end());
  if (SavePath.empty()) co_return;
  if (auto writeError = FileWriter::WriteFile(temp, *Data)) {
    // The answer still reaches the caller; only the cache lacks it.
    std::filesystem::remove(temp, ec);
    platform::engine::Debug::LogError(temp + ": " + writeError.message());
    co_return;
  }
  // One rename over an older file: the cache never lacks a good copy midway.
  std::filesystem::rename(temp, SavePath, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
  }
}

void TextureDownloader::OnJobCompleted(Job*) {
  m_Job = nullptr;
  // Copies, because the manager's callback is first in the list; it resets this downloader and
  // gives it to the pool, so the loop must not read a member after that.
  const std::string url = Url;
  const Texture texture = TextureData;
  const ByteData data = Data;
  const auto callbacks = onDownloadCompleted;
  for (const auto& callback : callbacks) {
    if (callback) callback(url, texture, data);
  }
}

void TextureDownloader::ForgetJob() {
  if (!m_Job) return;
  Job* job = m_Job;
  m_Job = nullptr;
  // Unhooked first, so that ending the job cannot lead back into OnJobCompleted. A job the manager
  // still has is stopped there by its id; otherwise it is discarded directly.
  job->RemoveNotifyOnJobComplete(Job::Handler(this, &TextureDownloader::OnJobCompleted));
  if (JobManager* manager = JobManager::Instance(); manager && manager->HasJob(job->id())) {
    manager->StopCoroutine(job->id());
  } else {
    Job::Discard(job);
  }
}

void TextureDownloader::Stop() {
  // Raised before the request is deleted, so that the routine, if resumed, leaves without using
  // it. The callbacks are then cleared by Reset without being called.
  ++m_run;
  if (m_webRequest) {
    m_webRequest->Abort();
    m_webRequest.reset();
  }
  ForgetJob();
  Reset();
}

void TextureDownloader::Reset() {
  SavePath.clear();
  Url.clear();
  IsDownloadTexture = false;
  Error.clear();
  State = DownloadState::UnDownload;
  TextureData.reset();
  Data.reset();
  onDownloadCompleted.clear();
  m_tempOpen = false;
  // Ends a request still in flight before letting go of it; coming from Stop, there is none left.
  if (m_webRequest && !m_webRequest->isDone()) m_webRequest->Abort();
  m_webRequest.reset();
  m_Job = nullptr;
}

// ---- the manager ----

std::function<void(const std::string&)>& FileDownloadManager::onDownloadFileFinished() {
  return M().onDownloadFileFinished;
}
int FileDownloadManager::MaxSyncDownloadCount() { return M().MaxSyncDownloadCount; }
void FileDownloadManager::SetMaxSyncDownloadCount(int count) { M().MaxSyncDownloadCount = count; }
bool FileDownloadManager::CanDownload() { return M().CanDownload; }
const std::string& FileDownloadManager::SavePathRoot() { return M().SavePathRoot; }
int FileDownloadManager::RunningCount() { return static_cast<int>(M().m_DownloadingFileMap.size()); }
int FileDownloadManager::WaitingCount() { return static_cast<int>(M().s_WaitDownloadKeyList.size()); }

std::string FileDownloadManager::GetMd5(const std::string& content) { return fw::Md5::GetMD5OfBytes(content); }

// The last part of the URL is used, and its stem alone is hashed: "img/cat.v2.png" hashes "cat.v2"
// and keeps ".png", while "cat." hashes "cat" and gets no extension. A URL without a slash is
// taken whole. The result is empty just for a null URL, so callers that hold a string dereference
// it directly.
std::optional<std::string> FileDownloadManager::ParseUrlToSavePath(const std::optional<std::string>& url) {
  if (!url) return std::nullopt;
  const auto slash = url->find_last_of('/');
  const std::string fileName = slash == std::string::npos ? *url : url->substr(slash + 1);
  const auto dot = fileName.find_last_of('.');
  const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);
  // A dot that ends the name gives no extension.
  const std::string extension =
      dot == std::string::npos || dot + 1 == fileName.size() ? std::string() : fileName.substr(dot);
  return M().SavePathRoot + GetMd5(stem) + extension;
}

ByteData FileDownloadManager::LoadFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // An empty file yields an empty vector, which is still a value; nullopt means that the file is
  // missing or could not be opened.
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes are returned whether or not they decode to a picture; rawOnly skips the decoding.
std::pair<Texture, ByteData> FileDownloadManager::LoadTexture(const std::string& path, bool rawOnly) {
  ByteData bytes = LoadFile(path);
  Texture texture;
  if (bytes && !rawOnly) {
    std::string error;
    texture = platform::web::DecodePng(*bytes, error);
  }
  return {std::move(texture), std::move(bytes)};
}

bool FileDownloadManager::IsExistDownloader(const std::string& url) {
  auto& m = M();
  return m.Running(url) != m.m_DownloadingFileMap.end() || m.s_WaitDownloadList.contains(url);
}

bool FileDownloadManager::ExistFile(const std::optional<std::string>& url) {
  if (!url) return false;
  std::error_code ec;
  return std::filesystem::exists(*ParseUrlToSavePath(url), ec);
}

void FileDownloadManager::DeleteFile(const std::string& url) {
  std::error_code ec;
  std::filesystem::remove(*ParseUrlToSavePath(url), ec);
}

void FileDownloadManager::DeleteAllFiles() {
  auto& m = M();
  if (!m.CanDownload) return;
  std::error_code ec;
  // Takes the root folder away as well; StartDownload makes it again before the next transfer.
  std::filesystem::remove_all(m.SavePathRoot, ec);
}

// Looks at the direct entries of the cache folder and compares the last extension, dot included
// and case kept: "x.png.temp" matches ".temp" and not ".png". The first error ends the sweep and
// leaves the remaining entries.
void FileDownloadManager::DeleteAllTempFiles(const std::string& fileExtension) {
  std::error_code ec;
  std::filesystem::directory_iterator it(M().SavePathRoot, ec), end;
  if (ec) return;
  for (; it != end; it.increment(ec)) {
    if (ec) return;
    if (it->path().extension().string() != fileExtension) continue;
    std::filesystem::remove_all(it->path(), ec);
    if (ec) return;
  }
}

void FileDownloadManager::StartDownload(const std::string& url, DownloadCallback callback, bool rawOnly) {
  auto& m = M();
  if (!m.CanDownload) return;
  const std::string savePath = *ParseUrlToSavePath(url);
  const bool raw = rawOnly || EndsWithAstc(url);
  // A cached file is answered on the spot: the callback runs before StartDownload returns, and no
  // slot is taken.
  auto [texture, bytes] = LoadTexture(savePath, raw);
  if (bytes || texture) {
    if (callback) callback(url, texture, bytes);
    return;
  }
  if (IsExistDownloader(url)) return;
  // The folder may have been swept away since the set-up.
  m.MakeFolder();
  auto downloader = m.s_DownloaderPool.New();
  downloader->Url = url;
  downloader->SavePath = savePath;
  downloader->IsDownloadTexture = !raw;
  // Has to come first. When the caller's callback runs, the URL is then already off the running
  // list, so the callback can ask for the same URL again, for instance after a failure.
  downloader->onDownloadCompleted.push_back(&FileDownloadManager::OnDownloadFileCompleted);
  if (callback) downloader->onDownloadCompleted.push_back(std::move(callback));
  if (static_cast<int>(m.m_DownloadingFileMap.size()) < m.MaxSyncDownloadCount) {
    TextureDownloader* started = downloader.get();
    // Listed before Start, since completion looks the downloader up by URL in this list. The raw
    // pointer stays valid because the move changes the owner and not the object.
    m.m_DownloadingFileMap.emplace_back(url, std::move(downloader));
    started->Start();
  } else {
    m.s_WaitDownloadKeyList.push_back(url);
    m.s_WaitDownloadList.emplace(url, std::move(downloader));
  }
}

// Starts at most one URL and does not look at the limit itself; it counts on the caller having
// just taken an entry off the running list.
void FileDownloadManager::StartNextWaiting() {
  auto& m = M();
  if (m.s_WaitDownloadKeyList.empty()) return;
  const std::string next = m.s_WaitDownloadKeyList.front();
  m.s_WaitDownloadKeyList.pop_front();
  auto node = m.s_WaitDownloadList.extract(next);
  if (node.empty()) return;
  TextureDownloader* started = node.mapped().get();
  m.m_DownloadingFileMap.emplace_back(next, std::move(node.mapped()));
  started->Start();
}

// Works on running URLs; one that is waiting or unknown gives false. The entry leaves the list
// first, then the transfer is stopped without calling its callbacks, and the freed slot goes to
// the next waiting URL.
bool FileDownloadManager::StopDownload(const std::string& url) {
  auto& m = M();
  auto it = m.Running(url);
  if (it == m.m_DownloadingFileMap.end()) return false;
  std::unique_ptr<TextureDownloader> downloader = std::move(it->second);
  m.m_DownloadingFileMap.erase(it);
  downloader->Stop();
  m.s_DownloaderPool.Store(std::move(downloader));
  StartNextWaiting();
  return true;
}

void FileDownloadManager::OnDownloadFileCompleted(const std::string& url, const Texture&, const ByteData&) {
  auto& m = M();
  auto it = m.Running(url);
  if (it == m.m_DownloadingFileMap.end()) return;
  // The local owner keeps the downloader alive once its entry is erased. The iterator must not be
  // used after that, as the listener and StartNextWaiting can change the vector.
  std::unique_ptr<TextureDownloader> finished = std::move(it->second);
  m.m_DownloadingFileMap.erase(it);
  if (m.onDownloadFileFinished) m.onDownloadFileFinished(url);
  StartNextWaiting();
  // The downloader calls the caller's callback from the values it read
  // before this reset.
  finished->Reset();
  m.s_DownloaderPool.Store(std::move(finished));
}

}  // namespace res
