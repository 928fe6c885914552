/*
 * Checks how invoke contexts carry battle data from parent to child. A child made with FromParent
 * gets a copy of the parent's fields and a snapshot of the parent, and lookups that miss in the
 * child go on to that snapshot, while writes stay with the context that made them. What a child
 * can see therefore depends on whether the parent had a blackboard when the child was made. The
 * fixture supplies a started world and one host entity; the last test needs neither and looks up
 * config assets by kind and position.
 */
#include "battle/context/InvokeContext.h"

#include <gtest/gtest.h>

#include "battle/world/EntityManager.h"
#include "battle/world/WorldFixture.h"

namespace GameLogic::test {
namespace {

struct DamageRecord {
  float damage = 0;
  float totalDamage = 0;
};
struct CountRecord {
  std::int32_t count = 0;
};

struct RegionAsset : fw::JsonSerializable {};
struct EffectAsset : fw::JsonSerializable {};

}  // namespace
}  // namespace GameLogic::test

// The keys are declared at global scope with full type names, so the test namespace is closed here
// and opened again below.
FW_TYPE_KEY(GameLogic::test::DamageRecord, "GameLogic.Test.DamageRecord");
FW_TYPE_KEY(GameLogic::test::CountRecord, "GameLogic.Test.CountRecord");

namespace GameLogic::test {
namespace {

class InvokeContextTest : public WorldFixture {
 protected:
  // Members are initialised in declaration order, so world must stay declared before host, which
  // is created through it.
  InvokeContextTest() : world(StartedWorld()), host(world->entityManager()->CreateEntity("host")) {}
  GameWorld* world;
  GameEntity* host;
};

TEST_F(InvokeContextTest, RootContextStartsOnItsHost) {
  InvokeContext root(host);
  EXPECT_EQ(root.hostEntity(), host);
  EXPECT_EQ(root.hostEntityId, host->entityId());
  EXPECT_EQ(root.displayName, std::to_string(host->entityId()));
  EXPECT_EQ(root.currentDerivative(), host);
  EXPECT_EQ(root.currentTarget(), nullptr);
  EXPECT_EQ(root.currentEffect(), nullptr);
  EXPECT_EQ(root.lockHostileCamp, -1);
  EXPECT_EQ(root.contextState, 0);
  EXPECT_EQ(root.parent(), nullptr);
  EXPECT_EQ(root.blackboard(), nullptr);
  EXPECT_EQ(InvokeContext(host, "Camp").displayName, "Camp");
}

TEST_F(InvokeContextTest, ChildSeesWhatTheParentHadWhenItWasMade) {
  InvokeContext parent(host);
  parent.SetValue("before", GameDataValue(1));
  InvokeContext child = InvokeContext::FromParent(parent);
  parent.SetValue("after", GameDataValue(2));  // the parent's blackboard already existed: shared
  EXPECT_EQ(child.GetValue("before").intValue(), 1);
  EXPECT_EQ(child.GetValue("after").intValue(), 2);

  // The first SetValue creates the blackboard. With no write before FromParent there is none to
  // share, unlike the parent above, whose "before" had already made one.
  InvokeContext bare(host);
  InvokeContext bareChild = InvokeContext::FromParent(bare);
  bare.SetValue("late", GameDataValue(3));  // made after the child: not in its snapshot
  EXPECT_EQ(bareChild.GetValue("late").type, GameDataValue::Type::None);
}

TEST_F(InvokeContextTest, ChildWritesStayInTheChildAndNearestWins) {
  InvokeContext parent(host);
  parent.SetValue("k", GameDataValue(1));
  InvokeContext child = InvokeContext::FromParent(parent);
  // The grandchild has to be made before the child's first write. Its lookup of "k" then passes
  // the child and finds the parent's 1, although the child itself answers 2.
  InvokeContext grandchild = InvokeContext::FromParent(child);
  child.SetValue("k", GameDataValue(2));
  child.SetValue("only child", GameDataValue(5));
  EXPECT_EQ(child.GetValue("k").intValue(), 2);
  EXPECT_EQ(parent.GetValue("k").intValue(), 1);
  EXPECT_EQ(parent.GetValue("only child").type, GameDataValue::Type::None);
  EXPECT_EQ(grandchild.GetValue("k").intValue(), 1);  // its snapshot of the child had no blackboard
  EXPECT_EQ(grandchild.GetValue("nowhere").type, GameDataValue::Type::None);
}

TEST_F(InvokeContextTest, ChildCopiesTheParentsFields) {
  GameEntity* target = world->entityManager()->CreateEntity("target");
  InvokeContext parent(host, "P");
  parent.SetCurrentTarget(target);
  parent.SetLockHostileCamp(2);
  parent.AddState(static_cast<std::int32_t>(ContextState::IsAoe));
  InvokeContext child = InvokeContext::FromParent(parent);
  EXPECT_EQ(child.currentTarget(), target);
  EXPECT_EQ(child.lockHostileCamp, 2);
  EXPECT_TRUE(child.HasState(1));
  EXPECT_EQ(child.displayName, "P");
  ASSERT_NE(child.parent(), nullptr);
  EXPECT_EQ(child.parent()->context.displayName, "P");
  // State and camp lock are plain values in the child, so clearing them here must leave the
  // parent's bit and its camp 2 in place.
  child.RemoveState(1);
  child.SetLockHostileCamp(-1);
  EXPECT_FALSE(child.HasState(1));
  EXPECT_TRUE(parent.HasState(1));
  EXPECT_EQ(parent.lockHostileCamp, 2);
}

TEST_F(InvokeContextTest, TypedRecordsFallBackAlongTheChain) {
  InvokeContext parent(host);
  parent.SetData(DamageRecord{3, 9});
  InvokeContext child = InvokeContext::FromParent(parent);
  DamageRecord damage;
  EXPECT_TRUE(child.GetData(damage));
  EXPECT_EQ(damage.totalDamage, 9);
  // HasData looks only at the context's own records, while GetData also walks up the chain. That
  // is why the child can read the record and still report that it has none.
  EXPECT_FALSE(child.HasData<DamageRecord>());
  EXPECT_TRUE(parent.HasData<DamageRecord>());

  child.SetData(DamageRecord{1, 1});
  // A second record of the same type replaces the first, so the read below gives 4, not 1.
  child.SetData(DamageRecord{4, 4});
  EXPECT_TRUE(child.GetData(damage));
  EXPECT_EQ(damage.damage, 4);
  EXPECT_TRUE(parent.GetData(damage));
  EXPECT_EQ(damage.damage, 3);

  // Starting from 7 shows that a failed GetData resets its output to the default instead of
  // leaving the old value there.
  CountRecord count{7};
  EXPECT_FALSE(child.GetData(count));
  EXPECT_EQ(count.count, 0);
}

TEST_F(InvokeContextTest, DestroyedHostReadsAsEmptyAndDerivativeFallsBack) {
  GameEntity* summon = world->entityManager()->CreateEntity("summon");
  InvokeContext context(host);
  context.SetCurrentDerivative(summon);
  EXPECT_EQ(context.currentDerivative(), summon);
  // The entity is destroyed and one frame is run before the context is read again. The derivative
  // then falls back to the host, and to null once the host is gone too.
  summon->Destroy();
  world->OnFrame(0.04f);
  EXPECT_EQ(context.currentDerivative(), host);
  host->Destroy();
  world->OnFrame(0.04f);
  EXPECT_EQ(context.hostEntity(), nullptr);
  EXPECT_EQ(context.currentDerivative(), nullptr);
  // The id is stored apart from the entity, so it still names the host after hostEntity() reads as
  // null.
  EXPECT_EQ(context.hostEntityId, 2u);
}

TEST(VariableConfigContext, LookupByKindAndByOneBasedIndex) {
  auto region = std::make_shared<RegionAsset>();
  auto firstEffect = std::make_shared<EffectAsset>();
  auto secondEffect = std::make_shared<EffectAsset>();
  // Positions count from 1: the region is 1 and the effects are 2 and 3. An index must match in
  // both position and kind, and 0 or 4 gives null instead of failing.
  VariableConfigContext configs{{{region}, {firstEffect}, {secondEffect}}};
  EXPECT_EQ(configs.GetConfig<EffectAsset>(), firstEffect);
  EXPECT_EQ(configs.GetConfig<RegionAsset>(), region);
  EXPECT_EQ(configs.GetConfig<EffectAsset>(1), nullptr);  // the first entry is a region
  EXPECT_EQ(configs.GetConfig<EffectAsset>(3), secondEffect);
  EXPECT_EQ(configs.GetConfig<EffectAsset>(0), nullptr);
  EXPECT_EQ(configs.GetConfig<EffectAsset>(4), nullptr);
  EXPECT_EQ(VariableConfigContext{}.GetConfig<EffectAsset>(), nullptr);
}

}  // namespace
}  // namespace GameLogic::test
