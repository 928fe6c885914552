/*
 * Drives the update screen: Start finds the widgets, hooks the three handlers to the
 * ContentUpdate's events and begins the pass. After that, control comes back through those events
 * and through the message box's button. A failure stage opens the box, whose handler calls
 * UpdateNow again on the driver already hooked up, and the finish stage loads the next scene. The
 * widget references are filled in Start and checked for null at each use, so a missing widget is
 * skipped.
 */
#include "resources/ContentUpdateUI.h"

#include <algorithm>

#include "framework/text/Format.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"
#include "resources/UIUpdateMessage.h"

namespace res {
namespace {

using platform::engine::Transform;

// Passes null through, so Start can hand over a lookup's result unchecked.
template <class T>
T* ComponentAt(Transform* at) {
  return at ? at->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// References already set are kept; the lookups fill just the empty ones, from the parent's
// children and from this object's own.
void ContentUpdateUI::Start() {
  Transform* parent = transform().parent();
  if (!m_text.Get() && parent) m_text = ComponentAt<platform::gui::Text>(parent->Find("Text"));
  if (!m_textProgress.Get()) m_textProgress = ComponentAt<platform::gui::Text>(transform().Find("ProcessBar/ProcessText"));
  if (!m_slider.Get()) m_slider = ComponentAt<platform::gui::Slider>(transform().Find("ProcessBar"));
  if (auto* slider = m_slider.Get()) slider->SetEnabled(false);
  // Must follow the m_slider lookup, whose result it takes over.
  if (!m_progress.Get()) m_progress = m_slider;
  if (!m_uiUpdateMessage.Get() && parent) m_uiUpdateMessage = ComponentAt<UIUpdateMessage>(parent->Find("UIUpdateMessage"));
  if (auto* progress = m_progress.Get()) progress->SetValue(0.0f);
  if (!m_contentUpdate.Get()) m_contentUpdate = gameObject()->GetComponent<ContentUpdate>();
  ContentUpdate* update = m_contentUpdate.Get();
  if (!update) {
    platform::engine::Debug::LogError("ContentUpdateUI: no ContentUpdate to drive");
    return;
  }
  // A screen whose template binds its handlers is not bound again.
  if (!update->onUpdateEventCallbackCalls.Targets(gameObject())) {
    // The check on the stage event decides for all three: a template that binds that one is taken
    // to bind the other two as well.
    update->onUpdateEventCallback.AddListener([this](ContentUpdate::emEvent e) { OnProgressEvent(e); }, this);
    update->onDownloadProgressEvent.AddListener(
        [this](std::int64_t has, std::int64_t total) { OnDownloadProgressEvent(has, total); }, this);
    update->onAskDownloadCallback.AddListener(
        [this](std::int64_t bytes, ContentUpdate::KeySets keys, ContentUpdate::ResponeAskDownload respone) {
          OnAskDownloadEvent(bytes, keys, respone);
        },
        this);
  }
  // Comes last, so that the handlers are in place before the pass raises its first stage.
  update->UpdateNow();
}

void ContentUpdateUI::SetStatus(const std::string& text) {
  if (auto* status = m_text.Get()) status->SetText(text);
}

void ContentUpdateUI::ShowRetry() {
  UIUpdateMessage* box = m_uiUpdateMessage.Get();
  if (!box) return;
  // No listener is added on this path, so a stage is still handled once after a retry.
  box->Show("", UPDATE_FAILED_ASK_RETRY, false, [this](UIUpdateMessage& message) {
    message.Close();
    if (ContentUpdate* update = m_contentUpdate.Get()) update->UpdateNow();
  });
}

void ContentUpdateUI::OnProgressEvent(ContentUpdate::emEvent event) {
  platform::engine::Debug::Log("ProgressEvent " + std::string(ContentUpdate::Name(event)));
  const int index = static_cast<int>(event);
  // languageTexts follows the order of emEvent, nine entries for the values 0 to 8:
  // emGetDownloadSizeAsync (4) shows "Calculating download size." A number outside the array
  // leaves the status as it was.
  if (index >= 0 && index < static_cast<int>(languageTexts.size())) SetStatus(languageTexts[index]);
  switch (event) {
    case ContentUpdate::emUpdateCatalogsFail:
    case ContentUpdate::emFailed: ShowRetry(); break;
    case ContentUpdate::emDownloadFiles:
      if (auto* progress = m_progress.Get()) progress->gameObject()->SetActive(true);
      if (auto* slider = m_slider.Get()) slider->SetEnabled(true);
      break;
    case ContentUpdate::emFinish: {
      auto load = platform::content::Catalog::Instance().LoadSceneAsync(
          strPreloadSceneAddress, platform::engine::LoadSceneMode::Single, true, 100);
      // The callback captures nothing of this screen, so it does not depend on the screen
      // outliving a Single load.
      load.Completed([](platform::content::AsyncOperationHandle<platform::content::SceneInstance> done) {
        if (done.Status() == platform::content::AsyncOperationStatus::Failed) {
          platform::engine::Debug::LogError(done.OperationException());
        }
      });
      if (auto* progress = m_progress.Get()) progress->gameObject()->SetActive(false);
      SetStatus("Loading ...");
      break;
    }
    default: break;
  }
}

void ContentUpdateUI::OnAskDownloadEvent(std::int64_t lBytesNeedDownload, const ContentUpdate::KeySets& keys,
                                         const ContentUpdate::ResponeAskDownload& respone) {
  platform::engine::Debug::Log("OnAskDownloadEvent " + std::to_string(lBytesNeedDownload));
  UIUpdateMessage* box = m_uiUpdateMessage.Get();
  if (!box) return;
  const std::string size = fw::Format("{0:A1}", lBytesNeedDownload);
  // The keys and the answer function are captured by value, because the references passed to this
  // handler may be gone by the time the button is pressed.
  box->Show("", fw::Format(ASK_DOWNLOAD_TEXT_FORMAT, size), false, [keys, respone](UIUpdateMessage& message) {
    message.Close();
    if (respone) respone(true, keys);
  });
}

void ContentUpdateUI::OnDownloadProgressEvent(std::int64_t lHasDownload, std::int64_t lTotal) {
  if (!m_strTotalSize) m_strTotalSize = fw::Format("{0:A1}", lTotal);
  // 512 of 2048 bytes give 0.25; an integer division would stay at 0 until the end.
  float value = static_cast<float>(lHasDownload) / static_cast<float>(lTotal);
  if (auto* progress = m_progress.Get()) {
    progress->SetValue(value);
    value = progress->value();
  }
  // The figure shown is read back from the widget, with m_slider having the last word, so the text
  // follows the bar and not the raw ratio.
  if (auto* slider = m_slider.Get()) value = slider->value();
  if (auto* text = m_textProgress.Get()) text->SetText(fw::Format("{0:P2}", value));
  // The received bytes are capped at the total: 1050 of 1000 is shown as 1000.
  SetStatus(fw::Format(DOWNLOADING_FILES_TEXT_FORMAT, fw::Format("{0:A1}", std::min(lHasDownload, lTotal)),
                       *m_strTotalSize));
}

}  // namespace res
