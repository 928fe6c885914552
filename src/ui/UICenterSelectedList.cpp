#include "ui/UICenterSelectedList.h"

#include <cmath>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "ui/ListViewItem.h"

namespace ui {

using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::gui::RectTransform;
using platform::lua::LuaFunction;
using platform::lua::LuaTable;

namespace {

bool LookUp(const LuaTable& table, const std::string& name, LuaFunction& out) {
  if (name.empty()) return true;
  LuaFunction found;
  if (table) {
    auto got = table.Get<LuaFunction>(name);
    if (got.ok()) found = got.value();
  }
  if (!found) {
    if (auto* log = fw::Log::Error()) log->Put("no found callback: {0}", name);
    return false;
  }
  out = found;
  return true;
}

RectTransform* RectOf(GameObject* object) { return object ? object->GetComponent<RectTransform>() : nullptr; }

}  // namespace

void UICenterSelectedList::Init(int count, const LuaTable& luaTable, const LuaTable& itemViewClass,
                                const std::string& initItem, const std::string& scrollItem,
                                const std::string& scrollEnd, const std::string& clickView) {
  m_luaTable = luaTable;
  m_luaItemViewClass = itemViewClass;
  if (!LookUp(luaTable, initItem, m_onInitItemCallbackAction)) return;
  if (!LookUp(luaTable, scrollItem, m_onScrollItemCallbackAction)) return;
  if (!LookUp(luaTable, scrollEnd, m_onScrollEndCallbackAction)) return;
  if (!LookUp(luaTable, clickView, m_onClickViewCallbackAction)) return;
  InitBase(count);
}

void UICenterSelectedList::InitBase(int count) {
  GameObject* templ = itemTemplate.Get();
  if (!templ) {
    platform::engine::Debug::LogError("UICenterSelectedList: the item template is null");
    return;
  }
  m_itemCount = count;
  UnInit();
  GameObject* self = gameObject();
  if (!self->GetComponent<platform::gui::Image>()) self->AddComponent<platform::gui::Image>();
  if (!self->GetComponent<platform::gui::Mask>()) {
    if (auto* mask = self->AddComponent<platform::gui::Mask>()) mask->showMaskGraphic = false;
  }
  GameObject* content = GameObject::Create("Content");
  auto* contentRect = content->AddComponent<RectTransform>();
  content->transform().SetParent(&self->transform(), true);
  m_content = content;
  RectTransform* listRect = RectOf(self);
  RectTransform* itemRect = RectOf(templ);
  m_listSize = listRect ? listRect->rect().size() : Vector2{};
  m_itemSize = itemRect ? itemRect->rect().size() : Vector2{};
  Vector2 size;
  if (m_layout == Layout::Horizontal) {
    m_visibleMax = m_itemSize.x / 2 + m_listSize.x / 2;
    size = {m_itemSize.x * static_cast<float>(count) + static_cast<float>(m_itemSpace * (count - 1)), m_listSize.y};
  } else {
    m_visibleMax = m_itemSize.y / 2 + m_listSize.y / 2;
    size = {m_listSize.x, m_itemSize.y * static_cast<float>(count) + static_cast<float>(m_itemSpace * (count - 1))};
  }
  m_visibleMin = -m_visibleMax;
  content->transform().localScale = {1, 1, 1};
  contentRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.x);
  contentRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.y);
  m_contentSize = size;
  for (int i = content->childCount() - 1; i >= 0; --i) platform::engine::Object::DestroyImmediate(content->GetChild(i));
  for (int i = 0; i < count; ++i) InitOneItem(i);
  ComputeScrollTarget(0);
  m_scrollCur = m_scrollTarget;
}

void UICenterSelectedList::UnInit() {
  if (GameObject* content = m_content.Get()) platform::engine::Object::DestroyImmediate(content);
  m_content = {};
  dtInitFlag.clear();
  m_scrollDelta = m_scrollSpeed = m_scrollTarget = m_scrollCur = 0;
  m_isDrag = false;
  m_targetIndex = -1;
  m_listSize = m_itemSize = m_contentSize = {};
  m_visibleMin = m_visibleMax = m_scrollLast = 0;
}

float UICenterSelectedList::ItemPos(int i) const {
  if (i < 0 || i > m_itemCount - 1) return 0;
  const float fi = static_cast<float>(i);
  if (m_layout == Layout::Horizontal) return (fi + 0.5f) * m_itemSize.x + static_cast<float>(i * m_itemSpace);
  return -((fi + 0.5f) * m_itemSize.y + static_cast<float>(i * m_itemSpace));
}

LuaTable UICenterSelectedList::ItemViewOf(GameObject& item) {
  auto* listItem = item.GetComponent<ListViewItem>();
  if (!listItem) return {};
  if (!listItem->luaItemView()) listItem->InitLuaItemView(m_luaItemViewClass);
  return listItem->luaItemView();
}

void UICenterSelectedList::InitOneItem(int i) {
  if (auto found = dtInitFlag.find(i); found != dtInitFlag.end() && found->second) return;
  GameObject* templ = itemTemplate.Get();
  GameObject* content = m_content.Get();
  if (!templ || !content) return;
  GameObject* item = platform::engine::Object::Instantiate(templ);
  if (!item) return;
  item->transform().SetParent(&content->transform(), false);
  item->SetName(std::to_string(i + 1));
  if (RectTransform* rect = RectOf(item)) {
    rect->SetPivot({0.5f, 0.5f});
    const Vector2 anchor = m_layout == Layout::Horizontal ? Vector2{0, 0.5f} : Vector2{0.5f, 1};
    rect->SetAnchorMin(anchor);
    rect->SetAnchorMax(anchor);
    const float pos = ItemPos(i);
    rect->SetAnchoredPosition(m_layout == Layout::Horizontal ? Vector2{pos, 0} : Vector2{0, pos});
  }
  if (m_luaTable && m_onInitItemCallbackAction) {
    const LuaTable view = ItemViewOf(*item);
    LogScriptFailure(m_onInitItemCallbackAction.Call(m_luaTable, view, i + 1));
  }
  dtInitFlag[i] = true;
}

void UICenterSelectedList::ComputeScrollTarget(int i) {
  if (i < 0 || i >= m_itemCount) return;
  m_targetIndex = i;
  m_scrollTarget = m_scrollCur + (0 - (m_scrollCur + ItemPos(i)));
}

void UICenterSelectedList::ScrollToItem(int i, bool immediately) {
  if (immediately) {
    ComputeScrollTarget(i);
    // An index outside the items leaves the target where it was.
    if (i >= 0 && i < m_itemCount) m_scrollCur = m_scrollTarget;
    return;
  }
  for (int k = 2; k <= i; ++k) InitOneItem(k);
  if (i + 1 < m_itemCount) InitOneItem(i + 1);
  ComputeScrollTarget(i);
}

void UICenterSelectedList::ScrollToFirstItem(bool immediately) {
  if (m_itemCount > 0) ScrollToItem(0, immediately);
}

void UICenterSelectedList::ScrollToLastItem(bool immediately) {
  if (m_itemCount > 0) ScrollToItem(m_itemCount - 1, immediately);
}

bool UICenterSelectedList::IsScrollOutside() const {
  if (m_itemCount <= 0) return false;
  return m_scrollCur + ItemPos(0) > 0 || m_scrollCur + ItemPos(m_itemCount - 1) < 0;
}

bool UICenterSelectedList::IsItemVisible(int i) const {
  const float at = m_scrollCur + ItemPos(i);
  return m_visibleMin < at && at < m_visibleMax;
}

void UICenterSelectedList::ComputeNearestScrollTarget() {
  if (m_targetIndex >= 0) return;
  float best = 30000, shift = 0;
  for (int i = 0; i < m_itemCount; ++i) {
    const float d = m_scrollCur + ItemPos(i);
    if (std::fabs(d) < best) {
      m_targetIndex = i;
      shift = -d;
      best = std::fabs(d);
    }
  }
  m_scrollTarget = m_scrollCur + shift;
}

void UICenterSelectedList::Update() {
  GameObject* content = m_content.Get();
  if (!content || !itemTemplate.Get()) return;
  if (m_isDrag) {
    m_scrollSpeed = 0;
    m_scrollCur += m_scrollDelta;
  } else if (std::fabs(m_scrollSpeed) >= MIN_SCROLL_THRESHOLD) {
    m_scrollCur += m_scrollSpeed;
    const float rest = std::fabs(m_scrollSpeed) - FRICTION;
    if (rest < MIN_SCROLL_THRESHOLD) {
      m_scrollSpeed = 0;
      m_targetIndex = -1;
    } else {
      m_scrollSpeed = std::copysign(rest, m_scrollSpeed);
      if (IsScrollOutside()) m_scrollSpeed /= 2;
    }
  } else {
    ComputeNearestScrollTarget();
    if (std::fabs(m_scrollTarget - m_scrollCur) > 0.1f)
      m_scrollCur = (m_scrollTarget + m_scrollCur) / 2;
    else
      m_scrollCur = m_scrollTarget;
  }
  if (RectTransform* rect = RectOf(content)) {
    rect->SetAnchorMin({0.5f, 0.5f});
    rect->SetAnchorMax({0.5f, 0.5f});
    if (m_layout == Layout::Vertical) {
      rect->SetPivot({0.5f, 1});
      rect->SetAnchoredPosition({0, m_scrollCur});
    } else {
      rect->SetPivot({0, 0.5f});
      rect->SetAnchoredPosition({m_scrollCur, 0});
    }
  }
  if (m_scrollCur != m_scrollLast) {
    OnScroll();
    if (m_scrollTarget == m_scrollCur) {
      if (m_luaTable && m_onScrollEndCallbackAction)
        LogScriptFailure(m_onScrollEndCallbackAction.Call(m_luaTable, m_targetIndex + 1));
      if (m_targetIndex - 1 >= 0) InitOneItem(m_targetIndex - 1);
      if (m_targetIndex + 1 < m_itemCount) InitOneItem(m_targetIndex + 1);
    }
    m_scrollLast = m_scrollCur;
  }
  m_scrollDelta = 0;
}

void UICenterSelectedList::OnScroll() {
  if (m_itemCount <= 0) return;
  const float step = AxisOf(m_itemSize) + static_cast<float>(m_itemSpace);
  for (const auto& [i, made] : dtInitFlag) {
    (void)made;
    GameObject* content = m_content.Get();
    GameObject* child = content ? content->GetChild(i) : nullptr;
    if (!child) {
      if (auto* log = fw::Log::Debug()) log->Put("Error {0}", "no item object at " + std::to_string(i));
      continue;
    }
    const bool shown = IsItemVisible(i);
    child->SetActive(shown);
    if (!shown || i != m_targetIndex || !m_luaTable || !m_onScrollItemCallbackAction) continue;
    const float d = m_scrollCur + ItemPos(i);
    float value = std::fmin(std::fabs(d) / step, 1.0f);
    if (d > 0) value = -value;
    const LuaTable view = ItemViewOf(*child);
    auto result = m_onScrollItemCallbackAction.Call(m_luaTable, view, i + 1, value);
    if (!result.ok())
      if (auto* log = fw::Log::Debug()) log->Put("Error {0}", result.error().message);
  }
}

void UICenterSelectedList::OnBeginDrag(platform::gui::PointerEventData&) { m_isDrag = true; }

void UICenterSelectedList::OnDrag(platform::gui::PointerEventData& eventData) {
  m_scrollDelta = AxisOf(eventData.delta);
  if (IsScrollOutside()) m_scrollDelta *= 0.3f;
}

void UICenterSelectedList::OnEndDrag(platform::gui::PointerEventData& eventData) {
  m_scrollSpeed = AxisOf(eventData.delta);
  if (IsScrollOutside()) m_scrollSpeed *= 0.3f;
  m_isDrag = false;
  m_targetIndex = -1;
}

void UICenterSelectedList::OnPointerClick(platform::gui::PointerEventData&) {
  if (m_isDrag || !m_luaTable || !m_onClickViewCallbackAction) return;
  LogScriptFailure(m_onClickViewCallbackAction.Call(m_luaTable, m_targetIndex + 1));
}

}  // namespace ui
