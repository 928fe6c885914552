/*
 * Copies the plain built-in files into persistent storage when the recorded version differs from
 * the application's. Init decides; if a copy is needed, ReadFileList fills the streaming map,
 * ReadStoredFileList the persistent one, and CopyBuiltinResource compares the two and hands the
 * differences to CopySingleResource in batches. The routines share one Run through a shared_ptr,
 * so its data outlives the component, and they test Alive after a wait before going on. The stored
 * list must be rewritten and closed before batches append to it, and the version is recorded only
 * after the batches have ended.
 */
#include "resources/ResourceUnzip.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <span>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/events/EventManager.h"
#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/web/WebRequest.h"
#include "resources/AppServices.h"
#include "resources/ResourceConfig.h"

namespace res {

namespace fs = std::filesystem;
using platform::engine::Application;

// The pointer leads into the vector, so a later Set that adds a path, or a clear, can leave it
// dangling.
const ResourceCell* ResourceCellMap::Find(const std::string& path) const {
  auto found = index_.find(path);
  return found == index_.end() ? nullptr : &cells_[found->second];
}

// The index holds positions in cells_, which stay right because entries are replaced in place and
// not removed singly. Setting "a" with size 10 returns 0; setting it again with size 25 returns
// 10, which lets the caller correct a running total.
std::int64_t ResourceCellMap::Set(ResourceCell cell) {
  auto [it, added] = index_.try_emplace(cell.path, cells_.size());
  if (added) {
    cells_.push_back(std::move(cell));
    return 0;
  }
  std::int64_t earlier = cells_[it->second].size;
  cells_[it->second] = std::move(cell);
  return earlier;
}

void ResourceCellMap::clear() {
  cells_.clear();
  index_.clear();
}

struct ResourceUnzip::Run {
  platform::engine::ObjectRef<ResourceUnzip> self;
  bool stopped = false;
  std::function<void()> complete;
  ResourceCellMap streaming;
  ResourceCellMap persistent;
  float total = 0;
  float curr = 0;
  // Shared apart so that it outlives the run when the manager asks for it.
  std::shared_ptr<bool> firstInstall = std::make_shared<bool>(false);
  FileWriter appender;
  bool poolOpen = false;
  int batchesRunning = 0;
  // The batches read in rounds, their n-th files being round n. A batch takes
  // its n-th answer only once every batch's n-th read has arrived, and the
  // batches of a round go on in one pass in their own order: the stored list
  // and the progress then read the same however the reads happen to finish.
  struct Reading {
    std::size_t round = 0;
    std::shared_ptr<platform::engine::AsyncOperation> operation;  // null once taken
    bool finished = false;
  };
  std::vector<Reading> reading;
  // True once no batch is still waiting for its answer of this round. For round 1, a slot at round
  // 2 or a finished one has passed, a slot at round 1 counts when its operation is done or taken,
  // and an unfinished slot still at round 0 holds the others back.
  bool RoundArrived(std::size_t round) const {
    return std::all_of(reading.begin(), reading.end(), [round](const Reading& r) {
      return r.finished || r.round > round ||
             (r.round == round && (!r.operation || r.operation->isDone()));
    });
  }
  // Copies of this run not received or not written.
  int failures = 0;

  bool Alive() const {
    ResourceUnzip* unzip = self.Get();
    return !stopped && unzip && !unzip->IsDestroyed() && unzip->gameObject() && !unzip->gameObject()->IsDestroyed();
  }
};

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

template <class... A>
void Info(std::string_view format, const A&... args) {
  if (auto* log = fw::Log::Info()) log->Put(format, args...);
}
template <class... A>
void Error(std::string_view format, const A&... args) {
  if (auto* log = fw::Log::Error()) log->Put(format, args...);
}

std::string Persistent() { return Application::persistentDataPath(); }
std::string StoredListPath() { return Persistent() + "/" + std::string(ResourceConfig::FILELIST); }
std::string VersionPath() { return Persistent() + "/appver.txt"; }
std::string CopyPath(const std::string& path) { return Persistent() + "/" + ResourceConfig::GetPlatformPath() + "/" + path; }

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\v\f";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Lines as a text reader gives them: without their ends, none after a final
// line end, a leading byte-order mark skipped.
template <class F>
void ForEachLine(std::string_view text, F&& f) {
  if (text.starts_with(kBom)) text.remove_prefix(kBom.size());
  // Blank lines are passed on as empty views: "a\r\n\nb" gives "a", "" and "b".
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    f(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// The cell of a list line, or none after logging why the line was skipped.
bool ReadCell(std::string_view line, ResourceCell& cell) {
  std::string message = "the line names no file";
  try {
    cell = ResourceUnzip::__createCell(line);
    if (!cell.path.empty()) return true;
  } catch (const std::invalid_argument& e) {
    message = e.what();
  }
  Error("{0}", "Error:" + std::string(line) + "    " + message);
  return false;
}

// The whole piece must be the number: "12x" and "+5" are refused, and so is a value too large for
// T, such as 4294967296 for a 32-bit CRC.
template <class T>
T ParseNumber(std::string_view piece, const char* what) {
  T value{};
  const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
  if (ec != std::errc() || end != piece.data() + piece.size())
    throw std::invalid_argument(std::string(what) + " is not a number: " + std::string(piece));
  return value;
}

// True for a leading slash or backslash, for a drive form such as "C:x", and for a ".." part
// between separators. "a/../b" is refused although it would end inside the folder, while "a..b/c"
// passes because whole parts are compared.
bool Climbs(std::string_view path) {
  if (path.starts_with('/') || path.starts_with('\\') || (path.size() > 1 && path[1] == ':')) return true;
  while (!path.empty()) {
    const auto end = path.find_first_of("/\\");
    if (path.substr(0, end) == "..") return true;
    if (end == std::string_view::npos) break;
    path.remove_prefix(end + 1);
  }
  return false;
}

bool WriteText(FileWriter& writer, std::string_view text) {
  return !writer.Write(text.data(), text.size());
}

void WriteVersionFile(const std::string& version) {
  // Through a temporary, so that a failed write leaves the earlier version.
  const std::string path = VersionPath();
  const std::string temp = path + ".part";
  std::error_code ec = FileWriter::WriteFile(
      temp, std::span(reinterpret_cast<const std::uint8_t*>(version.data()), version.size()));
  if (!ec) fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    Error("{0}", "[ResourceUnzip] set new version fail:" + version);
    return;
  }
  Info("{0}", "[ResourceUnzip] set new version:" + version);
}

// Marks the run stopped before destroying the object, so routines quit at their next Alive test
// and a second call does nothing.
void DestroySelf(ResourceUnzip::Run& run) {
  if (!run.Alive()) return;
  run.stopped = true;
  platform::engine::Object::Destroy(run.self.Get()->gameObject());
}

// With a total of 200, a first file of 50 gives 50 / 200 * 0.3 = 0.075. A total of zero reports
// the full 0.3 instead of dividing by it.
void Progress(ResourceUnzip::Run& run, std::int64_t size) {
  run.curr += static_cast<float>(size);
  const float fraction = run.total > 0 ? run.curr / run.total * 0.3f : 0.3f;
  fw::EventManager::Dispatcher<float, float>(6, 0.0f, fraction);
}

// Counts the batch as running for as long as its routine lives, however it ends.
struct BatchGuard {
  std::shared_ptr<ResourceUnzip::Run> run;
  // The count rises when the guard is made, before the routine takes its first step, so the wait
  // in CopyBuiltinResource cannot find zero while a batch is still to begin. Copying is barred
  // since a copy would lower the count twice.
  explicit BatchGuard(std::shared_ptr<ResourceUnzip::Run> r) : run(std::move(r)) { ++run->batchesRunning; }
  ~BatchGuard() { --run->batchesRunning; }
  BatchGuard(const BatchGuard&) = delete;
  BatchGuard& operator=(const BatchGuard&) = delete;
};

// Copies the files of one batch one after another. The parameters are taken by value because the
// routine's frame outlives the call that made it; `guard` is held only for its destructor.
fw::Routine CopySingleResource(std::shared_ptr<ResourceUnzip::Run> run, std::vector<ResourceUnzip::SINGLE_RES_INFO> batch,
                               std::size_t slot, [[maybe_unused]] std::shared_ptr<BatchGuard> guard) {
  // However the batch ends, later rounds do not wait for it.
  struct Finished {
    ResourceUnzip::Run& run;
    std::size_t slot;
    ~Finished() { run.reading[slot].finished = true; }
  } finished{*run, slot};
  for (std::size_t round = 0; round < batch.size(); ++round) {
    const ResourceUnzip::SINGLE_RES_INFO& info = batch[round];
    const ResourceCell& cell = info.CurCell;
    const std::string line = ResourceUnzip::__createStringInfo(info.CurPath, cell);
    auto request = platform::web::WebRequest::Get(ResourceConfig::StreamingAssetsPath() +
                                                  ResourceConfig::GetPlatformPath() + "/" + info.CurPath);
    run->reading[slot] = {round, request->SendWebRequest(), false};
    co_yield fw::WaitUntil{[run = run.get(), round] { return run->RoundArrived(round); }};
    // A null operation counts as arrived in RoundArrived, so this slot does not hold back batches
    // that resume later in the same pass.
    run->reading[slot].operation = nullptr;
    if (!run->Alive()) co_return;
    std::span<const std::uint8_t> bytes;
    if (request->downloadHandler()) bytes = request->downloadHandler()->GetData();
    // An answer shorter or longer than the listed size counts as not received. `bytes` looks into
    // the request's own buffer, so the request is let go only after the write.
    const bool received = request->isDone() && request->error().empty() &&
                          static_cast<std::int64_t>(bytes.size()) == cell.size;
    bool written = false;
    if (received) {
      const fs::path destination = CopyPath(info.CurPath);
      // Written beside its place and then renamed, so that an interrupted write leaves no partial
      // file under the final name, where a later run looks for it.
      const fs::path temp = destination.string() + ".part";
      std::error_code ec;
      fs::create_directories(destination.parent_path(), ec);
      if (!ec) ec = FileWriter::WriteFile(temp, bytes);
      if (!ec) fs::rename(temp, destination, ec);
      if (ec) {
        // A second error code keeps `ec` intact for the log message and the disk-full test below.
        std::error_code ignored;
        fs::remove(temp, ignored);
        Error("{0}", "[ERROR] ResourceUnzip write fail!  path:" + info.CurPath + " " + ec.message());
        if (ec == std::errc::no_space_on_device) AppServices::Get().ShowFreeMemoryBox();
      } else {
        written = true;
      }
    } else {
      Error("{0}", "[ERROR] ResourceUnzip fail!  path:" + info.CurPath + " size:" + std::to_string(cell.size) +
                       " version:" + cell.version + " md5:" + cell.md5);
    }
    request.reset();
    Progress(*run, cell.size);
    // The line is appended only once the file is in place, so the list does not gain an entry for
    // a file that failed. A failed append counts as a failure too, and either way the batch goes
    // on to its next file.
    if (written && WriteText(run->appender, line + "\n")) continue;
    ++run->failures;
  }
}

// Sorts the built-in entries into kept and to be copied, starts the batches, waits for them and
// ends the run. With nothing to copy it reaches the completion callback without waiting.
fw::Routine CopyBuiltinResource(std::shared_ptr<ResourceUnzip::Run> run) {
  FileWriter stored;
  bool storedOk = !stored.Open(StoredListPath(), FileWriter::Mode::Replace) && WriteText(stored, kBom);
  std::vector<ResourceUnzip::SINGLE_RES_INFO> copies;
  for (const ResourceCell& cell : run->streaming.cells()) {
    const ResourceCell* had = run->persistent.Find(cell.path);
    std::error_code ec;
    // A kept entry must still be there as listed, else it is copied again.
    if (had && had->md5 == cell.md5) {
      // The checksums compared come from the two lists; the disk is asked only for the size. A
      // missing file sets `ec`, and the entry joins the copies.
      const auto size = fs::file_size(CopyPath(cell.path), ec);
      if (!ec && static_cast<std::int64_t>(size) == cell.size) {
        storedOk = storedOk && WriteText(stored, ResourceUnzip::__createStringInfo(cell.path, cell) + "\n");
        continue;
      }
    }
    copies.push_back({cell.path, cell});
  }
  // Closed before the appender opens the same path below, so the kept entries stand ahead of the
  // copied ones.
  storedOk = storedOk && !stored.Flush() && !stored.Close();
  if (!storedOk) ++run->failures;

  auto* alloc = fw::CoroutinePoolAlloc::Instance();
  fw::CoroutinePool* pool = alloc->New(ResourceUnzip::kCopyPoolId, ResourceUnzip::kBatchSize);
  run->poolOpen = true;
  if (run->appender.Open(StoredListPath(), FileWriter::Mode::Append)) ++run->failures;
  std::vector<ResourceUnzip::SINGLE_RES_INFO> batch;
  // Rounded up: 130 files give (130 + 63) / 64 = 3 slots, for batches of 64, 64 and 2. Sized
  // before the first batch starts, since each batch writes to its slot by index.
  run->reading.assign((copies.size() + ResourceUnzip::kBatchSize - 1) / ResourceUnzip::kBatchSize, {});
  std::size_t slot = 0;
  auto startBatch = [&] {
    pool->StartOne(CopySingleResource(run, std::move(batch), slot++, std::make_shared<BatchGuard>(run)));
    batch.clear();
  };
  for (ResourceUnzip::SINGLE_RES_INFO& info : copies) {
    batch.push_back(std::move(info));
    if (static_cast<std::int32_t>(batch.size()) == ResourceUnzip::kBatchSize) startBatch();
  }
  if (!batch.empty()) startBatch();

  while (run->batchesRunning > 0) {
    co_yield nullptr;
    // The pool is left to OnDestroy here, which deletes it while poolOpen is set.
    if (!run->Alive()) co_return;
  }
  if (run->appender.Flush() || run->appender.Close()) ++run->failures;
  alloc->Delete(ResourceUnzip::kCopyPoolId);
  run->poolOpen = false;

  if (!run->complete) co_return;
  std::function<void()> complete = run->complete;
  complete();
  // An empty built-in map, as after a failed list request, also withholds the version, so the next
  // start finds a difference and tries again.
  if (!run->streaming.empty() && run->failures == 0) WriteVersionFile(ResourceUnzip::VERSION_APK());
  DestroySelf(*run);
}

// Needs a live run, since self is used unchecked; ReadFileList tests Alive and does not yield
// between that test and this call. Without a stored list the persistent map stays empty and every
// entry of the streaming map is copied.
void ReadStoredFileList(const std::shared_ptr<ResourceUnzip::Run>& run) {
  const std::string path = StoredListPath();
  std::error_code ec;
  if (fs::exists(path, ec)) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      char buffer[8192];
      std::size_t got;
      while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
      std::fclose(file);
    }
    ForEachLine(text, [&](std::string_view line) {
      ResourceCell cell;
      if (ReadCell(line, cell)) run->persistent.Set(std::move(cell));
    });
  }
  run->self.Get()->StartCoroutine(CopyBuiltinResource(run));
}

fw::Routine ReadFileList(std::shared_ptr<ResourceUnzip::Run> run) {
  const std::string address = ResourceConfig::StreamingAssetsPath() + std::string(ResourceConfig::FILELIST);
  auto request = platform::web::WebRequest::Get(address);
  co_yield request->SendWebRequest();
  if (!run->Alive()) co_return;
  std::string_view text;
  if (request->error().empty() && request->downloadHandler()) {
    const auto data = request->downloadHandler()->GetData();
    // A view into the download buffer, so it must be parsed before request.reset() below.
    text = std::string_view(reinterpret_cast<const char*>(data.data()), data.size());
  }
  if (text.empty()) {
    Error("{0}", "[ERROR] filelist=null  path:" + address);
  } else {
    int counter = 1;
    ForEachLine(text, [&](std::string_view line) {
      ResourceCell cell;
      if (ReadCell(line, cell) &&
          (ResourceConfig::CopyToPersistentPath || !std::string_view(cell.path).ends_with(ResourceConfig::ab))) {
        const float size = static_cast<float>(cell.size);
        // A repeated path counts once, with its later size.
        const std::int64_t earlier = run->streaming.Set(std::move(cell));
        // A path listed with 10 and then with 25 adds 10, then 25 - 10 = 15, leaving 25.
        run->total += size - static_cast<float>(earlier);
      }
      ++counter;
    });
    if (auto* log = fw::Log::Debug()) log->Put("{0}", "[INFO] 已读取行数:" + std::to_string(counter));
  }
  request.reset();
  ReadStoredFileList(run);
  AppServices::Get().TrackEvent("EndLoadResource", {});
}

}  // namespace

ResourceUnzip::ResourceUnzip() : run_(std::make_shared<Run>()) {}

ResourceUnzip::~ResourceUnzip() { run_->stopped = true; }

// Ends a copy that was cut short. poolOpen keeps the pool from being deleted again after
// CopyBuiltinResource has done so.
void ResourceUnzip::OnDestroy() {
  run_->stopped = true;
  if (run_->poolOpen) {
    if (auto* alloc = fw::CoroutinePoolAlloc::Instance()) alloc->Delete(kCopyPoolId);
    run_->poolOpen = false;
  }
}

bool ResourceUnzip::IsFirstInstall() const { return *run_->firstInstall; }
std::shared_ptr<const bool> ResourceUnzip::FirstInstallFlag() const { return run_->firstInstall; }
const ResourceCellMap& ResourceUnzip::streamingPathCells() const { return run_->streaming; }
const ResourceCellMap& ResourceUnzip::persistentPathCells() const { return run_->persistent; }
float ResourceUnzip::totalSize() const { return run_->total; }
float ResourceUnzip::currSize() const { return run_->curr; }

// With an unchanged version the callback runs inside this call; otherwise it runs later, from the
// copy routine.
void ResourceUnzip::Init(std::function<void()> unzipComplete) {
  run_->self = this;
  Info("{0}", "----------------unzipComplete-------------->");
  AppServices::Get().TrackEvent("StartLoadResource", {});
  run_->complete = std::move(unzipComplete);
  if (!NeedReadFileList()) {
    // The local pointer keeps the run valid should the callback destroy this component.
    std::shared_ptr<Run> run = run_;
    if (run->complete) run->complete();
    DestroySelf(*run);
    return;
  }
  DeleteOldFiles();
  Info("{0}", "[ResourceUnzip] need copy file list ");
  StartCoroutine(ReadFileList(run_));
}

// A file that cannot be opened raises the first-install flag; one that opens but is blank returns
// "" and leaves the flag alone.
std::string ResourceUnzip::VERSION_LOCAL() {
  const std::string path = VersionPath();
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    *run_->firstInstall = true;
    Info("{0}", "[ResourceUnzip] get version:is null");
    return "";
  }
  std::string text;
  char buffer[256];
  std::size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
  std::fclose(file);
  std::string version(Trim(text));
  Info("{0}", "[ResourceUnzip] get version:" + version);
  return version;
}

void ResourceUnzip::VERSION_LOCAL(const std::string& version) { WriteVersionFile(version); }

std::string ResourceUnzip::VERSION_APK() { return Application::version(); }

// Any difference asks for a copy, an older application as much as a newer one. Reading the local
// version here is also what sets the first-install flag during Init.
bool ResourceUnzip::NeedReadFileList() {
  const std::string local = VERSION_LOCAL();
  const std::string apk = VERSION_APK();
  Info("{0}", "[ResourceUnzip] local ver:" + local + " apk ver:" + apk + " Application.version:" + apk);
  return local != apk;
}

// Removes only the downloaded Config and Lua folders; DeleteDownloadFiles takes the whole download
// folder. File errors land in `ec` and are not raised.
void ResourceUnzip::DeleteOldFiles() {
  const std::string root = Application::temporaryCachePath() + "/download/" + ResourceConfig::GetPlatformPath();
  std::error_code ec;
  if (fs::exists(root + "/Config/", ec)) {
    fs::remove_all(root + "/Config/", ec);
    Info("{0}", "[ResourceUnzip] delete config folder");
  }
  if (fs::exists(root + "/Lua/", ec)) {
    fs::remove_all(root + "/Lua/", ec);
    Info("{0}", "[ResourceUnzip] delete lua folder");
  }
}

void ResourceUnzip::DeleteDownloadFiles() {
  const std::string folder = Application::temporaryCachePath() + "/download";
  std::error_code ec;
  if (fs::exists(folder, ec)) {
    fs::remove_all(folder, ec);
    Info("{0}", "[ResourceUnzip] delete download folder");
  }
}

// For "a.txt  9f 12" the pieces are "a.txt", "9f" and "12": the second space is found at position
// 0 and adds nothing, and the CRC stays 0. Text after a fourth piece is ignored, and a path cannot
// contain a space.
ResourceCell ResourceUnzip::__createCell(std::string_view line) {
  std::vector<std::string_view> pieces;
  while (!line.empty() && pieces.size() < 4) {
    const auto end = line.find(DEF_SEPARATOR[0]);
    if (end != 0) pieces.push_back(line.substr(0, end));
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  ResourceCell cell;
  if (pieces.size() < 3) return cell;
  // Copies land below "Android/"; a path that leaves it would write elsewhere.
  if (Climbs(pieces[0])) throw std::invalid_argument("the path leaves the content folder: " + std::string(pieces[0]));
  cell.path = std::string(pieces[0]);
  cell.md5 = std::string(pieces[1]);
  cell.size = ParseNumber<std::int64_t>(pieces[2], "size");
  if (pieces.size() > 3) cell.crc = ParseNumber<std::uint32_t>(pieces[3], "crc");
  return cell;
}

// Writes four pieces in the order __createCell reads them back, a CRC that was absent from the
// list as 0.
std::string ResourceUnzip::__createStringInfo(const std::string& path, const ResourceCell& cell) {
  return path + " " + cell.md5 + " " + std::to_string(cell.size) + " " + std::to_string(cell.crc);
}

}  // namespace res
