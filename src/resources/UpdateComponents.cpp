/*
 * Ties component names and method names used in scene data to the C++ classes behind them. Each
 * component gets a name and, where needed, a function that reads its fields and another that
 * carries them to a copy; event handlers are registered by method name and find their component on
 * the target object at call time.
 */
#include "resources/UpdateComponents.h"

#include <cstdint>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "resources/ContentUpdate.h"
#include "resources/ContentUpdateUI.h"
#include "resources/LoadUIUpdatePrefab.h"
#include "resources/UIUpdateMessage.h"

namespace res {

void RegisterUpdateComponents() {
  using platform::engine::ComponentFields;
  using platform::engine::GameObject;
  using platform::engine::RegisterComponentFields;
  // The initializer of a function-local static runs once, so further calls register nothing again.
  static const bool registered = [] {
    LoadUIUpdatePrefab::RegisterRuntimeProperties();
    // No field reader is given: the box finds its own widgets below itself when it is first shown.
    RegisterComponentFields<UIUpdateMessage>("UIUpdateMessage");
    using platform::engine::PersistentCalls;
    // The template arguments are the handler's argument types after the target. The result tells
    // whether the target carried a ContentUpdateUI; without one the event is not delivered.
    PersistentCalls<ContentUpdate::emEvent>::RegisterMethod("OnProgressEvent", [](GameObject& t, ContentUpdate::emEvent e) {
      auto* ui = t.GetComponent<ContentUpdateUI>();
      if (ui) ui->OnProgressEvent(e);
      return ui != nullptr;
    });
    PersistentCalls<std::int64_t, std::int64_t>::RegisterMethod(
        "OnDownloadProgressEvent", [](GameObject& t, std::int64_t has, std::int64_t total) {
          auto* ui = t.GetComponent<ContentUpdateUI>();
          if (ui) ui->OnDownloadProgressEvent(has, total);
          return ui != nullptr;
        });
    PersistentCalls<std::int64_t, ContentUpdate::KeySets, ContentUpdate::ResponeAskDownload>::RegisterMethod(
        "OnAskDownloadEvent",
        [](GameObject& t, std::int64_t bytes, ContentUpdate::KeySets keys, ContentUpdate::ResponeAskDownload respone) {
          auto* ui = t.GetComponent<ContentUpdateUI>();
          if (ui) ui->OnAskDownloadEvent(bytes, keys, respone);
          return ui != nullptr;
        });
    // A new authored field needs a line in both functions: the first reads it from scene data, the
    // second takes it over to a copy.
    RegisterComponentFields<ContentUpdate>(
        "ContentUpdate",
        [](ContentUpdate& c, const ComponentFields& f) {
          f.Get("lNeedAskSizeMoreThan", c.lNeedAskSizeMoreThan);
          f.Calls("onUpdateEventCallback", c.onUpdateEventCallbackCalls);
          f.Calls("onDownloadProgressEvent", c.onDownloadProgressEventCalls);
          f.Calls("onAskDownloadCallback", c.onAskDownloadCallbackCalls);
        },
        // Copies of the screen's template carry what was set on it.
        [](const ContentUpdate& from, ContentUpdate& to) {
          to.lNeedAskSizeMoreThan = from.lNeedAskSizeMoreThan;
          // Call lists refer to target objects, so they are not simply assigned like the size
          // above: each target goes through CopyRemap::Of.
          const auto remap = [](GameObject* target) { return platform::engine::CopyRemap::Of(target); };
          to.onUpdateEventCallbackCalls = from.onUpdateEventCallbackCalls.Remapped(remap);
          to.onDownloadProgressEventCalls = from.onDownloadProgressEventCalls.Remapped(remap);
          to.onAskDownloadCallbackCalls = from.onAskDownloadCallbackCalls.Remapped(remap);
        });
    RegisterComponentFields<ContentUpdateUI>(
        "ContentUpdateUI",
        [](ContentUpdateUI& c, const ComponentFields& f) { f.Get("strPreloadSceneAddress", c.strPreloadSceneAddress); },
        [](const ContentUpdateUI& from, ContentUpdateUI& to) {
          to.strPreloadSceneAddress = from.strPreloadSceneAddress;
          // Carried to copies although the reader above does not set it, so texts assigned to the
          // template in code reach its copies too.
          to.languageTexts = from.languageTexts;
        });
    RegisterComponentFields<LoadUIUpdatePrefab>("LoadUIUpdatePrefab", [](LoadUIUpdatePrefab& c, const ComponentFields& f) {
      f.Get("m_strUpdateConfigUrl", c.m_strUpdateConfigUrl);
      f.Get("m_strLanCatalogUrl", c.m_strLanCatalogUrl);
      f.Get("m_strLanResUrl", c.m_strLanResUrl);
      // References to other components go through Ref, which gets the owning component and the
      // member to fill, unlike the plain values read with Get.
      f.Ref("m_text", c, &LoadUIUpdatePrefab::m_text);
      f.Ref("m_uiUpdateMessage", c, &LoadUIUpdatePrefab::m_uiUpdateMessage);
    });
    return true;
  }();
  (void)registered;
}

}  // namespace res
