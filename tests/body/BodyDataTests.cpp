// Composed bodies on the sample hero: the count-down from element reports to
// a cached skin or a core merge, weapon skins, body numbers, what outlives a
// body, the runtime atlas's release, and a battle beside a composing body.
#include <gtest/gtest.h>

#include "battle/level/PVELevel.h"
#include "body/BodyFixture.h"
#include "platform/engine/Random.h"
#include "support/BattleRun.h"

namespace body {
namespace {

using E = BodyElementDefine;
namespace fs = std::filesystem;
using Wait = BodyData::WaitMergeFlag;

class BodyDataTest : public test::BodyTest {
 protected:
  BodyDataTest() {
    AddElementPictures(32);
    OpenCatalog();
  }

  // Composes `heroId` once with a queued core merge, so that its cache file
  // exists, and lets the load throttle pass.
  void WriteCache(const std::string& heroId) {
    auto body = MakeBody(0, heroId);
    Frame();
    bool done = false;
    body->MergeCoreSkin(-1, 1024, false, [&] { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    Frames(3);
    ASSERT_TRUE(fs::exists(fs::path(Manager().CACHE_PATH) / (heroId + ".ar")));
  }
};

TEST_F(BodyDataTest, ReportsLeadToTheCachedSkinOrToACoreMerge) {
  struct Case {
    const char* what;
    bool cache;
    bool core;    // MergeCoreSkin, else MergeSkin
    bool atOnce;  // the requested ids are the current ones
    bool calledInTheCall;
    bool calledLater;
    bool doneAfter;
  } cases[] = {
      {"no cache, MergeSkin, at once", false, false, true, true, true, false},
      {"no cache, MergeSkin, a frame later", false, false, false, false, true, false},
      {"cache, MergeSkin, at once", true, false, true, true, true, true},
      {"cache, MergeSkin, a frame later", true, false, false, false, true, true},
      {"no cache, MergeCoreSkin, at once", false, true, true, false, true, true},
      {"no cache, MergeCoreSkin, a frame later", false, true, false, false, true, true},
      {"cache, MergeCoreSkin, at once", true, true, true, false, false, true},
      {"cache, MergeCoreSkin, a frame later", true, true, false, false, false, true},
  };
  WriteCache("cached");
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto body = MakeBody(0, c.cache ? "cached" : "fresh" + std::to_string(n++));
    Frames(2);
    if (c.cache) {
      body->MergeSkinNow();
      ASSERT_TRUE(body->IsSkinMergedDone);
      Frames(2);
    }
    int calls = 0;
    auto cb = [&] { ++calls; };
    if (c.core) {
      body->MergeCoreSkin(2, 1024, false, cb);
    } else {
      body->MergeSkin(2, 1024, false, cb, false, true);
    }
    const int id = c.atOnce ? -1 : 1;
    body->SetResId(E::tou_zui, id);
    body->SetResId(E::tou_bizi, id);
    EXPECT_EQ(calls, c.calledInTheCall ? 1 : 0);
    FramesUntil([&] { return calls > 0; }, 900);
    EXPECT_EQ(calls, c.calledLater ? 1 : 0);
    EXPECT_EQ(body->IsSkinMergedDone, c.doneAfter);
    EXPECT_FALSE(body->DoingMergeSkin);
    if (c.cache && !c.core) {
      // The base layers were re-attached onto the cached atlas.
      const BodyElementData* ditu = body->GetBodyElementData(E::shen_ditu);
      auto region = ditu->slot()->attachment->rendererObject();
      ASSERT_NE(region, nullptr);
      EXPECT_EQ(region->page->material, Manager().NewMat());
      // What comes from the cache stays out of the core skin and its area.
      if (c.atOnce) {
        EXPECT_TRUE(body->bodyCoreSkin->entries().empty());
      }
      EXPECT_EQ(body->coreLimitArea, 0);
    }
    Frames(300);
  }
}

TEST_F(BodyDataTest, ACoreMergeWaitsForEveryBaseLayerEvenWhenOneReportsAtOnce) {
  // The first base layer's picture is ignored, so it reports in the call.
  bodyConfig->Add("0/tou=mianbu=-1");
  auto body = MakeBody(0, "layers");
  Frame();
  int calls = 0;
  body->MergeCoreSkin(-1, 1024, false, [&] { ++calls; });
  EXPECT_EQ(body->_waitMergeSkin, Wait::OptimizeCore);
  EXPECT_EQ(Manager().queuedCount(), 0u);
  EXPECT_FALSE(Manager().current().Skin);
  Frame();
  EXPECT_EQ(Manager().queuedCount() + (Manager().current().Skin ? 1u : 0u), 1u);
  EXPECT_EQ(calls, 0);
  // Every base layer made it into the core skin before the merge began.
  for (E layer : {E::shen_ditu, E::tou_zui, E::hjiao_jiao_ditu, E::body_touying}) {
    const BodyElementData* e = body->GetBodyElementData(layer);
    EXPECT_NE(body->bodyCoreSkin->GetAttachment(e->_bodyELemSlotIdx, e->_bodyElemOriAttachName), nullptr);
  }
  ASSERT_TRUE(FramesUntil([&] { return calls > 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(body->IsSkinMergedDone);
}

TEST_F(BodyDataTest, CountDownEdges) {
  auto body = MakeBody();
  Frame();
  int merged = 0, gender = 0;
  // A report while nothing is pending changes nothing.
  body->MergeSkin(0, 1024, false, [&] { ++merged; }, false, true);
  body->OnBodyElemAttachment(5);
  EXPECT_EQ(merged, 0);
  // The same gender calls back at once and leaves the pending count alone.
  body->MergeSkin(1, 1024, false, [&] { ++merged; }, false, true);
  body->SetHeroGender(0, [&] { ++gender; });
  EXPECT_EQ(gender, 1);
  EXPECT_EQ(body->_resIdCount, 1);
  // An id equal to the element's current one still reports.
  body->SetResId(E::tou_zui, body->GetBodyElementData(E::tou_zui)->_bodyElemResId);
  EXPECT_EQ(merged, 1);
  // A listener added while a core merge runs hears at once, before the skin
  // is applied.
  body->HeroId = "edges";
  body->MergeCoreSkin(-1, 1024, false, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return body->DoingMergeSkin; }));
  int listened = 0;
  body->AddListenMergeDone([&] { ++listened; });
  EXPECT_EQ(listened, 1);
  EXPECT_FALSE(body->IsSkinMergedDone);
  // A listener added while the count runs waits for it.
  ASSERT_TRUE(FramesUntil([&] { return body->IsSkinMergedDone; }));
  auto other = MakeBody(0, "edges2");
  other->MergeCoreSkin(5, 1024, false, nullptr);
  other->AddListenMergeDone([&] { ++listened; });
  EXPECT_EQ(listened, 1);
  EXPECT_EQ(other->pendingListeners(), 1u);
}

TEST_F(BodyDataTest, EachBodyTakesTheNextNumberForItsSkins) {
  auto first = MakeBody();
  auto second = MakeBody();
  EXPECT_EQ(second->_uId, first->_uId + 1);
  EXPECT_EQ(second->bodySkin->name(), "BodySkin_" + std::to_string(second->_uId));
  EXPECT_EQ(second->bodyCoreSkin->name(), "BodyCoreSkin_" + std::to_string(second->_uId));
  EXPECT_EQ(second->bodySkeleton()->skin(), second->bodySkin);
}

TEST_F(BodyDataTest, AWeaponSkinReplacesTheWeaponAndFallsBackToTheDefaultOne) {
  auto body = MakeBody();
  Frame();
  ASSERT_NE(body->_defaultWuqiSkin, nullptr);
  const auto& data = *body->bodySkeleton()->data();
  const int slot = data.FindSlotIndex("Slot_h_shou/wuqi");
  auto weaponSkin = data.FindSkin("wuqu=1");
  ASSERT_NE(weaponSkin, nullptr);
  int reports = 0;
  body->MergeSkin(1, 1024, false, [&] { ++reports; }, false, true);
  body->SetResId(E::hshou_wuqi, 1);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(body->_currentWuqiSkinId, 1);
  EXPECT_EQ(body->bodySkin->GetAttachment(slot, "wuqi=1=-1_h"), weaponSkin->GetAttachment(slot, "wuqi=1=-1_h"));
  // No "wuqu=2": the default weapon skin comes back and the element takes id 2.
  body->SetResId(E::hshou_wuqi, 2);
  EXPECT_EQ(body->_currentWuqiSkinId, -1);
  EXPECT_EQ(body->bodySkin->GetAttachment(slot, "wuqi=1=-1_h"),
            body->_defaultWuqiSkin->GetAttachment(slot, "wuqi=1=-1_h"));
  EXPECT_EQ(body->GetBodyElementData(E::hshou_wuqi)->_bodyElemResId, 2);
  Frame();
  EXPECT_NE(body->bodySkin->GetAttachment(slot, "wuqi=1=-1_h"), weaponSkin->GetAttachment(slot, "wuqi=1=-1_h"));
}

TEST_F(BodyDataTest, LoadsAndMergeStepsOfAGoneBodyDoNothing) {
  int calls = 0;
  {
    // Female pictures are on their way when the body goes.
    auto body = MakeBody(0);
    body->SetHeroGender(1, [&] { ++calls; });
  }
  Frames(3);
  auto merging = MakeBody(0, "gone");
  merging->MergeCoreSkin(-1, 1024, false, [&] { ++calls; });
  ASSERT_TRUE(FramesUntil([&] { return Manager().current().Skin != nullptr; }));
  platform::engine::Object::Destroy(merging->bodyComponent.Get()->gameObject());
  merging.reset();
  Frames(40);
  EXPECT_EQ(calls, 0);
}

TEST_F(BodyDataTest, TheRuntimeAtlasGoesOnlyWhenTheNextMergedSkinIsApplied) {
  auto body = MakeBody(0, "runtime1");
  Frame();
  bool done = false;
  body->MergeCoreSkin(-1, 1024, false, [&] { done = true; });
  ASSERT_TRUE(FramesUntil([&] { return done; }));
  Frames(2);
  auto firstMaterial = body->_bodyRuntimeMaterial;
  ASSERT_NE(firstMaterial, nullptr);
  auto firstAtlas = firstMaterial->mainTexture();
  ASSERT_EQ(firstAtlas->format(), platform::engine::TextureFormat::ASTC_5x5);
  done = false;
  body->HeroId = "runtime2";
  body->MergeCoreSkin(-1, 1024, false, [&] { done = true; });
  ASSERT_TRUE(FramesUntil([&] { return body->DoingMergeSkin; }));
  EXPECT_FALSE(firstMaterial->IsDestroyed());
  EXPECT_FALSE(firstAtlas->IsDestroyed());
  ASSERT_TRUE(FramesUntil([&] { return done; }));
  EXPECT_TRUE(firstMaterial->IsDestroyed());
  EXPECT_TRUE(firstAtlas->IsDestroyed());
  EXPECT_FALSE(body->_bodyRuntimeMaterial->IsDestroyed());
}

TEST_F(BodyDataTest, ABattleBesideAComposingBodyKeepsItsLogAndDraws) {
  using namespace GameLogic;
  auto run = [&](const std::string& name, bool compose) {
    return GameLogic::test::BattleRun(name, false, [&](GameLogic::test::BattleStage& stage) {
      auto level = std::make_shared<PVELevelConfig>();
      level->endless = true;
      PVELevel::CreateLevel(stage.Arg(5), level, std::make_shared<LevelConfigAsset>());
      GameWorld* world = GameWorld::activedWorld();
      world->StartWorld();
      std::shared_ptr<BodyData> body;
      if (compose) body = MakeBody(0, "beside");
      bool merged = false;
      for (int tick = 0; tick < 120; ++tick) {
        if (tick % 10 == 0) stage.Note(std::to_string(world->GetRandom(0, 1000)));
        if (compose && tick == 5) body->SetAutoGen();
        if (compose && tick == 20) body->MergeCoreSkin(-1, 1024, false, [&] { merged = true; });
        world->OnFrame(world->gameTime().tickInterval * 1.001f);
        Frame();
      }
      stage.Note("next draw " + std::to_string(world->GetRandom()));
      if (compose) stage.Note(merged ? "merged" : "merging");
    });
  };
  const auto alone = run("alone", false);
  const auto beside = run("beside", true);
  ASSERT_FALSE(alone.log.empty());
  EXPECT_EQ(beside.log, alone.log);
  EXPECT_EQ(beside.draws.integer, alone.draws.integer);
  auto withoutLast = beside.trace;
  ASSERT_FALSE(withoutLast.empty());
  EXPECT_EQ(withoutLast.back().substr(withoutLast.back().find(' ') + 1), "merged");
  withoutLast.pop_back();
  EXPECT_EQ(withoutLast, alone.trace);
}

}  // namespace
}  // namespace body
