// The update screen: it starts the update pass of its ContentUpdate, shows a
// status line per stage, a bar and size texts while downloading, asks for
// consent above the threshold, offers a retry after a failure and, when the
// update has finished, loads the next scene through the content catalog.
// Its three handlers listen to its update driver's events: bound by the
// screen's template by name, else by the screen itself when it starts.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "resources/ContentUpdate.h"

namespace platform::gui {
class Slider;
class Text;
}  // namespace platform::gui

namespace res {

class UIUpdateMessage;

class ContentUpdateUI : public platform::engine::Component {
 public:
  static constexpr const char* UPDATE_FAILED_ASK_RETRY = "Update failed. Retry?";
  static constexpr const char* ASK_DOWNLOAD_TEXT_FORMAT = "Need download {0}, \r\n Continue?";
  static constexpr const char* DOWNLOADING_FILES_TEXT_FORMAT = "Downloading... {0}/{1}";

  platform::engine::ObjectRef<platform::gui::Text> m_text;
  platform::engine::ObjectRef<platform::gui::Text> m_textProgress;
  platform::engine::ObjectRef<platform::gui::Slider> m_slider;
  // Set on the component; the "ProcessBar" slider when not.
  platform::engine::ObjectRef<platform::gui::Slider> m_progress;
  std::string strPreloadSceneAddress;
  // Set on the component; the ContentUpdate on this object when not.
  platform::engine::ObjectRef<ContentUpdate> m_contentUpdate;
  platform::engine::ObjectRef<UIUpdateMessage> m_uiUpdateMessage;
  std::array<std::string, 9> languageTexts = {"Begin.",
                                              "Checking update information.",
                                              "Update catalogs.",
                                              "Update catalogs failed.",
                                              "Calculating download size.",
                                              "Download files.",
                                              "Downloading",
                                              "Update done.",
                                              "Update failed."};
  std::optional<std::string> m_strTotalSize;

  void OnProgressEvent(ContentUpdate::emEvent event);
  void OnAskDownloadEvent(std::int64_t lBytesNeedDownload, const ContentUpdate::KeySets& keys,
                          const ContentUpdate::ResponeAskDownload& respone);
  void OnDownloadProgressEvent(std::int64_t lHasDownload, std::int64_t lTotal);

 protected:
  void Start() override;

 private:
  void SetStatus(const std::string& text);
  void ShowRetry();
};

}  // namespace res
