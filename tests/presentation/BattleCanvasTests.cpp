/*
 * Runs the battle canvas from the sample content through its floating texts, its health and charge
 * bars and its single shared instance. The fixture opens the content catalog and puts a
 * RepresentConfig behind an active ConfigManager; prefab paths are looked up there, so a test
 * changes what gets made by editing that config. Texts are checked by reading back the newest item
 * of the canvas's damage number manager, and fading bars by running frames of 0.1 s. The last test
 * covers HpBar2, which hangs on its target in the world instead of under the canvas.
 */
#include "presentation/BattleCanvas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battle/world/ConfigManager.h"
#include "battle/level/GlobalGameConfig.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Mesh.h"
#include "platform/engine/Random.h"
#include "presentation/HudFixture.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/RepresentWorld.h"
#include "presentation/ViewMotions.h"
#include "ui/MainCamera.h"

namespace view::test {
namespace {

using platform::engine::Transform;

// The sample content's battle canvas, bars and texts over the HUD screen.
class CanvasTest : public HudFixture {
 protected:
  CanvasTest() {
    platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
    auto global = std::make_shared<GameLogic::GlobalGameConfig>();
    global->representConfig = std::make_shared<RepresentConfig>();
    auto* configs = GameObject::Create("ConfigManager");
    // The manager is activated only after its config is assigned, so code that runs on waking
    // finds it there.
    configs->SetActive(false);
    configs->AddComponent<GameLogic::ConfigManager>()->globalGameConfig = global;
    configs->SetActive(true);
    // A plain pointer into the config, which the ConfigManager component keeps alive through its
    // shared pointer. Tests write through it to change or clear prefab paths.
    represent = global->representConfig.get();
    represent->battleCanvas = "Assets/ResourcesAb/UI/Battle/BattleCanvas.prefab";
    represent->hpBarPrefab = "Assets/ResourcesAb/UI/Battle/HpBar.prefab";
    represent->abilityCharingPrefab = "Assets/ResourcesAb/UI/Battle/ChargeBar.prefab";
    camera->gameObject()->SetTag(platform::engine::Camera::kMainCameraTag);
  }
  // Templates are held statically, so they are dropped here and do not carry over into the next
  // test.
  ~CanvasTest() override { RepresentAssetObjects::ForgetTemplates(); }

  BattleCanvas* Canvas() {
    // Each call makes another copy of the prefab. It gives null when no copy was made or the copy
    // has no BattleCanvas.
    GameObject* made = platform::engine::Object::Instantiate(RepresentAssetObjects::Template(represent->battleCanvas));
    return made ? made->GetComponent<BattleCanvas>() : nullptr;
  }
  static const DamageNumManager::DamageItem& Newest(BattleCanvas& canvas) {
    // Needs at least one text on show, because back() on an empty list is undefined.
    return canvas.damageNumManager().shown().back();
  }
  static std::string TextOf(const DamageNumManager::DamageItem& item) {
    // A text object without a label reads as an empty string, so an empty result does not tell a
    // missing label from a blank one.
    const auto* label = item.Obj.Get()->Label.Get();
    return label ? label->text() : std::string();
  }

  RepresentConfig* represent = nullptr;
};

struct DamageCase {
  int camp;
  bool parried;
  bool critical;
  DamageNumType type;
};

TEST_F(CanvasTest, ADamageTextTakesItsTypeFromParryCritAndCamp) {
  BattleCanvas* canvas = Canvas();
  ASSERT_NE(canvas, nullptr);
  // The order of choice is parry, then crit, then camp. The first case is both parried and
  // critical and gives Block; camp 1 with a crit gives PhysicalCrit, not Physical2. Camp -1 is
  // treated like camp 0.
  const DamageCase cases[] = {
      {0, true, true, DamageNumType::Block},      {1, false, true, DamageNumType::PhysicalCrit},
      {0, false, false, DamageNumType::Physical}, {1, false, false, DamageNumType::Physical2},
      {-1, false, false, DamageNumType::Physical},
  };
  for (const DamageCase& c : cases) {
    canvas->ShowDamageNumber(-37, {1, 1, 0}, c.camp, c.parried, c.critical);
    EXPECT_EQ(Newest(*canvas).Type, static_cast<int>(c.type)) << c.camp << c.parried << c.critical;
    EXPECT_EQ(TextOf(Newest(*canvas)), "-37");
  }
}

TEST_F(CanvasTest, HealAndAngerTextsCarryAPlusAndAngerHasNoJitter) {
  BattleCanvas* canvas = Canvas();
  canvas->ShowTreatmentNumber(25, {1, 1, 0});
  EXPECT_EQ(TextOf(Newest(*canvas)), "+25");
  EXPECT_EQ(Newest(*canvas).Type, static_cast<int>(DamageNumType::Heal));
  canvas->ShowAnger(2.5f, {3, 1, 0});
  EXPECT_EQ(TextOf(Newest(*canvas)), "+2.5");
  // Anger has no type of its own and shares the miss text's.
  EXPECT_EQ(Newest(*canvas).Type, static_cast<int>(DamageNumType::Miss));
  // Exact equality is possible only because no random offset is added to the anger text.
  EXPECT_EQ(Newest(*canvas).Obj.Get()->Origin(), Vector3(3, 1, 0));
  canvas->ShowMiss({5, 1, 0});
  EXPECT_EQ(TextOf(Newest(*canvas)), "Miss");
}

TEST_F(CanvasTest, JitterDrawsXThenYFromTheEngineGenerator) {
  BattleCanvas* canvas = Canvas();
  // Draws the expected offsets, then seeds again so that ShowMiss gets the same two numbers.
  // Swapping x and y, or drawing anything before them, would change the origin and fail the test.
  platform::engine::Random::InitState(99);
  const float x = platform::engine::Random::Range(-20.0f, 20.0f);
  const float y = platform::engine::Random::Range(-10.0f, 10.0f);
  platform::engine::Random::InitState(99);
  canvas->ShowMiss({1, 2, 0});
  const Vector3 origin = Newest(*canvas).Obj.Get()->Origin();
  EXPECT_EQ(origin.x, 1.0f + x);
  EXPECT_EQ(origin.y, 2.0f + y);
}

TEST_F(CanvasTest, InfoTextsAreLocalizedThroughTheirInfoChild) {
  BattleCanvas* canvas = Canvas();
  canvas->ShowInfo("Skill_Fireball", {0, 0, 0}, 1);
  const auto& item = Newest(*canvas);
  EXPECT_EQ(item.Type, static_cast<int>(DamageNumType::ShowInfo));
  Transform* info = item.Obj.Get()->transform().Find(BattleCanvas::kInfoTextPath);
  ASSERT_NE(info, nullptr);
  // Without the key in the language the key itself shows.
  EXPECT_EQ(info->gameObject()->GetComponent<platform::gui::Text>()->text(), "Skill_Fireball");
  // Style 0 is the miss text, which has no info child: it shows as it is.
  canvas->ShowInfo("Skill_Fireball", {0, 0, 0}, 0);
  EXPECT_EQ(Newest(*canvas).Type, static_cast<int>(DamageNumType::Miss));
  EXPECT_EQ(TextOf(Newest(*canvas)), "");
  // A style past the pools shows nothing.
  const int shown = canvas->damageNumManager().ShownCount();
  canvas->ShowInfo("Skill_Fireball", {0, 0, 0}, 3);
  EXPECT_EQ(canvas->damageNumManager().ShownCount(), shown);
}

TEST_F(CanvasTest, TheInstanceGoesWithItsCanvas) {
  BattleCanvas* first = Canvas();
  EXPECT_EQ(BattleCanvas::Instance(), first);
  platform::engine::Object::Destroy(first->gameObject());
  // Destroy takes effect as the frame runs, so the instance is checked only after one.
  engine.RunFrame(0.1f);
  EXPECT_EQ(BattleCanvas::Instance(), nullptr);
}

TEST_F(CanvasTest, TheRepresentWorldMakesTheCanvasOnlyWhenNoneStands) {
  GameObject* holder = GameObject::Create("RepresentWorld");
  auto* world = holder->AddComponent<RepresentWorld>();
  // The first request makes the canvas under this world's object. The second world finds the
  // standing instance and makes none, so its ShowInfo lands on the first canvas, whose count
  // becomes 1.
  BattleCanvas* made = world->battleCanvas();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->transform().parent(), &holder->transform());
  EXPECT_EQ(BattleCanvas::Instance(), made);
  EXPECT_NE(world->uiCanvas.Get(), nullptr);
  auto* second = GameObject::Create("RepresentWorld2")->AddComponent<RepresentWorld>();
  EXPECT_EQ(second->battleCanvas(), made);
  second->ShowInfo("Hello", {0, 0, 0}, 0);
  EXPECT_EQ(made->damageNumManager().ShownCount(), 1);
  platform::engine::Object::Destroy(second->gameObject());
  platform::engine::Object::Destroy(holder);
  engine.RunFrame(0.1f);
}

TEST_F(CanvasTest, BarsFollowTheirTargetUnderTheParentOfTheirLayer) {
  BattleCanvas* canvas = Canvas();
  GameObject* agent = GameObject::Create("Agent");
  // The last argument picks the parent: 1 for hpBarParent, 2 for hpBarParent2. A zero offset means
  // that the follower keeps its default, while {0.5, 1} replaces it with z set to 0.
  HpBar* low = canvas->CreateHpBar(&agent->transform(), {0, 0}, 1);
  HpBar* high = canvas->CreateHpBar(&agent->transform(), {0.5f, 1}, 2);
  ASSERT_NE(low, nullptr);
  ASSERT_NE(high, nullptr);
  EXPECT_EQ(low->transform().parent(), &canvas->hpBarParent.Get()->transform());
  EXPECT_EQ(high->transform().parent(), &canvas->hpBarParent2.Get()->transform());
  auto* lowFollow = low->gameObject()->GetComponent<FollowObjectPosition>();
  EXPECT_EQ(lowFollow->Offset, FollowObjectPosition().Offset);
  EXPECT_EQ(lowFollow->Target.Get(), agent);
  EXPECT_EQ(high->gameObject()->GetComponent<FollowObjectPosition>()->Offset, Vector3(0.5f, 1, 0));
  EXPECT_NE(canvas->CreateAbilityCharingBar(&agent->transform(), {0, 0}), nullptr);
  // With no prefab path configured the call gives null instead of a bar.
  represent->hpBarPrefab.clear();
  EXPECT_EQ(canvas->CreateHpBar(&agent->transform(), {0, 0}, 1), nullptr);
}

struct ArmourCase {
  float hp, max, armour;
  float fill;
  bool overlay;
  bool marker;
};

// With armour the fill follows 1 - armour / max, and the health does not enter: 20 of 100 gives
// 0.8. Armour of 150 would give -0.5, which is cut to 0; the overlay stays on but the marker is
// hidden. Without armour the fill is health / max, so 30 of 100 gives 0.3.
TEST_F(CanvasTest, ArmourDecidesTheFillAndTheSplitMarker) {
  BattleCanvas* canvas = Canvas();
  GameObject* agent = GameObject::Create("Agent");
  HpBar* bar = canvas->CreateHpBar(&agent->transform(), {0, 0}, 1);
  const ArmourCase cases[] = {
      {30, 100, 20, 0.8f, true, true}, {30, 100, 0, 0.3f, false, false},
      {30, 100, 150, 0.0f, true, false}, {30, 0, 0, 1.0f, false, false},  // the fill clamps 30 to full
  };
  for (const ArmourCase& c : cases) {
    bar->SetHpAndArmor(c.hp, c.max, c.armour);
    EXPECT_FLOAT_EQ(bar->Fill()->fillAmount(), c.fill) << c.hp << " " << c.max << " " << c.armour;
    EXPECT_EQ(bar->armor.Get()->gameObject()->activeSelf(), c.overlay);
    EXPECT_EQ(bar->hpArmorSplit.Get()->gameObject()->activeSelf(), c.marker);
    if (c.marker) {
      // The marker sits where the fill ends, on a bar 100 units wide: a fill of 0.8 puts it at x
      // 80.
      EXPECT_FLOAT_EQ(bar->hpArmorSplit.Get()->rectTransform()->anchoredPosition().x, c.fill * 100.0f);
    }
  }
}

TEST_F(CanvasTest, AnAutoFadingBarShowsOnChangeAndHidesAfterItsTime) {
  BattleCanvas* canvas = Canvas();
  GameObject* agent = GameObject::Create("Agent");
  HpBar* bar = canvas->CreateHpBar(&agent->transform(), {0, 0}, 1);
  bar->SetAutoFade(true);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  bar->SetHpPercentage(0.5f);
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  for (int i = 0; i < 15; ++i) engine.RunFrame(0.1f);
  // Writing the same value after 1.5 s must not restart the timer. Six more frames make 2.1 s
  // since the real change, so the bar is hidden; a restart would leave it on show at 0.6 s.
  bar->SetHpPercentage(0.5f);  // no change: the timer runs on
  for (int i = 0; i < 6; ++i) engine.RunFrame(0.1f);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
  bar->SetHpPercentage(0.0f);
  EXPECT_FALSE(bar->gameObject()->activeSelf()) << "an empty bar is not shown";
  bar->SetHpPercentage(0.4f);
  for (int i = 0; i < 15; ++i) engine.RunFrame(0.1f);
  bar->SetHpPercentage(0.3f);  // a change restarts the two seconds
  // 3 s after the change to 0.4 but only 1.5 s after the one to 0.3, so the bar still shows. Six
  // more frames pass the two seconds and hide it.
  for (int i = 0; i < 15; ++i) engine.RunFrame(0.1f);
  EXPECT_TRUE(bar->gameObject()->activeSelf());
  for (int i = 0; i < 6; ++i) engine.RunFrame(0.1f);
  EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(CanvasTest, AFadingBarDestroyedWithItsHidePendingIsSafe) {
  BattleCanvas* canvas = Canvas();
  GameObject* agent = GameObject::Create("Agent");
  HpBar* bar = canvas->CreateHpBar(&agent->transform(), {0, 0}, 1);
  bar->SetAutoFade(true);
  bar->SetHpPercentage(0.5f);
  // The hide is due two seconds after the change, but the bar and its canvas go first. The 30
  // frames run 3 s, past that moment, and the test passes if the late hide touches nothing that is
  // gone.
  platform::engine::Object::Destroy(bar->gameObject());
  platform::engine::Object::Destroy(canvas->gameObject());
  for (int i = 0; i < 30; ++i) engine.RunFrame(0.1f);
  SUCCEED();
}

TEST_F(CanvasTest, AWorldBarWritesHealthIntoItsOwnMaterial) {
  GameObject* agent = GameObject::Create("Agent");
  agent->transform().localPosition = {2, 1, 0};
  represent->hpBarPrefab.clear();
  EXPECT_EQ(HpBar2::Create(&agent->transform(), {0, 1, 0}), nullptr);
  represent->hpBarPrefab = "Assets/ResourcesAb/UI/Battle/HpBar.prefab";
  HpBar2* made = HpBar2::Create(&agent->transform(), {0, 1, 0});
  ASSERT_NE(made, nullptr);
  // The offset is added to the agent's position: (2, 1, 0) + (0, 1, 0) = (2, 2, 0). As a child of
  // the agent, the bar then moves with it.
  EXPECT_EQ(made->transform().position(), Vector3(2, 2, 0));
  EXPECT_EQ(made->transform().parent(), &agent->transform());

  auto shared = std::make_shared<platform::engine::Material>("Bar");
  GameObject* drawn = GameObject::Create("WorldBar");
  drawn->AddComponent<platform::engine::MeshRenderer>()->sharedMaterial = shared;
  auto* bar = drawn->AddComponent<HpBar2>();
  // The health goes into a material belonging to this bar alone. Written to the shared one, it
  // would show on every renderer that uses the same material.
  bar->SetHp(0.25f);
  EXPECT_EQ(bar->material()->GetFloat(HpBar2::HealthKey), 0.25f);
  EXPECT_FALSE(shared->GetFloat(HpBar2::HealthKey).has_value()) << "the shared material stays as authored";
}

}  // namespace
}  // namespace view::test
