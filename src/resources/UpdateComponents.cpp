#include "resources/UpdateComponents.h"

#include <string>

#include <nlohmann/json.hpp>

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

template <class T>
T* Newest(GameObject& object) {
  std::vector<T*> all;
  object.GetComponents<T>(all);
  return all.empty() ? nullptr : all.back();
}

template <class T, class Read>
void Register(const char* name, Read read) {
  SceneFile::RegisterComponent<T>(name);
  SceneFile::RegisterComponent(
      name, [](GameObject& o) { o.AddComponent<T>(); },
      [name, read](GameObject& o, std::string_view file, std::string_view text) {
        if (T* component = Newest<T>(o)) read(*component, o, file, Parse(file, name, text));
      });
}

}  // namespace

void RegisterUpdateComponents() {
  static const bool registered = [] {
    LoadUIUpdatePrefab::RegisterRuntimeProperties();
    Register<UIUpdateMessage>("UIUpdateMessage", [](UIUpdateMessage&, GameObject&, std::string_view, const json&) {});
    Register<ContentUpdate>("ContentUpdate", [](ContentUpdate& c, GameObject&, std::string_view file, const json& f) {
      if (const auto it = f.find("lNeedAskSizeMoreThan"); it != f.end()) {
        if (!it->is_number_integer()) throw SceneFileError(std::string(file) + ": \"lNeedAskSizeMoreThan\" must be a whole number");
        c.lNeedAskSizeMoreThan = it->get<std::int64_t>();
      }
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
    SceneFile::RegisterCopyHook<ContentUpdate>(
        [](const ContentUpdate& from, ContentUpdate& to) { to.lNeedAskSizeMoreThan = from.lNeedAskSizeMoreThan; });
    SceneFile::RegisterCopyHook<ContentUpdateUI>([](const ContentUpdateUI& from, ContentUpdateUI& to) {
      to.strPreloadSceneAddress = from.strPreloadSceneAddress;
      to.languageTexts = from.languageTexts;
    });
    return true;
  }();
  (void)registered;
}

}  // namespace res
