// Recycling list and grid views: a view on an object with a scroll view
// keeps only the item objects its scroll window needs, places each itself,
// hides the ones that leave the window and reuses them last in first out,
// and asks the scripts to fill each one that enters. Indices that cross the
// script interface are 1-based, 0-based inside. The in-use items sit in an
// array kept in index order and the spares in a stack: a reused item costs no
// allocation. Components on the view's object; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/tasks/RoutineRunner.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/EventSystem.h"
#include "platform/gui/RectTransform.h"
#include "platform/lua/LuaRef.h"
#include "ui/ScrollExtensions.h"

namespace ui {

class ListViewBase : public platform::engine::Component, public platform::gui::IPointerClickHandler {
 public:
  enum class Layout : int { Vertical = 0, Horizontal = 1 };

  platform::engine::ObjectRef<platform::engine::GameObject> itemTemplate;
  Layout layout = Layout::Vertical;
  platform::engine::Vector2 spacing;
  bool needMask = true;
  platform::engine::ObjectRef<ScrollRectEx> scrollRect;
  bool initialized = false;
  platform::engine::ObjectRef<platform::gui::RectTransform> content;
  platform::engine::Vector2 scrollRectSize;
  int lastStartInex = 0;
  int num = 0;
  platform::engine::Vector2 leftTopCorner;
  bool leftTopCornerInit = false;

  void OnPointerClick(platform::gui::PointerEventData&) override {}
  virtual void Init(const platform::lua::LuaTable& luaTable, const platform::lua::LuaTable& itemViewClass,
                    const std::string& fillCallback, const std::string& clickCallback);
  virtual void UnInit();
  virtual void ScrollTo(int index, float time);
  virtual void OnValueChanged(platform::engine::Vector2 position);
  virtual int GetCurrentShowItemNum();
  virtual int GetMaxShowItemNum() = 0;
  virtual platform::engine::Vector2 GetContentSize() = 0;
  virtual platform::engine::Vector2 GetItemAnchorPos(int index) = 0;
  virtual int GetStartIndex() = 0;
  virtual platform::engine::Vector2 GetItemSize(int index) = 0;

  virtual void SetNum(int count, bool reload);
  int GetNum() const { return num; }
  void ScrollToTop(float time) { ScrollTo(1, time); }
  void ScrollToBottom(float time) { ScrollTo(num, time); }
  void SetPosition(float normalized);
  void RefreshItemAtLuaIndex(int luaIndex);
  platform::engine::GameObject* GetItemObject(int luaIndex) const;
  void SetScrollEnable(bool enable);
  void AttackScrollBar(platform::gui::Scrollbar* scrollbar);
  bool inited() const { return m_bInited; }
  // Item objects made from the template so far, in use or spare.
  int itemsMade() const { return itemsMade_; }
  int activeItemCount() const { return static_cast<int>(inUse_.size()); }
  int spareItemCount() const { return static_cast<int>(spare_.size()); }

 protected:
  struct InUse {
    int index;
    platform::engine::ObjectRef<platform::engine::GameObject> item;
    bool fill;
  };
  void RefreshListView(bool reload);
  void OnDestroy() override;
  float AxisLength(platform::engine::Vector2 v) const { return layout == Layout::Vertical ? v.y : v.x; }
  void InitTemplate();
  // The animation of the normalized position toward `to`.
  fw::Routine AnimatePosition(float from, float to, float time);
  void StartPositionAnimation(float from, float to, float time);
  float NormalizedOnAxis() const;

  std::string m_templateName;
  platform::lua::LuaTable m_luaTable;
  platform::lua::LuaTable m_luaItemViewClass;
  bool m_bInited = false;
  platform::lua::LuaFunction m_fillCallbackAction;
  platform::lua::LuaFunction m_clickCallbackAction;
  platform::engine::Vector2 itemSize;

 private:
  platform::engine::GameObject* TakeItem();
  platform::lua::LuaTable ItemViewOf(platform::engine::GameObject& item);

  std::vector<InUse> inUse_;
  std::vector<InUse> scratch_;
  std::vector<platform::engine::ObjectRef<platform::engine::GameObject>> spare_;
  std::string nameScratch_;
  // Moves at every refresh and teardown: a fill that started either stops
  // the refresh that called it.
  std::uint64_t generation_ = 0;
  int itemsMade_ = 0;
  fw::RoutineRunner runner_;
};

class ListView : public ListViewBase {
 public:
  enum class Alignment : int { Left = 0, Mid = 1, Right = 2, Top = 3, Bottom = 4 };
  Alignment alignment = Alignment::Mid;
  bool IsArc = false;
  float ArcHeight = 0;
  float m_percent = 0;
  int m_maxContentShowItemNum = 0;

  void Init(const platform::lua::LuaTable& luaTable, const platform::lua::LuaTable& itemViewClass,
            const std::string& fillCallback, const std::string& clickCallback) override;
  void SetNum(int count, bool reload) override;
  void OnValueChanged(platform::engine::Vector2 position) override;
  int GetCurrentShowItemNum() override;
  int GetMaxShowItemNum() override;
  platform::engine::Vector2 GetContentSize() override;
  platform::engine::Vector2 GetItemAnchorPos(int index) override;
  int GetStartIndex() override;
  platform::engine::Vector2 GetItemSize(int) override { return itemSize; }
  float ArcOffset(int index);

  bool HasPrevPage() { return GetStartIndex() != 0; }
  bool HasNextPage() { return GetStartIndex() + GetMaxShowItemNum() < num; }
  void SetPrevPage();
  void SetNextPage();
  void GotoPage(int page);

 private:
  void ComputeMaxContentShowItemNum();
};

class GridView : public ListViewBase {
 public:
  platform::engine::Vector2 padding;
  int numPerRow = 0;
  int numPerColumn = 0;
  int hideMode = 0;

  void Init(const platform::lua::LuaTable& luaTable, const platform::lua::LuaTable& itemViewClass,
            const std::string& fillCallback, const std::string& clickCallback) override;
  void ScrollTo(int index, float time) override;
  int GetMaxShowItemNum() override;
  platform::engine::Vector2 GetContentSize() override;
  platform::engine::Vector2 GetItemAnchorPos(int index) override;
  int GetStartIndex() override;
  platform::engine::Vector2 GetItemSize(int) override { return itemSize; }
  void SetHideMode(int mode) { hideMode = mode; }
};

}  // namespace ui
