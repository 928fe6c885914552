// A one-axis selector that always comes to rest with one item centred: it
// makes every item at once, moves its content itself from drags, coasts on
// with the last drag's movement (losing FRICTION per frame), then halves its
// way to the nearest item each frame and tells the scripts which item was
// chosen. Offsets and speeds are canvas units per frame: motion depends on
// the frames and the inputs alone. Component on the list's object; main
// thread only.
#pragma once

#include <map>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventSystem.h"
#include "platform/lua/LuaRef.h"

namespace ui {

class UICenterSelectedList : public platform::engine::Component,
                             public platform::gui::IBeginDragHandler,
                             public platform::gui::IDragHandler,
                             public platform::gui::IEndDragHandler,
                             public platform::gui::IPointerDownHandler,
                             public platform::gui::IPointerUpHandler,
                             public platform::gui::IPointerClickHandler {
 public:
  enum class Layout : int { Vertical = 0, Horizontal = 1 };

  std::map<int, bool> dtInitFlag;
  platform::lua::LuaFunction m_onInitItemCallbackAction;
  platform::lua::LuaFunction m_onScrollItemCallbackAction;
  platform::lua::LuaFunction m_onScrollEndCallbackAction;
  platform::lua::LuaFunction m_onClickViewCallbackAction;
  static constexpr float MIN_SCROLL_THRESHOLD = 40.0f;
  static constexpr float FRICTION = 40.0f;
  platform::lua::LuaTable m_luaTable;
  platform::lua::LuaTable m_luaItemViewClass;
  int m_targetIndex = -1;
  float m_scrollTarget = 0, m_scrollCur = 0, m_scrollDelta = 0, m_scrollSpeed = 0;
  bool m_isDrag = false;
  int m_itemCount = 0;
  platform::engine::ObjectRef<platform::engine::GameObject> m_content;
  platform::engine::Vector2 m_listSize, m_itemSize, m_contentSize;
  float m_scrollLast = 0;
  float m_visibleMax = 0, m_visibleMin = 0;
  std::string m_onInitItemCallbackName, m_onScrollItemCallbackName, m_onScrollEndCallbackName,
      m_onClickViewCallbackName;
  platform::engine::ObjectRef<platform::engine::GameObject> itemTemplate;
  int m_itemSpace = 0;
  int m_itemLeft = 0;
  Layout m_layout = Layout::Horizontal;

  void Init(int count, const platform::lua::LuaTable& luaTable, const platform::lua::LuaTable& itemViewClass,
            const std::string& initItem, const std::string& scrollItem, const std::string& scrollEnd,
            const std::string& clickView);
  void InitBase(int count);
  void UnInit();
  int GetTargetIndex() const { return m_targetIndex; }
  void ScrollToItem(int index, bool immediately);
  void ScrollToFirstItem(bool immediately);
  void ScrollToLastItem(bool immediately);
  void Refresh() { InitBase(10); }
  void InitOneItem(int index);
  void ComputeScrollTarget(int index);
  // The item's position along the axis; 0 outside the items.
  float ItemPos(int index) const;
  bool IsScrollOutside() const;

  void OnBeginDrag(platform::gui::PointerEventData& eventData) override;
  void OnDrag(platform::gui::PointerEventData& eventData) override;
  void OnEndDrag(platform::gui::PointerEventData& eventData) override;
  void OnPointerDown(platform::gui::PointerEventData&) override {}
  void OnPointerUp(platform::gui::PointerEventData&) override {}
  void OnPointerClick(platform::gui::PointerEventData& eventData) override;

 protected:
  void Update() override;

 private:
  void ComputeNearestScrollTarget();
  void OnScroll();
  bool IsItemVisible(int index) const;
  platform::lua::LuaTable ItemViewOf(platform::engine::GameObject& item);
  float AxisOf(platform::engine::Vector2 v) const { return m_layout == Layout::Horizontal ? v.x : v.y; }
};

}  // namespace ui
