// A marquee band: notices scroll from right to left, one after another with a
// fixed gap, each a copy of one of several item templates whose script item
// view the scripts fill. The band keeps only a queue of item types; the
// scripts hold the texts. Items are its children: hidden ones wait in one
// queue per template, moving ones are in `rolling` by notice id (start order).
// An item destroyed by others leaves `rolling` when the band next meets it.
// Components on their objects; main thread only; the motion is a tween.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Tween.h"
#include "platform/gui/RectTransform.h"
#include "platform/lua/LuaRef.h"
#include "ui/UIBinder.h"

namespace ui {

class RollItem : public platform::engine::Component {
 public:
  using Handler = std::function<void(int)>;
  std::vector<Handler> onCompleted;
  std::vector<Handler> onShow;
  platform::lua::LuaTable luaItemView;

  int Id() const { return id_; }
  int ItemType() const { return itemType_; }
  bool FullyShow() const { return fullyShow_; }
  bool Prepared() const { return prepared_; }

  void Prepare(int id, int itemType, float panelWidth, float speed, float itemSpace);
  void Move();
  void Pause() { tween_.Pause(); }
  // Back to the queue's state: handlers emptied, the tween killed without completion.
  void Reset();
  void Destroy();
  // The text of the first UI text among the item's children.
  void SetContent(const std::string& text);
  // At most 0 once the item and its trailing gap are inside the band; 1 before Prepare.
  float Distance() const;
  platform::gui::RectTransform* RectTrans();

 protected:
  void OnDestroy() override { tween_.Kill(); }

 private:
  void OnStep();
  void OnCompletedTween();

  int id_ = 0;
  int itemType_ = 0;
  bool fullyShow_ = false;
  bool prepared_ = false;
  platform::engine::ObjectRef<platform::gui::RectTransform> rect_;
  platform::engine::Tweener tween_;
  float itemWidth = 0;
  float speed = 0;
  float itemSpace = 0;
  float panelWidth = 0;
};

class RollNotice : public platform::engine::Component {
 public:
  std::vector<platform::engine::ObjectRef<platform::engine::GameObject>> templateList;
  int speed = 200;
  int space = 20;
  bool active = false;
  int itemId = 0;
  int cacheSize = 3;

  // A second Init is refused with an error entry: the queues exist already.
  void Init(const platform::lua::LuaTable& panel, const std::string& activeName, const std::string& finishedName,
            const std::string& fillName);
  void AddNotice(int itemType);
  void AddNoticeList(const std::vector<int>& itemTypes);
  void NextNotice();
  void PlayNotice(int itemType);
  void Clear();
  void RecycleItem(RollItem* item);

  std::size_t waitingCount() const { return waiting.size(); }
  std::size_t rollingCount() const { return rolling.size(); }
  std::size_t cachedCount(int templateIndex) const;

 protected:
  void OnEnable() override;
  void OnDisable() override { active = false; }
  void OnDestroy() override;
  void Update() override;

 private:
  RollItem* CreateItem(int templateIndex);
  RollItem* TakeItem(int templateIndex);
  void OnItemFullyShow(int id);
  void OnItemCompleted(int id);
  void CallPanel(const platform::lua::LuaFunction& function);

  struct Starting {
    platform::engine::ObjectRef<RollItem> item;
    int frame;
  };

  platform::engine::ObjectRef<platform::gui::RectTransform> rectTransform;
  std::map<int, std::deque<platform::engine::ObjectRef<RollItem>>> cache;
  std::deque<int> waiting;
  // Ordered by id, which is start order.
  std::map<int, platform::engine::ObjectRef<RollItem>> rolling;
  // Items filled and waiting their two frames before they move.
  std::vector<Starting> starting_;
  platform::lua::LuaTable m_UIView;
  platform::lua::LuaFunction activeCallback;
  platform::lua::LuaFunction finishedCallback;
  platform::lua::LuaFunction fillItemCallback;
  bool initialised_ = false;
};

using UIRollNoticeBinder = UIBinder<RollNotice>;

}  // namespace ui
