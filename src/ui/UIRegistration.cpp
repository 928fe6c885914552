#include "ui/UIRegistration.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "ui/UIBinder.h"
#include "ui/UIHelper.h"
#include "ui/UIPanel.h"
#include "ui/UIPanelManager.h"
#include "ui/UITextLanguage.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::SceneFile;
using platform::engine::SceneFileError;

namespace {

// One authored field of the component just added: `read` gets the JSON
// value when the key is present; a value of the wrong kind is refused.
template <class T>
void RegisterWithField(const char* typeName, const char* key, bool (*isKind)(const nlohmann::json&),
                       const char* kindText, std::function<void(T&, const nlohmann::json&)> read) {
  SceneFile::RegisterComponent<T>(typeName);
  SceneFile::RegisterComponent(
      typeName, [](GameObject& o) { o.AddComponent<T>(); },
      [typeName, key, isKind, kindText, read](GameObject& o, std::string_view file, std::string_view fields) {
        std::vector<T*> all;
        o.GetComponents<T>(all);
        if (all.empty()) return;
        const auto json = nlohmann::json::parse(fields, nullptr, false);
        const std::string where = std::string(file) + ": '" + o.name() + "' " + typeName;
        if (json.is_discarded() || !json.is_object()) throw SceneFileError(where + ": not an object");
        if (!json.contains(key)) return;
        if (!isKind(json[key])) throw SceneFileError(where + "." + key + ": not " + kindText);
        read(*all.back(), json[key]);
      });
}

bool IsBool(const nlohmann::json& v) { return v.is_boolean(); }
bool IsString(const nlohmann::json& v) { return v.is_string(); }

}  // namespace

void RegisterUiComponents() {
  static const bool registered = [] {
    SceneFile::RegisterComponent<UIButtonBinder>("UIButtonBinder");
    SceneFile::RegisterComponent<UICanvasGroupBinder>("UICanvasGroupBinder");
    SceneFile::RegisterComponent<UIDropdownBinder>("UIDropdownBinder");
    SceneFile::RegisterComponent<UIImageBinder>("UIImageBinder");
    SceneFile::RegisterComponent<UIInputFieldBinder>("UIInputFieldBinder");
    SceneFile::RegisterComponent<UIMaskBinder>("UIMaskBinder");
    SceneFile::RegisterComponent<UIRawImageBinder>("UIRawImageBinder");
    SceneFile::RegisterComponent<UIRectMask2DBinder>("UIRectMask2DBinder");
    SceneFile::RegisterComponent<UIRectTransformBinder>("UIRectTransformBinder");
    SceneFile::RegisterComponent<UIScrollbarBinder>("UIScrollbarBinder");
    SceneFile::RegisterComponent<UIScrollRectBinder>("UIScrollRectBinder");
    SceneFile::RegisterComponent<UISelectableBinder>("UISelectableBinder");
    SceneFile::RegisterComponent<UISliderBinder>("UISliderBinder");
    SceneFile::RegisterComponent<UIStyledInputFieldBinder>("UIStyledInputFieldBinder");
    SceneFile::RegisterComponent<UIStyledTextBinder>("UIStyledTextBinder");
    SceneFile::RegisterComponent<UIToggleBinder>("UIToggleBinder");
    SceneFile::RegisterComponent<UIToggleGroupBinder>("UIToggleGroupBinder");
    SceneFile::RegisterComponent<UITransformBinder>("UITransformBinder");
    RegisterWithField<UITextBinder>("UITextBinder", "CustomFont", &IsBool, "true or false",
                                    [](UITextBinder& b, const nlohmann::json& v) { b.CustomFont = v.get<bool>(); });
    SceneFile::RegisterCopyHook<UITextBinder>(
        [](const UITextBinder& from, UITextBinder& to) { to.CustomFont = from.CustomFont; });
    SceneFile::RegisterComponent<UIPanel>("UIPanel");
    SceneFile::RegisterComponent<UIItemPanel>("UIItemPanel");
    SceneFile::RegisterComponent<UIPanelManager>("UIPanelManager");
    SceneFile::RegisterComponent<VT::InputHelper>("InputHelper");
    RegisterWithField<UITextLanguage>("UITextLanguage", "mKey", &IsString, "a string",
                                      [](UITextLanguage& t, const nlohmann::json& v) { t.mKey = v.get<std::string>(); });
    SceneFile::RegisterCopyHook<UITextLanguage>([](const UITextLanguage& from, UITextLanguage& to) { to.mKey = from.mKey; });
    return true;
  }();
  (void)registered;
}

}  // namespace ui
