#include "resources/UpdateComponents.h"

#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/gui/Graphic.h"
#include "resources/ContentUpdate.h"
#include "resources/ContentUpdateUI.h"
#include "resources/LoadUIUpdatePrefab.h"
#include "resources/UIUpdateMessage.h"

namespace res {
namespace {

using platform::engine::GameObject;
using platform::engine::SceneFile;
using platform::engine::SceneFileError;
using nlohmann::json;

json Parse(std::string_view file, std::string_view type, std::string_view text) {
  json fields = json::parse(text, nullptr, false);
  if (!fields.is_object()) throw SceneFileError(std::string(file) + ": the fields of " + std::string(type) + " are no object");
  return fields;
}

// A text field, or a clear refusal naming the file and the field.
void Text(const json& fields, std::string_view file, const char* key, std::string& out) {
  const auto it = fields.find(key);
  if (it == fields.end()) return;
  if (!it->is_string()) throw SceneFileError(std::string(file) + ": \"" + key + "\" must be a text");
  out = it->get<std::string>();
}

// A persistent listener list: [{"target": path below the file's root,
// "method": a registered name}, ...].
template <class... Args>
void Calls(const json& fields, GameObject& from, std::string_view file, const char* key,
           platform::engine::PersistentCalls<Args...>& out) {
  const auto it = fields.find(key);
  if (it == fields.end()) return;
  using CallList = platform::engine::PersistentCalls<Args...>;
  if (!it->is_array()) throw SceneFileError(std::string(file) + ": \"" + key + "\" must be an array of calls");
  for (const json& call : *it) {
    const auto target = call.find("target");
    const auto method = call.find("method");
    if (!call.is_object() || target == call.end() || method == call.end() || !target->is_string() ||
        !method->is_string()) {
      throw SceneFileError(std::string(file) + ": a call of \"" + key + "\" needs the texts \"target\" and \"method\"");
    }
    const std::string name = method->get<std::string>();
    if (!CallList::IsRegistered(name)) {
      throw SceneFileError(std::string(file) + ": \"" + key + "\" calls \"" + name + "\", which no type offers");
    }
    // Filled in once the target is made; the list keeps its place.
    out.Add(nullptr, name);
    const size_t index = out.calls().size() - 1;
    // The component does not move while its file is built.
    SceneFile::ResolveLater(from, target->get<std::string>(),
                            [&out, index](GameObject* found) { out.SetTarget(index, found); });
  }
}

template <class T, class Read>
void Register(const char* name, Read read) {
  SceneFile::RegisterComponent<T>(name);
  SceneFile::RegisterComponent(
      name, [](GameObject& o) { o.AddComponent<T>(); },
      [name, read](GameObject& o, std::string_view file, std::string_view text) {
        if (T* component = platform::engine::NewestComponent<T>(o)) read(*component, o, file, Parse(file, name, text));
      });
}

}  // namespace

void RegisterUpdateComponents() {
  static const bool registered = [] {
    LoadUIUpdatePrefab::RegisterRuntimeProperties();
    Register<UIUpdateMessage>("UIUpdateMessage", [](UIUpdateMessage&, GameObject&, std::string_view, const json&) {});
    using platform::engine::PersistentCalls;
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
    Register<ContentUpdate>("ContentUpdate", [](ContentUpdate& c, GameObject& o, std::string_view file, const json& f) {
      if (const auto it = f.find("lNeedAskSizeMoreThan"); it != f.end()) {
        if (!it->is_number_integer()) throw SceneFileError(std::string(file) + ": \"lNeedAskSizeMoreThan\" must be a whole number");
        c.lNeedAskSizeMoreThan = it->get<std::int64_t>();
      }
      Calls(f, o, file, "onUpdateEventCallback", c.onUpdateEventCallbackCalls);
      Calls(f, o, file, "onDownloadProgressEvent", c.onDownloadProgressEventCalls);
      Calls(f, o, file, "onAskDownloadCallback", c.onAskDownloadCallbackCalls);
    });
    Register<ContentUpdateUI>("ContentUpdateUI", [](ContentUpdateUI& c, GameObject&, std::string_view file, const json& f) {
      Text(f, file, "strPreloadSceneAddress", c.strPreloadSceneAddress);
    });
    Register<LoadUIUpdatePrefab>("LoadUIUpdatePrefab",
                                 [](LoadUIUpdatePrefab& c, GameObject& o, std::string_view file, const json& f) {
                                   Text(f, file, "m_strUpdateConfigUrl", c.m_strUpdateConfigUrl);
                                   Text(f, file, "m_strLanCatalogUrl", c.m_strLanCatalogUrl);
                                   Text(f, file, "m_strLanResUrl", c.m_strLanResUrl);
                                   std::string text, box;
                                   Text(f, file, "m_text", text);
                                   Text(f, file, "m_uiUpdateMessage", box);
                                   platform::engine::ObjectRef<LoadUIUpdatePrefab> holder(&c);
                                   if (!text.empty()) {
                                     SceneFile::ResolveLater(o, text, [holder](GameObject* target) {
                                       if (auto* c = holder.Get(); c && target) c->m_text = target->GetComponent<platform::gui::Text>();
                                     });
                                   }
                                   if (!box.empty()) {
                                     SceneFile::ResolveLater(o, box, [holder](GameObject* target) {
                                       if (auto* c = holder.Get(); c && target) c->m_uiUpdateMessage = target->GetComponent<UIUpdateMessage>();
                                     });
                                   }
                                 });
    // Copies of the screen's template carry what was set on it.
    SceneFile::RegisterCopyHook<ContentUpdate>([](const ContentUpdate& from, ContentUpdate& to) {
      to.lNeedAskSizeMoreThan = from.lNeedAskSizeMoreThan;
      const auto remap = [](GameObject* target) { return platform::engine::CopyRemap::Of(target); };
      to.onUpdateEventCallbackCalls = from.onUpdateEventCallbackCalls.Remapped(remap);
      to.onDownloadProgressEventCalls = from.onDownloadProgressEventCalls.Remapped(remap);
      to.onAskDownloadCallbackCalls = from.onAskDownloadCallbackCalls.Remapped(remap);
    });
    SceneFile::RegisterCopyHook<ContentUpdateUI>([](const ContentUpdateUI& from, ContentUpdateUI& to) {
      to.strPreloadSceneAddress = from.strPreloadSceneAddress;
      to.languageTexts = from.languageTexts;
    });
    return true;
  }();
  (void)registered;
}

}  // namespace res
