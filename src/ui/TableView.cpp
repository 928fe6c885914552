/*
 * Shows a long list of rows with only the cells near the viewport alive, recycling those that
 * leave it. A reload asks the data source for the row count and sizes, sizes the scroll content to
 * the total and creates the first window of cells. Scrolling only moves position_ and raises a
 * flag; LateUpdate then compares the old and new windows, pools cells that fell out and requests
 * cells for rows that came in. Two placeholders stand in for the rows outside the window, so the
 * layout group still puts each cell at its true offset. Init must run before anything is shown,
 * and the ring of cells must stay in step with visibleRange_.
 */
#include "ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "framework/text/Log.h"
#include "platform/engine/Time.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Widgets.h"
#include "ui/ListViewItem.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Vector2;
using platform::engine::Vector3;
using platform::gui::LayoutElement;
using platform::gui::RectTransform;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

// Inclusive: {3, 4} covers rows 3 to 6 and gives 6. An empty range has no last row and throws, so
// callers test the count first.
int RangeExtension::Last(const TableRange& range) {
  if (range.count == 0) throw std::logic_error("Range is invalid");
  return range.first + range.count - 1;
}

// ---- CellSizes ----

void CellSizes::SetRowsCount(int count) {
  // -1 marks that no running sum is valid yet; without it the sums of the former rows would be
  // read for the new ones.
  cumulativeIndex_ = -1;
  const auto n = static_cast<std::size_t>(std::max(count, 0));
  rowSize_.assign(n, 0.0f);
  cumulativeRowSize_.assign(n, 0.0f);
}

// A size of zero or less is ignored, so after SetRowsCount such a row stays at 0. The running sums
// are not reset here, so sizes have to be in place before a sum that covers them is read.
void CellSizes::SetSizeForRow(float size, int row) {
  if (size > 0 && row >= 0 && row < RowsCount()) rowSize_[static_cast<std::size_t>(row)] = size;
}

float CellSizes::SumWithRange(TableRange range) const {
  float sum = 0;
  const int end = std::min(range.count, RowsCount());
  for (int row = std::max(range.first, 0); row < end; ++row) sum += rowSize_[static_cast<std::size_t>(row)];
  return sum;
}

// Returns the sum of rows 0 to `row` inclusive, extending the stored sums only as far as asked.
// Sizes 10, 20, 30 give 10, 30, 60, and a later call for row 1 reads 30 straight from the table.
// `row` must be a valid index; it isn't checked.
float CellSizes::GetCumulativeRowSize(int row) {
  if (cumulativeIndex_ < row) {
    // The running sum in a register: a reload sums every row at once.
    float* sums = cumulativeRowSize_.data();
    const float* sizes = rowSize_.data();
    // Resumes after the last row already summed. On a first call there is none, so row 0 is seeded
    // from its own size before the loop adds the rest.
    auto at = static_cast<std::size_t>(std::max(cumulativeIndex_, 0));
    if (cumulativeIndex_ < 0) sums[0] = sizes[0];
    float sum = sums[at];
    for (const auto last = static_cast<std::size_t>(row); at < last;) {
      ++at;
      sum = sizes[at] + sum;
      sums[at] = sum;
    }
    cumulativeIndex_ = row;
  }
  return cumulativeRowSize_[static_cast<std::size_t>(row)];
}

// With no rows the end index is -1, the search has nothing to halve and the answer is 0, which
// callers must not take for an existing row.
int CellSizes::FindIndexOfRowAtPosition(float position) {
  return FindIndexOfRowAtPosition(position, 0, RowsCount() - 1);
}

// Finds the first row whose running sum lies beyond the position. With sizes 10, 20, 30, position
// 9 is row 0, position 10 is already row 1, and position 100 gives row 2: past the end the answer
// stays at `high`.
int CellSizes::FindIndexOfRowAtPosition(float position, int low, int high) {
  // Once the sums reach the end row, the search reads them as they stand:
  // the sums never fall, so the first one beyond the position is the same
  // row the halving search finds.
  if (low < high && cumulativeIndex_ >= high) {
    const float* sums = cumulativeRowSize_.data();
    // `high` itself is left out of the searched span, so when no earlier sum is beyond the
    // position the result is `high`, as in the loop below.
    return static_cast<int>(std::upper_bound(sums + low, sums + high, position) - sums);
  }
  while (low < high) {
    const int middle = (low + high) / 2;
    // Each probe extends the sums no further than `middle`, so a search near the top doesn't have
    // to sum every row.
    if (GetCumulativeRowSize(middle) > position)
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// ---- TableViewCell ----

TableViewCell::TableViewCell() = default;

// A template may bring its own Selectable; one is added only where there is none.
void TableViewCell::Awake() {
  if (!GetComponent<platform::gui::Selectable>()) gameObject()->AddComponent<platform::gui::Selectable>();
}

platform::engine::Rect TableViewCell::GetRect() const {
  const auto* rect = GetComponent<RectTransform>();
  return rect ? rect->rect() : platform::engine::Rect{};
}

// The state changes before listeners run, so they find the cell already highlighted. The row
// reported is the one last assigned to the cell, which changes as it is reused.
void TableViewCell::OnSelect() {
  SetHighlighted();
  DidHighlightEvent.Invoke(rowNumber);
}

void TableViewCell::OnSubmit() {
  SetSelected();
  DidSelectEvent.Invoke(rowNumber);
}

void TableViewCell::OnPointerClick(platform::gui::PointerEventData&) { OnSubmit(); }

// The script view hears of the end while the cell still holds its table and callback; the local
// copy keeps a handle through the call. Only then are the script references dropped.
void TableViewCell::OnDestroy() {
  if (m_luaItemView) {
    const LuaTable view = m_luaItemView;
    CallItemViewOnDestroy(view);
  }
  m_luaItemView = {};
  m_luaTable = {};
  m_fillCallbackAction = {};
}

// ---- the ring of cells ----

ObjectRef<TableViewCell>& TableView::CellRing::at(int k) {
  // Maps the k-th cell from the front to a slot, wrapping past the end: head 14 and k 3 in 16
  // slots give slot 1. There must be slots, or the modulo divides by zero.
  return slots_[static_cast<std::size_t>((head_ + k) % static_cast<int>(slots_.size()))];
}

// Copies the cells out in front-to-back order, which is why the head can restart at 0. at() still
// reads the old slots during the loop, so the swap has to come after it.
void TableView::CellRing::Grow() {
  std::vector<ObjectRef<TableViewCell>> grown(std::max<std::size_t>(16, slots_.size() * 2));
  for (int k = 0; k < count_; ++k) grown[static_cast<std::size_t>(k)] = at(k);
  slots_ = std::move(grown);
  head_ = 0;
}

void TableView::CellRing::push_front(ObjectRef<TableViewCell> cell) {
  if (count_ == static_cast<int>(slots_.size())) Grow();
  const int capacity = static_cast<int>(slots_.size());
  // Adding the capacity first keeps the modulo from going negative: head 0 in 16 slots steps back
  // to 15.
  head_ = (head_ + capacity - 1) % capacity;
  slots_[static_cast<std::size_t>(head_)] = cell;
  ++count_;
}

void TableView::CellRing::push_back(ObjectRef<TableViewCell> cell) {
  if (count_ == static_cast<int>(slots_.size())) Grow();
  // The count grows first so that at(count_ - 1) names the new slot behind the last cell.
  ++count_;
  at(count_ - 1) = cell;
}

// The caller must know the ring isn't empty; there is no check here or in pop_back. The slot is
// cleared so that it doesn't go on referring to a cell that has left.
ObjectRef<TableViewCell> TableView::CellRing::pop_front() {
  ObjectRef<TableViewCell> cell = at(0);
  at(0) = {};
  head_ = (head_ + 1) % static_cast<int>(slots_.size());
  --count_;
  return cell;
}

ObjectRef<TableViewCell> TableView::CellRing::pop_back() {
  ObjectRef<TableViewCell> cell = at(count_ - 1);
  at(count_ - 1) = {};
  --count_;
  return cell;
}

// ---- TableView: set-up ----

namespace {

GameObject* MakeChild(const char* name, GameObject& parent) {
  GameObject* made = GameObject::Create(name);
  made->AddComponent<RectTransform>();
  made->transform().SetParent(&parent.transform(), false);
  return made;
}

}  // namespace

// Builds the hierarchy once: an inactive pool, the scroll content, the two placeholders and the
// layout group. Later calls return at the guard, so a second set of children is never made.
void TableView::Init() {
  if (init_) return;
  init_ = true;
  isEmpty_ = true;
  GameObject* self = gameObject();
  self->SetActive(true);
  rectTransform_ = self->GetComponent<RectTransform>();
  cellSizes_.SetRowsCount(0);
  visibleRange_ = {};
  visibleCells_.clear();
  GameObject* pool = MakeChild(reusableContainerIdentifier, *self);
  // Cells parked under an inactive parent are not drawn or laid out, without each having to be
  // switched off.
  pool->SetActive(false);
  pool_ = pool;
  ScrollRectEx* scroll = self->GetComponent<ScrollRectEx>();
  // A content already assigned to the scroll view is kept and adapted; a new container is made
  // only when there is none.
  RectTransform* contentRect = scroll ? scroll->content.Get() : nullptr;
  if (!contentRect) {
    GameObject* made = MakeChild(containerIdentifier, *self);
    contentRect = made->GetComponent<RectTransform>();
  }
  contentRect->gameObject()->transform().SetParent(&self->transform(), false);
  contentRect->gameObject()->SetActive(true);
  contentRect->SetOffsetMin({0, 0});
  contentRect->SetOffsetMax({0, 0});
  // The anchors stretch the content across the scroll axis and meet in one point along it, with
  // the pivot at the start edge. Growing the content then extends it away from the first row, and
  // the size delta on that axis is the size itself.
  if (IsHorizontal()) {
    contentRect->SetAnchorMin({0, 0});
    contentRect->SetAnchorMax({0, 1});
    contentRect->SetPivot({0, 0.5f});
  } else {
    contentRect->SetAnchorMin({0, 1});
    contentRect->SetAnchorMax({1, 1});
    contentRect->SetPivot({0.5f, 1});
  }
  content_ = contentRect;
  if (!scroll) scroll = self->AddComponent<ScrollRectEx>();
  scroll_ = scroll;
  scroll->content = contentRect;
  scroll->gameObject()->SetActive(true);
  scroll->horizontal = IsHorizontal();
  scroll->vertical = IsVertical();
  scroll->movementType = movementType;
  scroll->elasticity = elasticity;
  scroll->inertia = inertia;
  scroll->decelerationRate = decelerationRate;
  scroll->scrollSensitivity = scrollSensitivity;
  SetScrollEnable(!scrollDisable);
  GameObject* content = contentRect->gameObject();
  // The start placeholder is made before the end one, and cells are later inserted between them by
  // sibling index. Changing this order would put cells on the wrong side of the padding.
  GameObject* start = MakeChild(startPlaceHolderIdentifier, *content);
  startPlaceHolder_ = start->AddComponent<LayoutElement>();
  start->SetActive(false);
  GameObject* end = MakeChild(endPlaceHolderIdentifier, *content);
  endPlaceHolder_ = end->AddComponent<LayoutElement>();
  end->SetActive(false);
  platform::gui::HorizontalOrVerticalLayoutGroup* group = nullptr;
  if (IsHorizontal()) {
    auto* h = content->GetComponent<platform::gui::HorizontalLayoutGroup>();
    if (!h) h = content->AddComponent<platform::gui::HorizontalLayoutGroup>();
    h->childAlignment = platform::gui::TextAnchor::MiddleLeft;
    h->childForceExpandHeight = true;
    // No forced expansion along the scroll axis: spare room would otherwise be shared out among
    // the cells and they would leave the offsets computed from the row sizes.
    h->childForceExpandWidth = false;
    group = h;
  } else {
    auto* v = content->GetComponent<platform::gui::VerticalLayoutGroup>();
    if (!v) v = content->AddComponent<platform::gui::VerticalLayoutGroup>();
    v->childAlignment = platform::gui::TextAnchor::UpperCenter;
    v->childForceExpandHeight = false;
    v->childForceExpandWidth = true;
    group = v;
  }
  group->spacing = interItemSpacing;
  group->padding = padding;
  layout_ = group;
  if (!self->GetComponent<platform::gui::CanvasRenderer>()) self->AddComponent<platform::gui::CanvasRenderer>();
  if (!self->GetComponent<platform::gui::RectMask2D>() && !self->GetComponent<platform::gui::Mask>())
    self->AddComponent<platform::gui::RectMask2D>();
  // OnEnable does nothing while scroll_ is unset, so a table enabled before Init subscribes here.
  // The subscribed_ flag keeps a later OnEnable from adding the listeners again.
  if (isActiveAndEnabled()) OnEnable();
}

void TableView::OnEnable() {
  ScrollRectEx* scroll = scroll_.Get();
  if (!scroll || subscribed_) return;
  subscribed_ = true;
  // The listeners hold the table weakly, so an event arriving after its end finds null. `this` is
  // passed as the owner key by which OnDisable removes them.
  ObjectRef<TableView> self(this);
  scroll->onValueChanged.AddListener(
      [self](Vector2 at) {
        if (TableView* view = self.Get()) view->ScrollViewValueChanged(at);
      },
      this);
  scroll->onBeginDragEvent().AddListener(
      [self] {
        if (TableView* view = self.Get()) view->OnBeginDrag();
      },
      this);
  scroll->onEndDragEvent().AddListener(
      [self] {
        if (TableView* view = self.Get()) view->OnEndDrag();
      },
      this);
}

void TableView::OnDisable() {
  // Cleared even when the scroll view is gone, so that the next OnEnable can subscribe afresh.
  subscribed_ = false;
  ScrollRectEx* scroll = scroll_.Get();
  if (!scroll) return;
  scroll->onValueChanged.RemoveListener(this);
  scroll->onBeginDragEvent().RemoveListener(this);
  scroll->onEndDragEvent().RemoveListener(this);
}

void TableView::OnDestroy() {
  dataSource_ = nullptr;
  delegate_ = nullptr;
  runner_.StopAll();
}

// A source that is an engine object is also watched through a weak reference, and once destroyed
// it reads as null. For any other source only the raw pointer is kept, so it must outlive its use
// here or be replaced.
ITableViewDataSource* TableView::DataSource() const {
  if (dataSourceOwned_ && !dataSourceOwner_.Get()) return nullptr;
  return dataSource_;
}

void TableView::SetDataSource(ITableViewDataSource* source) {
  dataSource_ = source;
  auto* owner = dynamic_cast<platform::engine::Object*>(source);
  dataSourceOwner_ = owner;
  dataSourceOwned_ = owner != nullptr;
  // The rows aren't read here; the next Update reloads, so several changes in one frame cost one
  // reload.
  requiresReload_ = true;
}

ITableViewDelegate* TableView::Delegate() const {
  if (delegateOwned_ && !delegateOwner_.Get()) return nullptr;
  return delegate_;
}

// Watched in the same way as the data source, but a new delegate changes no rows and asks for no
// reload.
void TableView::SetDelegate(ITableViewDelegate* tableDelegate) {
  delegate_ = tableDelegate;
  auto* owner = dynamic_cast<platform::engine::Object*>(tableDelegate);
  delegateOwner_ = owner;
  delegateOwned_ = owner != nullptr;
}

void TableView::SetScrollDisable(bool value) {
  scrollDisable = value;
  SetScrollEnable(!value);
}

// ---- geometry ----

float TableView::GetTableViewSize() const {
  const RectTransform* rect = rectTransform_.Get();
  if (!rect) return 0;
  const auto r = rect->rect();
  return IsHorizontal() ? r.width : r.height;
}

float TableView::StartPadding() const {
  const auto* group = layout_.Get();
  if (!group) return 0;
  return static_cast<float>(IsHorizontal() ? group->padding.left : group->padding.top);
}

float TableView::EndPadding() const {
  const auto* group = layout_.Get();
  if (!group) return 0;
  return static_cast<float>(IsHorizontal() ? group->padding.right : group->padding.bottom);
}

float TableView::Spacing() const {
  const auto* group = layout_.Get();
  return group ? group->spacing : 0;
}

float TableView::ContentAxisSize() const {
  const RectTransform* c = content_.Get();
  if (!c) return 0;
  const auto r = c->rect();
  return IsHorizontal() ? r.width : r.height;
}

void TableView::SetContentAxisSize(float size) {
  RectTransform* c = content_.Get();
  if (!c) return;
  // Only the scroll axis is written; the other part of the delta belongs to the stretched side.
  Vector2 delta = c->sizeDelta();
  if (IsHorizontal())
    delta.x = size;
  else
    delta.y = size;
  c->SetSizeDelta(delta);
}

// This is the distance that can be scrolled, not the content's length: content 1000 in a view of
// 300 gives 700. It is negative when the content is shorter than the view.
float TableView::ContentSize() const { return ContentAxisSize() - GetTableViewSize(); }

// The start offset of a row. With sizes 10, 20, 30 and padding 5, row 2 starts at 60 - 30 + 5 =
// 35. An index out of range gives the start padding.
float TableView::PositionForRow(int row) {
  if (row < 0 || row >= cellSizes_.RowsCount()) return StartPadding();
  return cellSizes_.GetCumulativeRowSize(row) - cellSizes_.SizeForRow(row) + StartPadding();
}

// The window reaches one view length above the position and a little below the view, so cells
// exist before they scroll in. endRow is exclusive: with 100 rows and row 10 the last seen, it is
// 12 and row 11 is the last one made; from row 97 on it is 100.
TableRange TableView::CurrentVisibleCellsRange() {
  const float viewSize = GetTableViewSize();
  const float start = std::max(position_ - StartPadding() - viewSize, 0.0f);
  const float end = std::min(position_ + viewSize, ContentAxisSize());
  const int first = cellSizes_.FindIndexOfRowAtPosition(start);
  const int lastSeen = cellSizes_.FindIndexOfRowAtPosition(end);
  const int count = cellSizes_.RowsCount();
  const int endRow = lastSeen + 2 < count - 1 ? lastSeen + 2 : count;
  return {first, endRow - first};
}

// ---- reload and refresh ----

void TableView::ReloadData() {
  ITableViewDataSource* source = DataSource();
  const int count = source ? std::max(source->NumberOfRowsInTableView(*this), 0) : 0;
  cellSizes_.SetRowsCount(count);
  isEmpty_ = count == 0;
  RemoveAllCells();
  // Lowered before the size and cell callbacks run, so a new data source set from inside one of
  // them still gets its reload.
  requiresReload_ = false;
  if (isEmpty_) return;
  const float spacing = Spacing();
  for (int row = 0; row < count; ++row) {
    // Fetched again for each row, since a callback may destroy or clear the source in the middle
    // of the loop.
    source = DataSource();
    if (!source) return;
    // The stored size includes the spacing after the row, which lets running sums serve directly
    // as offsets. ConfigureCellWithRowAtEnd takes it off again.
    cellSizes_.SetSizeForRow(source->SizeForRowInTableView(*this, row) + spacing, row);
  }
  SetContentAxisSize(cellSizes_.GetCumulativeRowSize(count - 1) + EndPadding());
  RemoveAllCells();
  SetInitialVisibleCells();
  // Whether dragging is allowed depends on the content's length, so this has to follow the resize.
  SetScrollEnable(!scrollDisable);
}

void TableView::SetInitialVisibleCells() {
  const TableRange range = CurrentVisibleCellsRange();
  // The range starts out empty while the cells are made and takes its full count once they are all
  // in the ring.
  visibleRange_ = {range.first, 0};
  for (int row = range.first; row < range.first + range.count; ++row) {
    CreateCell(row, true);
    if (isEmpty_) return;  // a cell's set-up reloaded to nothing
  }
  visibleRange_ = range;
  UpdatePaddingElements();
}

void TableView::CreateCells() {
  RemoveAllCells();
  SetInitialVisibleCells();
}

// Moves the window by its difference alone. From rows 5 to 10 to rows 7 to 12, two cells leave at
// the front and rows 11 and 12 are appended. Removal comes first, so the cells just freed can
// serve the rows coming in.
void TableView::RefreshVisibleCells() {
  requiresRefresh_ = false;
  if (isEmpty_) return;
  // A copy is needed because RemoveCell changes visibleRange_ while the loops below still compare
  // against the old bounds.
  const TableRange previous = visibleRange_;
  const TableRange current = CurrentVisibleCellsRange();
  // Windows that share no row, as after a long jump, have nothing to keep, so they are rebuilt
  // whole.
  if (previous.count == 0 || current.count == 0 || RangeExtension::Last(previous) < current.first ||
      RangeExtension::Last(current) < previous.first) {
    CreateCells();
    return;
  }
  if (previous.first < current.first)
    for (int k = 0; k < current.first - previous.first; ++k) RemoveCell(false);
  for (int i = RangeExtension::Last(current); i < RangeExtension::Last(previous); ++i) RemoveCell(true);
  // Runs downward because each cell is put in front of the previous one; upward, the rows would
  // end up reversed.
  for (int row = previous.first - 1; row >= current.first; --row) {
    CreateCell(row, false);
    visibleRange_ = {row, visibleRange_.count};
  }
  for (int row = RangeExtension::Last(previous) + 1; row <= RangeExtension::Last(current); ++row) CreateCell(row, true);
  visibleRange_ = current;
  UpdatePaddingElements();
}

void TableView::CreateCell(int row, bool atEnd) {
  ITableViewDataSource* source = DataSource();
  // The source normally obtains its cell through ReusableCellForRow; whatever it returns is placed
  // and sized here, pooled or new.
  TableViewCell* cell = source ? source->CellForRowInTableView(*this, row) : nullptr;
  // A row without a cell keeps its place in the ring empty; walks pass it.
  if (!cell) {
    if (atEnd)
      visibleCells_.push_back({});
    else
      visibleCells_.push_front({});
    return;
  }
  ConfigureCellWithRowAtEnd(*cell, row, atEnd);
  if (atEnd)
    visibleCells_.push_back(cell);
  else
    visibleCells_.push_front(cell);
}

void TableView::ConfigureCellWithRowAtEnd(TableViewCell& cell, int row, bool atEnd) {
  RectTransform* c = content_.Get();
  if (!c) return;
  GameObject* object = cell.gameObject();
  GameObject* contentObject = c->gameObject();
  if (object->parent() != contentObject) object->transform().SetParent(&contentObject->transform(), false);
  LayoutElement* element = object->GetComponent<LayoutElement>();
  if (!element) element = object->AddComponent<LayoutElement>();
  if (element) {
    element->preferredWidthValue = 0;
    element->preferredHeightValue = 0;
    // The layout group inserts the spacing itself, so it is taken off the stored size: 54 with
    // spacing 4 becomes a cell of 50. Left in, it would count twice.
    const float size = cellSizes_.SizeForRow(row) - Spacing();
    if (IsHorizontal())
      element->preferredWidthValue = size;
    else
      element->preferredHeightValue = size;
  }
  // A reused cell may still carry this table's listeners; without the removal one click would be
  // reported more than once.
  cell.DidHighlightEvent.RemoveListener(this);
  cell.DidSelectEvent.RemoveListener(this);
  ObjectRef<TableView> self(this);
  cell.DidHighlightEvent.AddListener(
      [self](int r) {
        if (TableView* view = self.Get()) view->CellDidHighlight(r);
      },
      this);
  cell.DidSelectEvent.AddListener(
      [self](int r) {
        if (TableView* view = self.Get()) view->CellDidSelect(r);
      },
      this);
  // Keeps the placeholders outermost. With children start, A, B, end and the new cell, childCount
  // is 5 and index 3 puts the cell just before the end one; index 1 is right after the start one.
  object->transform().SetSiblingIndex(atEnd ? contentObject->childCount() - 2 : 1);
  MarkLayout();
}

void TableView::MarkLayout() {
  if (RectTransform* c = content_.Get()) platform::gui::LayoutRebuilder::MarkLayoutForRebuild(*c);
}

// Takes a pooled cell if there is one and instantiates the template otherwise. The row number is
// set before Display, which runs for reused cells too, so that it can fill in the new row. Null
// means no usable template was registered or the new cell was lost during set-up.
TableViewCell* TableView::ReusableCellForRow(const std::string& identifier, int row, const LuaTable& luaTable) {
  TableViewCell* cell = GetReusableCell(identifier);
  if (!cell) cell = CreateCellFromPrefab(identifier, row, luaTable);
  if (!cell) return nullptr;
  cell->rowNumber = row;
  cell->Display();
  return cell;
}

TableViewCell* TableView::CreateCellFromPrefab(const std::string& identifier, int row, const LuaTable& luaTable) {
  GameObject* prefab = PrefabforCellReuseIdentifier(identifier);
  if (!prefab) {
    if (auto* log = fw::Log::Error()) log->Put("TableView: no cell template for reuse identifier {0}", identifier);
    return nullptr;
  }
  GameObject* copy = platform::engine::Object::Instantiate(prefab);
  if (!copy) return nullptr;
  if (!copy->activeSelf()) copy->SetActive(true);
  auto* cell = copy->GetComponent<TableViewCell>();
  if (!cell) {
    if (auto* log = fw::Log::Error()) log->Put("TableView: the template of {0} has no cell component", identifier);
    platform::engine::Object::DestroyImmediate(copy);
    return nullptr;
  }
  ++cellsMade_;
  // Creating the item view runs delegate code that may destroy the cell, so it is checked through
  // a weak reference before being touched again.
  ObjectRef<TableViewCell> made(cell);
  if (ITableViewDelegate* d = Delegate()) {
    d->TableViewCreateItemView(*cell);
    if (!made.Get()) return nullptr;
    cell->SetLuaCallback(luaTable, d->TableViewGetFillCallback());
  } else {
    cell->SetLuaCallback(luaTable, {});
  }
  cell->ReuseIdentifier = identifier;
  cell->rowNumber = row;
  // Puts the new cell under the content at the end; CreateCell configures it again and moves it to
  // the front if that is where its row belongs.
  ConfigureCellWithRowAtEnd(*cell, row, true);
  return cell;
}

// Takes one row off either end of the window. The range shrinks even if the slot was empty or its
// cell is gone, because the ring holds one slot per row: {5, 6} becomes {6, 5} from the front and
// {5, 5} from the back.
void TableView::RemoveCell(bool last) {
  if (visibleCells_.size() == 0) return;
  ObjectRef<TableViewCell> ref = last ? visibleCells_.pop_back() : visibleCells_.pop_front();
  if (TableViewCell* cell = ref.Get()) {
    cell->DidHighlightEvent.RemoveListener(this);
    AddReusableCell(*cell);
  }
  --visibleRange_.count;
  if (!last) ++visibleRange_.first;
}

void TableView::RemoveAllCells() {
  while (visibleCells_.size() > 0) RemoveCell(false);
  visibleRange_ = {};
}

void TableView::AddReusableCell(TableViewCell& cell) {
  GameObject* pool = pool_.Get();
  if (!pool) throw std::logic_error("Reusable Container can not be null !!!");
  // Without an identifier there is no pool to file the cell under, so it isn't kept for reuse.
  if (cell.ReuseIdentifier.empty()) return;
  auto found = reusableCells_.find(cell.ReuseIdentifier);
  if (found == reusableCells_.end()) found = reusableCells_.emplace(cell.ReuseIdentifier, CellRing{}).first;
  found->second.push_back(&cell);
  cell.gameObject()->transform().SetParent(&pool->transform(), false);
  cell.gameObject()->transform().localPosition = Vector3(10000, 10000, 0);
}

TableViewCell* TableView::GetReusableCell(const std::string& identifier) {
  auto found = reusableCells_.find(identifier);
  if (found == reusableCells_.end()) return nullptr;
  // Takes the oldest pooled cell first and drops references to cells destroyed while they waited.
  while (found->second.size() > 0)
    if (TableViewCell* cell = found->second.pop_front().Get()) return cell;
  return nullptr;
}

// Counts the references held, including those whose cell has since been destroyed; they leave only
// when GetReusableCell reaches them.
int TableView::pooledCount(const std::string& identifier) const {
  auto found = reusableCells_.find(identifier);
  return found == reusableCells_.end() ? 0 : found->second.size();
}

void TableView::UpdatePaddingElements() {
  if (visibleRange_.count == 0) return;
  // From the running sums: a window far down the rows costs no walk over
  // the rows above it.
  const int first = visibleRange_.first;
  // For 100 rows stored as 54 each, spacing 4, no padding and a window {10, 8}, the start is 540,
  // the visible part 972 - 540 = 432, and the end 5400 - 972 - 4 = 4424.
  const float startSize = first > 0 ? cellSizes_.GetCumulativeRowSize(first - 1) : 0.0f;
  const float visibleSize = cellSizes_.GetCumulativeRowSize(RangeExtension::Last(visibleRange_)) - startSize;
  const float endSize = ContentAxisSize() - (startSize + visibleSize) - StartPadding() - EndPadding() - Spacing();
  auto apply = [this](LayoutElement* element, float size) {
    if (!element) return;
    if (IsHorizontal())
      element->preferredWidthValue = size;
    else
      element->preferredHeightValue = size;
    // A placeholder of no size is switched off rather than left at 0, since an active child would
    // still cost the layout group one spacing.
    if (element->gameObject()->activeSelf() != (size > 0)) element->gameObject()->SetActive(size > 0);
  };
  apply(startPlaceHolder_.Get(), startSize);
  apply(endPlaceHolder_.Get(), endSize);
  MarkLayout();
}

TableViewCell* TableView::CellForRow(int row) const {
  // The second test covers moments when the ring is shorter than the range. Null is also the
  // answer for a row without a cell, so callers must expect it inside the range.
  if (!RangeExtension::Contains(visibleRange_, row) || row - visibleRange_.first >= visibleCells_.size()) return nullptr;
  return const_cast<CellRing&>(visibleCells_).at(row - visibleRange_.first).Get();
}

// ---- position ----

float TableView::ClampPosition(float value) {
  // The upper limit is the start of the last row, not the scrollable distance, so a position can
  // be greater than ContentSize().
  const float last = PositionForRow(cellSizes_.RowsCount() - 1);
  return std::clamp(value, 0.0f, std::max(last, 0.0f));
}

void TableView::SetPosition(float newPosition) {
  if (isEmpty_) return;
  const float value = ClampPosition(newPosition);
  if (value == position_) return;
  position_ = value;
  // The cells follow in LateUpdate, so several moves in one frame lead to one refresh.
  requiresRefresh_ = true;
  ScrollRectEx* scroll = scroll_.Get();
  if (!scroll) return;
  const float size = ContentSize();
  // A content that fits has nowhere to go: the start.
  float n = size > 0 ? value / size : 0;
  // The vertical normalized position runs from 1 at the top to 0 at the bottom, opposite to
  // position_. A value beyond the scrollable distance, say 900 of 700, would come out negative and
  // is held at 0.
  if (IsVertical()) n = 1 - n;
  if (n < 0) n = 0;
  const int axis = IsHorizontal() ? 0 : 1;
  scroll->SetNormalizedPosition(n, axis);
  // The resulting position is remembered so that ScrollViewValueChanged can recognise the echo of
  // this move. position_ is written again afterwards because a callback during the call could have
  // replaced it with one derived from the normalized value.
  setNormalized_ = scroll->normalizedPosition();
  position_ = value;
}

void TableView::ScrollViewValueChanged(Vector2 normalized) {
  if (normalized == setNormalized_) return;
  // Once the user has moved the view the remembered value is void; otherwise scrolling back to
  // that very spot would be mistaken for an echo and ignored.
  setNormalized_ = {-1.0f, -1.0f};
  position_ = ContentSize() * (IsHorizontal() ? normalized.x : 1 - normalized.y);
  requiresRefresh_ = true;
}

void TableView::StopScrollRoutine() {
  runner_.Stop(scrollRoutine_);
  scrollRoutine_ = {};
}

// The caller's callback runs before the delegate hears of the end.
void TableView::Finished(const std::function<void()>& callback) {
  if (callback) callback();
  if (ITableViewDelegate* d = Delegate()) d->OnAnimateToPositionEnd();
}

// Without a duration, or on an inactive object, the table jumps at once. Otherwise the new
// animation replaces the running one, so two never pull at the position together.
void TableView::SetPosition(float newPosition, float time) {
  if (time <= 0 || !gameObject()->activeInHierarchy()) {
    SetPosition(newPosition);
    return;
  }
  StopScrollRoutine();
  scrollRoutine_ = runner_.Start(AnimateToPosition(newPosition, time, nullptr));
}

void TableView::SetPosition(float newPosition, float time, std::function<void()> callback) {
  if (time <= 0 || !gameObject()->activeInHierarchy()) {
    SetPosition(newPosition);
    Finished(callback);
    return;
  }
  StopScrollRoutine();
  scrollRoutine_ = runner_.Start(AnimateToPosition(newPosition, time, std::move(callback)));
}

void TableView::DampPosition(float newPosition, float time, std::function<void()> callback) {
  if (time <= 0 || !gameObject()->activeInHierarchy()) {
    SetPosition(newPosition);
    Finished(callback);
    return;
  }
  StopScrollRoutine();
  scrollRoutine_ = runner_.Start(DampToPosition(newPosition, time, std::move(callback)));
}

// Moves linearly by elapsed time: from 0 to 600 over 0.3 seconds, it stands at 200 after 0.1. The
// last step sets the target itself, since frames rarely fall exactly on the end.
fw::Routine TableView::AnimateToPosition(float target, float time, std::function<void()> callback) {
  const float start = platform::engine::Time::time();
  const float initial = position_;
  const float end = start + time;
  while (platform::engine::Time::time() < end) {
    const float now = platform::engine::Time::time();
    float t = start == end ? 0.0f : (now - start) / (end - start);
    t = std::clamp(t, 0.0f, 1.0f);
    SetPosition(initial + t * (target - initial));
    co_yield waitForEndOfFrame_;
  }
  SetPosition(target);
  Finished(callback);
}

fw::Routine TableView::DampToPosition(float target, float time, std::function<void()> callback) {
  // Toward where SetPosition can go: a target beyond would never be reached.
  if (!isEmpty_) target = ClampPosition(target);
  float t = 0;
  const float start = position_;
  // With the target equal to the start this is infinite, but then the loop below doesn't run and
  // it goes unused.
  const float invLen = 1 / (target - start);
  const float speed = 1 / time;
  while (!isEmpty_ && std::fabs(position_ - target) > 0.6f && t < 1) {
    SetPosition(start + (target - start) * std::clamp(t, 0.0f, 1.0f));
    const float x = (position_ - start) * invLen;
    // Progress slows as the target nears: the factor is 1 at the start, 0.875 halfway and 0.1 at
    // the end. That floor keeps t growing, so the loop can't stall short of the target. The move
    // therefore takes longer than `time`.
    t += speed * platform::engine::Time::deltaTime() * std::max(1 - x * x * x, 0.1f);
    co_yield waitForEndOfFrame_;
  }
  SetPosition(target);
  Finished(callback);
}

// Lets a released list coast until it is slow or its content stops moving, then settles on a cell.
fw::Routine TableView::ScrollSnap() {
  auto axisOf = [this](Vector3 p) { return IsHorizontal() ? p.x : p.y; };
  auto velocityOf = [this] {
    ScrollRectEx* scroll = scroll_.Get();
    if (!scroll) return 0.0f;
    return IsHorizontal() ? scroll->velocity.x : scroll->velocity.y;
  };
  RectTransform* c = content_.Get();
  if (!c) co_return;
  float prev = std::fabs(axisOf(c->gameObject()->transform().position()));
  co_yield nullptr;
  float v = velocityOf();
  while (true) {
    // Looked up again after each wait, since the content may be destroyed between frames.
    c = content_.Get();
    if (!c) co_return;
    const float p = std::fabs(axisOf(c->gameObject()->transform().position()));
    v = velocityOf();
    if (!(std::fabs(v) > snapVelocityThreshold && p - prev != 0)) break;
    prev = p;
    co_yield nullptr;
  }
  // Brings the cells up to date now; the search below would otherwise see those of the window
  // before the last move.
  RefreshVisibleCells();
  const int takeNext = !snapInertia ? 0 : (v > 0 ? -1 : 1);
  TableViewCell* cell = nullptr;
  if (TryGetClosestCell(cell, takeNext) && cell) {
    const float target = PositionForRow(cell->rowNumber);
    if (snapInertia) {
      // The time it would take at the present speed, at most 3 seconds: 200 units at 400 per
      // second give 0.5. A speed of zero gets the maximum instead of a division by zero.
      const float duration = v == 0 ? 3.0f : std::min(std::fabs((target - position_) / v), 3.0f);
      // This routine is itself the one held in scrollRoutine_, so starting the next move stops it.
      // Nothing may be placed after these calls that has to run.
      DampPosition(target, duration, nullptr);
    } else {
      SetPosition(target, snapTime, nullptr);
    }
  }
}

// ---- scrolling, selection, drags ----

void TableView::SetScrollEnable(bool enable) {
  ScrollRectEx* scroll = scroll_.Get();
  if (!scroll) return;
  // scrollDisable overrides everything, alwaysScrollEnable included. Otherwise a drag is allowed
  // only when the content is longer than the view.
  const bool allowed = !scrollDisable && (alwaysScrollEnable || (enable && ContentAxisSize() > GetTableViewSize()));
  scroll->dragAble = allowed;
  scroll->horizontal = IsHorizontal();
  scroll->vertical = IsVertical();
  scroll->SetIsLateUpdate(true);
}

bool TableView::IsScrollEnable() const {
  ScrollRectEx* scroll = scroll_.Get();
  return scroll && scroll->dragAble;
}

// Counts as the bottom from 10 units before the end. Content shorter than the view has a negative
// distance, so it is at the bottom from the start.
bool TableView::IsTouchBottom() const { return isEmpty_ || position_ + 10 >= ContentSize(); }

void TableView::AttackScrollBar(platform::gui::Scrollbar* scrollbar) {
  ScrollRectEx* scroll = scroll_.Get();
  if (!scroll) return;
  if (IsHorizontal())
    scroll->horizontalScrollbar = scrollbar;
  else
    scroll->verticalScrollbar = scrollbar;
}

// Finds the cell whose position is nearest the table's own, passing rows without a cell. A nonzero
// takeNext asks for one on that side. The result can be true with a null cell when the neighbour
// chosen has none, so callers test both.
bool TableView::TryGetClosestCell(TableViewCell*& cell, int takeNext) {
  cell = nullptr;
  if (isEmpty_) return false;
  const TableRange range = CurrentVisibleCellsRange();
  if (range.count <= 0) return false;
  const Vector3 self = gameObject()->transform().position();
  float best = std::numeric_limits<float>::max();
  int bestRow = -1, dir = 0;
  for (int row = range.first; row <= RangeExtension::Last(range); ++row) {
    TableViewCell* at = CellForRow(row);
    if (!at) continue;
    const Vector3 p = at->gameObject()->transform().position();
    const float dx = p.x - self.x, dy = p.y - self.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    if (d < best) {
      best = d;
      bestRow = row;
      dir = (IsHorizontal() ? self.x < p.x : self.y < p.y) ? 1 : -1;
    }
  }
  if (bestRow < 0) return false;
  int chosen = bestRow;
  // The neighbour is taken only if the nearest cell isn't already on the side asked for. With
  // takeNext 1 and nearest row 7 on the -1 side, row 8 is chosen, held within the window.
  if (takeNext != 0 && dir != takeNext)
    chosen = std::clamp(bestRow + takeNext, range.first, RangeExtension::Last(range));
  cell = CellForRow(chosen);
  return true;
}

void TableView::CellDidHighlight(int row) {
  if (ITableViewDelegate* d = Delegate()) d->TableViewDidHighlightCellForRow(*this, row);
  if (scrollToHighlighted) {
    ScrollToStartIfNeededWithRow(row);
    ScrollToEndIfNeededWithRow(row);
  }
}

void TableView::CellDidSelect(int row) {
  if (ITableViewDelegate* d = Delegate()) d->TableViewDidSelectCellForRow(*this, row);
}

// Scrolls back only if the row starts before the view. Row 0 goes to the very beginning, so its
// padding shows too. scrollingSpeed is passed as the duration in seconds, so a larger value moves
// more slowly.
void TableView::ScrollToStartIfNeededWithRow(int row) {
  float target = PositionForRow(row);
  if (row == 0) target -= StartPadding();
  if (position_ > target) SetPosition(target, scrollingSpeed);
}

void TableView::ScrollToEndIfNeededWithRow(int row) {
  if (row < 0 || row >= cellSizes_.RowsCount()) return;
  float rowEnd = PositionForRow(row) + cellSizes_.SizeForRow(row) + Spacing();
  if (row == cellSizes_.RowsCount() - 1) rowEnd += EndPadding();
  rowEnd = std::min(rowEnd, ContentAxisSize());
  // Moves just far enough to show the row's end: an end at 540 in a view of 300 gives position
  // 240, and nothing happens if the position is already there or further.
  if (rowEnd > position_ + GetTableViewSize()) SetPosition(rowEnd - GetTableViewSize(), scrollingSpeed);
}

void TableView::OnBeginDrag() {
  if (ITableViewDelegate* d = Delegate()) d->OnTableViewBeginDrag();
  // A running animation would otherwise go on setting the position against the finger.
  StopScrollRoutine();
}

void TableView::OnEndDrag() {
  if (ITableViewDelegate* d = Delegate()) d->OnTableViewEndDrag();
  if (scrollDisable || !snap) return;
  ScrollRectEx* scroll = scroll_.Get();
  const float v = scroll ? (IsHorizontal() ? scroll->velocity.x : scroll->velocity.y) : 0;
  // A fast release first coasts in ScrollSnap; a slow one goes straight to the nearest cell.
  if (std::fabs(v) > snapVelocityThreshold) {
    StopScrollRoutine();
    scrollRoutine_ = runner_.Start(ScrollSnap());
    return;
  }
  TableViewCell* cell = nullptr;
  if (TryGetClosestCell(cell, 0) && cell) SetPosition(PositionForRow(cell->rowNumber), snapTime, nullptr);
}

void TableView::RegisterPrefabForCellReuseIdentifier(GameObject* prefab, const std::string& identifier) {
  // The first template registered under an identifier stays; to replace it, unregister it first.
  // The generation rises only when the set really changes.
  if (prefabCells_.contains(identifier)) return;
  prefabCells_.emplace(identifier, prefab);
  ++prefabGeneration_;
}

// Null both for an unknown identifier and for a template that has since been destroyed.
GameObject* TableView::PrefabforCellReuseIdentifier(const std::string& identifier) const {
  auto found = prefabCells_.find(identifier);
  return found == prefabCells_.end() ? nullptr : found->second.Get();
}

void TableView::UnRegisterPrefabForCellReuseIdentifier(const std::string& identifier) {
  if (auto found = prefabCells_.find(identifier); found != prefabCells_.end()) {
    prefabCells_.erase(found);
    ++prefabGeneration_;
  }
}

void TableView::Update() {
  if (requiresReload_) ReloadData();
}

// Runs after the frame's Update calls, so a refresh already sees the rows of a reload done in
// Update.
void TableView::LateUpdate() {
  if (requiresRefresh_) RefreshVisibleCells();
}

}  // namespace ui
