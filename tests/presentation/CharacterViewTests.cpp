// Character views of agents made by the battle: one per agent with its
// companions, objects built from the config or the object cache, torn down
// into the cache or destroyed, handed out, merged skins, hit flashes and the
// subscriptions a disposal leaves behind.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/DamageRecords.h"
#include "battle/world/EventRecords.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Shader.h"
#include "presentation/CharacterFixture.h"
#include "presentation/CharacterStateRepresent.h"
#include "presentation/EntityClient.h"
#include "presentation/HangUpSystem.h"
#include "presentation/IHeroBody.h"
#include "presentation/MaterialEffector.h"
#include "presentation/TimelinePlayer.h"

namespace view::test {
namespace {

using platform::engine::GameObject;

// Matches any entry that contains the given part, so a test can name just the telling words of a
// message. An empty log gives false.
bool Logged(const platform::engine::LogCapture& log, const std::string& part) {
  for (const auto& entry : log.Entries())
    if (entry.message.find(part) != std::string::npos) return true;
  return false;
}

class CharacterViewTest : public CharacterFixture {};

TEST_F(CharacterViewTest, EachAgentGetsOneViewWhoseCompanionsFollowItInOrder) {
  GameLogic::AgentEntity* agent = Hero();
  CharactorRepresent* view = ViewOf(agent);
  ASSERT_NE(view, nullptr);
  // Only the four listed types are collected, so the check fixes their order relative to each
  // other while other components may sit between them on the agent's object.
  std::vector<std::string> order;
  for (auto* component : agent->gameObject()->GetComponents<platform::engine::Component>()) {
    const std::string name = component->TypeName();
    if (name == "CharactorRepresent" || name == "CharactorAnimationControl" || name == "CharacterStateRepresent" ||
        name == "TimelinePlayer")
      order.push_back(name);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"CharactorRepresent", "CharactorAnimationControl",
                                             "CharacterStateRepresent", "TimelinePlayer"}));
  // Asking again for the same agent must hand back the view it already has, not build a second
  // one.
  EXPECT_EQ(world->view()->CreateAgentCleint(*agent), view);
  EXPECT_EQ(view->timelinePlayer.Get()->charactorRepresent.Get(), view);
  ASSERT_NE(Skeleton(agent), nullptr);
  EXPECT_EQ(ClientOf(agent)->viewNode.Get()->name(), "Swordsman(Clone)");
}

TEST_F(CharacterViewTest, WithoutARepresentConfigNothingIsBuiltAndTheErrorIsLogged) {
  character->agentRepresentConfig = {};
  // The capture has to start before Hero(), because the error is logged while the agent is being
  // made.
  platform::engine::LogCapture log;
  GameLogic::AgentEntity* agent = Hero();
  EXPECT_TRUE(Logged(log, "CreateRepresentObject no AgentRepresentConfig "));
  EXPECT_FALSE(ClientOf(agent)->viewNode);
}

TEST_F(CharacterViewTest, TheCurrentConfigBuildsNothingNewAndAnotherCachesTheOldObjectFirst) {
  auto config = Config();
  // The asset ID is the name the old object is cached under. This hero is made with 0 and its
  // object is looked up under "Player"; the hero made with 1 in the next test is looked up under
  // "Enemy".
  config->heroAssetID = "sword_01";
  GameLogic::AgentEntity* agent = Hero(0, config);
  CharactorRepresent* view = ViewOf(agent);
  GameObject* first = ClientOf(agent)->viewNode.Get();
  // An effect hanging on the object goes before it is parked; plain children stay.
  platform::engine::ObjectRef<GameObject> fx = GameObject::Create("fx");
  // The tag decides which child goes. Both children hang on the same parent, but the one tagged
  // "vfx" is destroyed, while the untagged one must still be attached after the object comes back
  // out of the cache.
  fx.Get()->SetTag("vfx");
  fx.Get()->transform().SetParent(&first->transform(), false);
  GameObject* kept = GameObject::Create("kept");
  kept->transform().SetParent(&first->transform(), false);
  // Passing the config the hero was built with must leave the node alone, which the pointer
  // comparison below shows: an equal but rebuilt object would fail it.
  view->CreateRepresentObject(look.get());
  EXPECT_EQ(ClientOf(agent)->viewNode.Get(), first);

  auto archer = std::make_shared<AgentRepresentConfig>();
  archer->objectAsset = kArcher;
  view->CreateRepresentObject(archer.get());
  EXPECT_EQ(ClientOf(agent)->viewNode.Get()->name(), "Archer(Clone)");
  EXPECT_EQ(agent->currentRepresentConfig.get(), archer.get());
  // A frame runs before the checks so that a destruction queued by the swap has been carried out
  // and fx reads as gone.
  Frames(1);
  auto* cache = res::GameObjectCacheManager::Instance();
  platform::engine::ObjectRef<GameObject> parked = cache->Pop("Player", "sword_01");
  EXPECT_EQ(parked.Get(), first);
  EXPECT_FALSE(fx);
  EXPECT_TRUE(kept->transform().IsChildOf(&first->transform()));
}

TEST_F(CharacterViewTest, ATearDownDuringAMergeDestroysTheObjectInsteadOfCachingIt) {
  auto config = Config();
  config->heroAssetID = "sword_01";
  GameLogic::AgentEntity* agent = Hero(1, config);
  CharactorRepresent* view = ViewOf(agent);
  // Held by reference, because an ObjectRef turns false once its object is destroyed, while a raw
  // pointer could not be checked after that.
  platform::engine::ObjectRef<GameObject> first = ClientOf(agent)->viewNode.Get();
  // 1 is the value MergeSkin leaves while it waits for the body, and the body's last callback
  // turns it to 2. Setting it by hand puts the view in the middle of a merge without needing a
  // body.
  view->changeSkinState = 1;
  auto archer = std::make_shared<AgentRepresentConfig>();
  archer->objectAsset = kArcher;
  view->CreateRepresentObject(archer.get());
  Frames(1);
  EXPECT_FALSE(first);
  // The swap here matches the one in the previous test apart from the merge state and the side.
  // With a merge pending, nothing may reach the cache, as a cached object could be handed out half
  // merged.
  EXPECT_FALSE(res::GameObjectCacheManager::Instance()->Pop("Enemy", "sword_01"));
}

TEST_F(CharacterViewTest, AnUnboundObjectLeavesTheViewWithItsPointsEmptiedAtTheConfiguredSize) {
  auto config = Config();
  config->bodySizeScale = 1.5f;
  GameLogic::AgentEntity* agent = Hero(1, config);
  CharactorRepresent* view = ViewOf(agent);
  GameObject* object = ClientOf(agent)->viewNode.Get();
  GameObject* point = GameObject::Create("top");
  point->transform().SetParent(&object->transform(), false);
  // The point is entered in the map by hand so that unbinding has a hang-up point to empty. Its
  // child must go while the point itself stays on the object.
  view->hangUpSystem.Get()->hangUpMap[CharacterBone::Top] = point;
  GameObject* hung = GameObject::Create("hung");
  hung->transform().SetParent(&point->transform(), false);
  // The caller gets the object back, and the client must no longer refer to it.
  EXPECT_EQ(view->UnbindRepresentObject(), object);
  EXPECT_FALSE(ClientOf(agent)->viewNode);
  // Checked without running a frame, so the hung child has to leave the point within the call
  // itself.
  EXPECT_EQ(point->transform().childCount(), 0);
  EXPECT_EQ(object->transform().localScale, platform::engine::Vector3(1.5f, 1.5f, 1.5f));
}

TEST_F(CharacterViewTest, AHitNotDodgedFlashesTheCharactersRenderersAndADodgeDoesNot) {
  GameLogic::AgentEntity* agent = Hero();
  CharactorRepresent* view = ViewOf(agent);
  ASSERT_TRUE(view->m_matEffector);
  EXPECT_EQ(view->m_matEffector.Get()->SpendTime, 0.15f);
  const int speed = platform::engine::Shader::PropertyToID("_FlickerUnitSpeed");
  platform::engine::MaterialPropertyBlock block;
  // The dodged hit goes first, while the block has no flicker speed yet. After a hit that lands
  // the property is present, and its absence could no longer be tested.
  GameLogic::BeAttackEvent dodged;
  dodged.attackResult.damageResult.isDodge = true;
  agent->agentEventBroadcaster().Broadcast(dodged);
  Skeleton(agent)->GetPropertyBlock(block);
  EXPECT_FALSE(block.HasProperty(speed));
  // A default event counts as a hit that landed, since isDodge has to be set to make it a dodge.
  agent->agentEventBroadcaster().Broadcast(GameLogic::BeAttackEvent{});
  Skeleton(agent)->GetPropertyBlock(block);
  // The speed is the reciprocal of SpendTime: 1 / 0.15 is about 6.67 a second, so the flicker runs
  // through one full unit in 0.15 seconds.
  EXPECT_FLOAT_EQ(block.GetFloat(speed), 1.0f / 0.15f);
}

TEST_F(CharacterViewTest, ADeadAgentsDisposedViewLeavesNoHandlerBehind) {
  GameLogic::AgentEntity* agent = Hero();
  // Checked before the disposal, so that the false below proves a handler was removed rather than
  // never added.
  EXPECT_TRUE(agent->agentEventBroadcaster().MayReach<GameLogic::AgentRepelEvent>());
  // The agent is marked dead before its view is disposed, so unsubscribing must not depend on the
  // agent being alive.
  agent->agentState()->isDead = true;
  ViewOf(agent)->DestroyBahevior();
  EXPECT_FALSE(agent->agentEventBroadcaster().MayReach<GameLogic::AgentRepelEvent>());
  // A handler left behind for this event would now run on a disposed view. There is nothing to
  // compare; the broadcast just has to return.
  agent->agentEventBroadcaster().Broadcast(GameLogic::HpChangeEvent{100, 10});
}

// Notes the calls the view makes on a hero's body.
struct RecordingBody : platform::engine::Component, IHeroBody {
  bool AlreadySetResId() const override { return resIdsSet; }
  bool IsSkinNeedMerge() const override { return needMerge; }
  void AddListenMergeDone(std::function<void()> done) override {
    calls.push_back("listen");
    pending = std::move(done);
  }
  void MergeSkinNow() override { calls.push_back("merge now"); }
  void SetHeroGender(std::int32_t gender, std::function<void()> applied) override {
    calls.push_back("gender " + std::to_string(gender));
    pending = std::move(applied);
  }
  void MergeSkin(std::int32_t count, bool instantly, std::function<void()> done, bool doMerge) override {
    // The call is flattened into one string so that a test can compare the whole sequence.
    // MergeSkin(2, true, done, true) is noted as "merge 2 instantly do", and a false flag drops
    // its word.
    calls.push_back("merge " + std::to_string(count) + (instantly ? " instantly" : "") + (doMerge ? " do" : ""));
    merged = std::move(done);
  }
  void SetResId(std::int32_t element, std::int32_t resId) override {
    calls.push_back("res " + std::to_string(element) + "=" + std::to_string(resId));
  }
  // The two flags choose the path MergeSkin takes. With these defaults it sets the gender first
  // and then merges; with both flipped it only listens for a merge to be done.
  bool resIdsSet = false;
  bool needMerge = true;
  std::vector<std::string> calls;
  // Callbacks are kept rather than run, so each test decides when the body answers, even after the
  // view has gone. This slot serves both the gender and the listening path, so a later call
  // replaces the earlier callback.
  std::function<void()> pending;
  std::function<void()> merged;
};

TEST_F(CharacterViewTest, AHerosSkinMergesThroughItsBodyAndFinishesOnceTheBodyCallsBack) {
  auto config = Config();
  config->gender = 1;
  // Listed as 3 before 1, yet the body is told 1 before 3: the parts reach it in ascending order
  // of element.
  config->representRes = {{3, 30}, {1, 10}};
  GameLogic::AgentEntity* agent = Hero(0, config);
  CharactorRepresent* view = ViewOf(agent);
  // The body sits on the skeleton's object and has to be there before MergeSkin is called.
  auto* body = Skeleton(agent)->gameObject()->AddComponent<RecordingBody>();
  int finished = 0;
  view->ChangeSkinFinishEvent.Add(fw::Delegate<void()>::Keyed({view, 1}, [&finished] { ++finished; }));
  // A handler that throws must not break the finish: the state still reaches 2, and the
  // exception's text ends up in the log.
  view->ChangeSkinFinishEvent.Add(
      fw::Delegate<void()>::Keyed({view, 2}, [] { throw std::runtime_error("skin handler failed"); }));
  view->MergeSkin();
  EXPECT_EQ(view->changeSkinState, 1);
  ASSERT_TRUE(body->pending);
  // Nothing is merged until the body reports the gender applied. Then the merge is announced with
  // 2, the number of entries in representRes, and one SetResId follows for each of them.
  body->pending();
  EXPECT_EQ(body->calls, (std::vector<std::string>{"gender 1", "merge 2 instantly do", "res 1=10", "res 3=30"}));
  platform::engine::LogCapture log;
  // Only this second callback ends the merge, moving the state from 1 to 2 and raising the finish
  // event once.
  body->merged();
  EXPECT_EQ(view->changeSkinState, 2);
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(Logged(log, "skin handler failed"));
}

TEST_F(CharacterViewTest, AMergeCallingBackAfterItsViewWentDoesNothing) {
  auto config = Config();
  config->representRes = {{1, 10}};
  GameLogic::AgentEntity* agent = Hero(0, config);
  auto* body = Skeleton(agent)->gameObject()->AddComponent<RecordingBody>();
  body->resIdsSet = true;
  body->needMerge = false;
  ViewOf(agent)->MergeSkin();
  EXPECT_EQ(body->calls, (std::vector<std::string>{"listen"}));
  // Copied out of the body, because the body may be gone along with the view once the disposal and
  // the frame are over.
  std::function<void()> late = body->pending;
  ViewOf(agent)->DestroyBahevior();
  Frames(1);
  // The callback outlives its view here, so it has to notice that and return without touching it.
  late();
}

TEST_F(CharacterViewTest, AHeroWithoutArmCategoryMergesNothing) {
  // A part to merge and a body to take it are both present, so the missing weapon type alone stops
  // the merge. The state then stays 0 and does not pass through 1.
  character->armCategory.weaponType = GameLogic::WeaponType::None;
  auto config = Config();
  config->representRes = {{1, 10}};
  GameLogic::AgentEntity* agent = Hero(0, config);
  auto* body = Skeleton(agent)->gameObject()->AddComponent<RecordingBody>();
  ViewOf(agent)->MergeSkin();
  EXPECT_TRUE(body->calls.empty());
  EXPECT_EQ(ViewOf(agent)->changeSkinState, 0);
}

TEST_F(CharacterViewTest, BuffTextKeepsOneLineBreakAfterANameCameAndWent) {
  GameLogic::AgentEntity* agent = Hero();
  auto* state = ViewOf(agent)->characterState.Get();
  auto* text = GameObject::Create("buffs")->AddComponent<platform::gui::TextMesh>();
  state->buffText = text;
  state->AddBuffName("Rage");
  state->RemoveBuffName("Rage");
  // Removing takes out the name but leaves the line break that came with it, so the text ends as a
  // lone break and not as an empty string.
  EXPECT_EQ(text->text, "\n");
}

TEST_F(CharacterViewTest, AttachPointsAreTheCharactersHangUpPoints) {
  GameLogic::AgentEntity* agent = Hero();
  CharactorRepresent* view = ViewOf(agent);
  GameObject* weapon = GameObject::Create("weapon");
  weapon->transform().SetParent(&ClientOf(agent)->viewNode.Get()->transform(), false);
  // An offset from the parent makes the position check count: the parent's own position would not
  // match.
  weapon->transform().localPosition = {0.5f, 0.25f, 0.0f};
  view->hangUpSystem.Get()->hangUpMap[CharacterBone::Weapon] = weapon;
  GameLogic::AttachPoint point;
  ASSERT_TRUE(world->view()->GetAttachPoint(*agent, CharacterBone::Weapon, point));
  EXPECT_EQ(point.node, weapon);
  // The battle is given the world position of the point, not its local offset.
  EXPECT_EQ(point.position, weapon->transform().position());
}

}  // namespace
}  // namespace view::test
