// The update pass inside the update screen: it updates the catalogs the
// start-up found newer, measures what their keys need, asks for consent above
// a threshold, downloads with progress and reports each stage as a numbered
// event. A marker file in the persistent folder exists from the pass's begin
// to its finish, so that a start after an interrupted pass drops the cached
// catalogs. One emFinish after the last key set, one emFailed at the first
// failure. The pass runs as a routine of this component; destroying the
// component drops it. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/tasks/Routine.h"
#include "framework/tasks/RoutineRunner.h"
#include "platform/engine/Component.h"
#include "platform/engine/PersistentCall.h"
#include "platform/gui/UIEvent.h"

namespace res {

class ContentUpdate : public platform::engine::Component {
 public:
  enum emEvent : int {
    emBegin = 0,
    emcheckForCatalogUpdates = 1,
    emUpdateCatalogs = 2,
    emUpdateCatalogsFail = 3,
    emGetDownloadSizeAsync = 4,
    emAskNeedDownloadDialog = 5,
    emDownloadFiles = 6,
    emFinish = 7,
    emFailed = 8,
  };
  static std::string_view Name(emEvent event);

  static constexpr std::string_view UPDATING_FILE_NAME = "Updateting";
  using KeySets = std::vector<std::vector<std::string>>;
  using ResponeAskDownload = std::function<void(bool accept, const KeySets& keySets)>;

  platform::gui::UIEvent<emEvent> onUpdateEventCallback;
  platform::gui::UIEvent<std::int64_t, std::int64_t> onDownloadProgressEvent;
  platform::gui::UIEvent<std::int64_t, KeySets, ResponeAskDownload> onAskDownloadCallback;
  // The same events' listeners as the screen's template stores them (by
  // target and method name), called after the ones added in code.
  platform::engine::PersistentCalls<emEvent> onUpdateEventCallbackCalls;
  platform::engine::PersistentCalls<std::int64_t, std::int64_t> onDownloadProgressEventCalls;
  platform::engine::PersistentCalls<std::int64_t, KeySets, ResponeAskDownload> onAskDownloadCallbackCalls;
  std::int64_t lTotalSize = 0;
  std::int64_t lNeedAskSizeMoreThan = 100000;

  // Catalogs found to have updates; set by the start-up.
  static std::vector<std::string>& updateCatalogs();
  // persistent data folder + "/" + UPDATING_FILE_NAME.
  static std::string UpdatingFilePath();

  void UpdateNow();
  void OnResponeAskDownload(bool accept, const KeySets& keySets);
  void DownloadFiles(KeySets keySets);
  void UpdateProcessEvent(emEvent event);
  static void CreateUpdatingFile();
  static void DeleteUpdatingFile();

 private:
  void Raise(emEvent event);
  void RaiseProgress(std::int64_t has, std::int64_t total);
  fw::Routine Pass();
  fw::Routine UpdateCatalog(KeySets& keySets);
  fw::Routine GetDownloadTotalSize(const KeySets& keySets, std::int64_t& total);
  fw::Routine DownAssetImpl(KeySets keySets);

  fw::RoutineRunner runner_;
  bool subscribed_ = false;
};

}  // namespace res
