// The creation configs on entities made through the level's creation ability.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/level/LevelFixture.h"
#include "battle/agents/AttackProperty.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/TrackMotion.h"
#include "battle/context/InvokeContext.h"

namespace GameLogic::test {
namespace {

class CreateEntityConfigTest : public CreationFixture {
 protected:
  // The config is returned so that tests can set further fields before creating with it, and read
  // stopDistance afterwards. On arrival the finish actions leave an entry starting with "arrived"
  // in Seen().
  std::shared_ptr<MoveToTargetCreateEntityConfig> Homing(float stopDistance, float speed = 5.0f) {
    auto homing = std::make_shared<MoveToTargetCreateEntityConfig>();
    homing->target.type = EntityContextType::CurrentTarget;
    homing->stopDistance = stopDistance;
    homing->speed = speed;
    homing->finishActions = Runs("arrived");
    return homing;
  }
  // Returns the id of the entity that the live tracking motion follows. A replaced motion can
  // still be in the list marked toDestroy, so marked ones are skipped. 0 stands for no tracking at
  // all.
  static std::uint32_t TrackedId(GameEntity* entity) {
    const auto& motions = entity->movementControl()->motionBehaviors();
    for (const auto& m : motions) {
      if (auto* track = dynamic_cast<TrackMotion*>(m.get()); track && !track->toDestroy) return track->config.target;
    }
    return 0;
  }
};

TEST_F(CreateEntityConfigTest, CreationTakesTheHostsLayerAndEndsByItsDuration) {
  AgentEntity* host = Make(2);
  // The layer is added before the host is put into it; the created entity is then expected in the
  // same layer without being placed there by the test.
  world->entityManager()->AddSpecialUpdateLayer(2);
  world->entityManager()->AddSpecialUpdateEntity(host, 2);
  InvokeContext context(host);
  // A duration of 0 means no end. Ids are kept instead of pointers, since Alive has to be asked
  // after an entity may be gone.
  const std::uint32_t forever = Create(EntityObjectConfig{}, {}, context, 0.0f)->entityId();
  GameEntity* timed = Create(EntityObjectConfig{}, {}, context, 2.0f);
  const std::uint32_t twoSeconds = timed->entityId();
  EXPECT_EQ(world->entityManager()->GetSpecialUpdateLayer(timed), 2);
  EXPECT_EQ(timed->entityState()->camp, 2);
  RunSeconds(1.0f);
  EXPECT_TRUE(Alive(twoSeconds));
  // The runs add up to 3 s, past the duration of 2 s, while the first check at 1 s lies before it.
  // Neither sits on the boundary, where step rounding would decide.
  RunSeconds(2.0f);
  EXPECT_FALSE(Alive(twoSeconds));
  EXPECT_TRUE(Alive(forever));
}

TEST_F(CreateEntityConfigTest, HomingWithinItsStopDistanceFinishesAtOnce) {
  struct Case {
    float authored;
    float away;
    float clamped;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Stop distances below 0.1 are raised to 0.1, and NaN, which fails every ordered comparison, has
  // to end there too. In the second case the target is exactly 0.1 away, so the limit itself
  // counts as arrived. 0.5 is large enough and stays.
  for (const Case c : {Case{0.0f, 0.05f, 0.1f}, Case{nan, 0.1f, 0.1f}, Case{0.5f, 0.4f, 0.5f}}) {
    Seen().clear();
    AgentEntity* host = MakeAt(1, {0.0f, 0.0f});
    AgentEntity* target = MakeAt(2, {c.away, 0.0f});
    InvokeContext context(host);
    context.SetCurrentTarget(target);
    auto homing = Homing(c.authored);
    GameEntity* made = Create(Recipe(homing), {}, context);
    // The clamp changes the config object itself, so whoever shares it sees the new value. Exact
    // comparison works, as no arithmetic is done on it.
    EXPECT_EQ(homing->stopDistance, c.clamped) << "written back";
    // No tick has run yet: arrival is found while the entity is being created.
    ASSERT_EQ(Seen().size(), 1u);
    EXPECT_EQ(Seen()[0].substr(0, Seen()[0].find(" state")),
              "arrived target=" + std::to_string(target->entityId()));
    EXPECT_TRUE(made->toDestroy());
    // Read while the entity is only marked. It stays in the world until the tick ends, and the
    // pointer is not to be used after that.
    const std::uint32_t id = made->entityId();
    Tick();
    EXPECT_FALSE(Alive(id)) << "destroyed at the end of the tick";
  }
}

TEST_F(CreateEntityConfigTest, HomingTurnsToTheNextTargetOrGoesWhenThereIsNone) {
  for (const bool hasNext : {true, false}) {
    AgentEntity* host = MakeAt(1, {0.0f, 0.0f});
    AgentEntity* first = MakeAt(2, {5.0f, 0.0f});
    AgentEntity* next = MakeAt(2, {0.0f, 5.0f});
    InvokeContext context(host);
    context.SetCurrentTarget(first);
    // At speed 1 the target 5 away stays out of reach for the few ticks of this test, so a change
    // of target or a removal cannot be mistaken for an arrival.
    auto homing = Homing(0.1f, 1.0f);
    homing->autoChangeTarget = true;
    auto selector = std::make_shared<FixedEntitySelector>();
    // Left unset in the second pass, the selector yields no entity. Agents of the first pass are
    // still around then, but a fixed selector does not pick them up.
    if (hasNext) selector->entity = next;
    homing->selector = selector;
    GameEntity* made = Create(Recipe(homing), {}, context);
    const std::uint32_t id = made->entityId();
    Tick();
    EXPECT_EQ(TrackedId(made), first->entityId());
    // Die comes after one tick of tracking, so the motion is already running when it loses its
    // target.
    first->Die(nullptr);
    Tick();
    Tick();
    if (hasNext) {
      ASSERT_TRUE(Alive(id));
      EXPECT_EQ(TrackedId(made), next->entityId());
    } else {
      EXPECT_FALSE(Alive(id));
    }
  }
}

TEST_F(CreateEntityConfigTest, HomingWithADisposedTargetIsDestroyed) {
  AgentEntity* host = MakeAt(1, {});
  AgentEntity* target = MakeAt(2, {4.0f, 0.0f});
  InvokeContext context(host);
  context.SetCurrentTarget(target);
  GameEntity* made = Create(Recipe(Homing(0.1f, 1.0f)), {}, context);
  const std::uint32_t id = made->entityId();
  Tick();
  // Destroy, unlike Die in the test above, takes the entity out of the world. autoChangeTarget is
  // not set here, so there is no replacement to look for.
  target->Destroy();
  Tick();
  Tick();
  EXPECT_FALSE(Alive(id));
  EXPECT_TRUE(Seen().empty()) << "a target gone is no arrival";
}

class CollisionZoneTest : public CreateEntityConfigTest {
 protected:
  std::shared_ptr<CollisionRigidBodyCreateEntityConfig> Zone(bool onlyOnce, bool collisionDestroy) {
    auto zone = std::make_shared<CollisionRigidBodyCreateEntityConfig>();
    zone->rigidBody.shape = Shape{Shape::ShapeType::Circle, {2.0f, 0.0f}, 0.0f};
    // The mask lets bodies of all layers in, so limiting the actions to agents is not left to the
    // collision filter.
    zone->rigidBody.mask = CollisionLayer::All;
    zone->onlyOnce = onlyOnce;
    zone->collisionDestroy = collisionDestroy;
    zone->collisionActions = Runs("hit");
    return zone;
  }
};

TEST_F(CollisionZoneTest, RunsOnEnteringAgentsOnceOrEachAndMayEndItsEntity) {
  struct Case {
    bool onlyOnce;
    bool collisionDestroy;
    std::size_t runs;
  };
  int caseIndex = 0;
  // Both agents are in the zone from the start. With onlyOnce the first uses up the single run.
  // With collisionDestroy alone both still run, 2 and not 1, because the entity is removed after
  // the contacts of that step.
  for (const Case c : {Case{false, false, 2}, Case{true, false, 1}, Case{true, true, 1}, Case{false, true, 2}}) {
    Seen().clear();
    // Each case far from the last one's agents.
    const float x = 20.0f * static_cast<float>(caseIndex++);
    // The host stands 20 away from the zone, so it does not count as an agent entering it.
    AgentEntity* host = MakeAt(1, {x, 20.0f});
    MakeAt(2, {x + 0.5f, 0.0f});
    MakeAt(2, {x - 0.5f, 0.0f});
    // A non-agent body in the zone passes the filter and runs nothing.
    auto fetch = std::make_shared<FetchDownCreateEntityConfig>();
    fetch->shape = Shape{Shape::ShapeType::Circle, {0.3f, 0.0f}, 0.0f};
    InvokeContext context(host);
    Create(Recipe(fetch), {x, 0.5f}, context);
    GameEntity* zone = Create(Recipe(Zone(c.onlyOnce, c.collisionDestroy)), {x, 0.0f}, context);
    const std::uint32_t id = zone->entityId();
    Tick();
    Tick();
    EXPECT_EQ(Seen().size(), c.runs) << c.onlyOnce << c.collisionDestroy << ::testing::PrintToString(Seen());
    EXPECT_EQ(Alive(id), !c.collisionDestroy) << c.onlyOnce << c.collisionDestroy;
    MakeAt(2, {x, -0.5f});
    Tick();
    Tick();
    // Only the first case, with neither flag set, still reacts to a newcomer: 2 + 1 = 3. In the
    // others the run is spent or the zone is gone.
    EXPECT_EQ(Seen().size(), c.runs + (c.onlyOnce || c.collisionDestroy ? 0 : 1)) << "a later agent";
    // Looked up by id, because the zone may already have been destroyed and its pointer is then
    // stale. Zones that survive are removed here, before the next case.
    if (GameEntity* left = world->entityManager()->GetEntity(id)) left->Destroy();
    Tick();
  }
}

TEST_F(CreateEntityConfigTest, CounterRunsAtTheMaximumAndOnLeavingIt) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext context(host);
  auto counter = std::make_shared<CountTriggerCreateEntityConfig>();
  counter->count = 3;
  counter->nameId = "marks";
  counter->maxAction = Runs("max");
  counter->noMaxAction = Runs("noMax");
  std::vector<GameEntity*> made;
  // The shared value goes 1, 2, 3, 4. maxAction runs on the step that reaches 3 and not on the one
  // that passes it.
  for (int i = 0; i < 4; ++i) made.push_back(Create(Recipe(counter), {}, context));
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"max"})) << "on the third only";
  EXPECT_EQ(context.GetValue("marks").intValue(), 4);

  // An entity gives its count back when it is disposed, which takes a tick after Destroy. The step
  // 4 -> 3 still leaves the counter at its maximum; 3 -> 2 below is the one that leaves it and
  // runs noMaxAction.
  made[0]->Destroy();
  Tick();
  EXPECT_EQ(context.GetValue("marks").intValue(), 3);
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"max"})) << "4 -> 3 runs nothing";
  made[1]->Destroy();
  Tick();
  EXPECT_EQ(context.GetValue("marks").intValue(), 2);
  ASSERT_EQ(SeenNames(), (std::vector<std::string>{"max", "noMax"}));
  EXPECT_NE(Seen()[1].find("target=" + std::to_string(made[1]->entityId())), std::string::npos)
      << "the disposed entity is the current target";
}

TEST_F(CreateEntityConfigTest, CounterInAParentContextIsWrittenWhereItWasFound) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext root(host);
  // The counter starts from the value it finds, 5, and not from 0, so one entity makes it 6 and
  // its removal brings back 5. With a maximum of 10 no action is involved.
  root.SetValue("marks", GameDataValue(std::int32_t{5}));
  InvokeContext child = InvokeContext::FromParent(root);
  auto counter = std::make_shared<CountTriggerCreateEntityConfig>();
  counter->count = 10;
  counter->nameId = "marks";
  GameEntity* made = Create(Recipe(counter), {}, child);
  EXPECT_EQ(child.GetValue("marks").intValue(), 6);
  made->Destroy();
  Tick();
  EXPECT_EQ(child.GetValue("marks").intValue(), 5);
}

TEST_F(CreateEntityConfigTest, MovesWithoutADirectionEndAtOnceAndTheirEntityGoes) {
  AgentEntity* host = MakeAt(1, {});
  InvokeContext context(host);
  // A point at the entity itself: a zero direction, not NaN.
  auto toPoint = std::make_shared<MoveToPositionCreateEntityConfig>();
  // The entity is created at the origin and the target is the origin as well, so there is no
  // distance to cover. The move counts as finished and its finish action runs.
  toPoint->targetPosition = At({});
  toPoint->speed = 3.0f;
  toPoint->finishAction = Runs("landed");
  GameEntity* still = Create(Recipe(toPoint), {}, context);
  // A direction selector that fails.
  auto straight = std::make_shared<DirectionMoveCreateEntityConfig>();
  straight->speed = 3.0f;
  GameEntity* lost = Create(Recipe(straight), {1.0f, 1.0f}, context);
  // Marked during creation, before any tick. A move that cannot get a direction does not leave its
  // entity standing.
  EXPECT_TRUE(lost->toDestroy());
  const std::uint32_t stillId = still->entityId();
  const std::uint32_t lostId = lost->entityId();
  Tick();
  Tick();
  EXPECT_FALSE(Alive(stillId));
  EXPECT_FALSE(Alive(lostId));
  // A single entry: the move to a point reports its arrival once.
  EXPECT_EQ(SeenNames(), (std::vector<std::string>{"landed"}));
}

TEST_F(CreateEntityConfigTest, DamageSnapshotScalesTheCreatorsAttackAndNeedsACreatingAgent) {
  auto strong = std::make_shared<AgentConfig>();
  strong->characterConfig = character;
  strong->SetProperty(AgentPropertyType::MaxHp, 100.0f);
  // The character's attack is set to a known 40, so the ratios give 40 * 1 = 40 and 40 * 0.5 = 20,
  // both exact in float.
  strong->SetProperty(AgentPropertyType::Attack, 40.0f);
  CreateAgentArg arg;
  AgentEntity* host = world->agentManager()->CreateAgent(arg, strong);
  struct Case {
    float ratio;
    float attack;
  };
  for (const Case c : {Case{1.0f, 40.0f}, Case{0.5f, 20.0f}}) {
    auto damage = std::make_shared<DamageCreateEntityConfig>();
    damage->ratio = c.ratio;
    InvokeContext context(host);
    GameEntity* made = Create(Recipe(damage), {}, context);
    // ASSERT and not EXPECT, as the next lines read through the pointer.
    ASSERT_NE(made->attackProperty, nullptr);
    EXPECT_EQ(made->attackProperty->attackProperty.attack, c.attack) << c.ratio;
    // The weapon type is taken over unscaled, so it is compared with a snapshot made at ratio 1.
    EXPECT_EQ(made->attackProperty->attackProperty.weaponType,
              AttackProperty::GetAttackProperty(host, 1.0f).weaponType);
  }
  InvokeContext hostless;
  // A context without a host has no attacker to copy from, so the entity is created with a null
  // attackProperty. Code that reads it has to expect this.
  EXPECT_EQ(Create(Recipe(std::make_shared<DamageCreateEntityConfig>()), {}, hostless)->attackProperty, nullptr);
}

TEST_F(CreateEntityConfigTest, ReferencesTakeTheAssetOrTheNumberedVariable) {
  auto own = std::make_shared<EntityObjectConfigAsset>();
  auto second = std::make_shared<EntityObjectConfigAsset>();
  InvokeContext context;
  EntityObjectConfigReference ref;
  ref.configAsset = own;
  // With variableIndex left at its default the reference uses its own asset. The addresses are
  // compared, so the result must be the asset's recipe itself and not a copy.
  EXPECT_EQ(ref.GetObjectConfig(context).get(), &own->entityObject);
  ref.variableIndex = 2;
  // configAsset is still set here, yet the result is null: once an index is given, the own asset
  // is no fallback.
  EXPECT_EQ(ref.GetObjectConfig(context), nullptr) << "no variable list";
  VariableConfigContext variables;
  variables.variables.resize(2);
  variables.variables[0].config = std::make_shared<EntityObjectConfigAsset>();
  variables.variables[1].config = second;
  context.SetData(variables);
  // The index counts from 1, so 2 picks variables[1] and 3 is already past a list of two.
  EXPECT_EQ(ref.GetObjectConfig(context).get(), &second->entityObject);
  ref.variableIndex = 3;
  EXPECT_EQ(ref.GetObjectConfig(context), nullptr) << "past the end";
}

TEST_F(CreateEntityConfigTest, RecipesReadFromAuthoredJson) {
  const char* text = R"({"$type": "GameLogic.EntityObjectConfigAsset", "entityObject": {
      "tag": 2, "configs": [
        {"$type": "GameLogic.MoveToTargetCreateEntityConfig", "speed": 4, "stopDistance": 0.5},
        {"$type": "GameLogic.CollisionRigidBodyCreateEntityConfig",
         "rigidBody": {"shape": {"type": 0, "size": {"x": 1, "y": 0}}, "layer": 4, "mask": 1, "isStatic": true}},
        {"$type": "GameLogic.CountTriggerCreateEntityConfig", "count": 3, "nameId": "k"}]}})";
  std::vector<std::string> errors;
  auto asset = fw::AssetReader::Read<EntityObjectConfigAsset>("recipe.json", text, &errors);
  // The message is guarded because the asset can be null while errors is empty, and errors[0]
  // would then be out of range.
  ASSERT_TRUE(asset) << (errors.empty() ? "" : errors[0]);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(asset->entityObject.configs.size(), 3u);
  EXPECT_EQ(asset->entityObject.tag, GameEntityTag::Bullet);
  // The dynamic casts show that "$type" chose the class of each entry and that the authored order
  // was kept. This matters because configs is a list of base pointers.
  auto* homing = dynamic_cast<MoveToTargetCreateEntityConfig*>(asset->entityObject.configs[0].get());
  ASSERT_NE(homing, nullptr);
  EXPECT_EQ(homing->speed, 4.0f);
  auto* zone = dynamic_cast<CollisionRigidBodyCreateEntityConfig*>(asset->entityObject.configs[1].get());
  ASSERT_NE(zone, nullptr);
  EXPECT_TRUE(zone->rigidBody.isStatic);
  // Enum fields are authored as plain numbers: 4 is read as the Bullet collision layer, just as 2
  // became the Bullet tag above.
  EXPECT_EQ(zone->rigidBody.layer, CollisionLayer::Bullet);
}

}  // namespace
}  // namespace GameLogic::test
