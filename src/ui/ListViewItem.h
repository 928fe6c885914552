// The component every item object of the list, grid and centred views
// carries: it owns the item's script item view (made once per object from
// the scripts' item-view class), remembers the 1-based row it shows and
// hands clicks on the item to the scripts. When its object goes it tells the
// item view ("OnDestroy") and drops every script reference it held.
// Component on the item object; main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/gui/EventSystem.h"
#include "platform/lua/LuaRef.h"

namespace ui {

class ListViewItem : public platform::engine::Component, public platform::gui::IPointerClickHandler {
 public:
  int m_index = 0;
  platform::lua::LuaTable m_luaTable;
  platform::lua::LuaTable m_luaItemView;
  platform::lua::LuaFunction m_onClickCallback;

  void SetIndex(int index) { m_index = index; }
  void SetLua(const platform::lua::LuaTable& table) { m_luaTable = table; }
  void SetCallback(const platform::lua::LuaFunction& callback) { m_onClickCallback = callback; }
  const platform::lua::LuaTable& luaItemView() const { return m_luaItemView; }
  void SetLuaItemView(const platform::lua::LuaTable& view) { m_luaItemView = view; }

  // Builds the item view from the class's "new" and binds the item's widgets
  // into its "reg_ui"; a missing class, "new" or result leaves none, silently.
  void InitLuaItemView(const platform::lua::LuaTable& itemViewClass);

  void OnPointerClick(platform::gui::PointerEventData& eventData) override;

 protected:
  void Start() override;
  void OnDestroy() override;
};

// Calls an item view's "OnDestroy" with the view; a view without one gets
// the error "No found callback: OnDestroy". Nothing when the view's
// interpreter is gone.
void CallItemViewOnDestroy(const platform::lua::LuaTable& itemView);
// Builds an item view from a class's "new" (none for a missing class, "new"
// or result) and binds `object`'s widgets into its "reg_ui" through the
// object's item panel, which is added when missing.
platform::lua::LuaTable MakeItemView(platform::engine::GameObject& object,
                                     const platform::lua::LuaTable& itemViewClass);
// A script call's failure, written to the framework's error log.
void LogScriptFailure(const platform::lua::LuaResult<void>& result);

}  // namespace ui
