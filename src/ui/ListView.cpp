/*
 * Drives the scrolling views: Init wires the scroll view to OnValueChanged and readies the content
 * rect, then the subclass measures the template. After that, SetNum and scrolling both lead to
 * RefreshListView, which asks the subclass for content size, first index, item count and item
 * positions. A refresh settles which object shows which index before it runs a script fill,
 * because a fill may call back into the view; generation_ tells it when that has happened.
 * ScrollTo takes another path: it turns a 1-based index into a normalized scroll position and lets
 * a routine move there.
 */
#include "ui/ListView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Time.h"
#include "platform/gui/Graphic.h"
#include "ui/ListViewItem.h"
#include "ui/NodeSwapButton.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Vector2;
using platform::gui::RectTransform;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

namespace {

// The integer part of a quotient; 0 for one that is not finite or lies
// outside the integers (a zero step).
int WholePart(double quotient) {
  // A zero step gives infinity or NaN, and converting either to int is undefined, so they are
  // caught before the cast.
  if (!std::isfinite(quotient)) return 0;
  const double whole = std::trunc(quotient);
  if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(whole);
}

// An empty name means that no callback is wanted and succeeds with out empty. A name that is given
// but can't be found is logged and returns false, which makes Init stop.
bool LookUpCallback(const LuaTable& table, const std::string& name, LuaFunction& out) {
  out = {};
  if (name.empty()) return true;
  if (table) {
    auto got = table.Get<LuaFunction>(name);
    if (got.ok()) out = got.value();
  }
  if (!out) {
    if (auto* log = fw::Log::Error()) log->Put("no found callback: {0}", name);
    return false;
  }
  return true;
}

}  // namespace

// ---- ListViewBase ----

void ListViewBase::Init(const LuaTable& luaTable, const LuaTable& itemViewClass, const std::string& fillCallback,
                        const std::string& clickCallback) {
  // m_bInited is set only at the very end, so an Init that stopped at a missing callback or scroll
  // view can be called again. After a success this body does nothing more until UnInit clears the
  // flag.
  if (m_bInited) return;
  m_luaTable = luaTable;
  m_luaItemViewClass = itemViewClass;
  if (!LookUpCallback(luaTable, fillCallback, m_fillCallbackAction)) return;
  if (!LookUpCallback(luaTable, clickCallback, m_clickCallbackAction)) return;
  GameObject* self = gameObject();
  ScrollRectEx* scroll = self->GetComponent<ScrollRectEx>();
  if (!scroll) {
    if (auto* plain = self->GetComponent<platform::gui::ScrollRect>()) scroll = ScrollRectEx::ReplaceScrollRect(plain);
  }
  scrollRect = scroll;
  if (!scroll) {
    platform::engine::Debug::LogError("ListView: '" + self->name() + "' has no scroll view");
    return;
  }
  // The listener looks the view up through an ObjectRef, so an event that arrives after the view
  // is gone finds null. The this passed as the last argument is the key by which OnDestroy removes
  // the listener.
  ObjectRef<ListViewBase> holder(this);
  scroll->onValueChanged.AddListener(
      [holder](Vector2 at) {
        if (ListViewBase* view = holder.Get()) view->OnValueChanged(at);
      },
      this);
  scroll->horizontal = layout == Layout::Horizontal;
  scroll->vertical = layout == Layout::Vertical;
  RectTransform* contentRect = scroll->content.Get();
  if (!contentRect) {
    GameObject* made = GameObject::Create("content");
    contentRect = made->AddComponent<RectTransform>();
    scroll->content = contentRect;
  }
  contentRect->gameObject()->transform().SetParent(&self->transform(), true);
  // Pivot and anchors sit at the top left, so the anchored position is the scrolled distance
  // itself: y grows as the list scrolls down, x falls as it scrolls right. The GetStartIndex
  // methods depend on these signs.
  contentRect->SetPivot({0, 1});
  contentRect->SetAnchorMin({0, 1});
  contentRect->SetAnchorMax({0, 1});
  contentRect->SetAnchoredPosition({0, 0});
  contentRect->gameObject()->transform().localScale = {1, 1, 1};
  content = contentRect;
  if (auto* rect = self->GetComponent<RectTransform>()) scrollRectSize = rect->rect().size();
  Empty4Raycast* raycast = self->GetComponent<Empty4Raycast>();
  if (!raycast) raycast = self->AddComponent<Empty4Raycast>();
  if (raycast) raycast->SetEnabled(needMask);
  auto* mask = self->GetComponent<platform::gui::RectMask2D>();
  if (!mask) mask = self->AddComponent<platform::gui::RectMask2D>();
  if (mask) mask->SetEnabled(needMask);
  m_bInited = true;
}

// Runs after the base Init and before any item is made. Adding ListViewItem to the template gives
// every clone one, and itemSize is the step from which all counts and positions are worked out.
void ListViewBase::InitTemplate() {
  GameObject* templ = itemTemplate.Get();
  if (!templ) return;
  if (auto* rect = templ->GetComponent<RectTransform>()) itemSize = rect->sizeDelta();
  if (!templ->GetComponent<ListViewItem>()) templ->AddComponent<ListViewItem>();
  m_templateName = templ->name();
}

// Raising generation_ first makes a refresh that is waiting on a script call stop when the call
// returns. Spares were only hidden, not moved, so they go with the content object. num and
// itemsMade_ keep their values, and Init may run again afterwards.
void ListViewBase::UnInit() {
  ++generation_;
  inUse_.clear();
  scratch_.clear();
  spare_.clear();
  if (ScrollRectEx* scroll = scrollRect.Get()) scroll->onValueChanged.RemoveAllListeners();
  if (RectTransform* c = content.Get()) platform::engine::Object::DestroyImmediate(c->gameObject());
  content = {};
  m_fillCallbackAction = {};
  m_clickCallbackAction = {};
  m_luaTable = {};
  m_luaItemViewClass = {};
  m_bInited = false;
}

void ListViewBase::OnDestroy() {
  ++generation_;
  if (ScrollRectEx* scroll = scrollRect.Get()) scroll->onValueChanged.RemoveListener(this);
}

void ListViewBase::SetNum(int count, bool reload) {
  num = count;
  RefreshListView(reload);
}

// Near the end the rows that are left set the limit. The result can be zero or negative, which
// RefreshListView treats as an empty window.
int ListViewBase::GetCurrentShowItemNum() { return std::min(GetMaxShowItemNum(), num - GetStartIndex()); }

// A spare may have been destroyed since it was put away, so dead references are popped until a
// live object turns up. Only an empty stack leads to a new clone; null means there was no template
// or no clone.
GameObject* ListViewBase::TakeItem() {
  while (!spare_.empty()) {
    GameObject* item = spare_.back().Get();
    spare_.pop_back();
    if (item) return item;
  }
  GameObject* templ = itemTemplate.Get();
  if (!templ) return nullptr;
  GameObject* made = platform::engine::Object::Instantiate(templ);
  if (made) ++itemsMade_;
  return made;
}

// The script view is built when an item is first filled and then stays with the object through
// every reuse. If building fails the result is empty, and the next fill tries again.
LuaTable ListViewBase::ItemViewOf(GameObject& item) {
  auto* listItem = item.GetComponent<ListViewItem>();
  if (!listItem) return {};
  if (!listItem->luaItemView()) listItem->InitLuaItemView(m_luaItemViewClass);
  return listItem->luaItemView();
}

// Shows the indices from first up to but not including end: a start of 3 and a count of 7 give 3
// to 9. With reload every shown item is placed and filled again; without it, only items entering
// the window are.
void ListViewBase::RefreshListView(bool reload) {
  RectTransform* contentRect = content.Get();
  if (!contentRect) return;
  const std::uint64_t generation = ++generation_;
  // The size has to be set before items are placed, since GetItemAnchorPos measures from the
  // centre of the content rect.
  contentRect->SetSizeDelta(GetContentSize());
  const int first = std::max(GetStartIndex(), 0);
  const int count = GetCurrentShowItemNum();
  const int end = count > 0 ? first + count : first;
  // Out of the window, in index order, onto the spares.
  std::swap(inUse_, scratch_);
  // After the swap scratch_ holds the previous entries and inUse_ is built anew. Trading the two
  // vectors keeps the capacity of both, so steady scrolling does not allocate.
  inUse_.clear();
  std::size_t kept = 0;
  for (InUse& entry : scratch_) {
    GameObject* item = entry.item.Get();
    if (!item) continue;
    if (entry.index < first || entry.index >= end) {
      if (item->activeSelf()) item->SetActive(false);
      spare_.push_back(entry.item);
    } else {
      // Compacts in place: kept never passes the entry being read, so nothing unread is
      // overwritten. Entries whose object was destroyed are dropped, and the loop below finds a
      // replacement for their index.
      scratch_[kept++] = entry;
    }
  }
  scratch_.resize(kept);
  GameObject* contentObject = contentRect->gameObject();
  std::size_t cursor = 0;
  // Old entries and wanted indices both ascend, so one cursor pairs them in a single pass. Pushing
  // in the same order keeps inUse_ sorted for the next refresh.
  for (int i = first; i < end; ++i) {
    while (cursor < scratch_.size() && scratch_[cursor].index < i) ++cursor;
    GameObject* item = nullptr;
    if (cursor < scratch_.size() && scratch_[cursor].index == i) {
      item = scratch_[cursor].item.Get();
      if (!reload) {
        // A kept item stays as it is, with fill off so that the script loop passes over it.
        inUse_.push_back({i, item, false});
        continue;
      }
    } else {
      item = TakeItem();
    }
    // Without an object the index gets no entry, and GetItemObject returns null for it.
    if (!item) continue;
    if (!item->activeSelf()) item->SetActive(true);
    if (item->parent() != contentObject) item->transform().SetParent(&contentObject->transform(), false);
    item->transform().localScale = {1, 1, 1};
    if (auto* rect = item->GetComponent<RectTransform>()) {
      // Centred anchors and pivot match GetItemAnchorPos, whose results are offsets from the
      // middle of the content to the middle of the item.
      rect->SetAnchorMin({0.5f, 0.5f});
      rect->SetAnchorMax({0.5f, 0.5f});
      rect->SetPivot({0.5f, 0.5f});
      rect->SetAnchoredPosition(GetItemAnchorPos(i));
    }
    auto& local = item->transform().localPosition;
    if (local.z != 0) local.z = 0;
    if (auto* listItem = item->GetComponent<ListViewItem>()) {
      // Set on every reuse, because the object may have shown another row before and a click
      // reports this 1-based number.
      listItem->SetIndex(i + 1);
      listItem->SetLua(m_luaTable);
      listItem->SetCallback(m_clickCallbackAction);
    }
    // Written into the name the object holds: no new text per reuse.
    nameScratch_.assign(m_templateName);
    nameScratch_ += '_';
    // Sixteen bytes are enough for the longest 32-bit int, eleven characters with its sign, plus
    // the terminator.
    char digits[16];
    const int length = std::snprintf(digits, sizeof digits, "%d", i + 1);
    nameScratch_.append(digits, static_cast<std::size_t>(length));
    if (nameScratch_ != item->name()) item->SetName(nameScratch_);
    inUse_.push_back({i, item, true});
  }
  scratch_.clear();
  // Fills last, once the bookkeeping stands: a fill may set the count again,
  // tear the view down or destroy items.
  if (m_luaTable && m_fillCallbackAction) {
    // Walks by position and checks generation_ before touching inUse_, since a script call can
    // rebuild or clear the vector. Both RefreshListView and UnInit raise the counter when they
    // change it.
    for (std::size_t k = 0; k < inUse_.size(); ++k) {
      if (generation_ != generation) return;
      if (!inUse_[k].fill) continue;
      GameObject* item = inUse_[k].item.Get();
      if (!item) continue;
      const int index = inUse_[k].index;
      const LuaTable view = ItemViewOf(*item);
      // ItemViewOf may have run the script class's "new", so the view can have changed here too.
      if (generation_ != generation) return;
      // Copies keep the function and table alive during the call, even if the script tears the
      // view down and UnInit clears the members.
      const LuaFunction fill = m_fillCallbackAction;
      const LuaTable table = m_luaTable;
      LogScriptFailure(fill.Call(table, view, index + 1));
    }
    if (generation_ != generation) return;
  }
  ScrollRectEx* scroll = scrollRect.Get();
  // A reload switches scrolling on wherever the content is long enough. Otherwise the current flag
  // is passed back in, so scrolling that is off stays off and scrolling that is on is only checked
  // against the new size.
  if (reload)
    SetScrollEnable(true);
  else if (scroll)
    SetScrollEnable(layout == Layout::Vertical ? scroll->vertical : scroll->horizontal);
}

// Scroll events come far more often than the first index changes, so a refresh runs only when a
// different row becomes first. The argument is unused; GetStartIndex reads the content position.
void ListViewBase::OnValueChanged(Vector2) {
  const int s = GetStartIndex();
  if (s >= 0 && s != lastStartInex) {
    RefreshListView(false);
    lastStartInex = s;
  }
}

float ListViewBase::NormalizedOnAxis() const {
  ScrollRectEx* scroll = scrollRect.Get();
  if (!scroll) return 0;
  return layout == Layout::Horizontal ? scroll->horizontalNormalizedPosition() : scroll->verticalNormalizedPosition();
}

void ListViewBase::SetPosition(float normalized) {
  ScrollRectEx* scroll = scrollRect.Get();
  if (!scroll) return;
  // Targets below zero are normal: ScrollTo for the last rows of a vertical list computes one, and
  // this turns it into the bottom.
  if (normalized <= 0) normalized = 0;
  scroll->SetNormalizedPosition(normalized, layout == Layout::Horizontal ? 0 : 1);
}

// Interpolates by elapsed time, one step per frame: from 1 to 0.5 over 2 seconds, 0.5 seconds in
// gives f = 0.25 and position 0.875. The last step sets the target exactly, and a time of zero
// goes straight to it.
fw::Routine ListViewBase::AnimatePosition(float from, float to, float time) {
  const float t0 = platform::engine::Time::time();
  const float t1 = t0 + time;
  const float p0 = from;
  while (true) {
    const float now = platform::engine::Time::time();
    if (now >= t1) {
      SetPosition(to);
      co_return;
    }
    float f = t1 == t0 ? 0.0f : (now - t0) / (t1 - t0);
    f = std::clamp(f, 0.0f, 1.0f);
    SetPosition(p0 + f * (to - p0));
    co_yield fw::WaitForEndOfFrame{};
  }
}

void ListViewBase::StartPositionAnimation(float from, float to, float time) {
  // A target that is no number (a zero divisor) keeps the position.
  if (!std::isfinite(to)) return;
  runner_.Start(AnimatePosition(from, to, time));
}

// Vertical positions run from 1 at the top to 0 at the bottom, hence the subtraction from 1. With
// 20 items of 100, gaps of 10 and a window of 500, the content is 2190 and the divisor 1690; index
// 4 lies at 330, giving about 0.80. An inactive view ignores the call.
void ListViewBase::ScrollTo(int index, float time) {
  if (!gameObject()->activeInHierarchy()) return;
  const int i = index - 1;
  const Vector2 item = GetItemSize(i);
  const Vector2 contentSize = GetContentSize();
  if (layout == Layout::Horizontal) {
    const float divisor = contentSize.x - scrollRectSize.x;
    // Content exactly as long as the window has nowhere to scroll.
    if (divisor == 0) return;
    StartPositionAnimation(NormalizedOnAxis(), (item.x + spacing.x) * static_cast<float>(i) / divisor, time);
  } else {
    const float divisor = contentSize.y - scrollRectSize.y;
    if (divisor == 0) return;
    StartPositionAnimation(NormalizedOnAxis(), 1 - (item.y + spacing.y) * static_cast<float>(i) / divisor, time);
  }
}

// Refills one row in place without a refresh. A row outside the window has no object and is
// skipped; it is filled when it scrolls in.
void ListViewBase::RefreshItemAtLuaIndex(int luaIndex) {
  GameObject* item = GetItemObject(luaIndex);
  if (!item || !m_fillCallbackAction || !m_luaTable) return;
  const LuaTable view = ItemViewOf(*item);
  const LuaFunction fill = m_fillCallbackAction;
  LogScriptFailure(fill.Call(m_luaTable, view, luaIndex));
}

GameObject* ListViewBase::GetItemObject(int luaIndex) const {
  for (const InUse& entry : inUse_)
    if (entry.index == luaIndex - 1) return entry.item.Get();
  return nullptr;
}

void ListViewBase::SetScrollEnable(bool enable) {
  ScrollRectEx* scroll = scrollRect.Get();
  if (!scroll) return;
  const Vector2 size = GetContentSize();
  // Content as long as the window or longer may scroll; anything shorter is held still whatever
  // the caller asks.
  const bool can = enable && AxisLength(size) >= AxisLength(scrollRectSize);
  if (layout == Layout::Vertical)
    scroll->vertical = can;
  else
    scroll->horizontal = can;
  scroll->SetIsLateUpdate(true);
}

void ListViewBase::AttackScrollBar(platform::gui::Scrollbar* scrollbar) {
  ScrollRectEx* scroll = scrollRect.Get();
  if (!scroll) return;
  if (layout == Layout::Horizontal)
    scroll->horizontalScrollbar = scrollbar;
  else
    scroll->verticalScrollbar = scrollbar;
}

// ---- ListView ----

void ListView::Init(const LuaTable& luaTable, const LuaTable& itemViewClass, const std::string& fillCallback,
                    const std::string& clickCallback) {
  ListViewBase::Init(luaTable, itemViewClass, fillCallback, clickCallback);
  // The base reports failure only through this flag. On a repeated call it is already set, so the
  // template is measured again although the base did nothing.
  if (!m_bInited) return;
  InitTemplate();
  ComputeMaxContentShowItemNum();
}

// Feeds only ArcOffset. It is taken from the rect's sizeDelta, whereas GetMaxShowItemNum uses the
// measured scrollRectSize.
void ListView::ComputeMaxContentShowItemNum() {
  const auto* rect = gameObject()->GetComponent<RectTransform>();
  const float length = rect ? AxisLength(rect->sizeDelta()) : 0;
  m_maxContentShowItemNum = WholePart(std::ceil(static_cast<double>(length) / (AxisLength(itemSize) + AxisLength(spacing))));
}

void ListView::SetNum(int count, bool reload) {
  ScrollRectEx* scroll = scrollRect.Get();
  if (!scroll) return;
  // Measured again on each call, because the window may have been resized since Init and the
  // counts and content size depend on it.
  if (auto* rect = scroll->gameObject()->GetComponent<RectTransform>()) scrollRectSize = rect->rect().size();
  ComputeMaxContentShowItemNum();
  ListViewBase::SetNum(count, reload);
}

void ListView::OnValueChanged(Vector2) {
  if (IsArc) {
    const RectTransform* c = content.Get();
    const float x = c ? c->anchoredPosition().x : 0;
    const float step = itemSize.x + spacing.x;
    // The fraction of a step scrolled past, which ArcOffset reads during the refresh below and so
    // needs first. An x of -250 with a step of 100 gives 0.5.
    m_percent = step == 0 ? 0 : std::fabs(std::fmod(x, step)) / step;
  }
  const int s = GetStartIndex();
  if ((s >= 0 && s != lastStartInex) || IsArc) {
    RefreshListView(false);
    lastStartInex = s;
  }
}

// Two more than fill the window, so that rows cut off at its edges while scrolling have objects. A
// window of 500 with a step of 110 gives 5 + 2 = 7, fewer near the end.
int ListView::GetCurrentShowItemNum() { return std::min(GetMaxShowItemNum() + 2, num - GetStartIndex()); }

int ListView::GetMaxShowItemNum() {
  return WholePart(std::ceil(static_cast<double>(AxisLength(scrollRectSize)) / (AxisLength(itemSize) + AxisLength(spacing))));
}

Vector2 ListView::GetContentSize() {
  const float n = static_cast<float>(num);
  // There is one gap fewer than items; an empty list has none rather than minus one.
  const float gaps = num > 0 ? static_cast<float>(num - 1) : 0;
  if (layout == Layout::Vertical) return {scrollRectSize.x, itemSize.y * n + spacing.y * gaps};
  return {itemSize.x * n + spacing.x * gaps, scrollRectSize.y};
}

// Index of the first row at least partly in view: y = 250 with a step of 110 gives 2. Pulling past
// the start floors to a negative number, which becomes 0, as does anything at or beyond num.
int ListView::GetStartIndex() {
  const RectTransform* c = content.Get();
  if (!c) return 0;
  const Vector2 at = c->anchoredPosition();
  const double quotient = layout == Layout::Vertical ? std::floor(static_cast<double>(at.y / (itemSize.y + spacing.y)))
                                                     : std::floor(static_cast<double>(-at.x / (itemSize.x + spacing.x)));
  const int s = WholePart(quotient);
  return s < 0 || s >= num ? 0 : s;
}

// Offsets climb to ArcHeight at the middle item and fall again, shifted by m_percent. With
// ArcHeight 30, six shown items and no shift, the step is 10 and the offsets are 0, 10, 20, 30,
// 10, 0. The extra step taken off for even counts is what brings the last item down to 0.
float ListView::ArcOffset(int i) {
  const int m = m_maxContentShowItemNum;
  // Fewer than two shown items have no middle to rise to.
  if (m < 2) return 0;
  const int half = m / 2;
  const float step = ArcHeight / static_cast<float>(half);
  const int k = i - GetStartIndex();
  const float p = m_percent;
  if (k <= half) return step * (static_cast<float>(k) - p);
  float offset = ArcHeight - step * (static_cast<float>(k - half) - p);
  if (m % 2 == 0 && m >= 4) offset -= step;
  return offset;
}

Vector2 ListView::GetItemAnchorPos(int i) {
  const RectTransform* c = content.Get();
  const Vector2 size = c ? c->rect().size() : Vector2{};
  const float W = size.x, H = size.y, w = itemSize.x, h = itemSize.y;
  const float fi = static_cast<float>(i);
  Vector2 at;
  if (layout == Layout::Vertical) {
    at.x = alignment == Alignment::Left ? -(W - w) / 2 : alignment == Alignment::Right ? (W - w) / 2 : 0;
    // Row 0 touches the top edge and later rows go down. With H = 2190, h = 100 and a gap of 10,
    // row 3 is at 1095 - 50 - 330 = 715 above the centre.
    at.y = (H / 2 - h / 2) - (h + spacing.y) * fi;
    if (IsArc) at.x += ArcOffset(i);
  } else {
    at.x = (w / 2 - W / 2) + (w + spacing.x) * fi;
    at.y = alignment == Alignment::Top ? -(H - h) / 2 : alignment == Alignment::Bottom ? (H - h) / 2 : 0;
    if (IsArc) at.y += ArcOffset(i);
  }
  return at;
}

void ListView::SetPrevPage() { ScrollTo(std::max(GetStartIndex() - GetMaxShowItemNum(), 0) + 1, 0); }
void ListView::SetNextPage() { ScrollTo(GetStartIndex() + GetMaxShowItemNum() + 1, 0); }
// The argument works as a 0-based item index and is rounded down to the start of its page: with
// five per page, 7 scrolls to row 6.
void ListView::GotoPage(int page) {
  const int m = GetMaxShowItemNum();
  if (m == 0) return;
  ScrollTo((page / m) * m + 1, 0);
}

// ---- GridView ----

void GridView::Init(const LuaTable& luaTable, const LuaTable& itemViewClass, const std::string& fillCallback,
                    const std::string& clickCallback) {
  ListViewBase::Init(luaTable, itemViewClass, fillCallback, clickCallback);
  if (!m_bInited) return;
  InitTemplate();
  // Uses the window size the base Init just measured. Each item is counted with its gap, so a
  // width of 500 with items of 100 and gaps of 10 holds 4. The other methods check for counts
  // below 1 before dividing by them.
  numPerRow = WholePart(static_cast<double>(scrollRectSize.x / (itemSize.x + spacing.x)));
  numPerColumn = WholePart(static_cast<double>(scrollRectSize.y / (itemSize.y + spacing.y)));
  if (numPerRow < 1 || numPerColumn < 1)
    platform::engine::Debug::LogError("ScrollRect size is too small to contain even one item");
}

Vector2 GridView::GetContentSize() {
  if (layout == Layout::Vertical) {
    // Rounds up so that a part-filled last row gets its full height: 10 items at 4 per row make 3
    // rows.
    const int rows = numPerRow < 1 ? 0 : (num + numPerRow - 1) / numPerRow;
    const float gaps = rows > 0 ? static_cast<float>(rows - 1) : 0;
    return {scrollRectSize.x, 2 * padding.y + itemSize.y * static_cast<float>(rows) + spacing.y * gaps};
  }
  const int cols = numPerColumn < 1 ? 0 : (num + numPerColumn - 1) / numPerColumn;
  const float gaps = cols > 0 ? static_cast<float>(cols - 1) : 0;
  return {2 * padding.x + itemSize.x * static_cast<float>(cols) + spacing.x * gaps, scrollRectSize.y};
}

int GridView::GetStartIndex() {
  const RectTransform* c = content.Get();
  if (!c) return 0;
  const Vector2 at = c->anchoredPosition();
  long long s = 0;
  if (layout == Layout::Vertical) {
    if (numPerRow < 1) return 0;
    // Always a multiple of the row length, so the window opens on a whole row: y = 250, padding 10
    // and a step of 110 give row 2, and with 4 per row index 8. The product is 64-bit so that it
    // cannot overflow before the range check.
    s = static_cast<long long>(numPerRow) * WholePart(static_cast<double>((at.y - padding.y) / (itemSize.y + spacing.y)));
  } else {
    if (numPerColumn < 1) return 0;
    s = static_cast<long long>(numPerColumn) *
        WholePart(static_cast<double>((padding.x - at.x) / (itemSize.x + spacing.x)));
  }
  return s < 0 || s >= num ? 0 : static_cast<int>(s);
}

int GridView::GetMaxShowItemNum() {
  if (layout == Layout::Vertical) {
    if (numPerRow < 1) return 0;
    // Whole rows in the window plus two for those cut off at the edges.
    return numPerRow * (WholePart(static_cast<double>(scrollRectSize.y / itemSize.y)) + 2);
  }
  if (numPerColumn < 1) return 0;
  return numPerColumn * (WholePart(static_cast<double>(scrollRectSize.x / itemSize.x)) + 2);
}

Vector2 GridView::GetItemAnchorPos(int i) {
  const RectTransform* c = content.Get();
  const Vector2 size = c ? c->rect().size() : Vector2{};
  const float W = size.x, H = size.y, w = itemSize.x, h = itemSize.y;
  int column = 0, row = 0;
  if (layout == Layout::Vertical) {
    if (numPerRow < 1) return {};
    // Vertical grids fill row by row, horizontal ones column by column. With 4 per line, index 9
    // is column 1, row 2 in the first case and column 2, row 1 in the second.
    column = i % numPerRow;
    row = i / numPerRow;
  } else {
    if (numPerColumn < 1) return {};
    column = i / numPerColumn;
    row = i % numPerColumn;
  }
  return {padding.x + (w + spacing.x) * static_cast<float>(column) - (W - w) / 2,
          (H / 2 - h / 2) - (h + spacing.y) * static_cast<float>(row) - padding.y};
}

void GridView::ScrollTo(int index, float time) {
  if (!gameObject()->activeInHierarchy()) return;
  const int i = index - 1;
  const Vector2 item = GetItemSize(i);
  const Vector2 contentSize = GetContentSize();
  if (layout == Layout::Horizontal) {
    if (numPerColumn < 1) return;
    const float divisor = contentSize.x - scrollRectSize.x + padding.x;
    if (divisor == 0) return;
    // Integer division gives every item of a column the same target.
    StartPositionAnimation(NormalizedOnAxis(), (item.x + spacing.x) * static_cast<float>(i / numPerColumn) / divisor,
                           time);
  } else {
    if (numPerRow < 1) return;
    const float divisor = contentSize.y - scrollRectSize.y - padding.y;
    if (divisor == 0) return;
    StartPositionAnimation(NormalizedOnAxis(),
                           1 - (item.y + spacing.y) * static_cast<float>(i / numPerRow) / divisor, time);
  }
}

}  // namespace ui
