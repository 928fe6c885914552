// Agents with character views over the sample content's characters: the
// content catalog open, a presentation config, the object caches started and
// agents made by the battle's own path, so each gets its view on creation.
#pragma once

#include <memory>
#include <string>

#include "battle/agents/AgentFixture.h"
#include "battle/world/ConfigManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/CharactorAnimationControl.h"
#include "presentation/CharactorRepresent.h"
#include "presentation/PresentationFixture.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentConfig.h"
#include "resources/GameObjectCacheManager.h"

namespace view::test {

// Adds the character setup to the presentation fixture: a test changes look or represent if it
// needs to, makes an agent with Hero, and reaches its view, skeleton or animation state through
// the static helpers.
class CharacterFixture : public PresentationFixture, public GameLogic::test::AgentMaker {
 protected:
  static constexpr const char* kSwordsman = "Assets/ResourcesAb/Prefabs/Characters/Swordsman.prefab";
  static constexpr const char* kArcher = "Assets/ResourcesAb/Prefabs/Characters/Archer.prefab";

  CharacterFixture() {
    platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
    auto global = std::make_shared<GameLogic::GlobalGameConfig>();
    global->representConfig = std::make_shared<RepresentConfig>();
    represent = global->representConfig.get();
    represent->flickerTime = 0.15f;
    auto* configs = platform::engine::GameObject::Create("ConfigManager");
    // Kept inactive until globalGameConfig is assigned, so that the component does not wake up
    // before its config is there.
    configs->SetActive(false);
    configs->AddComponent<GameLogic::ConfigManager>()->globalGameConfig = global;
    configs->SetActive(true);
    platform::engine::GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
    world = World();
    Frames(1);  // the cache manager starts
    look = std::make_shared<AgentRepresentConfig>();
    look->objectAsset = kSwordsman;
    look->shadow = "Assets/ResourcesAb/Prefabs/Characters/Shadow.prefab";
    // The config and the test share this one object, so what a test changes through look changes
    // for the character too.
    character->agentRepresentConfig = look;
    character->armCategory.weaponType = GameLogic::WeaponType::Sword;
  }
  ~CharacterFixture() override {
    // Templates and skeleton data are held statically and would outlive the fixture, so they are
    // dropped here for the next test to start without them.
    RepresentAssetObjects::ForgetTemplates();
    platform::skeleton::SkeletonHolder::ClearDataCache();
  }

  // Goes through Join before handing the agent out; a test that calls Make directly has to do that
  // step itself.
  GameLogic::AgentEntity* Hero(std::int32_t camp = 1, std::shared_ptr<GameLogic::AgentConfig> config = {}) {
    GameLogic::AgentEntity* agent = Make(camp, {}, config);
    Join();
    return agent;
  }
  // Null if the agent has no view or one of another type; the agent itself must not be null.
  static CharactorRepresent* ViewOf(GameLogic::AgentEntity* agent) {
    return dynamic_cast<CharactorRepresent*>(agent->GetAgentRepresent());
  }
  // Goes from the view through its animation control to the skeleton, and gives null where the
  // view or the control is absent.
  static platform::skeleton::SkeletonAnimation* Skeleton(GameLogic::AgentEntity* agent) {
    CharactorRepresent* view = ViewOf(agent);
    return view && view->animator ? view->animator.Get()->animator.Get() : nullptr;
  }
  // Passes a missing skeleton on as null, so a test can assert on the result before using it.
  static platform::skeleton::AnimationState* State(GameLogic::AgentEntity* agent) {
    platform::skeleton::SkeletonAnimation* skeleton = Skeleton(agent);
    return skeleton ? skeleton->AnimationState() : nullptr;
  }

  // Points into the config that globalGameConfig holds and does not own it.
  RepresentConfig* represent = nullptr;
  std::shared_ptr<AgentRepresentConfig> look;
};

}  // namespace view::test
