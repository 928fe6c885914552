// A hero's character view merging its skin through the real body controller
// on its skeleton: the view asks for the gender, the merge and each element's
// resource, the body loads, merges and compresses on its worker, and the view
// finishes with state 2. Also run under the thread sanitizer.
#include <gtest/gtest.h>

#include "battle/agents/AgentFixture.h"
#include "battle/world/GameWorld.h"
#include "body/BodyDataCtrl.h"
#include "body/BodyFixture.h"
#include "presentation/CharactorRepresent.h"
#include "presentation/Presentation.h"
#include "presentation/RepresentWorld.h"
#include "presentation/config/AgentRepresentConfig.h"

namespace body {
namespace {

using platform::engine::GameObject;
using E = BodyElementDefine;

class HeroViewSkinTest : public test::BodyTest, public GameLogic::test::AgentMaker {
 protected:
  HeroViewSkinTest() {
    AddElementPictures(32);
    OpenCatalog();
    view::RegisterPresentation();
    GameLogic::RepresentWorld::SetMaker([](const std::string&) -> GameLogic::RepresentWorld* {
      return GameObject::Create("RepresentWorld")->AddComponent<view::RepresentWorld>();
    });
    GameLogic::CreateWorldArg arg;
    arg.randomSeed = 7;
    world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
    world->StartWorld();
    character->armCategory.weaponType = GameLogic::WeaponType::Sword;
  }
  ~HeroViewSkinTest() override {
    GameLogic::GameWorld::DestroyCurrentWorld();
    GameLogic::RepresentWorld::SetMaker(nullptr);
    GameLogic::RepresentWorld::SetInstance(nullptr);
  }

  // The hero's view object: the sample hero's skeleton with its own body.
  GameObject* HeroObject() {
    auto* object = GameObject::Create("hero");
    object->SetActive(false);
    object->AddComponent<platform::skeleton::SkeletonAnimation>()->SetSkeletonData(test::HeroData());
    ctrl = object->AddComponent<BodyDataCtrl>();
    ctrl->_isOwnSkeleton = true;
    object->SetActive(true);
    return object;
  }

  BodyDataCtrl* ctrl = nullptr;
};

TEST_F(HeroViewSkinTest, AHerosViewMergesItsSkinThroughTheRealBody) {
  auto config = Config();
  config->gender = 1;
  config->representRes = {{static_cast<int>(E::tou_zui), 1}, {static_cast<int>(E::tou_bizi), 2}};
  GameLogic::AgentEntity* agent = Make(0, {}, config);
  Join();
  auto* view = dynamic_cast<view::CharactorRepresent*>(agent->GetAgentRepresent());
  ASSERT_NE(view, nullptr);
  auto look = std::make_shared<view::AgentRepresentConfig>();
  view->CreateRepresentObject(look.get(), HeroObject());
  ASSERT_NE(ctrl->_bodyData, nullptr);
  int finished = 0;
  int stateSeen = -1;
  view->ChangeSkinFinishEvent.Add(fw::Delegate<void()>::Keyed({view, 1}, [&] {
    ++finished;
    stateSeen = view->changeSkinState;
  }));
  view->MergeSkin();
  EXPECT_EQ(view->changeSkinState, 1);
  EXPECT_EQ(ctrl->_bodyData->heroGender, 1);
  ASSERT_TRUE(FramesUntil([&] { return finished > 0; }, 900));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(stateSeen, 2);
  EXPECT_EQ(ctrl->_bodyData->GetBodyElementData(E::tou_zui)->_bodyElemResId, 1);
  EXPECT_EQ(ctrl->_bodyData->GetBodyElementData(E::tou_bizi)->_bodyElemResId, 2);
  EXPECT_TRUE(ctrl->IsSkinMerged);
}

TEST_F(HeroViewSkinTest, AnAgentDestroyedBeforeItsMergeCallsBackFinishesNothing) {
  auto config = Config();
  config->representRes = {{static_cast<int>(E::tou_zui), 1}};
  GameLogic::AgentEntity* agent = Make(0, {}, config);
  Join();
  auto* view = dynamic_cast<view::CharactorRepresent*>(agent->GetAgentRepresent());
  ASSERT_NE(view, nullptr);
  auto look = std::make_shared<view::AgentRepresentConfig>();
  view->CreateRepresentObject(look.get(), HeroObject());
  int finished = 0;
  view->ChangeSkinFinishEvent.Add(fw::Delegate<void()>::Keyed({view, 1}, [&] { ++finished; }));
  view->MergeSkin();
  // Mid-merge the view destroys its object (never caches it), body and all.
  agent->Destroy();
  Join();
  Frames(300);
  EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace body
