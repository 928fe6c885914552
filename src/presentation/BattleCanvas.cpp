/*
 * Draws the battle's overlay: health bars, charge bars and floating combat texts. The canvas
 * builds bars from the templates named in the represent config and gives each a follower component
 * that tracks its target through the main camera. Texts go through the damage number manager,
 * which Awake fills with one template per type and Update advances each frame. The bars themselves
 * only turn health, armour and anger into fill amounts, or into a material value for the mesh
 * version.
 */
#include "presentation/BattleCanvas.h"

#include <cmath>

#include "battle/world/ConfigManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Random.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/engine/Time.h"
#include "platform/gui/Canvas.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/ViewMotions.h"
#include "ui/LanguageService.h"
#include "ui/MainCamera.h"

namespace view {

using platform::engine::GameObject;
using platform::gui::Image;
using platform::gui::RectTransform;

namespace {

const RepresentConfig* Config() {
  GameLogic::ConfigManager* configs = GameLogic::ConfigManager::Instance();
  return configs ? configs->representConfig() : nullptr;
}

// Touches the object only when its state differs, so repeated updates cause no needless
// activation.
void SetShown(platform::engine::Component* part, bool shown) {
  if (part && part->gameObject()->activeSelf() != shown) part->gameObject()->SetActive(shown);
}

}  // namespace

// ---- HpBar ----

void HpBar::Awake() {
  auto child = [this](const char* name) -> Image* {
    platform::engine::Transform* found = transform().Find(name);
    return found ? found->gameObject()->GetComponent<Image>() : nullptr;
  };
  // References set beforehand win; the child names are only a fallback, and a bar with neither
  // stays null, which the setters accept.
  if (!red) red = child("Red");
  if (!green) green = child("Green");
}

// With a maximum of 100 and armour 30 the bar fills to 0.7 and the split marker sits at 0.7 of
// hpArmorSplitMaxX. Armour of 100 or more empties the bar and hides the marker. Only without
// armour does health count: 40 of 100 gives 0.4.
void HpBar::SetHpAndArmor(float hp, float max, float armorValue) {
  // Keeps the divisions below from meeting a zero or negative maximum.
  if (max <= 0.0f) max = 1.0f;
  SetShown(armor.Get(), armorValue > 0.0f);
  float fraction = 0.0f;
  bool marker = false;
  if (armorValue > 0.0f) {
    // While armour lasts the bar shows what armour leaves of the maximum, not the health.
    if (max > armorValue) {
      fraction = (max - armorValue) / max;
      marker = true;
    }
  } else {
    fraction = hp / max;
  }
  SetHpPercentage(fraction);
  Image* split = hpArmorSplit.Get();
  if (split == nullptr) return;
  SetShown(split, marker);
  if (!marker) return;
  RectTransform* rect = split->rectTransform();
  if (rect) rect->SetAnchoredPosition({(max - armorValue) / max * hpArmorSplitMaxX, rect->anchoredPosition().y});
}

// The new value is applied at once; the fill time is ignored. With auto fade on, a real change to
// a value above zero also shows the bar and starts its countdown, while an unchanged value or a
// drop to zero leaves visibility alone.
void HpBar::SetHpPercentage(float value, float /*fillTime*/) {
  Image* fill = Fill();
  // Read before the fill is written, since the difference decides whether the bar wakes.
  const float before = fill ? fill->fillAmount() : 0.0f;
  if (m_isAutoFade && value > 0.0f && AutoFadeOutTime > 0.0f && std::fabs(before - value) > 0.00001f) {
    gameObject()->SetActive(true);
    // Dropping the earlier countdown makes each change restart it; otherwise the bar would vanish
    // in the middle of a run of hits.
    CancelInvoke(m_fadeFuncName);
    Invoke(m_fadeFuncName, AutoFadeOutTime, [this] { AutoFadeOut(); });
  }
  if (fill) fill->SetFillAmount(value);
}

void HpBar::SetHpBarColor(Color color) {
  m_color = color;
  const bool isGreen = color == Color::emGreen;
  if (Image* g = green.Get()) g->SetEnabled(isGreen);
  if (Image* r = red.Get()) r->SetEnabled(!isGreen);
}

void HpBar::SetAngerPercentage(float value) {
  if (Image* fill = anger.Get()) fill->SetFillAmount(value);
}

// Turning it on hides the bar until the next change of fill; turning it off does not show a hidden
// bar again.
void HpBar::SetAutoFade(bool on) {
  m_isAutoFade = on;
  if (on) gameObject()->SetActive(false);
}

void HpBar::AutoFadeOut() { gameObject()->SetActive(false); }

std::string HpBar::ReportState() const {
  const Image* fill = Fill();
  return std::string(m_color == Color::emGreen ? "green" : "red") + " fill=" +
         platform::engine::ShortestNumber(fill ? fill->fillAmount() : 0.0f);
}

// ---- HpBar2 ----

HpBar2* HpBar2::Create(platform::engine::Transform* parent, Vector3 offset) {
  const RepresentConfig* config = Config();
  GameObject* prefab = config && !config->hpBarPrefab.empty() ? RepresentAssetObjects::Template(config->hpBarPrefab)
                                                              : nullptr;
  if (prefab == nullptr) return nullptr;
  // The offset is added in world axes, so the parent's rotation and scale do not affect it.
  const Vector3 at = parent ? parent->position() + offset : offset;
  GameObject* copy = platform::engine::Object::Instantiate(prefab, at, platform::engine::Quaternion::identity(),
                                                           parent ? parent->gameObject() : nullptr);
  if (copy == nullptr) return nullptr;
  // Set once more in world space after parenting, so the bar ends at the parent's position plus
  // the offset.
  if (parent) copy->transform().SetPosition(at);
  HpBar2* bar = copy->GetComponent<HpBar2>();
  return bar ? bar : copy->AddComponent<HpBar2>();
}

void HpBar2::Awake() {
  // Without a renderer the material stays null and SetHp does nothing.
  auto* renderer = gameObject()->GetComponent<platform::engine::MeshRenderer>();
  m_material = renderer ? renderer->material() : nullptr;
}

void HpBar2::SetHp(float value) {
  if (m_material) m_material->SetFloat(HealthKey, value);
}

// ---- BattleCanvas ----

platform::engine::Camera* BattleCanvas::mainCamera() {
  platform::engine::Camera* scene = ui::MainCamera::sceneCamera();
  return scene ? scene : platform::engine::Camera::main();
}

void BattleCanvas::Awake() {
  s_instance = this;
  m_Root = gameObject()->GetComponent<RectTransform>();
  if (auto* canvas = gameObject()->GetComponent<platform::gui::Canvas>()) {
    canvas->worldCamera = mainCamera();
    canvas->planeDistance = 10.0f;
  }
  // Needs m_Root from above: texts go under their own parent when one is set, otherwise straight
  // under the canvas.
  RectTransform* textRoot = damageNumParent ? damageNumParent.Get() : m_Root.Get();
  m_DamageNumManager->Init(textRoot, DAMAGE_TYPE_COUNT, MaxDamageTextNum, CheckDamageTextOverlap);
  for (size_t type = 0; type < textTemplates.size(); ++type) {
    // A template already assigned is kept; the address is resolved only for an empty slot. The
    // slot's index is the type number that the Show methods pass later, so the order of the array
    // matters.
    if (!textTemplates[type] && !textTemplateAddresses[type].empty())
      textTemplates[type] = RepresentAssetObjects::Template(textTemplateAddresses[type]);
    m_DamageNumManager->SetTemplate(static_cast<int>(type), textTemplates[type].Get());
  }
  m_DamageNumManager->SetCamera(mainCamera());
}

void BattleCanvas::Start() {
  const RepresentConfig* config = Config();
  // Without a config the debug panel is hidden too.
  if (GameObject* panel = battleControlUI.Get()) panel->SetActive(config && config->debugShow);
}

void BattleCanvas::Update() { m_DamageNumManager->Update(platform::engine::Time::deltaTime()); }

void BattleCanvas::OnDestroy() {
  m_DamageNumManager->Clear();
  // A newer canvas may already have taken over the instance in its Awake; the check keeps this one
  // from clearing it.
  if (s_instance.Get() == this || !s_instance) s_instance = nullptr;
}

// Returns null, leaving nothing in the scene, when the address is empty or its template cannot be
// had. A null parent means the canvas root.
GameObject* BattleCanvas::MakeFollower(const std::string& templateAddress, RectTransform* parent,
                                       platform::engine::Transform* target, Vector2 offset) {
  GameObject* prefab = templateAddress.empty() ? nullptr : RepresentAssetObjects::Template(templateAddress);
  if (prefab == nullptr) return nullptr;
  if (parent == nullptr) parent = m_Root.Get();
  GameObject* copy = platform::engine::Object::Instantiate(prefab);
  if (copy == nullptr) return nullptr;
  if (parent) copy->transform().SetParent(&parent->transform(), false);
  auto* follow = copy->AddComponent<FollowObjectPosition>();
  follow->Target = target ? target->gameObject() : nullptr;
  follow->Camera = mainCamera();
  // Compares squared length, so an offset shorter than 0.00001 counts as none and the follower
  // keeps its own default.
  if (offset.x * offset.x + offset.y * offset.y >= 1e-10f) follow->Offset = {offset.x, offset.y, 0.0f};
  return copy;
}

HpBar* BattleCanvas::CreateHpBar(platform::engine::Transform* target, Vector2 offset, int layerId) {
  const RepresentConfig* config = Config();
  if (config == nullptr) return nullptr;
  // Layers 0 and 1 share the first parent, and 2 and up use the second; if the chosen one is
  // unset, MakeFollower falls back to the root.
  RectTransform* parent = (layerId < 2 ? hpBarParent : hpBarParent2).Get();
  GameObject* copy = MakeFollower(config->hpBarPrefab, parent, target, offset);
  return copy ? copy->GetComponent<HpBar>() : nullptr;
}

Image* BattleCanvas::CreateAbilityCharingBar(platform::engine::Transform* target, Vector2 offset) {
  const RepresentConfig* config = Config();
  if (config == nullptr) return nullptr;
  GameObject* copy = MakeFollower(config->abilityCharingPrefab, m_Root.Get(), target, offset);
  if (copy == nullptr) return nullptr;
  Image* image = copy->GetComponent<Image>();
  // The image may sit on the template's root or deeper inside it; the root is preferred.
  return image ? image : copy->GetComponentInChildren<Image>();
}

// Spreads texts that start at the same point. A range of (20, 10) shifts x by -20 to 20 and y by
// -10 to 10.
Vector3 BattleCanvas::Jitter() const {
  const float x = platform::engine::Random::Range(-DamageTextRandRange.x, DamageTextRandRange.x);
  const float y = platform::engine::Random::Range(-DamageTextRandRange.y, DamageTextRandRange.y);
  return {x, y, 0.0f};
}

GameObject* BattleCanvas::Text(const std::string& text, Vector3 start, DamageNumType type, Vector3 dev) {
  return m_DamageNumManager->CreateDamageNum(&text, start, dev, static_cast<int>(type),
                                             static_cast<int>(DamagePopupType::Default), 0.0f);
}

// Style picks the template counted from index 5, so style 1 uses slot 6. The text is passed as
// null and written afterwards into the label at kInfoTextPath; a key without a translation is
// shown as it stands.
void BattleCanvas::ShowInfo(const std::string& key, Vector3 start, int style) {
  GameObject* text = m_DamageNumManager->CreateDamageNum(nullptr, start, Jitter(), 5 + style,
                                                         static_cast<int>(DamagePopupType::Default), 0.0f);
  if (text == nullptr) return;
  platform::engine::Transform* info = text->transform().Find(kInfoTextPath);
  auto* label = info ? info->gameObject()->GetComponent<platform::gui::Text>() : nullptr;
  if (label) label->SetText(ui::LanguageService::GetStringByKey(key, key).value_or(key));
}

void BattleCanvas::ShowMiss(Vector3 start) { Text("Miss", start, DamageNumType::Miss, Jitter()); }

// Borrows the Miss template and, unlike the other texts, appears without jitter.
void BattleCanvas::ShowAnger(float anger, Vector3 start) {
  Text("+" + platform::engine::ShortestNumber(anger), start, DamageNumType::Miss, Vector3());
}

// A parry outranks a critical hit, which outranks the camp: a parried critical on camp 1 shows as
// Block. The number is printed with its own sign, so -25 reads "-25".
void BattleCanvas::ShowDamageNumber(int change, Vector3 start, int camp, bool parried, bool critical) {
  DamageNumType type = DamageNumType::Physical;
  if (parried) type = DamageNumType::Block;
  else if (critical) type = DamageNumType::PhysicalCrit;
  else if (camp > 0) type = DamageNumType::Physical2;
  Text(std::to_string(change), start, type, Jitter());
}

void BattleCanvas::ShowTreatmentNumber(int change, Vector3 start) {
  Text("+" + std::to_string(change), start, DamageNumType::Heal, Jitter());
}

void BattleCanvas::SetPosition(RectTransform* rect, Vector3 world) {
  if (rect == nullptr) return;
  // Parenting comes first, because the anchored position set below is relative to the parent.
  if (RectTransform* root = m_Root.Get()) rect->transform().SetParent(&root->transform(), false);
  platform::engine::Camera* camera = mainCamera();
  // Without a camera the world coordinates are used unprojected.
  const Vector3 screen = camera ? camera->WorldToScreenPoint(world) : world;
  rect->SetAnchoredPosition({screen.x, screen.y});
  // Screen depth is kept in z, which the two-component anchored position cannot carry.
  rect->transform().localPosition.z = screen.z;
  rect->transform().localScale = {1.0f, 1.0f, 1.0f};
}

void BattleCanvas::DestroyText(GameObject* text) { platform::engine::Object::Destroy(text); }

}  // namespace view
