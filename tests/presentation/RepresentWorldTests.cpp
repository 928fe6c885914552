// The represent world as a battle world meets it: one per presented world,
// none headless, an EntityClient per entity, the view node turned with the
// entity, sound posted through one guarded door, and the scripts' Instance
// cleared with the world it names.
#include "presentation/RepresentWorld.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "battle/effects/EffectConfig.h"
#include "battle/effects/EffectManager.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/AudioManager.h"
#include "battle/world/ConfigManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Renderer.h"
#include "presentation/Presentation.h"
#include "presentation/RepresentAssetObjects.h"
#include "support/TempFolder.h"
#include "framework/math/CoordinateSystem2D.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "presentation/PresentationFixture.h"

namespace view::test {
namespace {

using platform::engine::LogCapture;

// Pausing and resuming go into the same list as the posted names, so one comparison checks the
// order of all three. The throw comes before the recording, so a failed post leaves no entry.
struct RecordingAudio : GameLogic::AudioManager {
  void PostEvent(const std::string& eventName, platform::engine::GameObject*) override {
    if (throws) throw std::runtime_error("no such bank");
    calls.push_back(eventName);
  }
  void PauseAllCombatSfx() override { calls.push_back("pause"); }
  void ResumeAllCombatSfx() override { calls.push_back("resume"); }
  std::vector<std::string> calls;
  bool throws = false;
};

// Looks for part of a message, so a test need not repeat the variable text around it.
bool Logged(const LogCapture& capture, const std::string& text) {
  for (const auto& entry : capture.Entries())
    if (entry.message.find(text) != std::string::npos) return true;
  return false;
}

using RepresentWorldTest = PresentationFixture;

TEST_F(RepresentWorldTest, APresentedWorldHasOneViewAndEveryEntityAClient) {
  GameLogic::GameWorld* world = World();
  auto* shown = dynamic_cast<RepresentWorld*>(world->view());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(RepresentWorld::Instance(), shown);
  // One presented world asks the maker exactly once, and creating entities afterwards asks for no
  // further view.
  EXPECT_EQ(made, 1);
  GameLogic::GameEntity* a = world->entityManager()->CreateEntity<GameLogic::GameEntity>("a");
  GameLogic::GameEntity* b = world->entityManager()->CreateEntity<GameLogic::GameEntity>("b");
  EXPECT_NE(ClientOf(a), nullptr);
  EXPECT_NE(ClientOf(b), nullptr);
  EXPECT_EQ(engine.FindObjectsOfType<RepresentWorld>().size(), 1u);
}

TEST_F(RepresentWorldTest, AHeadlessWorldHasNoViewAndNoClients) {
  GameLogic::GameWorld* world = World(false);
  EXPECT_EQ(world->view(), nullptr);
  // The maker is not even called for a headless world, unlike the case below, where it is called
  // and returns null.
  EXPECT_EQ(made, 0);
  EXPECT_EQ(ClientOf(world->entityManager()->CreateEntity<GameLogic::GameEntity>("a")), nullptr);
}

TEST_F(RepresentWorldTest, ATemplateWithoutAViewRunsTheBattleWithoutOne) {
  // Must be set before World(), since the maker reads it while the world is being created. The
  // missing view is logged, and the world still starts and creates entities, which then get no
  // client.
  makesViews = false;
  LogCapture capture;
  GameLogic::GameWorld* world = World();
  EXPECT_EQ(world->view(), nullptr);
  EXPECT_TRUE(Logged(capture, "carries no RepresentWorld"));
  EXPECT_EQ(ClientOf(world->entityManager()->CreateEntity<GameLogic::GameEntity>("a")), nullptr);
  // The real maker refuses an unset template the same way.
  EXPECT_EQ(RepresentWorld::Make(""), nullptr);
}

TEST_F(RepresentWorldTest, AWorldGoneAndAnotherMadeInOneFrameEachKeepTheirOwnView) {
  GameLogic::GameWorld* first = World();
  // An ObjectRef turns null when its object is freed, so it can be asked after the frame in which
  // a plain pointer would dangle.
  platform::engine::ObjectRef<RepresentWorld> firstView(dynamic_cast<RepresentWorld*>(first->view()));
  GameLogic::GameWorld* second = World(true, 8);
  RepresentWorld* secondView = dynamic_cast<RepresentWorld*>(second->view());
  ASSERT_NE(secondView, nullptr);
  EXPECT_NE(secondView, firstView.Get());
  // Both views exist at this point, as destruction waits for the end of the frame. Instance must
  // already name the new one, and the late removal of the first must not take the second world's
  // view with it.
  EXPECT_EQ(RepresentWorld::Instance(), secondView);
  Frames(1);
  EXPECT_EQ(firstView.Get(), nullptr) << "the first view is freed at the frame's end";
  EXPECT_EQ(second->view(), secondView);
}

TEST_F(RepresentWorldTest, DestroyingTheCurrentWorldClearsInstance) {
  World();
  // Without this check the test would also pass if Instance had never been set.
  ASSERT_NE(RepresentWorld::Instance(), nullptr);
  GameLogic::GameWorld::DestroyCurrentWorld();
  EXPECT_EQ(RepresentWorld::Instance(), nullptr);
}

TEST_F(RepresentWorldTest, TheViewNodeTurnsFullyOrLeftAndRightWithTheEntity) {
  GameLogic::GameWorld* world = World();
  GameLogic::GameEntity* entity = world->entityManager()->CreateEntity<GameLogic::GameEntity>("a");
  // A bare entity has a client but no view node, so one is put under it by hand for the client to
  // turn.
  platform::engine::GameObject* node = GiveViewNode(entity);
  const fw::rotation2 upLeft{0.6f, -0.8f};
  entity->SetRotation(upLeft);
  EXPECT_EQ(node->transform().rotation(), fw::CoordinateSystem2D::ToLeftRightQuaternion(upLeft));
  // The switch applies the entity's present rotation at once; the node turns before SetRotation is
  // called again.
  ClientOf(entity)->SetFolloweEntityRotaion(true);
  EXPECT_EQ(node->transform().rotation(), fw::CoordinateSystem2D::To2DQuaternion(upLeft));
  const fw::rotation2 down{-1.0f, 0.0f};
  entity->SetRotation(down);
  EXPECT_EQ(node->transform().rotation(), fw::CoordinateSystem2D::To2DQuaternion(down));
}

TEST_F(RepresentWorldTest, SoundGoesThroughOneGuardedDoor) {
  RecordingAudio audio;
  RepresentWorld::SetAudioManager(&audio);
  GameLogic::GameWorld* world = World();
  // An empty name is dropped before it reaches the audio manager, so it does not appear among the
  // calls below.
  world->view()->PostAudioEvent("", static_cast<platform::engine::GameObject*>(nullptr));
  world->view()->PostAudioEvent("Hit", static_cast<platform::engine::GameObject*>(nullptr));
  world->PauseWorld(true);
  world->PauseWorld(false);
  EXPECT_EQ(audio.calls, (std::vector<std::string>{"Hit", "pause", "resume"}));

  audio.throws = true;
  LogCapture capture;
  // The exception from the audio manager ends inside PostAudioEvent and its text is logged, so a
  // broken sound does not stop the battle that asked for it.
  EXPECT_NO_THROW(world->view()->PostAudioEvent("Hit", static_cast<platform::engine::GameObject*>(nullptr)));
  EXPECT_TRUE(Logged(capture, "PostAudioEvent no such bank"));
}

TEST_F(RepresentWorldTest, TheEngineGeneratorIsSeededWithTheTruncatedTime) {
  static_cast<platform::engine::VirtualClock&>(engine.clock()).Advance(2.75);
  // The frame adds 1/30 s, which makes about 2.783 s and still truncates to 2; rounding would give
  // 3.
  Frames(1);
  World();
  // The first draw must match the first one after InitState(2), so this also fails if creating or
  // starting the world draws from the engine's generator after seeding it. The world's own
  // randomSeed of 7 plays no part in it.
  const float drawn = platform::engine::Random::value();
  platform::engine::Random::InitState(2);
  EXPECT_EQ(drawn, platform::engine::Random::value());
}

TEST_F(RepresentWorldTest, TheCreationFlagsAreCopied) {
  // World() has no parameters for these flags, so the argument is filled in here. The world is not
  // started either: the flags must be in place as soon as it is created.
  GameLogic::CreateWorldArg arg;
  arg.randomSeed = 3;
  arg.disableAudio = true;
  arg.disableDamageNumber = true;
  GameLogic::GameWorld* world = GameLogic::GameWorld::CreateAndActiveWorld(arg);
  auto* shown = dynamic_cast<RepresentWorld*>(world->view());
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->disableAudio);
  EXPECT_TRUE(shown->disableDamageNumber);
}

TEST_F(RepresentWorldTest, HidingTheWorldsEffectVisualsTwiceNeedsOneShowing) {
  GameLogic::GameWorld* world = World();
  auto config = std::make_shared<GameLogic::EntityEffectConfig>();
  // One default entry, so the config is not empty when the effect is activated.
  config->effects.emplace_back();
  auto handle = world->globalEffectManager()->ActiveEffect(config, world->invokeContext);
  ASSERT_NE(handle, nullptr);
  platform::engine::GameObject* shown = platform::engine::GameObject::Create("banner");
  // A plain object stands in for the effect's visual, so that hiding it can be read from
  // activeSelf.
  handle->vfx = shown;
  auto* represent = dynamic_cast<RepresentWorld*>(world->view());
  represent->DisableGlobalEffectVfx();
  // Hiding is a state and not a count: the second call changes nothing, and a single showing
  // brings the visual back.
  represent->DisableGlobalEffectVfx();
  EXPECT_FALSE(shown->activeSelf());
  represent->EnableGlobalEffectVfx();
  EXPECT_TRUE(shown->activeSelf());
  EXPECT_FALSE(represent->isHideGlobalEffectVfx());
}

// The sample content's background holder and a 256 x 128 picture.
class BackgroundTest : public PresentationFixture {
 protected:
  BackgroundTest() {
    RegisterPresentation();
    platform::content::Catalog::Instance().Open(CLIENT_CONTENT_DIR);
    auto global = std::make_shared<GameLogic::GlobalGameConfig>();
    global->representConfig = std::make_shared<RepresentConfig>();
    auto* configs = platform::engine::GameObject::Create("ConfigManager");
    // The configuration is assigned while the object is inactive, so the manager first becomes
    // active with globalGameConfig already in place.
    configs->SetActive(false);
    configs->AddComponent<GameLogic::ConfigManager>()->globalGameConfig = global;
    configs->SetActive(true);
    // A plain pointer into the configuration the manager holds, so a test can set the template
    // after the setup. It is valid as long as that configuration lives.
    represent = global->representConfig.get();
  }
  ~BackgroundTest() override { RepresentAssetObjects::ForgetTemplates(); }
  static std::shared_ptr<platform::engine::Texture2D> Picture() {
    const std::string bytes = app::test::ReadText(std::string(CLIENT_CONTENT_DIR) + "/Assets/Art/Backgrounds/AuthoredField.png");
    // The 1 x 1 size is just a start: loading the picture gives the texture the picture's own
    // size, as the 256 x 128 rect below shows.
    auto texture = std::make_shared<platform::engine::Texture2D>(1, 1);
    // An ASSERT would not compile here, because it returns without a value and this function has
    // to return the texture.
    EXPECT_TRUE(texture->LoadImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}));
    return texture;
  }
  RepresentConfig* represent = nullptr;
};

TEST_F(BackgroundTest, ABackgroundShowsTheWholePictureCentredOrNothingIsMade) {
  // The template is not set until the next line, so each refusal has one cause: first a good
  // picture without a template, then a template without a picture.
  EXPECT_EQ(RepresentWorld::CreateBackground(Picture()), nullptr) << "no template configured";
  represent->backgroundTemplate = "Assets/ResourcesAb/Prefabs/BackgroundHolder.prefab";
  EXPECT_EQ(RepresentWorld::CreateBackground(nullptr), nullptr) << "no texture";
  platform::engine::GameObject* background = RepresentWorld::CreateBackground(Picture());
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->transform().position(), platform::engine::Vector3());
  auto* renderer = background->GetComponent<platform::engine::SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  ASSERT_NE(renderer->sprite, nullptr);
  EXPECT_EQ(renderer->sprite->rect(), platform::engine::Rect(0, 0, 256, 128));
  EXPECT_EQ(renderer->sprite->pivot(), platform::engine::Vector2(0.5f, 0.5f));
  // At 100 pixels per unit the picture covers 2.56 x 1.28 units, and the pivot of one half, a
  // share of the size and not pixels, centres it on the origin.
  EXPECT_EQ(renderer->sprite->pixelsPerUnit(), 100.0f);
  EXPECT_EQ(renderer->sortingLayerName, "Background");
}

}  // namespace
}  // namespace view::test
