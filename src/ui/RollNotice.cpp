/*
 * Rolls notices one after another across a band, drawing their items from a pool kept per
 * template. Added types wait in a queue; `NextNotice` starts the front one once the item furthest
 * behind has fully come in, and `PlayNotice` prepares an item and lets the panel's script fill it.
 * `Update` sets the item moving two frames later, and its tween then reports back twice: fully
 * shown, which lets the next notice in, and completed, which recycles the item. `Init` supplies
 * the panel, the callbacks and the first pooled items, and nothing starts until `OnEnable` has set
 * `active`.
 */
#include "ui/RollNotice.h"

#include <algorithm>

#include "framework/text/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/Layout.h"
#include "ui/UIPanel.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Tween;
using platform::engine::Vector2;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

namespace {
void LogError(std::string_view message) {
  if (auto* log = fw::Log::Error()) log->Put(message);
}
// A failed script call is logged and goes no further, so the band carries on after it.
void Logged(const platform::lua::LuaResult<void>& result) {
  if (result.ok()) return;
  if (auto* log = fw::Log::Error()) log->Put("RollNotice callback failed: {0}", result.error().message);
}
}  // namespace

// RollItem ------------------------------------------------------------------------

platform::gui::RectTransform* RollItem::RectTrans() {
  if (!rect_) rect_ = GetComponent<platform::gui::RectTransform>();
  return rect_.Get();
}

// Puts the item at x = width, where its roll starts, and marks it prepared, which `Update`
// requires before it calls `Move`.
void RollItem::Prepare(int id, int itemType, float width, float itemSpeed, float space) {
  fullyShow_ = false;
  prepared_ = true;
  if (auto* rect = RectTrans()) rect->SetAnchoredPosition(Vector2{width, 0});
  id_ = id;
  itemType_ = itemType;
  speed = itemSpeed;
  itemSpace = space;
  panelWidth = width;
}

void RollItem::Move() {
  auto* rect = RectTrans();
  if (!rect) return;
  // The script has just filled the item, so the layout is rebuilt before its width is read; an old
  // width would give a wrong end point and duration.
  platform::gui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
  itemWidth = rect->sizeDelta().x + itemSpace;
  ObjectRef<RollItem> self(this);
  // The path runs from panelWidth to -itemWidth, so speed stays the same whatever the item's
  // length. A 300 wide item with space 50 on a 600 wide band at speed 100 covers 950 in 9.5.
  const float duration = (itemWidth + panelWidth) / speed;
  tween_ = Tween::To(
      this, [self] { auto* item = self.Get(); return item && item->RectTrans() ? item->RectTrans()->anchoredPosition().x : 0.0f; },
      [self](float x) {
        auto* item = self.Get();
        if (!item || !item->RectTrans()) return;
        item->RectTrans()->SetAnchoredPosition(Vector2{x, item->RectTrans()->anchoredPosition().y});
      },
      -itemWidth, duration);
  tween_.SetEase(platform::engine::Ease::Linear);
  tween_.OnUpdate([self] {
    if (auto* item = self.Get()) item->OnStep();
  });
  tween_.OnComplete([self] {
    if (auto* item = self.Get()) item->OnCompletedTween();
  });
  tween_.Play();
}

// How far the item's end, trailing space included, still is from having entered; zero or less
// means fully in. With itemWidth 350 and panelWidth 600 it is 350 at x = 600 and 0 at x = 250. An
// unprepared item answers 1, so it never counts as shown.
float RollItem::Distance() const {
  if (!prepared_) return 1.0f;
  const auto* rect = rect_.Get();
  const float x = rect ? rect->anchoredPosition().x : 0.0f;
  return x + itemWidth - panelWidth;
}

void RollItem::OnStep() {
  if (fullyShow_ || Distance() > 0) return;
  // Set before the handlers run: they lead to `NextNotice`, which holds the next notice back until
  // the last item is fully shown. It also keeps later steps from reporting again.
  fullyShow_ = true;
  // Copied: a handler may reset this item (the band clears or recycles).
  const auto handlers = onShow;
  for (const Handler& handler : handlers) handler(id_);
}

void RollItem::OnCompletedTween() {
  // Copied because the band's handler recycles this item, and `Reset` clears onCompleted during
  // the walk.
  const auto handlers = onCompleted;
  for (const Handler& handler : handlers) handler(id_);
}

void RollItem::Reset() {
  // Must come before panelWidth is zeroed, as it parks the item at the band's width.
  if (auto* rect = RectTrans()) rect->SetAnchoredPosition(Vector2{panelWidth, 0});
  speed = itemSpace = panelWidth = 0;
  id_ = itemType_ = 0;
  fullyShow_ = prepared_ = false;
  onCompleted.clear();
  onShow.clear();
  tween_.Kill(false);
}

void RollItem::Destroy() {
  tween_.Kill(false);
  platform::engine::Object::Destroy(gameObject());
}

// Sets the first text found that is not on the item's own object; without one, nothing changes.
void RollItem::SetContent(const std::string& text) {
  std::vector<platform::gui::Text*> texts;
  gameObject()->GetComponentsInChildren<platform::gui::Text>(texts, true);
  for (auto* found : texts) {
    if (found->gameObject() == gameObject()) continue;
    found->SetText(text);
    return;
  }
}

// RollNotice ----------------------------------------------------------------------

void RollNotice::Init(const LuaTable& panel, const std::string& activeName, const std::string& finishedName,
                      const std::string& fillName) {
  if (initialised_) {
    LogError("RollNotice.Init: the band is initialised already");
    return;
  }
  initialised_ = true;
  m_UIView = panel;
  rectTransform = GetComponent<platform::gui::RectTransform>();
  // An empty name, a missing panel or a failed lookup gives an empty function, which is tested for
  // before each call.
  auto lookUp = [&](const std::string& name) {
    if (name.empty() || !panel) return LuaFunction{};
    auto found = panel.Get<LuaFunction>(name);
    return found.ok() ? found.value() : LuaFunction{};
  };
  activeCallback = lookUp(activeName);
  finishedCallback = lookUp(finishedName);
  fillItemCallback = lookUp(fillName);
  for (int k = 0; k < static_cast<int>(templateList.size()); ++k) {
    auto& queue = cache[k];
    for (int i = 0; i < cacheSize; ++i)
      if (RollItem* item = CreateItem(k)) queue.emplace_back(item);
  }
}

// Returns an inactive copy, or null when the index is out of range, the template is gone or the
// copy fails. Trouble with the script view still returns the item, only without luaItemView.
RollItem* RollNotice::CreateItem(int templateIndex) {
  if (templateIndex < 0 || templateIndex >= static_cast<int>(templateList.size())) return nullptr;
  GameObject* original = templateList[static_cast<std::size_t>(templateIndex)].Get();
  if (!original) return nullptr;
  GameObject* copy = platform::engine::Object::Instantiate(original);
  if (!copy) return nullptr;
  copy->transform().SetParent(&transform(), false);
  copy->SetActive(false);
  auto* item = copy->GetComponent<RollItem>();
  if (!item) item = copy->AddComponent<RollItem>();
  const float bandWidth = rectTransform ? rectTransform.Get()->sizeDelta().x : 0.0f;
  if (auto* rect = item->RectTrans()) rect->SetAnchoredPosition(Vector2{bandWidth, 0});
  if (!m_UIView) return item;
  auto create = m_UIView.Get<LuaFunction>("new");
  if (!create.ok() || !create.value()) return item;
  auto made = create.value().Call<LuaTable>();
  if (!made.ok() || !made.value()) {
    LogError("No found callback: New");
    return item;
  }
  auto* panel = copy->GetComponent<UIItemPanel>();
  if (!panel) panel = copy->AddComponent<UIItemPanel>();
  auto regUi = made.value().Get<LuaTable>("reg_ui");
  if (!regUi.ok() || !regUi.value()) {
    LogError("No found lua value: reg_ui");
    return item;
  }
  panel->BindLua(regUi.value());
  item->luaItemView = made.value();
  return item;
}

// Takes the longest waiting item and creates one when none is left, so cacheSize limits what is
// kept, not how many roll at once.
RollItem* RollNotice::TakeItem(int templateIndex) {
  auto& queue = cache[templateIndex];
  // Items destroyed by others while they waited are passed over.
  while (!queue.empty()) {
    RollItem* item = queue.front().Get();
    queue.pop_front();
    if (item) return item;
  }
  return CreateItem(templateIndex);
}

std::size_t RollNotice::cachedCount(int templateIndex) const {
  const auto found = cache.find(templateIndex);
  if (found == cache.end()) return 0;
  return static_cast<std::size_t>(std::count_if(found->second.begin(), found->second.end(),
                                                [](const auto& ref) { return ref.Get() != nullptr; }));
}

void RollNotice::AddNotice(int itemType) {
  waiting.push_back(itemType);
  NextNotice();
}

// Starts at most one notice here. Given 1, 2, 2 on an idle active band, 1 plays at once and each 2
// waits for the item before it to come in.
void RollNotice::AddNoticeList(const std::vector<int>& itemTypes) {
  waiting.insert(waiting.end(), itemTypes.begin(), itemTypes.end());
  NextNotice();
}

void RollNotice::NextNotice() {
  if (!active || waiting.empty()) return;
  RollItem* last = nullptr;
  for (auto it = rolling.begin(); it != rolling.end();) {
    RollItem* item = it->second.Get();
    if (!item) {
      it = rolling.erase(it);
      continue;
    }
    // Strictly greater: on equal distances the older notice stays the last.
    if (!last || item->Distance() > last->Distance()) last = item;
    ++it;
  }
  // With distances -200 and 80, the item at 80 is the last and still entering, so nothing starts;
  // its onShow handler calls here again.
  if (last && !last->FullyShow()) return;
  const int type = waiting.front();
  waiting.pop_front();
  PlayNotice(type);
}

void RollNotice::PlayNotice(int itemType) {
  ++itemId;
  // Types count from 1 and templates from 0: type 3 uses templateList[2].
  RollItem* item = TakeItem(itemType - 1);
  if (!item) return;
  item->gameObject()->SetActive(true);
  ObjectRef<RollNotice> self(this);
  item->onShow.push_back([self](int id) {
    if (auto* band = self.Get()) band->OnItemFullyShow(id);
  });
  item->onCompleted.push_back([self](int id) {
    if (auto* band = self.Get()) band->OnItemCompleted(id);
  });
  const float bandWidth = rectTransform ? rectTransform.Get()->sizeDelta().x : 0.0f;
  item->Prepare(itemId, itemType, bandWidth, static_cast<float>(speed), static_cast<float>(space));
  // Entered before the fill callback, so a script that adds a notice from there already finds this
  // item rolling.
  rolling[itemId] = item;
  starting_.push_back({item, platform::engine::Time::frameCount()});
  if (fillItemCallback) {
    const LuaFunction fill = fillItemCallback;
    if (item->luaItemView)
      Logged(fill.Call(m_UIView, item->luaItemView, itemType));
    else
      Logged(fill.Call(m_UIView, platform::lua::LuaValue{}, itemType));
  }
}

void RollNotice::Update() {
  // Two frames after it was filled (the scripts' content laid out), an item moves.
  const int now = platform::engine::Time::frameCount();
  for (std::size_t i = 0; i < starting_.size();) {
    // An item filled in frame 10 stays put in frame 11 and moves from frame 12.
    if (now - starting_[i].frame < 2) {
      ++i;
      continue;
    }
    ObjectRef<RollItem> item = starting_[i].item;
    // The index stays as it is, since the next entry slides into this place.
    starting_.erase(starting_.begin() + static_cast<long>(i));
    if (RollItem* live = item.Get(); live && live->Prepared()) live->Move();
  }
}

void RollNotice::OnItemFullyShow(int) { NextNotice(); }

void RollNotice::OnItemCompleted(int id) {
  const auto found = rolling.find(id);
  if (found != rolling.end()) {
    RollItem* item = found->second.Get();
    rolling.erase(found);
    if (item) RecycleItem(item);
  }
  if (!waiting.empty()) {
    NextNotice();
    return;
  }
  // Items destroyed elsewhere are dropped first, or they would keep the band from counting as
  // finished.
  for (auto it = rolling.begin(); it != rolling.end();) it = it->second ? std::next(it) : rolling.erase(it);
  if (rolling.empty()) CallPanel(finishedCallback);
}

void RollNotice::RecycleItem(RollItem* item) {
  if (!item) return;
  item->gameObject()->SetActive(false);
  // Looked up before `Reset`, which sets the type to 0 and would lead to queue -1.
  auto& queue = cache[item->ItemType() - 1];
  item->Reset();
  // A start still pending would otherwise set the item moving too early if it were reused within
  // the two frames.
  std::erase_if(starting_, [item](const Starting& s) { return s.item.Get() == item; });
  std::erase_if(queue, [](const ObjectRef<RollItem>& ref) { return !ref; });
  if (static_cast<int>(queue.size()) < cacheSize)
    queue.emplace_back(item);
  else
    item->Destroy();
}

// Drops waiting and rolling notices without calling finishedCallback; ids start from 1 again.
void RollNotice::Clear() {
  itemId = 0;
  waiting.clear();
  // Taken out first: recycling must not meet the map it walks.
  auto items = std::move(rolling);
  // A moved-from map is valid but its content is unspecified, so it is emptied explicitly.
  rolling.clear();
  for (auto& [id, ref] : items)
    if (RollItem* item = ref.Get()) RecycleItem(item);
}

void RollNotice::CallPanel(const LuaFunction& function) {
  if (!function) return;
  // The copy keeps the function alive should the script's call lead to `OnDestroy`, which empties
  // the member.
  const LuaFunction call = function;
  Logged(call.Call(m_UIView));
}

void RollNotice::OnEnable() {
  // Set before the callback, so notices the script adds from it can start at once.
  active = true;
  CallPanel(activeCallback);
}

void RollNotice::OnDestroy() {
  m_UIView = {};
  activeCallback = {};
  finishedCallback = {};
  fillItemCallback = {};
}

}  // namespace ui
