// Where the battle's effects appear: the effect configs' depth layers, an
// agent effect at its hang-up point or view node, an effect's visual spread by
// the engine generator, the hit placement toward the attacker, a region's
// effect turned by its facing, and the VfxEffect item's visual for as long as
// its effect lasts.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/agents/AgentFixture.h"
#include "battle/effects/EffectConfig.h"
#include "battle/effects/EffectManager.h"
#include "battle/effects/VfxEffect.h"
#include "battle/world/Region.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Random.h"
#include "presentation/HangUpSystem.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/VfxFixture.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Quaternion;
using platform::engine::Vector2;
using platform::engine::Vector3;

// A thousandth of the smallest depth offset used here (0.01), so rounding passes but a missing or
// swapped layer offset does not.
constexpr float kTolerance = 1e-5f;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, kTolerance) << what;
}

// The position is written even when the answer is false, so code under test that ignores the
// result would place an effect at a plausible point instead of showing nothing.
struct FoundAt : GameLogic::IPositionSelector {
  Vector2 at;
  bool found = true;
  bool GetPosition(const GameLogic::InvokeContext&, Vector2& position) override {
    position = at;
    return found;
  }
};

struct FacingTo : GameLogic::IDirectionSelector {
  Vector2 direction;
  bool GetDirection(const GameLogic::InvokeContext&, Vector2& out) override {
    out = direction;
    return true;
  }
};

class VfxPlacementTest : public VfxFixture {
 protected:
  VfxPlacementTest() {
    world = World();
    view = dynamic_cast<RepresentWorld*>(world->view());
    maker.world = world;
  }
  // An agent at the plane point with a view node there.
  GameLogic::AgentEntity* Agent(Vector2 at, std::int32_t camp = 1) {
    GameLogic::AgentEntity* agent = maker.Make(camp, at);
    maker.Join();
    GameObject* node = GiveViewNode(agent);
    node->transform().SetPosition(Transform3DTo2D::WorldPositionToViewPosition(at, 0.0f));
    return agent;
  }
  // A hang-up system on the agent's view node with one point for the bone.
  static GameObject* HangUp(GameLogic::AgentEntity* agent, CharacterBone bone, Vector3 localOffset) {
    GameObject* node = ClientOf(agent)->viewNode.Get();
    auto* system = node->AddComponent<HangUpSystem>();
    GameObject* point = GameObject::Create("point");
    point->transform().SetParent(&node->transform(), false);
    point->transform().localPosition = localOffset;
    system->hangUpMap[bone] = point;
    return point;
  }

  GameLogic::GameWorld* world = nullptr;
  RepresentWorld* view = nullptr;
  GameLogic::test::AgentMaker maker;
};

TEST_F(VfxPlacementTest, EachLayerHasItsDepthOffset) {
  // A smaller depth is nearer the viewer: "over" is negative and "behind" positive, by the same
  // 0.01.
  const std::pair<VfxLayer, float> cases[] = {
      {VfxLayer::Parent, 0.0f}, {VfxLayer::OverParent, -0.01f}, {VfxLayer::BehindParent, 0.01f}};
  for (const auto& [layer, offset] : cases) {
    VfxConfig config;
    config.layer = layer;
    EXPECT_EQ(config.GetZoffset(), offset);
  }
  // The default lifetime that an effect gets when its config sets none.
  EXPECT_EQ(AgentVfx().duration, 2.0f);
  EXPECT_EQ(RegionVfx().duration, 2.0f);
}

TEST_F(VfxPlacementTest, AnAgentEffectFollowsItsHangUpPointOnlyWhenAttached) {
  GameLogic::AgentEntity* agent = Agent({2.0f, 4.0f});
  AgentVfx vfx;
  vfx.asset = Asset("Plain");
  vfx.parent = CharacterBone::Head;
  EntityClient* client = ClientOf(agent);
  GameObject* node = client->viewNode.Get();
  // Without a hang-up system the view node is the anchor.
  GameObject* loose = RepresentWorld::PlayAgentVfx(client, &vfx);
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(loose->parent(), player->gameObject());
  ExpectNear(loose->transform().position(), node->transform().position(), "at the view node");

  GameObject* head = HangUp(agent, CharacterBone::Head, Vector3(0.0f, 1.5f, 0.0f));
  vfx.attchParent = true;
  GameObject* attached = RepresentWorld::PlayAgentVfx(client, &vfx);
  EXPECT_EQ(attached->parent(), head);
  // Attached, the effect sits at the point's origin, so it moves along with the head from then on.
  EXPECT_EQ(attached->transform().localPosition, Vector3());
  vfx.attchParent = false;
  GameObject* left = RepresentWorld::PlayAgentVfx(client, &vfx);
  // The same place as the attached one, but computed once at the spawn. Only the parent decides
  // whether the effect follows.
  ExpectNear(left->transform().position(), head->transform().position(), "at the head, not under it");
  EXPECT_EQ(RepresentWorld::PlayAgentVfx(client, nullptr), nullptr);
  // An empty asset is treated like a missing config: null comes back, so callers have to check the
  // result.
  vfx.asset = {};
  EXPECT_EQ(RepresentWorld::PlayAgentVfx(client, &vfx), nullptr);
}

TEST_F(VfxPlacementTest, AnEffectsVisualIsSpreadByTheEngineGeneratorXThenY) {
  GameLogic::AgentEntity* agent = Agent({0.0f, 0.0f});
  EffectVfx vfx;
  vfx.asset = Asset("Plain");
  vfx.positionRange = 0.5f;
  vfx.layer = VfxLayer::BehindParent;
  // The expected offsets are drawn first, then the seed is set again so that the call under test
  // draws the same two numbers. Drawing y before x, or one extra number in between, breaks the
  // exact comparison below.
  platform::engine::Random::InitState(42);
  const float x = platform::engine::Random::Range(-0.5f, 0.5f);
  const float y = platform::engine::Random::Range(-0.5f, 0.5f);
  platform::engine::Random::InitState(42);
  GameObject* shown = view->PlayEffectVfx(*agent, vfx);
  ASSERT_NE(shown, nullptr);
  GameObject* node = ClientOf(agent)->viewNode.Get();
  EXPECT_EQ(shown->parent(), node);
  EXPECT_EQ(shown->transform().localPosition.x, x);
  EXPECT_EQ(shown->transform().localPosition.y, y);
  // The spread covers x and y; depth comes from the layer alone, here 0.01 behind the node.
  EXPECT_NEAR(shown->transform().position().z, node->transform().position().z + 0.01f, kTolerance);
  view->RemoveEffectVfx(*shown, vfx);
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_EQ(Parked("Plain"), 1u);
}

// The shift is the smaller of the radius and the distance, signed toward the attacker. The radius
// is the authored one, or the logic radius when that is 0. So min(0.5, 6) gives 0.5, min(0.8, 6)
// to the left gives -0.8, and min(0.5, 0.3) gives 0.3. The last case keeps the hit from landing
// beyond the attacker.
TEST_F(VfxPlacementTest, AHitAtTheBodySideMovesTowardTheAttackerNoFartherThanTheRadius) {
  struct Case {
    const char* sentence;
    float attackerX;
    float hitBodyRadius;
    float expectedShift;
  };
  // The logic radius is 0.5 (the fixture's body radius).
  const Case cases[] = {
      {"a far attacker on the right: the logic radius", 6.0f, 0.0f, 0.5f},
      {"a far attacker on the left: the authored radius", -6.0f, 0.8f, -0.8f},
      {"an attacker nearer than the radius: the distance", 0.3f, 0.0f, 0.3f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    auto look = std::make_shared<AgentRepresentConfig>();
    look->hitBodyRadius = c.hitBodyRadius;
    // Set on the shared character before the agents are made from it.
    maker.character->agentRepresentConfig = look;
    GameLogic::AgentEntity* target = Agent({0.0f, 0.0f});
    GameLogic::AgentEntity* attacker = Agent({c.attackerX, 0.0f}, 2);
    GameObject* center = HangUp(target, CharacterBone::BodyCenter, Vector3(0.0f, 0.7f, 0.0f));
    // The player lives across the passes of the loop, so its count is compared with the value
    // before this hit, not with a fixed number.
    const int before = player->stats().shown;
    view->PlayHitVfx(*target, *attacker, Asset("Plain"), CharacterBone::BodySide, -0.01f, 0.0f);
    ASSERT_EQ(player->stats().shown, before + 1);
    GameObject* hit = player->gameObject()->GetChild(player->gameObject()->childCount() - 1);
    // BodySide has no hang-up point of its own here: the hit starts from BodyCenter, 0.7 above the
    // node, and is moved sideways from there. The -0.01 is the depth offset passed in the call.
    const Vector3 expected = center->transform().position() + Vector3(c.expectedShift, 0.0f, -0.01f);
    ExpectNear(hit->transform().position(), expected, "placement");
    Seconds(1.9f);
    EXPECT_TRUE(hit->activeSelf()) << "shown for 2 s";
    // Now 1.9 + 0.2 = 2.1 s have passed, just over the lifetime.
    Seconds(0.2f);
    EXPECT_FALSE(hit->activeSelf());
  }
}

TEST_F(VfxPlacementTest, AHitIsJitteredWithinItsRange) {
  GameLogic::AgentEntity* target = Agent({0.0f, 0.0f});
  GameLogic::AgentEntity* attacker = Agent({-3.0f, 0.0f}, 2);
  // The target has no hang-up system, so the Head bone falls back to the view node and the jitter
  // can be measured from it.
  const Vector3 node = ClientOf(target)->viewNode.Get()->transform().position();
  // The jitter is random and no seed is set, so the test checks the bounds over many draws instead
  // of exact values.
  for (int i = 0; i < 20; ++i) {
    view->PlayHitVfx(*target, *attacker, Asset("Plain"), CharacterBone::Head, 0.0f, 0.25f);
    GameObject* hit = player->gameObject()->GetChild(player->gameObject()->childCount() - 1);
    const Vector3 at = hit->transform().position();
    EXPECT_LE(std::fabs(at.x - node.x), 0.25f);
    EXPECT_LE(std::fabs(at.y - node.y), 0.25f);
    // Depth is left out of the jitter; a random depth could move the hit in front of or behind the
    // wrong things.
    EXPECT_EQ(at.z, node.z);
    // The hit is turned by the attacker's facing, not by the target's.
    EXPECT_EQ(hit->transform().localRotation, fw::CoordinateSystem2D::ToLeftRightQuaternion(attacker->rotation()));
  }
}

TEST_F(VfxPlacementTest, ARegionEffectIsMirroredLeftOrTurnedWithTheRegion) {
  GameLogic::Region region;
  region.position = Vector2(1.0f, 2.0f);
  // The sign of the second component decides the side. With -0.6 the effect is mirrored, with 0.6
  // it is not, while 0.8 stays the same in both.
  region.rotation = fw::rotation2(0.8f, -0.6f);
  RegionVfx vfx;
  vfx.asset = Asset("Ring");
  view->PlayRegionVfx(vfx, region);
  GameObject* mirrored = player->gameObject()->GetChild(player->gameObject()->childCount() - 1);
  // A half turn about the y axis, written as x, y, z, w. It flips the picture left to right and
  // keeps it upright.
  EXPECT_EQ(mirrored->transform().localRotation, Quaternion(0.0f, 1.0f, 0.0f, 0.0f));
  ExpectNear(mirrored->transform().localPosition, Transform3DTo2D::WorldPositionToViewPosition(region.position, 0.0f),
             "projected at depth 0");
  region.rotation = fw::rotation2(0.8f, 0.6f);
  view->PlayRegionVfx(vfx, region);
  EXPECT_EQ(player->gameObject()->GetChild(player->gameObject()->childCount() - 1)->transform().localRotation,
            Quaternion::identity());
  // With this flag the effect takes the region's full angle in place of the two-way mirroring.
  vfx.yRotateWithDirection = true;
  view->PlayRegionVfx(vfx, region);
  EXPECT_EQ(player->gameObject()->GetChild(player->gameObject()->childCount() - 1)->transform().localRotation,
            fw::CoordinateSystem2D::To2DQuaternion(region.rotation));
}

TEST_F(VfxPlacementTest, AVfxEffectShowsItsVisualUntilItsEffectEnds) {
  GameLogic::AgentEntity* agent = Agent({0.0f, 0.0f});
  auto found = std::make_shared<FoundAt>();
  found->at = Vector2(3.0f, 1.0f);
  auto item = std::make_shared<GameLogic::VfxEffect>();
  item->vfx = Asset("Plain");
  item->position.selector = found;
  auto facing = std::make_shared<FacingTo>();
  facing->direction = Vector2(0.0f, 1.0f);
  item->direction.selector = facing;
  auto config = std::make_shared<GameLogic::EntityEffectConfig>();
  config->AddEntityEffectItem(item);
  GameLogic::EffectManager* effects = agent->buffEffectManager();
  auto handle = effects->ActiveEffect(config, agent->agentContext());
  ASSERT_TRUE(handle);
  // The handle holds one running instance per config item. The cast reaches the one that keeps the
  // reference to its visual.
  auto* ins = dynamic_cast<GameLogic::VfxEffect::EffectIns*>(handle->effectsIns().front().get());
  ASSERT_NE(ins, nullptr);
  GameObject* shown = ins->vfx.Get();
  ASSERT_NE(shown, nullptr);
  ExpectNear(shown->transform().localPosition, Transform3DTo2D::WorldPositionToViewPosition(found->at, 0.0f),
             "projected");
  EXPECT_EQ(shown->transform().localRotation,
            fw::CoordinateSystem2D::To3DQuaternion(fw::CoordinateSystem2D::ToRotation(facing->direction)));
  // No duration is set on the item, so the visual's life is tied to the effect and not to a timer;
  // 5 s is well past the 2 s default of the other configs.
  Seconds(5.0f);
  EXPECT_TRUE(shown->activeSelf()) << "duration 0: it stays";
  effects->RemoveEffect(handle.get());
  EXPECT_FALSE(shown->activeSelf());
  EXPECT_EQ(Parked("Plain"), 1u);

  // A position that is not found shows nothing, and the disable does nothing.
  found->found = false;
  // Activation still succeeds without a position, so the handle is valid while its instance has no
  // visual. The unchanged counts show that the parked copy was neither taken out nor parked a
  // second time.
  const int before = player->stats().shown;
  auto none = effects->ActiveEffect(config, agent->agentContext());
  ASSERT_TRUE(none);
  effects->RemoveEffect(none.get());
  EXPECT_EQ(player->stats().shown, before);
  EXPECT_EQ(Parked("Plain"), 1u);
}

}  // namespace
}  // namespace view::test
