// The canvas of a battle's screen: it owns the floating-text manager and is
// the one entry for every combat text, makes the health and charge bars that
// follow agents on screen and shows the debug panel when the presentation
// settings ask for debug display. HpBar is the screen health bar, HpBar2 the
// world-space one drawn by its material. The character views own the bars
// they create; the texts live under the canvas. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/engine/Renderer.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"
#include "presentation/DamageNumber.h"

namespace platform::engine {
class Transform;
}

namespace view {

class HpBar : public platform::engine::Component {
 public:
  enum class Color : int { none = 0, emGreen = 1, emRed = 2 };
  static constexpr const char* kFadeFuncName = "AutoFadeOut";

  ObjectRef<platform::gui::Image> red;
  ObjectRef<platform::gui::Image> green;
  ObjectRef<platform::gui::Image> armor;
  ObjectRef<platform::gui::Image> anger;
  float AutoFadeOutTime = 0.0f;
  ObjectRef<platform::gui::Image> hpArmorSplit;
  float hpArmorSplitMaxX = 0.0f;

  void SetHpAndArmor(float hp, float max, float armor);
  // The fill changes at once; the fill time is accepted and not used.
  void SetHpPercentage(float value, float fillTime = 0.0f);
  void SetHpBarColor(Color color);
  void SetAngerPercentage(float value);
  void SetAutoFade(bool on);
  void AutoFadeOut();

  Color color() const { return m_color; }
  bool isAutoFade() const { return m_isAutoFade; }
  // The fill that shows the health now.
  platform::gui::Image* Fill() const { return (m_color == Color::emGreen ? green : red).Get(); }

  std::string TypeName() const override { return "HpBar"; }
  std::string ReportState() const override;

 protected:
  void Awake() override;

 private:
  Color m_color = Color::emGreen;
  bool m_isAutoFade = false;
  std::string m_fadeFuncName = kFadeFuncName;
};

class HpBar2 : public platform::engine::Component {
 public:
  static constexpr const char* HealthKey = "_Health";

  // A copy of the health-bar template at the parent's position + offset,
  // under the parent; null without a template.
  static HpBar2* Create(platform::engine::Transform* parent, Vector3 offset);
  void SetHp(float value);
  platform::engine::Material* material() const { return m_material; }

  std::string TypeName() const override { return "HpBar2"; }

 protected:
  void Awake() override;

 private:
  // The renderer's own instance, alive as long as the renderer.
  platform::engine::Material* m_material = nullptr;
};

class BattleCanvas : public platform::engine::Component {
 public:
  static constexpr int DAMAGE_TYPE_COUNT = 8;
  static constexpr const char* kInfoTextPath = "info/Text";

  ObjectRef<platform::gui::RectTransform> hpBarParent;
  ObjectRef<platform::gui::RectTransform> hpBarParent2;
  ObjectRef<platform::gui::RectTransform> damageNumParent;
  // One per text type, in type order; a slot left unset is loaded from its
  // content address when the canvas wakes.
  std::array<ObjectRef<platform::engine::GameObject>, DAMAGE_TYPE_COUNT> textTemplates;
  std::array<std::string, DAMAGE_TYPE_COUNT> textTemplateAddresses;
  Vector2 DamageTextRandRange;
  int MaxDamageTextNum = 20;
  int CheckDamageTextOverlap = 6;
  // The debug battle panel's object.
  ObjectRef<platform::engine::GameObject> battleControlUI;

  // The canvas of the running battle; null once it is gone.
  static BattleCanvas* Instance() { return s_instance.Get(); }
  static platform::engine::Camera* mainCamera();

  HpBar* CreateHpBar(platform::engine::Transform* target, Vector2 offset, int layerId);
  platform::gui::Image* CreateAbilityCharingBar(platform::engine::Transform* target, Vector2 offset);

  void ShowInfo(const std::string& key, Vector3 start, int style);
  void ShowMiss(Vector3 start);
  void ShowAnger(float anger, Vector3 start);
  void ShowDamageNumber(int change, Vector3 start, int camp, bool parried, bool critical);
  void ShowTreatmentNumber(int change, Vector3 start);
  void SetPosition(platform::gui::RectTransform* rect, Vector3 world);
  void DestroyText(platform::engine::GameObject* text);

  DamageNumManager& damageNumManager() { return *m_DamageNumManager; }
  platform::gui::RectTransform* root() const { return m_Root.Get(); }

  std::string TypeName() const override { return "BattleCanvas"; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The jitter of a text's origin from the engine's generator, x drawn first.
  Vector3 Jitter() const;
  platform::engine::GameObject* Text(const std::string& text, Vector3 start, DamageNumType type, Vector3 dev);
  platform::engine::GameObject* MakeFollower(const std::string& templateAddress,
                                             platform::gui::RectTransform* parent,
                                             platform::engine::Transform* target, Vector2 offset);

  ObjectRef<platform::gui::RectTransform> m_Root;
  std::unique_ptr<DamageNumManager> m_DamageNumManager = std::make_unique<DamageNumManager>();
  static inline ObjectRef<BattleCanvas> s_instance;
};

}  // namespace view
