/*
 * Shows combat texts on a canvas for a limited time and recycles them through one pool per type. A
 * create call checks the type, evicts the oldest text at the cap, takes an idle text or clones the
 * template, then places it and starts its lifetime timer. A text either flies with a mover or
 * plays an animator, and only the animator kind can wait out a start delay, which the component
 * counts in its own Update. Each shown text has a record holding its timer's id, and record, timer
 * and pool must change together, which DestroyDamageNum sees to. Init has to run before templates
 * are set.
 */
#include "presentation/DamageNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "framework/text/Log.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/gui/Layout.h"
#include "ui/UIHelper.h"

namespace view {

using platform::engine::GameObject;
using platform::gui::RectTransform;

namespace {

// An anchored position has only x and y, so the depth is written to the local position separately.
void SetAnchored3D(RectTransform& rect, Vector3 position) {
  rect.SetAnchoredPosition({position.x, position.y});
  rect.transform().localPosition.z = position.z;
}

// Serves the one-time size measurement; placing texts goes through the manager's kept projection
// instead.
Vector3 CanvasPoint(RectTransform* root, platform::engine::Camera* camera, Vector3 world) {
  return VT::UIHelper::WorldToUICanvasPosition(root, camera, world);
}

}  // namespace

// Leaves the text hidden but ready. Its duration and label origin come from the animator's float
// parameters and stay zero without an animator.
void DamageNumber::Awake() {
  if (!OwnRect) OwnRect = gameObject()->GetComponent<RectTransform>();
  m_CanvasGroup = gameObject()->GetComponent<platform::gui::CanvasGroup>();
  // A group is added when the object has none, because showing and hiding work through its alpha
  // while the object itself stays active.
  if (!m_CanvasGroup) m_CanvasGroup = gameObject()->AddComponent<platform::gui::CanvasGroup>();
  m_CanvasGroup.Get()->alpha = 0.0f;
  if (platform::gui::Text* label = Label.Get()) m_TextTransform = label->rectTransform();
  m_PlaceRead = {};
  if (platform::gui::Animator* animator = Animator.Get()) {
    // Schedule returns this value as the lifetime of an animated text, so the parameter has to be
    // in the animator before the text wakes.
    m_AnimationTime = animator->GetFloat("Duration");
    m_TextOrigin = {animator->GetFloat("TextOriginX"), animator->GetFloat("TextOriginY")};
  }
}

void DamageNumber::SetRoot(RectTransform* root) {
  m_Root = root;
  if (root == nullptr) return;
  // A reused text normally still hangs under the same root, and then the parent change is skipped.
  // The scale below is reset either way.
  if (transform().parent() != &root->transform()) transform().SetParent(&root->transform(), false);
  transform().localScale = {1.0f, 1.0f, 1.0f};
}

// The display flag also makes this text an obstacle for the texts placed after it, so it is set
// only when the text really appears.
void DamageNumber::Show() {
  if (platform::gui::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 1.0f;
  m_IsDisplay = true;
}

// Expects the label's text to be set and, for a flying text, the mover's path and timing to be
// filled in already.
void DamageNumber::Enter(Vector3 origin, float delay) {
  m_Origin = origin;
  platform::gui::Text* label = Label.Get();
  RectTransform* icon = Icon.Get();
  if (label && icon) {
    RectTransform* textRect = m_TextTransform.Get();
    const float width = textRect ? platform::gui::LayoutUtility::GetPreferredSize(*textRect, 0) : 0.0f;
    // Puts the icon half the text width to one side. With a preferred width of 80, an icon with
    // pivot x 1 goes to -40 and one with pivot x 0 goes to 40.
    const float side = icon->pivot().x > 0.5f ? -0.5f : 0.5f;
    icon->SetAnchoredPosition({side * width, icon->anchoredPosition().y});
  }
  if (platform::gui::Animator* animator = Animator.Get()) {
    m_DelayTime = delay;
    // An earlier showing may have left the label moved. Placement assumes the label stands at its
    // text origin, so it is put back first.
    if (RectTransform* textRect = m_TextTransform.Get()) textRect->SetAnchoredPosition(m_TextOrigin);
    if (delay <= 0.0f) {
      Show();
      animator->SetEnabled(true);
    } else {
      // Only the component is enabled: its Update counts the delay down, then shows the text and
      // starts the animator.
      SetEnabled(true);
    }
  } else if (ui::MoveByWorldPosition* mover = MoveProxy.Get()) {
    // Shown means seen: the group's alpha goes up with it, as for animated texts.
    Show();
    mover->SetEnabled(true);
    // The mover is reused along with its text, so each showing has to restart it.
    mover->Redo();
  }
}

// Acts once, in the frame where the delay runs out. A delay of 0.25 with steps of 0.1 goes 0.15,
// 0.05, -0.05 and ends on the third update.
void DamageNumber::Update() {
  if (!Animator || m_DelayTime <= 0.0f) return;
  m_DelayTime -= platform::engine::Time::deltaTime();
  if (m_DelayTime > 0.0f) return;
  // Placing waits until now so that the text avoids those shown when it appears, not those shown
  // when it was created.
  if (DelayCall) m_Origin = DelayCall(*this, m_Origin);
  m_DelayTime = 0.0f;
  Show();
  if (platform::gui::Animator* animator = Animator.Get()) animator->SetEnabled(true);
}

// Undoes Enter so that the text can lie idle in a pool. The trigger is set while the animator is
// still enabled, and clearing the delay keeps a text sent back early from appearing later.
void DamageNumber::Exit() {
  if (platform::gui::Animator* animator = Animator.Get()) {
    if (!ExitTrigger.empty()) animator->SetTrigger(ExitTrigger);
    animator->SetEnabled(false);
  }
  if (ui::MoveByWorldPosition* mover = MoveProxy.Get()) mover->SetEnabled(false);
  if (platform::gui::CanvasGroup* group = m_CanvasGroup.Get()) group->alpha = 0.0f;
  m_DelayTime = 0.0f;
  m_IsDisplay = false;
  SetEnabled(false);
}

namespace {

// Comparing bits instead of floats lets a NaN match itself and tells 0 from -0, so a kept position
// is reused only for exactly the same input.
std::uint32_t Bits(float value) {
  std::uint32_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

// Where a missing rect's local position reads from: it adds nothing.
const Vector3 kNoLocal;

}  // namespace

Vector2 DamageNumber::ReadTextPosition() const {
  const RectTransform* own = OwnRect.Get();
  const RectTransform* textRect = m_TextTransform.Get();
  PlaceRead& read = m_PlaceRead;
  read.epochs = RectTransform::Epochs();
  Vector2 position;
  // The position is the sum of both anchored positions: own (100, 50) and label (0, 12) give (100,
  // 62). TakeOriginPos adds the text origin to its canvas point in the same way, so the two can be
  // compared.
  if (own) position = own->anchoredPosition();
  if (textRect) position += textRect->anchoredPosition();
  read.ownId = OwnRect.instanceId();
  // With neither rect there is nothing to keep.
  read.ownLocal = own || textRect ? (own ? &own->gameObject()->transform().localPosition : &kNoLocal) : nullptr;
  // Never null, so the quick check can compare all four values after testing the own pointer
  // alone.
  read.labelLocal = textRect ? &textRect->gameObject()->transform().localPosition : &kNoLocal;
  read.local[0] = Bits(read.ownLocal ? read.ownLocal->x : 0.0f);
  read.local[1] = Bits(read.ownLocal ? read.ownLocal->y : 0.0f);
  read.local[2] = Bits(read.labelLocal->x);
  read.local[3] = Bits(read.labelLocal->y);
  read.position = position;
  return position;
}

// Besides the box it works out how much world height one canvas unit is worth. If one world unit
// spans 50 canvas units, z is 0.02, and raising a text by 30 units lifts its origin by 0.6. The
// divisor is at least 1, which rules out dividing by zero. Without a root or camera nothing is
// kept and the next call tries again.
void DamageNumber::TakeOverlapSize(platform::engine::Camera* camera) {
  RectTransform* root = m_Root.Get();
  if (root == nullptr || camera == nullptr) return;
  const float y0 = CanvasPoint(root, camera, {0, 0, 0}).y;
  const float y1 = CanvasPoint(root, camera, {1, 1, 0}).y;
  m_OverlapSize = {BoxSize.x, BoxSize.y, 1.0f / std::max(y1 - y0, 1.0f)};
  // A size of zeros is asked for again, as one never worked out.
  m_HasOverlapSize = !(m_OverlapSize == Vector3());
}

std::string DamageNumber::ReportState() const {
  std::string state = m_IsDisplay ? "shown" : "hidden";
  if (const platform::gui::Text* label = Label.Get()) state += " \"" + label->text() + "\"";
  return state;
}

// The ring rounds its slots up to a power of two, so a reserve of 40 gives 64.
DamageNumManager::DamageNumManager() : m_DelayUtil(DAMAGE_CACHE_COUNT) {
  m_Templates.reserve(8);
  m_PopupInfos.reserve(4);
  m_DamageCaches.reserve(8);
  m_Damages.reserve(DAMAGE_CACHE_COUNT);
}

void DamageNumManager::Init(RectTransform* root, int typeCount, int maxCount, int checkOverlapCount) {
  m_Root = root;
  m_TypeCount = std::max(typeCount, 0);
  m_MaxCount = maxCount;
  m_CheckOverlapCount = checkOverlapCount;
  // Pools, templates and flight settings are built once. A later Init changes the root and the
  // limits but keeps the pools, which is why types are checked against both the type count and the
  // table sizes.
  if (m_DamageCaches.empty()) {
    for (int i = 0; i < m_TypeCount; ++i) {
      m_DamageCaches.emplace_back().reserve(DAMAGE_CACHE_COUNT);
      m_Templates.emplace_back();
    }
    m_PopupInfos.assign(static_cast<size_t>(DAMAGE_POPUP_COUNT), DamagePopupInfo{});
  }
  // Delayed texts hold a copy of this function with the manager's address in it, so the manager
  // must outlive their wait.
  m_Placement = [this](DamageNumber& text, Vector3 origin) { return TakeOriginPos(text, origin); };
}

// If the text cannot be sent back, the records are walked from last to first, so that an erase
// does not shift those still to be visited.
void DamageNumManager::Expire(const DamageItem& item) {
  if (DestroyDamageNum(item.Obj.Get(), item.Type)) return;
  // A text destroyed with its object (the canvas gone) leaves a record without text.
  for (size_t i = m_Damages.size(); i-- > 0;)
    if (!m_Damages[i].Obj) m_Damages.erase(i);
}

// Idle texts cloned from an earlier template stay in their pool and are used up before the new
// template is cloned.
void DamageNumManager::SetTemplate(int type, GameObject* objectTemplate) {
  if (type < 0 || type >= m_TypeCount || type >= static_cast<int>(m_Templates.size())) {
    if (auto* log = fw::Log::Error()) log->Put("damage type is overflow in set template {0}", type);
    return;
  }
  m_Templates[static_cast<size_t>(type)] = objectTemplate;
}

void DamageNumManager::SetPopupInfo(int kind, const DamagePopupInfo& info) {
  if (kind < 0 || kind >= static_cast<int>(m_PopupInfos.size())) {
    if (auto* log = fw::Log::Error()) log->Put("damage type is overflow in set popup info");
    return;
  }
  m_PopupInfos[static_cast<size_t>(kind)] = info;
}

// Counts entries, including texts destroyed while pooled that TakeFromPool has not yet dropped.
int DamageNumManager::PoolCount(int type) const {
  if (type < 0 || type >= static_cast<int>(m_DamageCaches.size())) return 0;
  return static_cast<int>(m_DamageCaches[static_cast<size_t>(type)].size());
}

// The caller must have checked the type and ruled out a null text, which would match the entry of
// a destroyed one.
bool DamageNumManager::InPool(const DamageNumber* text, int type) const {
  const auto& pool = m_DamageCaches[static_cast<size_t>(type)];
  for (size_t i = 0, n = pool.size(); i < n; ++i)
    if (pool[i].Get() == text) return true;
  return false;
}

DamageNumber* DamageNumManager::TakeFromPool(int type) {
  auto& pool = m_DamageCaches[static_cast<size_t>(type)];
  while (!pool.empty()) {
    DamageNumber* text = pool.front().Get();
    pool.pop_front();
    // A pooled text destroyed with its object (a scene change) is skipped.
    if (text) return text;
  }
  GameObject* objectTemplate = m_Templates[static_cast<size_t>(type)].Get();
  GameObject* copy = objectTemplate ? platform::engine::Object::Instantiate(objectTemplate) : nullptr;
  DamageNumber* text = copy ? copy->GetComponent<DamageNumber>() : nullptr;
  // A clone without the component is of no use as a text and would otherwise stay in the scene.
  if (copy && text == nullptr) platform::engine::Object::Destroy(copy);
  return text;
}

GameObject* DamageNumManager::CreateDamageNum(int number, Vector3 start, Vector3 dev, int type, int kind, float delay) {
  // The decimal digits std::to_string writes, without a string to hold them.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  // The longest int, -2147483648, takes 11 characters, so 16 are enough. to_chars writes no
  // closing zero, hence the explicit length.
  const std::string_view text(digits, static_cast<size_t>(end - digits));
  return Create(&text, start, dev, type, kind, delay);
}

GameObject* DamageNumManager::CreateDamageNum(const std::string* text, Vector3 start, Vector3 dev, int type, int kind,
                                              float delay) {
  // Null and empty differ: null leaves the label as it is, while an empty string clears it.
  if (text == nullptr) return Create(nullptr, start, dev, type, kind, delay);
  const std::string_view view(*text);
  return Create(&view, start, dev, type, kind, delay);
}

GameObject* DamageNumManager::Create(const std::string_view* text, Vector3 start, Vector3 dev, int type, int kind,
                                     float delay) {
  // Refused before any eviction, so a bad request costs no shown text; a type
  // past the pools (an authored style too large) reads as one without template.
  const bool known = type >= 0 && type < m_TypeCount && type < static_cast<int>(m_Templates.size());
  if (!known || !m_Templates[static_cast<size_t>(type)]) {
    if (auto* log = fw::Log::Error()) log->Put("damage type {0} has no template", type);
    return nullptr;
  }
  // Evicting before taking from the pool lets this call reuse the evicted text if it has the same
  // type. The empty test keeps front() off an empty ring when the maximum is zero or less.
  if (static_cast<int>(m_Damages.size()) >= m_MaxCount && !m_Damages.empty()) {
    ++m_Evicted;
    // A copy, because DestroyDamageNum erases the record it came from.
    const DamageItem oldest = m_Damages.front();
    // False here means that the text is gone or already pooled, so its timer and record are
    // dropped by hand.
    if (!DestroyDamageNum(oldest.Obj.Get(), oldest.Type)) {
      m_DelayUtil.Remove(oldest.Task);
      m_Damages.pop_front();
    }
  }
  DamageNumber* shown = TakeFromPool(type);
  if (shown == nullptr) {
    if (auto* log = fw::Log::Error()) log->Put("damage type {0} has no template", type);
    return nullptr;
  }
  // Has to come before Schedule, since Enter measures the label to place the icon.
  if (text) {
    if (platform::gui::Text* label = shown->Label.Get()) label->AssignText(*text);
  }
  // An unknown kind is not refused but gets a flight of zeros, which matters only to texts with a
  // mover.
  const bool knownKind = kind >= 0 && kind < static_cast<int>(m_PopupInfos.size());
  const DamagePopupInfo flight = knownKind ? m_PopupInfos[static_cast<size_t>(kind)] : DamagePopupInfo{};
  const float lifetime = Schedule(*shown, start, dev, flight, kind, delay);
  // A callback made here fills the timer's in place; a kept one would be
  // copied through its manager for every text.
  const std::uint32_t task =
      m_DelayUtil.DelayCall(lifetime, [this](const DamageItem& item) { Expire(item); }, DamageItem{shown, 0, type});
  // The copy given to the timer has task 0, as the id was not known yet; Expire needs only its
  // text and type.
  m_Damages.push_back(DamageItem{shown, task, type});
  // Its position read now, while placing it, is kept for the overlap walks
  // of the texts after it, which then read none anew on their way.
  if (shown->IsDisplay()) shown->ReadTextPosition();
  ++m_Created;
  return shown->gameObject();
}

float DamageNumManager::Schedule(DamageNumber& text, Vector3 start, Vector3 dev, const DamagePopupInfo& flight,
                                 int kind, float delay) {
  text.SetRoot(m_Root.Get());
  Vector3 origin = start + dev;
  float lifetime = 0.0f;
  if (ui::MoveByWorldPosition* mover = text.MoveProxy.Get()) {
    const Vector3 placed = TakeOriginPos(text, origin);
    const bool crit = kind == static_cast<int>(DamagePopupType::Crit);
    // A critical text offset to the left flies left: a target x of 60 becomes -60 when dev.x is
    // negative.
    const float x = crit && dev.x < 0.0f ? -flight.Destn.x : flight.Destn.x;
    mover->StartPos = placed;
    mover->EndPos = placed + Vector3(x, flight.Destn.y, 0.0f);
    mover->Acceleration = flight.Accel;
    mover->MoveType = crit ? ui::MoveByWorldPosition::EMoveType::Slerp : ui::MoveByWorldPosition::EMoveType::Lerp;
    mover->MoveTime = flight.Time;
    mover->SetCamera(m_Camera.Get());
    // A flying text is placed and started at once, whatever delay was asked for.
    delay = 0.0f;
    lifetime = flight.Time;
  } else {
    // The lifetime counts from creation, so a delayed text shows for its
    // animation time less the delay.
    lifetime = text.AnimationTime();
    if (delay > 0.0f) {
      // The origin goes to Enter unraised, and the text's Update calls this placement when the
      // delay ends.
      text.DelayCall = m_Placement;
    } else {
      origin = TakeOriginPos(text, origin);
      delay = 0.0f;
    }
  }
  text.Enter(origin, delay);
  return lifetime;
}

// Returns the world origin, raised if needed, and also moves the text's own rect to the matching
// canvas point.
Vector3 DamageNumManager::TakeOriginPos(DamageNumber& text, Vector3 origin) {
  RectTransform* root = m_Root.Get();
  platform::engine::Camera* camera = m_Camera.Get();
  m_Projection.Take(root, camera);
  Vector3 c = m_Projection.ToCanvas(origin);
  if (!m_Damages.empty() && text.IsCheckOverlaps()) {
    const Vector3 size = text.GetOverlapSize(camera);
    const float w = size.x;
    const float h = size.y;
    const float cx = c.x + text.TextOrigin().x;
    float cy = c.y + text.TextOrigin().y;
    const float startY = cy;
    int examined = 0;
    const std::uint64_t epochs = RectTransform::Epochs();
    // The walk is bounded so that placing a text costs the same however many show.
    for (size_t i = 0, n = m_Damages.size(); i < n && examined < m_CheckOverlapCount; ++i) {
      const DamageItem& item = m_Damages[i];
      const DamageNumber* other = item.Obj.Get();
      // Destroyed texts, the text itself and those still waiting out a delay are passed over
      // without using up the bound.
      if (other == nullptr || other == &text || !other->IsDisplay()) continue;
      ++examined;
      const Vector2 at = other->GetTextPosition(epochs);
      // Either way as often as not: selected, not branched on, with the
      // same arithmetic.
      const bool overlaps = (std::fabs(cx - at.x) < w) & (std::fabs(cy - at.y) < h);
      // With a box height of 30, a text at 100 and another at 90 overlap, so the new one goes to
      // 120. At 0.02 world units per canvas unit its origin rises by 0.4. An overlap means the
      // distance is below the height, so the text only ever moves up, and the next comparison uses
      // the raised height.
      const float raised = at.y + h;
      const float raisedOrigin = origin.y + size.z * (raised - cy);
      origin.y = overlaps ? raisedOrigin : origin.y;
      cy = overlaps ? raised : cy;
    }
    // The canvas point was taken from the unraised origin, so it is projected again only after a
    // raise.
    if (cy != startY) c = m_Projection.ToCanvas(origin);
  }
  if (RectTransform* own = text.OwnRect.Get()) SetAnchored3D(*own, c);
  return origin;
}

bool DamageNumManager::DestroyDamageNum(DamageNumber* text, int type) {
  if (text == nullptr || type < 0 || type >= static_cast<int>(m_DamageCaches.size())) return false;
  // Pooling a text twice would hand the same object to two showings.
  if (InPool(text, type)) return false;
  // Its own record and timer go with it, whoever sends it back: a record left
  // behind would later evict the text again while another showing uses it.
  const int id = text->GetInstanceID();
  for (size_t i = 0, n = m_Damages.size(); i < n; ++i) {
    // Ids are never reused: the record's id is the text's while the text lives.
    if (m_Damages[i].Obj.instanceId() != id) continue;
    // Expire gets here from inside this very timer's callback, so the removal must cope with a
    // task that is just firing.
    m_DelayUtil.Remove(m_Damages[i].Task);
    m_Damages.erase(i);
    break;
  }
  text->Exit();
  // The pool is chosen by the type passed in, so it has to be the type the text was created with.
  m_DamageCaches[static_cast<size_t>(type)].push_back(text);
  return true;
}

// Sends every shown text back but keeps pools, templates and counters. The camera is dropped, so
// SetCamera is needed before texts are placed again.
void DamageNumManager::Clear() {
  m_DelayUtil.Clear();
  m_Camera = nullptr;
  while (!m_Damages.empty()) {
    const DamageItem item = m_Damages.front();
    // A successful return has already erased the record; a failed one leaves it, and popping it
    // here lets the loop end.
    if (!DestroyDamageNum(item.Obj.Get(), item.Type)) m_Damages.pop_front();
  }
}

}  // namespace view
