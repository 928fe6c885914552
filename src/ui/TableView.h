// The recycling table: rows of their own sizes along one axis, scene objects
// ("cells") only for the rows near the viewport, the others stood for by two
// placeholders, cells leaving the window pooled per reuse identifier and
// handed out again oldest first. A data source gives the rows and their
// cells, a delegate hears of selection, drags and finished scrolls. Scrolls
// go at once, over a time, damped, or snap to the nearest cell after a drag.
// The existing cells sit in a ring indexed from the window's first row and
// each pool is a ring: a reused cell allocates nothing. Components on the
// view's object; main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/tasks/RoutineRunner.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/Layout.h"
#include "platform/gui/RectTransform.h"
#include "platform/gui/UIEvent.h"
#include "platform/lua/LuaRef.h"
#include "ui/ScrollExtensions.h"

namespace ui {

enum class TableViewLayoutOrientation : std::int32_t { Vertical = 0, Horizontal = 1 };

// A row range: the first row and the number of rows.
struct TableRange {
  int first = 0;
  int count = 0;
  friend bool operator==(const TableRange&, const TableRange&) = default;
};

struct RangeExtension {
  // first + count - 1; std::logic_error "Range is invalid" for an empty range.
  static int Last(const TableRange& range);
  static bool Contains(const TableRange& range, int num) { return range.first <= num && num < range.first + range.count; }
};

// Row sizes and their sums, the sums worked out lazily up to the highest row
// asked for.
class CellSizes {
 public:
  void SetRowsCount(int count);
  void SetSizeForRow(float size, int row);
  float SizeForRow(int row) const { return rowSize_[static_cast<std::size_t>(row)]; }
  // Rows [range.first, range.count): the second value is an end row.
  float SumWithRange(TableRange range) const;
  float GetCumulativeRowSize(int row);
  // The first row whose end lies strictly beyond `position`; the last row
  // for a position past the content.
  int FindIndexOfRowAtPosition(float position);
  int FindIndexOfRowAtPosition(float position, int startRow, int endRow);
  int RowsCount() const { return static_cast<int>(rowSize_.size()); }
  int CumulativeRowsCount() const { return static_cast<int>(cumulativeRowSize_.size()); }
  int CumulativeIndex() const { return cumulativeIndex_; }

 private:
  std::vector<float> rowSize_;
  std::vector<float> cumulativeRowSize_;
  int cumulativeIndex_ = -1;
};

class TableView;

// The base of every cell: its row, its reuse identifier, its script item
// view and fill callback, and the events of its selection.
class TableViewCell : public platform::engine::Component,
                      public platform::gui::ISelectHandler,
                      public platform::gui::ISubmitHandler,
                      public platform::gui::IPointerClickHandler {
 public:
  platform::lua::LuaTable m_luaItemView;
  std::string ReuseIdentifier;
  platform::gui::UIEvent<int> DidSelectEvent;
  platform::gui::UIEvent<int> DidHighlightEvent;
  int rowNumber = 0;
  platform::lua::LuaTable m_luaTable;
  platform::lua::LuaFunction m_fillCallbackAction;

  const platform::lua::LuaTable& luaTable() const { return m_luaTable; }
  const platform::lua::LuaTable& luaItemView() const { return m_luaItemView; }
  void SetLuaItemView(const platform::lua::LuaTable& view) { m_luaItemView = view; }
  int RowNumber() const { return rowNumber; }
  void SetRowNumber(int number) { rowNumber = number; }
  void SetLuaCallback(const platform::lua::LuaTable& table, const platform::lua::LuaFunction& fill) {
    m_luaTable = table;
    m_fillCallbackAction = fill;
  }
  platform::engine::Rect GetRect() const;

  void OnSelect() override;
  void OnSubmit() override;
  void OnPointerClick(platform::gui::PointerEventData& eventData) override;
  virtual void SetHighlighted() = 0;
  virtual void SetSelected() = 0;
  virtual void Display() = 0;

 protected:
  TableViewCell();
  void Awake() override;
  void OnDestroy() override;
};

class ITableViewDataSource {
 public:
  virtual ~ITableViewDataSource() = default;
  virtual int NumberOfRowsInTableView(TableView& tableView) = 0;
  virtual float SizeForRowInTableView(TableView& tableView, int row) = 0;
  virtual TableViewCell* CellForRowInTableView(TableView& tableView, int row) = 0;
};

class ITableViewDelegate {
 public:
  virtual ~ITableViewDelegate() = default;
  virtual void TableViewDidHighlightCellForRow(TableView& tableView, int row) = 0;
  virtual void TableViewDidSelectCellForRow(TableView& tableView, int row) = 0;
  virtual void OnTableViewBeginDrag() = 0;
  virtual void OnTableViewEndDrag() = 0;
  virtual void OnAnimateToPositionEnd() = 0;
  virtual std::string TableViewGetCellTypeByIndex(int row) = 0;
  virtual platform::lua::LuaFunction TableViewGetFillCallback() = 0;
  virtual platform::lua::LuaTable TableViewCreateItemView(TableViewCell& cell) = 0;
};

class TableView : public platform::engine::Component {
 public:
  static constexpr const char* reusableContainerIdentifier = "Reusable Cells Container";
  static constexpr const char* containerIdentifier = "Table View Content";
  static constexpr const char* startPlaceHolderIdentifier = "Start Place Holder";
  static constexpr const char* endPlaceHolderIdentifier = "End Place Holder";

  TableViewLayoutOrientation layoutOrientation = TableViewLayoutOrientation::Vertical;
  float interItemSpacing = 10;
  platform::gui::RectOffset padding;
  bool inertia = true;
  platform::gui::ScrollRect::MovementType movementType = platform::gui::ScrollRect::MovementType::Elastic;
  float elasticity = 0.1f;
  float scrollSensitivity = 1;
  float decelerationRate = 0.135f;
  float scrollingSpeed = 0.2f;
  bool scrollToHighlighted = false;
  bool alwaysScrollEnable = false;
  bool scrollDisable = false;
  bool snap = false;
  float snapVelocityThreshold = 50;
  float snapTime = 0.35f;
  bool snapInertia = true;

  ITableViewDataSource* DataSource() const;
  // Also asks for a reload at the next frame.
  void SetDataSource(ITableViewDataSource* source);
  ITableViewDelegate* Delegate() const;
  void SetDelegate(ITableViewDelegate* tableDelegate);
  TableRange VisibleRange() const { return visibleRange_; }
  float ContentSize() const;
  float Position() const { return position_; }
  bool AlwaysScrollEnable() const { return alwaysScrollEnable; }
  bool CanSnap() const { return snap && !scrollDisable; }
  bool ScrollDisable() const { return scrollDisable; }
  void SetScrollDisable(bool value);
  bool isEmpty() const { return isEmpty_; }

  void Init();
  void ReloadData();
  TableViewCell* ReusableCellForRow(const std::string& reuseIdentifier, int row, const platform::lua::LuaTable& luaTable);
  TableViewCell* CellForRow(int row) const;
  float PositionForRow(int row);
  void SetPosition(float newPosition);
  void SetPosition(float newPosition, float time);
  void SetPosition(float newPosition, float time, std::function<void()> callback);
  void DampPosition(float newPosition, float time, std::function<void()> callback);
  void RegisterPrefabForCellReuseIdentifier(platform::engine::GameObject* prefab, const std::string& identifier);
  platform::engine::GameObject* PrefabforCellReuseIdentifier(const std::string& identifier) const;
  void UnRegisterPrefabForCellReuseIdentifier(const std::string& identifier);
  // Moves on at every change of the registrations, so that a data source may
  // remember what it looked up.
  std::uint64_t prefabGeneration() const { return prefabGeneration_; }
  void SetScrollEnable(bool enable);
  bool IsScrollEnable() const;
  bool IsHorizontal() const { return layoutOrientation == TableViewLayoutOrientation::Horizontal; }
  bool IsVertical() const { return layoutOrientation == TableViewLayoutOrientation::Vertical; }
  bool IsTouchBottom() const;
  void AttackScrollBar(platform::gui::Scrollbar* scrollbar);
  bool TryGetClosestCell(TableViewCell*& cell, int takeNext);

  CellSizes& cellSizes() { return cellSizes_; }
  ScrollRectEx* scrollRect() const { return scroll_.Get(); }
  platform::gui::RectTransform* content() const { return content_.Get(); }
  platform::engine::GameObject* poolObject() const { return pool_.Get(); }
  int pooledCount(const std::string& identifier) const;
  // Cells made from templates so far.
  int cellsMade() const { return cellsMade_; }
  TableRange CurrentVisibleCellsRange();
  void RefreshVisibleCells();
  void ScrollViewValueChanged(platform::engine::Vector2 normalized);
  void OnBeginDrag();
  void OnEndDrag();

 protected:
  void Awake() override { Init(); }
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Cells by row from the window's first row, as a ring.
  class CellRing {
   public:
    int size() const { return count_; }
    platform::engine::ObjectRef<TableViewCell>& at(int k);
    void push_front(platform::engine::ObjectRef<TableViewCell> cell);
    void push_back(platform::engine::ObjectRef<TableViewCell> cell);
    platform::engine::ObjectRef<TableViewCell> pop_front();
    platform::engine::ObjectRef<TableViewCell> pop_back();
    void clear() { head_ = count_ = 0; }

   private:
    void Grow();
    std::vector<platform::engine::ObjectRef<TableViewCell>> slots_;
    int head_ = 0;
    int count_ = 0;
  };

  float GetTableViewSize() const;
  float StartPadding() const;
  float EndPadding() const;
  float Spacing() const;
  float ContentAxisSize() const;
  void SetContentAxisSize(float size);
  void SetInitialVisibleCells();
  void CreateCells();
  void RemoveAllCells();
  void CreateCell(int row, bool atEnd);
  TableViewCell* CreateCellFromPrefab(const std::string& identifier, int row, const platform::lua::LuaTable& luaTable);
  void ConfigureCellWithRowAtEnd(TableViewCell& cell, int row, bool atEnd);
  void RemoveCell(bool last);
  void AddReusableCell(TableViewCell& cell);
  TableViewCell* GetReusableCell(const std::string& identifier);
  void UpdatePaddingElements();
  void CellDidHighlight(int row);
  void CellDidSelect(int row);
  void ScrollToStartIfNeededWithRow(int row);
  void ScrollToEndIfNeededWithRow(int row);
  void StopScrollRoutine();
  fw::Routine AnimateToPosition(float target, float time, std::function<void()> callback);
  fw::Routine DampToPosition(float target, float time, std::function<void()> callback);
  fw::Routine ScrollSnap();
  void Finished(const std::function<void()>& callback);
  float ClampPosition(float value);
  void MarkLayout();

  bool init_ = false;
  bool isEmpty_ = true;
  float position_ = 0;
  // The normalized position the table last moved its scroll view to: when the
  // view reports it back, the position the table set stands (the round trip
  // through the normalized position need not give the very value).
  platform::engine::Vector2 setNormalized_{-1.0f, -1.0f};
  bool requiresReload_ = false;
  bool requiresRefresh_ = false;
  fw::RoutineHandle scrollRoutine_;
  fw::WaitForEndOfFrame waitForEndOfFrame_;
  platform::engine::ObjectRef<platform::gui::RectTransform> rectTransform_;
  CellSizes cellSizes_;
  std::map<std::string, platform::engine::ObjectRef<platform::engine::GameObject>, std::less<>> prefabCells_;
  TableRange visibleRange_;
  CellRing visibleCells_;
  std::map<std::string, CellRing, std::less<>> reusableCells_;
  platform::engine::ObjectRef<platform::engine::GameObject> pool_;
  platform::engine::ObjectRef<ScrollRectEx> scroll_;
  platform::engine::ObjectRef<platform::gui::RectTransform> content_;
  platform::engine::ObjectRef<platform::gui::HorizontalOrVerticalLayoutGroup> layout_;
  platform::engine::ObjectRef<platform::gui::LayoutElement> startPlaceHolder_;
  platform::engine::ObjectRef<platform::gui::LayoutElement> endPlaceHolder_;
  ITableViewDataSource* dataSource_ = nullptr;
  platform::engine::ObjectRef<platform::engine::Object> dataSourceOwner_;
  bool dataSourceOwned_ = false;
  ITableViewDelegate* delegate_ = nullptr;
  platform::engine::ObjectRef<platform::engine::Object> delegateOwner_;
  bool delegateOwned_ = false;
  bool subscribed_ = false;
  int cellsMade_ = 0;
  std::uint64_t prefabGeneration_ = 1;
  fw::RoutineRunner runner_;
};

}  // namespace ui
