// Floating combat texts. DamageNumber is the component on each text object:
// its label, icon, animator or flying mover, overlap box and start delay.
// DamageNumManager owns one pool of idle texts per type, places each new text
// over its world origin clear of the shown texts, caps how many show at once
// and sends each text back to its pool when its lifetime ends. The battle
// canvas owns the manager and drives its Update. Main thread only.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/events/DelayUtil.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/gui/Animator.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "presentation/CanvasProjection.h"
#include "ui/MoveByWorldPosition.h"

namespace view {

using platform::engine::ObjectRef;
using platform::engine::Vector2;
using platform::engine::Vector3;

enum class DamageNumType : int {
  Physical = 0, Physical2 = 1, PhysicalCrit = 2, Heal = 3, Block = 4, Miss = 5, ShowInfo = 6, ShowInfo2 = 7
};
enum class DamagePopupType : int { Default = 0, Crit = 1 };

struct DamagePopupInfo {
  Vector2 Destn;
  float Accel = 0.0f;
  float Time = 0.0f;
};

class DamageNumber : public platform::engine::Component {
 public:
  using Placement = std::function<Vector3(DamageNumber& text, Vector3 origin)>;

  ObjectRef<ui::MoveByWorldPosition> MoveProxy;
  ObjectRef<platform::gui::Text> Label;
  ObjectRef<platform::gui::RectTransform> OwnRect;
  Placement DelayCall;
  ObjectRef<platform::gui::Animator> Animator;
  ObjectRef<platform::gui::RectTransform> Icon;
  std::string ExitTrigger;
  Vector2 BoxSize;

  Vector2 TextOrigin() const { return m_TextOrigin; }
  float AnimationTime() const { return m_AnimationTime; }
  bool IsDisplay() const { return m_IsDisplay; }
  float DelayTime() const { return m_DelayTime; }
  Vector3 Origin() const { return m_Origin; }
  platform::gui::CanvasGroup* canvasGroup() const { return m_CanvasGroup.Get(); }

  void SetRoot(platform::gui::RectTransform* root);
  void Enter(Vector3 origin, float delay);
  void Exit();
  Vector2 GetTextPosition() const { return GetTextPosition(platform::gui::RectTransform::Epochs()); }
  // A kept position is checked against the rects' epochs, given here: read
  // once for a walk over several texts, as reading a position changes none of them.
  [[gnu::always_inline]] Vector2 GetTextPosition(std::uint64_t epochs) const;
  // Reads the position anew and keeps it for the reads after.
  Vector2 ReadTextPosition() const;
  // Worked out once there are a root and a camera, then kept.
  Vector3 GetOverlapSize(platform::engine::Camera* camera) {
    if (!m_HasOverlapSize) [[unlikely]] TakeOverlapSize(camera);
    return m_OverlapSize;
  }
  bool IsCheckOverlaps() const { return BoxSize.x > 0.0f || BoxSize.y > 0.0f; }

  std::string TypeName() const override { return "DamageNumber"; }
  std::string ReportState() const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Show();
  void TakeOverlapSize(platform::engine::Camera* camera);

  // The text position as last read, with what it was read from: a rect's
  // anchored position is its local position less a point that stays while
  // no shape, parent or component changed anywhere (the rects' own rule), so
  // the same rects at the same local positions in the same epochs give it
  // back without the walk up to the parent rects. The overlap walk reads the
  // shown texts' positions for every new text.
  // While the components epoch stands nothing was destroyed, so the local
  // positions read last are still those rects' and are compared where they
  // lie, without a check of each rect; the own rect is known by its id (the
  // label's is fixed on waking, which drops what was read before).
  struct PlaceRead {
    std::uint64_t epochs = 0;
    int ownId = 0;
    const Vector3* ownLocal = nullptr;
    const Vector3* labelLocal = nullptr;
    std::uint32_t local[4] = {};
    Vector2 position;
  };
  mutable PlaceRead m_PlaceRead;
  ObjectRef<platform::gui::RectTransform> m_TextTransform;
  ObjectRef<platform::gui::RectTransform> m_Root;
  ObjectRef<platform::gui::CanvasGroup> m_CanvasGroup;
  float m_DelayTime = 0.0f;
  Vector2 m_TextOrigin;
  Vector3 m_Origin;
  Vector3 m_OverlapSize;
  bool m_HasOverlapSize = false;
  float m_AnimationTime = 0.0f;
  bool m_IsDisplay = false;
};

// In line: the overlap walk reads several in a row, and nearly all are kept.
inline Vector2 DamageNumber::GetTextPosition(std::uint64_t epochs) const {
  const PlaceRead& read = m_PlaceRead;
  if (read.ownLocal != nullptr && read.epochs == epochs && read.ownId == OwnRect.instanceId()) [[likely]] {
    const Vector3& own = *read.ownLocal;
    const Vector3& label = *read.labelLocal;
    using std::bit_cast;
    if (((read.local[0] ^ bit_cast<std::uint32_t>(own.x)) | (read.local[1] ^ bit_cast<std::uint32_t>(own.y)) |
         (read.local[2] ^ bit_cast<std::uint32_t>(label.x)) | (read.local[3] ^ bit_cast<std::uint32_t>(label.y))) == 0)
        [[likely]] {
      return read.position;
    }
  }
  return ReadTextPosition();
}

class DamageNumManager {
 public:
  static constexpr int DAMAGE_CACHE_COUNT = 40;
  static inline int DAMAGE_POPUP_COUNT = 2;

  struct DamageItem {
    ObjectRef<DamageNumber> Obj;
    std::uint32_t Task = 0;
    int Type = 0;
  };

  // A queue in a ring of power-of-two slots: the shown records leave from
  // the front for every new text past the cap, and the idle texts leave
  // their pools from the front, without moving the others. It grows,
  // keeping the order, only when more are in it than it holds.
  template <class Item>
  class Ring {
   public:
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const Item& operator[](size_t i) const { return m_slots[(m_head + i) & m_mask]; }
    const Item& front() const { return (*this)[0]; }
    const Item& back() const { return (*this)[m_count - 1]; }
    void reserve(size_t count);
    void push_back(const Item& item) {
      if (m_count == m_slots.size()) [[unlikely]] reserve(m_count + 1);
      at(m_count) = item;
      ++m_count;
    }
    void pop_front() {
      at(0) = Item{};
      m_head = (m_head + 1) & m_mask;
      --m_count;
    }
    // Keeps the order of the rest, moving the shorter side.
    void erase(size_t i);

   private:
    Item& at(size_t i) { return m_slots[(m_head + i) & m_mask]; }

    std::vector<Item> m_slots;
    size_t m_mask = 0;
    size_t m_head = 0;
    size_t m_count = 0;
  };
  using ShownRecords = Ring<DamageItem>;

  DamageNumManager();
  DamageNumManager(const DamageNumManager&) = delete;
  DamageNumManager& operator=(const DamageNumManager&) = delete;

  void Init(platform::gui::RectTransform* root, int typeCount, int maxCount, int checkOverlapCount);
  void SetTemplate(int type, platform::engine::GameObject* objectTemplate);
  void SetPopupInfo(int kind, const DamagePopupInfo& info);
  void SetCamera(platform::engine::Camera* camera) { m_Camera = camera; }

  // The text's object, or null (logged) for a type without a template or
  // outside the pools.
  platform::engine::GameObject* CreateDamageNum(const std::string* text, Vector3 start, Vector3 dev, int type,
                                                int kind, float delay);
  platform::engine::GameObject* CreateDamageNum(int number, Vector3 start, Vector3 dev, int type, int kind,
                                                float delay);
  void Update(float dt) { m_DelayUtil.Update(dt); }
  void Clear();
  // Sends the text back to its pool, dropping its shown record and its
  // lifetime timer; false for a missing text or one already back there.
  bool DestroyDamageNum(DamageNumber* text, int type);

  int ShownCount() const { return static_cast<int>(m_Damages.size()); }
  // Texts made since the manager began, and the shown ones the maximum pushed out.
  int CreatedCount() const { return m_Created; }
  int EvictedCount() const { return m_Evicted; }
  int PoolCount(int type) const;
  const ShownRecords& shown() const { return m_Damages; }
  int PendingTimers() const { return m_DelayUtil.Count(); }

  // The placement of a text over its world origin, raised clear of the shown
  // texts; the (possibly raised) origin.
  Vector3 TakeOriginPos(DamageNumber& text, Vector3 origin);

 private:
  // Both CreateDamageNum: the text, or null to keep the label's.
  platform::engine::GameObject* Create(const std::string_view* text, Vector3 start, Vector3 dev, int type, int kind,
                                       float delay);
  float Schedule(DamageNumber& text, Vector3 start, Vector3 dev, const DamagePopupInfo& flight, int kind, float delay);
  // The end of a text's lifetime: back to its pool.
  void Expire(const DamageItem& item);
  bool InPool(const DamageNumber* text, int type) const;
  DamageNumber* TakeFromPool(int type);

  int m_TypeCount = 0;
  int m_MaxCount = 20;
  int m_CheckOverlapCount = 6;
  int m_Created = 0;
  int m_Evicted = 0;
  ObjectRef<platform::gui::RectTransform> m_Root;
  std::vector<ObjectRef<platform::engine::GameObject>> m_Templates;
  std::vector<DamagePopupInfo> m_PopupInfos;
  ObjectRef<platform::engine::Camera> m_Camera;
  // Idle texts per type, first in first out; a text is in at most one pool
  // and then in no shown record.
  std::vector<Ring<ObjectRef<DamageNumber>>> m_DamageCaches;
  // Shown texts, oldest first; at most m_MaxCount.
  ShownRecords m_Damages;
  fw::DelayUtil<DamageItem> m_DelayUtil;
  // The root canvas under the camera, kept from one placement to the next.
  CanvasProjection m_Projection;
  DamageNumber::Placement m_Placement;
};

template <class Item>
void DamageNumManager::Ring<Item>::reserve(size_t count) {
  if (count <= m_slots.size()) return;
  size_t capacity = 1;
  while (capacity < count) capacity *= 2;
  std::vector<Item> slots(capacity);
  for (size_t i = 0; i < m_count; ++i) slots[i] = (*this)[i];
  m_slots.swap(slots);
  m_mask = capacity - 1;
  m_head = 0;
}

template <class Item>
void DamageNumManager::Ring<Item>::erase(size_t i) {
  if (i < m_count / 2) {
    for (size_t j = i; j > 0; --j) at(j) = at(j - 1);
    pop_front();
    return;
  }
  for (size_t j = i; j + 1 < m_count; ++j) at(j) = at(j + 1);
  at(m_count - 1) = Item{};
  --m_count;
}

}  // namespace view
