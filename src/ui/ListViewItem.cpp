/*
 * Joins an item object to its script view. RefreshListView sets the row, table and click callback
 * and has the view built before the first fill; clicks then go to the script with that row, and
 * destruction tells the view before the references are dropped. Script errors are logged here and
 * not passed on.
 */
#include "ui/ListViewItem.h"

#include "framework/text/Log.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Widgets.h"
#include "ui/UIPanel.h"

namespace ui {

using platform::lua::LuaFunction;
using platform::lua::LuaTable;

void LogScriptFailure(const platform::lua::LuaResult<void>& result) {
  if (result.ok()) return;
  if (auto* log = fw::Log::Error()) log->Put("UI callback failed: {0}", result.error().message);
}

LuaTable MakeItemView(platform::engine::GameObject& object, const LuaTable& itemViewClass) {
  if (!itemViewClass) return {};
  auto make = itemViewClass.Get<LuaFunction>("new");
  if (!make.ok() || !make.value()) return {};
  auto made = make.value().Call<LuaTable>();
  if (!made.ok()) {
    if (auto* log = fw::Log::Error()) log->Put("UI callback failed: {0}", made.error().message);
    return {};
  }
  LuaTable view = made.value();
  if (!view) return {};
  // An existing panel is reused; the widgets are bound only when the view has a reg_ui table.
  UIItemPanel* panel = object.GetComponent<UIItemPanel>();
  if (!panel) panel = object.AddComponent<UIItemPanel>();
  auto regUi = view.Get<LuaTable>("reg_ui");
  if (panel && regUi.ok() && regUi.value()) panel->BindLua(regUi.value());
  return view;
}

void CallItemViewOnDestroy(const LuaTable& itemView) {
  if (!itemView) return;
  auto onDestroy = itemView.Get<LuaFunction>("OnDestroy");
  if (!onDestroy.ok()) return;  // the interpreter is gone, or a non-function
  if (!onDestroy.value()) {
    if (auto* log = fw::Log::Error()) log->Put("No found callback: OnDestroy");
    return;
  }
  LogScriptFailure(onDestroy.value().Call(itemView));
}

void ListViewItem::InitLuaItemView(const LuaTable& itemViewClass) {
  // A failed build leaves the current view in place.
  if (LuaTable view = MakeItemView(*gameObject(), itemViewClass)) m_luaItemView = view;
}

void ListViewItem::OnPointerClick(platform::gui::PointerEventData&) {
  // Clicks are ignored until the item has been filled once, since the view is missing before that.
  if (!m_luaTable || !m_luaItemView || !m_onClickCallback) return;
  // Held by value: the callback may destroy this item.
  const LuaFunction callback = m_onClickCallback;
  const LuaTable table = m_luaTable, view = m_luaItemView;
  LogScriptFailure(callback.Call(table, view, m_index));
}

void ListViewItem::Start() {
  if (!GetComponent<platform::gui::Selectable>()) gameObject()->AddComponent<platform::gui::Selectable>();
}

void ListViewItem::OnDestroy() {
  if (m_luaItemView) {
    // The copy keeps the view alive while its OnDestroy runs, even if the script replaces the
    // member. The references are cleared only afterwards.
    const LuaTable view = m_luaItemView;
    CallItemViewOnDestroy(view);
  }
  m_luaItemView = {};
  m_onClickCallback = {};
  m_luaTable = {};
}

}  // namespace ui
