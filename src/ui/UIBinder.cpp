/*
 * Connects the binder components under an object with a Lua table. A holder gathers its binders,
 * binds them all to one table and later releases those still alive, while CloneUI copies an object
 * and rebinds the copy's binders to another table. Text binders also take the current language
 * font, and panels make sure they have a canvas.
 */
#include "ui/UIBinder.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/gui/Assets.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "ui/LanguageService.h"
#include "ui/UIPanel.h"

namespace ui {

using platform::engine::Debug;
using platform::engine::GameObject;
using platform::lua::LuaTable;

namespace {
std::string TextOf(const LuaTable& table) {
  auto text = table.Text();
  return text.ok() ? text.value() : std::string("(a closed interpreter's table)");
}
}  // namespace

namespace detail {

void LogAlreadyBound(const LuaTable& table, const LuaTable& bound) {
  Debug::LogError("can not bind to table " + TextOf(table) + ",because UIBinder is alreay bind to the table " +
                  TextOf(bound));
}

void ClearField(const LuaTable& table, const std::string& key) {
  // Fails only once the interpreter is gone, when the table is not to be touched.
  (void)table.Set(key, std::nullopt);
}

}  // namespace detail

void UITextBinder::Awake() {
  platform::gui::Text* text = GetComponent<platform::gui::Text>();
  m_Text = text;
  const std::shared_ptr<Font>& font = LanguageService::Instance().CurrentFont();
  // CustomFont lets a text keep the font it was set up with.
  if (font && text && !CustomFont) text->font = font;
}

void UIBinderHolder::BindLua(const LuaTable& table) {
  // A holder serves one table at a time: a second call logs an error and changes nothing until
  // UnBindLua has run.
  if (bindTable) {
    Debug::LogError("UIPanel is alreay bind to table " + TextOf(bindTable));
    return;
  }
  bindTable = table;
  static thread_local std::vector<IBinder*> found;
  gameObject()->GetComponentsInChildren<IBinder>(found, true);
  binders.clear();
  // Kept as ObjectRefs because a binder may be destroyed before UnBindLua walks the list.
  for (IBinder* binder : found) binders.emplace_back(binder);
  for (IBinder* binder : found) binder->Bind(table);
  found.clear();
}

void UIBinderHolder::UnBindLua() {
  // Emptying the table is what allows the next BindLua; the binder list itself stays until that
  // call rebuilds it.
  bindTable = {};
  for (const auto& ref : binders) {
    if (IBinder* binder = ref.Get()) binder->UnBind();
  }
}

void UIPanel::Start() {
  if (!GetComponent<platform::gui::Canvas>()) gameObject()->AddComponent<platform::gui::Canvas>();
}

platform::engine::Transform* UIBinderHelper::CloneUI(platform::engine::Transform* transform, const LuaTable& table) {
  if (!transform || !transform->gameObject()) return nullptr;
  const GameObject* original = transform->gameObject();
  // The copy goes under the original's parent with the same local position and rotation.
  GameObject* copy = platform::engine::Object::Instantiate(original, transform->localPosition, transform->localRotation,
                                                           original->parent());
  if (!copy) return nullptr;
  // One scratch list for every clone, emptied before and after.
  static std::vector<IBinder*> scratch = [] {
    std::vector<IBinder*> list;
    list.reserve(16);
    return list;
  }();
  scratch.clear();
  copy->GetComponentsInChildren<IBinder>(scratch, true);
  // Only binders found under the copy are rebound, so the original keeps its own table.
  for (IBinder* binder : scratch) binder->ReBind(table);
  scratch.clear();
  return &copy->transform();
}

}  // namespace ui
