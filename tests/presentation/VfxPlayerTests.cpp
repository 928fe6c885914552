// The effect player over real templates and the object caches: scale,
// placement and flags of a spawn, timed removal by ticket, the destroy
// animation before parking, the pool's bound per asset, the pop hook and the
// scene sweep when a battle's view goes.
#include "presentation/VfxPlayer.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Scene.h"
#include "presentation/AnimationObject.h"
#include "presentation/VfxFixture.h"

namespace view::test {
namespace {

using platform::engine::GameObject;
using platform::engine::ObjectRef;
using platform::engine::Vector3;

using VfxPlayerTest = VfxFixture;

TEST_F(VfxPlayerTest, AScaleOfZeroCountsAsOne) {
  struct Case {
    float scale;
    float shown;
  };
  for (const Case& c : {Case{0.0f, 1.0f}, Case{1.0f, 1.0f}, Case{2.0f, 2.0f}}) {
    GameObject* effect = player->PlayEffectAsset(Asset("Plain", c.scale), {});
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->transform().localScale, Vector3(c.shown, c.shown, c.shown)) << "scale " << c.scale;
  }
}

TEST_F(VfxPlayerTest, ASpawnIsTaggedPlacedUnderItsParentAndCanRunOnUnscaledTime) {
  GameObject* anchor = GameObject::Create("anchor");
  VfxPlayer::Arg arg;
  arg.parent = anchor;
  arg.position = Vector3(1.0f, 2.0f, 3.0f);
  arg.useUnsacledTime = true;
  GameObject* ring = player->PlayEffectAsset(Asset("Ring"), arg);
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->tag(), "vfx");
  EXPECT_EQ(ring->parent(), anchor);
  EXPECT_EQ(ring->transform().localPosition, arg.position);
  EXPECT_TRUE(ring->GetComponent<platform::engine::ParticleSystem>()->main.useUnscaledTime);
  EXPECT_TRUE(Body(ring)->useUnscaledTime);
  // Without a parent it hangs under the player, on scaled time.
  GameObject* plain = player->PlayEffectAsset(Asset("Plain"), {});
  EXPECT_EQ(plain->parent(), player->gameObject());
  EXPECT_FALSE(Body(plain)->useUnscaledTime);
  EXPECT_EQ(player->PlayEffectAsset(RepresentAsset{}, {}), nullptr);
}

TEST_F(VfxPlayerTest, TheAssetsSoundIsPostedOnTheInstance) {
  PostedAudio audio;
  RepresentWorld::SetAudioManager(&audio);
  World();
  player->PlayEffectAsset(Asset("Plain", 1.0f, "Fx_Boom"), {});
  player->PlayEffectAsset(Asset("Plain"), {});
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"Fx_Boom on Plain"}));
}

TEST_F(VfxPlayerTest, ATimedEffectIsParkedAndTheNextSpawnRestartsIt) {
  VfxPlayer::Arg arg;
  arg.duration = 1.5f;
  GameObject* spark = player->PlayEffectAsset(Asset("Spark"), arg);
  Seconds(1.4f);
  EXPECT_TRUE(spark->activeSelf());
  // Removal starts the 0.8 s destroy animation, detached; then it is parked.
  Seconds(0.2f);
  EXPECT_EQ(spark->parent(), nullptr);
  EXPECT_EQ(Body(spark)->state()->GetCurrent(0)->animation().name, "destroy");
  Seconds(0.8f);
  EXPECT_FALSE(spark->activeSelf());
  EXPECT_EQ(Parked("Spark"), 1u);

  Body(spark)->timeScale = 3.0f;
  Body(spark)->useUnscaledTime = true;
  const int applied = Body(spark)->applyCount();
  GameObject* again = player->PlayEffectAsset(Asset("Spark"), {});
  EXPECT_EQ(again, spark);
  EXPECT_EQ(Body(again)->timeScale, 1.0f);
  EXPECT_FALSE(Body(again)->useUnscaledTime);
  EXPECT_EQ(Body(again)->applyCount(), applied + 1);
  EXPECT_EQ(Body(again)->state()->GetCurrent(0)->animation().name, "born");
  EXPECT_EQ(player->stats().fromPool, 1);
}

TEST_F(VfxPlayerTest, AnEffectWithoutADestroyAnimationIsParkedAtOnce) {
  GameObject* plain = player->PlayEffectAsset(Asset("Plain"), {});
  player->RemoveVfx(Template("Plain"), plain);
  EXPECT_FALSE(plain->activeSelf());
  EXPECT_EQ(Parked("Plain"), 1u);
  // Popped again, its skeleton starts over from its starting animation.
  Body(plain)->state()->SetAnimation(0, "born", false);
  GameObject* again = player->PlayEffectAsset(Asset("Plain"), {});
  EXPECT_EQ(again, plain);
  EXPECT_EQ(Body(again)->state()->GetCurrent(0)->animation().name, "loop");
  // Without an asset object an instance is destroyed, not parked.
  ObjectRef<GameObject> watched(again);
  player->RemoveVfx(nullptr, again);
  Frames(1);
  EXPECT_EQ(watched.Get(), nullptr);
}

TEST_F(VfxPlayerTest, TheEleventhInstanceOfOneAssetIsDestroyed) {
  std::vector<GameObject*> shown;
  for (int i = 0; i < 11; ++i) shown.push_back(player->PlayEffectAsset(Asset("Plain"), {}));
  std::vector<ObjectRef<GameObject>> refs(shown.begin(), shown.end());
  for (GameObject* effect : shown) player->RemoveVfx(Template("Plain"), effect);
  Frames(1);
  EXPECT_EQ(Parked("Plain"), 10u);
  EXPECT_EQ(refs.back().Get(), nullptr);
  EXPECT_NE(refs.front().Get(), nullptr);
}

// The spawner removes its effect early; another spawner pops the same
// instance; the first spawn's timer must leave that live effect alone.
TEST_F(VfxPlayerTest, AnEarlierSpawnsTimerNeverParksTheNextSpawnersEffect) {
  VfxPlayer::Arg timed;
  timed.duration = 1.0f;
  GameObject* first = player->PlayEffectAsset(Asset("Plain"), timed);
  player->RemoveVfx(Template("Plain"), first);
  GameObject* second = player->PlayEffectAsset(Asset("Plain"), {});
  ASSERT_EQ(second, first);
  Seconds(2.0f);
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(second->parent(), player->gameObject());
  EXPECT_EQ(Parked("Plain"), 0u);
  EXPECT_EQ(player->liveCount(), 1);
}

TEST_F(VfxPlayerTest, ClearCurrentSceneDestroysOnlyTaggedRootsOfTheActiveScene) {
  VfxPlayer::Arg arg;
  GameObject* anchor = GameObject::Create("anchor");
  arg.parent = anchor;
  ObjectRef<GameObject> underAnchor(player->PlayEffectAsset(Asset("Plain"), arg));
  // A destroy animation in progress leaves the effect a tagged root.
  GameObject* dying = player->PlayEffectAsset(Asset("Spark"), {});
  player->RemoveVfx(Template("Spark"), dying);
  ObjectRef<GameObject> dyingRef(dying);
  GameObject* tagged = GameObject::Create("tagged");
  tagged->SetTag("vfx");
  ObjectRef<GameObject> taggedRef(tagged);
  ObjectRef<GameObject> untagged(GameObject::Create("untagged"));
  GameObject* parked = player->PlayEffectAsset(Asset("Ring"), {});
  player->RemoveVfx(Template("Ring"), parked);
  ObjectRef<GameObject> parkedRef(parked);

  VfxPlayer::ClearCurrentScene();
  Seconds(1.0f);
  EXPECT_EQ(dyingRef.Get(), nullptr);
  EXPECT_EQ(taggedRef.Get(), nullptr);
  EXPECT_NE(underAnchor.Get(), nullptr) << "not a root";
  EXPECT_NE(untagged.Get(), nullptr);
  EXPECT_NE(parkedRef.Get(), nullptr) << "parked under the kept caches";
  EXPECT_EQ(player->pendingCount(), 0u) << "the cut-short recycling was dropped";
}

TEST_F(VfxPlayerTest, DestroyingTheBattlesViewSweepsItsEffects) {
  GameLogic::GameWorld* world = World();
  GameObject* dying = player->PlayEffectAsset(Asset("Spark"), {});
  world->view()->RemoveVfx(Asset("Spark"), *dying);
  ObjectRef<GameObject> ref(dying);
  GameLogic::GameWorld::DestroyCurrentWorld();
  Seconds(1.0f);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
}  // namespace view::test
