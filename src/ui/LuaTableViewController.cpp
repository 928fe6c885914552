/*
 * Lets a script drive a table view by acting as its delegate and data source. The view asks for
 * the row count, the size of each row and a cell, and the answers come from the script's callbacks
 * and from templates registered under their cell type number. Row sizes and types are cached, so
 * the script is asked once per row until ReloadData or UnInit drops them. The view counts rows
 * from 0 and the script from 1, and the change is made here at each crossing. Init has to run
 * first, because the callback lookup gives nothing before it.
 */
#include "ui/LuaTableViewController.h"

#include <algorithm>
#include <cmath>

#include "framework/text/Log.h"
#include "platform/gui/RectTransform.h"
#include "ui/ListViewItem.h"
#include "ui/UIPanel.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::Transform;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

// Calls the script's fill function for this cell, with row 0 passed as 1. The function and both
// tables are copied first, so they stay valid if the script changes the cell's own members during
// the call. A cell that is not fully set up is skipped without a log entry.
void LuaTableViewCell::Display() {
  if (!m_luaTable || !m_fillCallbackAction || !m_luaItemView) return;
  const LuaFunction fill = m_fillCallbackAction;
  const LuaTable table = m_luaTable, view = m_luaItemView;
  LogScriptFailure(fill.Call(table, view, rowNumber + 1));
}

LuaTableViewController::LuaTableViewController() {
  m_sizeCache.reserve(8);
  m_cellTypeCache.reserve(8);
}

// NaN marks a row whose size is not known, which leaves 0 free as a real size. On false, size may
// have been set to NaN, so callers must not use it.
bool LuaTableViewController::CachedSize(int row, float& size) const {
  if (row < 0 || static_cast<std::size_t>(row) >= m_sizeCache.size()) return false;
  size = m_sizeCache[static_cast<std::size_t>(row)];
  return !std::isnan(size);
}

inline void LuaTableViewController::CacheSize(int row, float size) {
  if (row < 0) return;
  const auto at = static_cast<std::size_t>(row);
  // Grows to at least twice the old length, so that rows asked for one by one do not resize each
  // time: row 8 with 8 entries gives 16, row 20 gives 21. New entries start as unknown.
  if (at >= m_sizeCache.size()) m_sizeCache.resize(std::max(at + 1, m_sizeCache.size() * 2), std::nanf(""));
  m_sizeCache[at] = size;
}

// Finds a callback by name in the script's table. An empty name means that no callback is wanted
// and stays silent, while a name that leads to no function is logged. Both give an empty function,
// which callers test before storing.
LuaFunction LuaTableViewController::TryGet(const std::string& name) const {
  if (!m_bIsInit || name.empty() || !m_luaTable) return {};
  LuaFunction found;
  auto got = m_luaTable.Get<LuaFunction>(name);
  if (got.ok()) found = got.value();
  if (!found)
    if (auto* log = fw::Log::Error()) log->Put("no found callback: {0}", name);
  return found;
}

void LuaTableViewController::Init(const LuaTable& controller, const LuaTable& itemViewClass,
                                  const std::string& fillCallback, const std::string& clickCallback,
                                  const std::string& getCellTypeByIndex) {
  if (m_bIsInit) return;
  // Set before the lookups below, since TryGet gives nothing while the flag is false.
  m_bIsInit = true;
  m_luaTable = controller;
  m_luaItemViewClass = itemViewClass;
  if (LuaFunction f = TryGet(fillCallback)) m_fillCallbackAction = f;
  if (LuaFunction f = TryGet(clickCallback)) m_clickCallbackAction = f;
  if (LuaFunction f = TryGet(getCellTypeByIndex)) m_getCellTypeByIndexFunc = f;
  TableView* view = GetComponent<TableView>();
  m_tableView = view;
  if (!view) {
    if (auto* log = fw::Log::Error()) log->Put("LuaTableViewController: '{0}' has no table view", name());
    // The flag stays set here, so another Init does nothing until UnInit has run; calls that need
    // the view then do nothing or return their empty value.
    return;
  }
  // The view is set up before it gets its delegate and data source, and the templates follow last.
  view->Init();
  view->SetDelegate(this);
  view->SetDataSource(this);
  // The identifier is the place in the list counted from 1, so the first template is "1".
  // CellTypeOf gives the same numbers, and its fallback of 1 picks this first template. Templates
  // added to the list later are not registered.
  for (std::size_t i = 0; i < m_cellTemplateList.size(); ++i)
    view->RegisterPrefabForCellReuseIdentifier(m_cellTemplateList[i].Get(), std::to_string(i + 1));
}

// Takes the templates out of the view before the objects go, using the same numbers as Init. The
// template objects themselves are destroyed, not just forgotten, so the list has to be filled
// again before another Init.
void LuaTableViewController::UnInit() {
  m_bIsInit = false;
  TableView* view = m_tableView.Get();
  for (std::size_t i = 0; i < m_cellTemplateList.size(); ++i) {
    if (view) view->UnRegisterPrefabForCellReuseIdentifier(std::to_string(i + 1));
    if (GameObject* templ = m_cellTemplateList[i].Get()) platform::engine::Object::Destroy(templ);
  }
  m_cellTemplateList.clear();
  m_sizeCache.clear();
  m_cellTypeCache.clear();
}

// A row whose type or size has changed keeps its cached values until this runs, so a script has to
// reload after such a change.
void LuaTableViewController::ReloadData() {
  // Emptied, and sized for the rows the reload is about to ask for.
  const auto rows = static_cast<std::size_t>(std::max(m_cellNum, 0));
  m_sizeCache.assign(rows, std::nanf(""));
  m_cellTypeCache.assign(rows, kNoType);
  if (TableView* view = m_tableView.Get()) view->ReloadData();
}

// With reload false just the count changes, and the view is not told until the next reload.
void LuaTableViewController::SetNum(int num, bool reload) {
  m_cellNum = num;
  if (reload) ReloadData();
}

void LuaTableViewController::SetScrollEnable(bool enable) {
  if (TableView* view = m_tableView.Get()) view->SetScrollEnable(enable);
}

bool LuaTableViewController::IsScrollEnable() const {
  const TableView* view = m_tableView.Get();
  return view && view->IsScrollEnable();
}

void LuaTableViewController::RegBlankClickEvent(const std::string& name) {
  if (LuaFunction f = TryGet(name)) m_clickBlankCallbackAction.push_back(f);
}

// Removes the first match alone, so a function added twice has to be removed twice.
void LuaTableViewController::RemoveOne(std::vector<LuaFunction>& listeners, const LuaFunction& f) {
  if (!f) return;
  if (auto found = std::find(listeners.begin(), listeners.end(), f); found != listeners.end()) listeners.erase(found);
}

void LuaTableViewController::AddBeginDragListener(const std::string& name) {
  if (LuaFunction f = TryGet(name)) m_beginDragCallbackAction.push_back(f);
}
// The name is looked up again at this moment. If the script has put another function under it
// since the add, the one added earlier is not found and stays in the list.
void LuaTableViewController::RemoveBeginDragListener(const std::string& name) {
  RemoveOne(m_beginDragCallbackAction, TryGet(name));
}
void LuaTableViewController::AddEndDragListener(const std::string& name) {
  if (LuaFunction f = TryGet(name)) m_endDragCallbackAction.push_back(f);
}
void LuaTableViewController::RemoveEndDragListener(const std::string& name) {
  RemoveOne(m_endDragCallbackAction, TryGet(name));
}
void LuaTableViewController::AddAnimToPosEndListener(const std::string& name) {
  if (LuaFunction f = TryGet(name)) m_animToPosEndCallbackAction.push_back(f);
}
void LuaTableViewController::RemoveAnimToPosEndListener(const std::string& name) {
  RemoveOne(m_animToPosEndCallbackAction, TryGet(name));
}

void LuaTableViewController::CallListeners(const std::vector<LuaFunction>& listeners) {
  // A listener may add or remove listeners: the ones present when it starts.
  const std::vector<LuaFunction> calling = listeners;
  // Held for the whole loop, so each listener gets the same table even if one of them changes the
  // controller.
  const LuaTable table = m_luaTable;
  for (const LuaFunction& f : calling) LogScriptFailure(f.Call(table));
}

void LuaTableViewController::OnTableViewBeginDrag() { CallListeners(m_beginDragCallbackAction); }
void LuaTableViewController::OnTableViewEndDrag() { CallListeners(m_endDragCallbackAction); }
void LuaTableViewController::OnAnimateToPositionEnd() { CallListeners(m_animToPosEndCallbackAction); }
void LuaTableViewController::OnPointerClick(platform::gui::PointerEventData&) {
  CallListeners(m_clickBlankCallbackAction);
}

// Gives the row number as the cell holds it, without adding 1. Having no view or no cell also
// gives 0.
int LuaTableViewController::GetClosestCellRow() {
  TableView* view = m_tableView.Get();
  TableViewCell* cell = nullptr;
  if (!view || !view->TryGetClosestCell(cell, 0) || !cell) return 0;
  return cell->RowNumber();
}

// The script's index counts from 1, so 3 scrolls to the position of row 2.
void LuaTableViewController::Scroll(int nIndex, float time, std::function<void()> callback) {
  if (TableView* view = m_tableView.Get()) view->SetPosition(view->PositionForRow(nIndex - 1), time, std::move(callback));
}

void LuaTableViewController::ScrollToTop(float time) {
  if (TableView* view = m_tableView.Get()) view->SetPosition(0, time);
}

void LuaTableViewController::ScrollToBottom(float time) {
  TableView* view = m_tableView.Get();
  // An empty table has no last row, so there is no position to ask for.
  if (view && m_cellNum != 0) view->SetPosition(view->PositionForRow(m_cellNum - 1), time);
}

bool LuaTableViewController::IsTouchBottom() const {
  const TableView* view = m_tableView.Get();
  return view && view->IsTouchBottom();
}

// Index 1 is row 0. The result is null when the view has no cell for that row.
Transform* LuaTableViewController::GetCellByIndex(int nIndex) const {
  const TableView* view = m_tableView.Get();
  TableViewCell* cell = view ? view->CellForRow(nIndex - 1) : nullptr;
  return cell ? &cell->gameObject()->transform() : nullptr;
}

std::vector<Transform*> LuaTableViewController::GetVisibleCellList() const {
  std::vector<Transform*> out;
  const TableView* view = m_tableView.Get();
  if (!view) return out;
  const TableRange range = view->VisibleRange();
  // A range of first 4 and count 3 covers rows 4, 5 and 6. Rows without a cell are left out, so
  // the list can be shorter than the range.
  for (int row = range.first; row < range.first + range.count; ++row)
    if (TableViewCell* cell = view->CellForRow(row)) out.push_back(&cell->gameObject()->transform());
  return out;
}

GameObject* LuaTableViewController::PrefabforCellReuseIdentifier(const std::string& identifier) const {
  const TableView* view = m_tableView.Get();
  return view ? view->PrefabforCellReuseIdentifier(identifier) : nullptr;
}

bool LuaTableViewController::IsHorizontal() const {
  const TableView* view = m_tableView.Get();
  return view && view->IsHorizontal();
}

bool LuaTableViewController::IsVertical() const {
  const TableView* view = m_tableView.Get();
  return view && view->IsVertical();
}

void LuaTableViewController::AttackScrollBar(platform::gui::Scrollbar* scrollbar) {
  if (TableView* view = m_tableView.Get()) view->AttackScrollBar(scrollbar);
}

int LuaTableViewController::NumberOfRowsInTableView(TableView&) { return m_cellNum; }

// The cell type of a row, asked from the script once and then remembered. Without a type function
// each row is type 1. An answer that is not a whole number in int range, or a failed call, is
// logged and also gives 1; that fallback is not cached, so the script is asked again next time.
int LuaTableViewController::CellTypeOf(int row) {
  if (row >= 0 && static_cast<std::size_t>(row) < m_cellTypeCache.size() &&
      m_cellTypeCache[static_cast<std::size_t>(row)] != kNoType)
    return m_cellTypeCache[static_cast<std::size_t>(row)];
  if (!m_luaTable || !m_getCellTypeByIndexFunc) return 1;
  auto result = m_getCellTypeByIndexFunc.Call<double>(m_luaTable, row + 1);
  // In range first (which a NaN never is), then whole: one conversion.
  const double value = result.ok() ? result.value() : 0.5;
  // Converting a double outside the int range is undefined behaviour, so the range is checked
  // before the cast.
  const bool inRange = value >= -2147483648.0 && value <= 2147483647.0;
  const int type = inRange ? static_cast<int>(value) : 0;
  if (!inRange || static_cast<double>(type) != value) {
    if (auto* log = fw::Log::Error())
      log->Put("LuaTableViewController: the cell type of row {0} is not an integer", row + 1);
    return 1;
  }
  if (row >= 0) {
    const auto at = static_cast<std::size_t>(row);
    if (at >= m_cellTypeCache.size()) m_cellTypeCache.resize(std::max(at + 1, m_cellTypeCache.size() * 2), kNoType);
    m_cellTypeCache[at] = type;
  }
  return type;
}

std::string LuaTableViewController::TableViewGetCellTypeByIndex(int row) { return std::to_string(CellTypeOf(row)); }

// Finds the rect that gives a type its size, and remembers it for small type numbers to save
// building the identifier and searching for each row. A remembered rect counts just for the same
// view and the same prefab generation.
const platform::gui::RectTransform* LuaTableViewController::TemplateRectOf(TableView& tableView, int type) {
  const bool remembered = type >= 0 && type < kRememberedTypes;
  if (remembered) {
    if (templateRects_.empty()) templateRects_.resize(kRememberedTypes);
    // A destroyed template takes its rect along: the rect's reference tells both.
    const TemplateRect& known = templateRects_[static_cast<std::size_t>(type)];
    if (known.view == &tableView && known.generation == tableView.prefabGeneration())
      if (const auto* rect = known.rect.Get()) return rect;
  }
  GameObject* templ = tableView.PrefabforCellReuseIdentifier(std::to_string(type));
  auto* rect = templ ? templ->GetComponent<platform::gui::RectTransform>() : nullptr;
  // Only a rect that was found is stored, so a type without a template is searched for again on
  // the next call.
  if (rect && remembered)
    templateRects_[static_cast<std::size_t>(type)] = {&tableView, tableView.prefabGeneration(), rect};
  return rect;
}

float LuaTableViewController::SizeForRowInTableView(TableView& tableView, int row) {
  if (float cached = 0; CachedSize(row, cached)) return cached;
  const int type = CellTypeOf(row);
  const auto* rect = TemplateRectOf(tableView, type);
  if (!rect) {
    if (auto* log = fw::Log::Error()) log->Put("No found cell template by cell type: {0}", std::to_string(type));
    // The 0 is not cached, so the row gets its proper size on a later request once the template
    // exists.
    return 0;
  }
  // Rows follow each other along the scroll direction, so a horizontal table needs the template's
  // width and a vertical one its height.
  const float size = tableView.IsHorizontal() ? rect->sizeDelta().x : rect->sizeDelta().y;
  CacheSize(row, size);
  return size;
}

TableViewCell* LuaTableViewController::CellForRowInTableView(TableView& tableView, int row) {
  // The type number as text is the identifier the template was registered under in Init.
  TableViewCell* cell = tableView.ReusableCellForRow(TableViewGetCellTypeByIndex(row), row, m_luaTable);
  if (!cell) return nullptr;
  // Long enough for any row: the prefix takes 5 characters, an int at most 11 and the end mark 1,
  // which makes 17.
  char name[24];
  const int length = std::snprintf(name, sizeof name, "Cell_%d", row + 1);
  const std::string_view wanted(name, static_cast<std::size_t>(length));
  // A reused cell may already have the right name; comparing views first avoids building a string
  // and renaming it.
  if (cell->gameObject()->name() != wanted) cell->gameObject()->SetName(std::string(wanted));
  return cell;
}

void LuaTableViewController::TableViewDidSelectCellForRow(TableView& tableView, int row) {
  TableViewCell* cell = tableView.CellForRow(row);
  // A click is passed on just when the row has a cell with a script view and a click function was
  // found in Init.
  if (!cell || !cell->luaItemView() || !m_luaTable || !m_clickCallbackAction) return;
  const LuaFunction click = m_clickCallbackAction;
  LogScriptFailure(click.Call(m_luaTable, cell->luaItemView(), row + 1));
}

// Makes the script object for a new cell by calling the class's "new" and binding its reg_ui table
// to a panel on the cell. Each failure gives an empty table, and the cell is given its view as the
// last step, so a view without reg_ui is never attached.
LuaTable LuaTableViewController::TableViewCreateItemView(TableViewCell& cell) {
  if (!m_luaItemViewClass) return {};
  auto make = m_luaItemViewClass.Get<LuaFunction>("new");
  if (!make.ok() || !make.value()) return {};
  auto made = make.value().Call<LuaTable>();
  if (!made.ok() || !made.value()) {
    if (auto* log = fw::Log::Error()) log->Put("No found callback: New");
    return {};
  }
  const LuaTable view = made.value();
  GameObject* object = cell.gameObject();
  UIItemPanel* panel = object->GetComponent<UIItemPanel>();
  // The template may already bring a panel, which is then used, so a cell does not get a second
  // one.
  if (!panel) panel = object->AddComponent<UIItemPanel>();
  auto regUi = view.Get<LuaTable>("reg_ui");
  if (!regUi.ok() || !regUi.value()) {
    if (auto* log = fw::Log::Error()) log->Put("No found lua value: reg_ui");
    return {};
  }
  if (panel) panel->BindLua(regUi.value());
  cell.SetLuaItemView(view);
  return view;
}

}  // namespace ui
