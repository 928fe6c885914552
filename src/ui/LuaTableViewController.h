// A table view's data source and delegate for the scripts: every question
// and event of the view becomes a call of a named function of a Lua
// controller table; rows are 1-based on the script side. Row sizes come
// from the cell templates, one per cell type ("1", "2", ...), the types from
// the script's cell-type function. LuaTableViewCell is its cell: displaying
// it calls the script's fill function. Components; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/RectTransform.h"
#include "platform/lua/LuaRef.h"
#include "ui/TableView.h"

namespace ui {

class LuaTableViewCell : public TableViewCell {
 public:
  void SetHighlighted() override {}
  void SetSelected() override {}
  void Display() override;
};

class LuaTableViewController : public platform::engine::Component,
                               public ITableViewDataSource,
                               public ITableViewDelegate,
                               public platform::gui::IPointerClickHandler {
 public:
  int m_cellNum = 0;
  bool m_bIsInit = false;
  platform::engine::ObjectRef<TableView> m_tableView;
  std::vector<platform::engine::ObjectRef<platform::engine::GameObject>> m_cellTemplateList;
  platform::lua::LuaTable m_luaTable;
  platform::lua::LuaTable m_luaItemViewClass;
  platform::lua::LuaFunction m_getCellTypeByIndexFunc;
  platform::lua::LuaFunction m_fillCallbackAction;
  platform::lua::LuaFunction m_clickCallbackAction;
  std::vector<platform::lua::LuaFunction> m_clickBlankCallbackAction;
  std::vector<platform::lua::LuaFunction> m_beginDragCallbackAction;
  std::vector<platform::lua::LuaFunction> m_endDragCallbackAction;
  std::vector<platform::lua::LuaFunction> m_animToPosEndCallbackAction;
  // Sizes and cell types by 0-based row, held in arrays indexed by row (a
  // reload of many rows then fills them without a node per row); kNoSize and
  // kNoType mark a row not cached.
  static constexpr int kNoType = INT32_MIN;
  std::vector<float> m_sizeCache;
  std::vector<int> m_cellTypeCache;

  LuaTableViewController();

  void Init(const platform::lua::LuaTable& controller, const platform::lua::LuaTable& itemViewClass,
            const std::string& fillCallback, const std::string& clickCallback, const std::string& getCellTypeByIndex);
  void UnInit();
  void ReloadData();
  void SetNum(int num, bool reload);
  void SetScrollEnable(bool enable);
  bool IsScrollEnable() const;
  platform::lua::LuaFunction TableViewGetClickCallback() const { return m_clickCallbackAction; }
  void RegBlankClickEvent(const std::string& name);
  void AddBeginDragListener(const std::string& name);
  void RemoveBeginDragListener(const std::string& name);
  void AddEndDragListener(const std::string& name);
  void RemoveEndDragListener(const std::string& name);
  void AddAnimToPosEndListener(const std::string& name);
  void RemoveAnimToPosEndListener(const std::string& name);
  int GetClosestCellRow();
  void Scroll(int nIndex, float time, std::function<void()> callback);
  void ScrollToTop(float time);
  void ScrollToBottom(float time);
  bool IsTouchBottom() const;
  platform::engine::Transform* GetCellByIndex(int nIndex) const;
  std::vector<platform::engine::Transform*> GetVisibleCellList() const;
  platform::engine::GameObject* PrefabforCellReuseIdentifier(const std::string& identifier) const;
  bool IsHorizontal() const;
  bool IsVertical() const;
  void AttackScrollBar(platform::gui::Scrollbar* scrollbar);

  int NumberOfRowsInTableView(TableView& tableView) override;
  float SizeForRowInTableView(TableView& tableView, int row) override;
  TableViewCell* CellForRowInTableView(TableView& tableView, int row) override;
  void TableViewDidHighlightCellForRow(TableView&, int) override {}
  void TableViewDidSelectCellForRow(TableView& tableView, int row) override;
  void OnTableViewBeginDrag() override;
  void OnTableViewEndDrag() override;
  void OnAnimateToPositionEnd() override;
  std::string TableViewGetCellTypeByIndex(int row) override;
  platform::lua::LuaFunction TableViewGetFillCallback() override { return m_fillCallbackAction; }
  platform::lua::LuaTable TableViewCreateItemView(TableViewCell& cell) override;
  void OnPointerClick(platform::gui::PointerEventData& eventData) override;

 private:
  // The row's cell type as a number: cached, from the script (cached), or
  // the default 1 (not cached).
  int CellTypeOf(int row);
  // The rect of the template of `type` in `tableView`, remembered per type
  // while the view's registrations stand and the template lives: a reload
  // asks it once per row.
  const platform::gui::RectTransform* TemplateRectOf(TableView& tableView, int type);
  platform::lua::LuaFunction TryGet(const std::string& name) const;
  bool CachedSize(int row, float& size) const;
  void CacheSize(int row, float size);
  void CallListeners(const std::vector<platform::lua::LuaFunction>& listeners);
  static void RemoveOne(std::vector<platform::lua::LuaFunction>& listeners, const platform::lua::LuaFunction& f);

  struct TemplateRect {
    const TableView* view = nullptr;
    std::uint64_t generation = 0;
    platform::engine::ObjectRef<platform::gui::RectTransform> rect;
  };
  // By cell type, for the small types a script uses.
  static constexpr int kRememberedTypes = 64;
  std::vector<TemplateRect> templateRects_;
};

}  // namespace ui
