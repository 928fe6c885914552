/*
 * Runs the content update as a routine: Pass updates the listed catalogs, adds up the download
 * size of the key sets they return, then finishes, asks the user or starts DownAssetImpl. Each
 * stage is announced through Raise, which first lets UpdateProcessEvent keep a marker file on disk
 * and then calls both groups of listeners. The marker and subscribed_ depend on emBegin coming
 * first and on emFinish or emFailed closing the work.
 */
#include "resources/ContentUpdate.h"

#include <fstream>
#include <memory>
#include <system_error>
#include <filesystem>

#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "resources/AppServices.h"

namespace res {
namespace {

using platform::content::AsyncOperationStatus;
using platform::content::Catalog;

constexpr const char* kLogIn = "log_in";

void Step(const char* step) { AppServices::Get().Track(kLogIn, {{"step", step}}); }

// An invalid handle also ends the wait, so the routine cannot hang on it; callers therefore test
// IsValid before they read the status.
template <class H>
fw::WaitUntil Done(H handle) {
  return fw::WaitUntil{[handle] { return !handle.IsValid() || handle.IsDone(); }};
}

}  // namespace

// The names are indexed by the enum's value, so their order and the bound of 9 must follow
// emEvent. A value outside 0 to 8 gives "emUnknown".
std::string_view ContentUpdate::Name(emEvent event) {
  static constexpr std::string_view kNames[] = {"emBegin",          "emcheckForCatalogUpdates", "emUpdateCatalogs",
                                                "emUpdateCatalogsFail", "emGetDownloadSizeAsync", "emAskNeedDownloadDialog",
                                                "emDownloadFiles",  "emFinish",                 "emFailed"};
  const int index = static_cast<int>(event);
  return index >= 0 && index < 9 ? kNames[index] : std::string_view("emUnknown");
}

std::vector<std::string>& ContentUpdate::updateCatalogs() {
  static std::vector<std::string> catalogs = [] {
    std::vector<std::string> list;
    list.reserve(16);
    return list;
  }();
  return catalogs;
}

std::string ContentUpdate::UpdatingFilePath() {
  return platform::engine::Application::persistentDataPath() + "/" + std::string(UPDATING_FILE_NAME);
}

// The temporary stream creates or empties the file and closes it at once; only the file's
// existence carries meaning.
void ContentUpdate::CreateUpdatingFile() { std::ofstream(UpdatingFilePath(), std::ios::binary | std::ios::trunc); }

void ContentUpdate::DeleteUpdatingFile() {
  std::error_code ec;
  // With an error code the call does not throw, so a marker that is already gone does no harm.
  std::filesystem::remove(UpdatingFilePath(), ec);
}

// The marker is removed at emFinish alone: after emFailed, or when the process ends midway, it
// stays on disk.
void ContentUpdate::UpdateProcessEvent(emEvent event) {
  switch (event) {
    case emBegin: CreateUpdatingFile(); break;
    case emFinish:
      DeleteUpdatingFile();
      subscribed_ = false;
      break;
    case emFailed: subscribed_ = false; break;
    default: break;
  }
}

void ContentUpdate::Raise(emEvent event) {
  // The marker follows the stages before the screen hears of them, so that
  // the screen's scene load at emFinish finds the marker gone.
  if (subscribed_) UpdateProcessEvent(event);
  onUpdateEventCallback.Invoke(event);
  onUpdateEventCallbackCalls.Invoke(event);
}

void ContentUpdate::RaiseProgress(std::int64_t has, std::int64_t total) {
  onDownloadProgressEvent.Invoke(has, total);
  onDownloadProgressEventCalls.Invoke(has, total);
}

void ContentUpdate::UpdateNow() { runner_.Start(Pass()); }

// keySets and total live in this routine's frame and are filled by reference, which works because
// Pass waits for each inner routine. With no catalogs listed, or a failed catalog update, keySets
// stays empty, the total is 0 and the pass goes straight to emFinish.
fw::Routine ContentUpdate::Pass() {
  subscribed_ = true;
  Raise(emBegin);
  KeySets keySets;
  if (!updateCatalogs().empty()) co_yield UpdateCatalog(keySets);
  std::int64_t total = 0;
  co_yield GetDownloadTotalSize(keySets, total);
  // Kept in a member because DownAssetImpl reports progress against it after this routine has
  // ended.
  lTotalSize = total;
  if (total == 0) {
    Step("ResUpdate_NoNeed");
    Raise(emFinish);
  } else if (total > lNeedAskSizeMoreThan) {
    // A total exactly at the limit downloads without asking. Above it Pass ends here, and the
    // download starts only when a listener calls `respone` with true and the key sets.
    Raise(emAskNeedDownloadDialog);
    if (onAskDownloadCallback.GetListenerCount() > 0 || !onAskDownloadCallbackCalls.calls().empty()) {
      const ResponeAskDownload respone = [this](bool accept, const KeySets& sets) { OnResponeAskDownload(accept, sets); };
      onAskDownloadCallback.Invoke(total, keySets, respone);
      onAskDownloadCallbackCalls.Invoke(total, keySets, respone);
    }
  } else {
    DownloadFiles(std::move(keySets));
  }
}

fw::Routine ContentUpdate::UpdateCatalog(KeySets& keySets) {
  keySets.clear();
  keySets.reserve(100);
  Raise(emcheckForCatalogUpdates);
  if (updateCatalogs().empty()) co_return;
  Raise(emUpdateCatalogs);
  auto handle = Catalog::Instance().UpdateCatalogs(updateCatalogs());
  co_yield Done(handle);
  if (handle.IsValid() && handle.Status() == AsyncOperationStatus::Succeeded) {
    for (const auto& locator : handle.Result()) keySets.push_back(locator.Keys);
  } else if (handle.IsValid()) {
    platform::engine::Debug::LogError(handle.OperationException());
  }
  handle.Release();
}

fw::Routine ContentUpdate::GetDownloadTotalSize(const KeySets& keySets, std::int64_t& total) {
  total = 0;
  if (keySets.empty()) co_return;
  Raise(emGetDownloadSizeAsync);
  for (const auto& keys : keySets) {
    auto handle = Catalog::Instance().GetDownloadSizeAsync(keys);
    co_yield Done(handle);
    // A size query that fails adds nothing to the total.
    if (handle.IsValid() && handle.Status() == AsyncOperationStatus::Succeeded) total += handle.Result();
    handle.Release();
  }
}

void ContentUpdate::OnResponeAskDownload(bool accept, const KeySets& keySets) {
  if (accept) DownloadFiles(keySets);
}

void ContentUpdate::DownloadFiles(KeySets keySets) { runner_.Start(DownAssetImpl(std::move(keySets))); }

// Takes the key sets by value so that the routine's frame owns them; the caller returns while the
// download is still running.
fw::Routine ContentUpdate::DownAssetImpl(KeySets keySets) {
  std::int64_t downloaded = 0;
  Raise(emDownloadFiles);
  AppServices::Get().TimeEvent(kLogIn);
  for (const auto& keys : keySets) {
    if (keys.empty()) continue;
    auto handle = Catalog::Instance().DownloadDependenciesAsync(keys, platform::content::MergeMode::Union);
    // A request can fail at once; this is handled before the download status is read.
    if (handle.IsDone() && handle.Status() == AsyncOperationStatus::Failed) {
      platform::engine::Debug::LogError(handle.OperationException());
      Raise(emFailed);
      Step("ResUpdate_Failed");
      handle.Release();
      co_return;
    }
    // Bytes already present when this set starts are not counted as progress: with 100 from
    // earlier sets, 20 at the start and 50 now, 50 + 100 - 20 = 130 is reported.
    const std::int64_t begin = handle.IsDone() ? 0 : handle.GetDownloadStatus().DownloadedBytes;
    while (handle.IsValid() && !handle.IsDone()) {
      RaiseProgress(handle.GetDownloadStatus().DownloadedBytes + downloaded - begin, lTotalSize);
      co_yield nullptr;
    }
    if (handle.Status() == AsyncOperationStatus::Failed) {
      // The first failure ends the pass: later sets are not started.
      platform::engine::Debug::LogError(handle.OperationException());
      Raise(emFailed);
      Step("ResUpdate_Failed");
      handle.Release();
      co_return;
    }
    downloaded += handle.GetDownloadStatus().DownloadedBytes;
    handle.Release();
  }
  // Only now: the screen leaves for the next scene at emFinish.
  Raise(emFinish);
  Step("ResUpdate_Succeeded");
}

}  // namespace res
