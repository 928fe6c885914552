// The view steps of created objects, throws and falls reach the view only
// through the presentation, and the battle comes out the same with a view as
// without one.
#include <gtest/gtest.h>

#include "battle/actions/MotionActions.h"
#include "battle/actions/ProjectileActions.h"
#include "battle/level/LevelFixture.h"
#include "support/RecordingView.h"
#include "support/ScopedView.h"

namespace GameLogic::test {
namespace {

// Every entity has a view node; the creation and motion view steps are noted.
struct CreationView : RecordingView {
  bool HasEntityView(GameEntity&) override { return true; }
  void SetFolloweEntityRotaion(GameEntity&, bool follow) override { calls.push_back(fw::Format("follow {0}", follow)); }
  void SetHight(GameEntity&, float hight) override { calls.push_back(fw::Format("hight {0}", hight)); }
  void MoveToHight(GameEntity&, float hight, float duration) override {
    calls.push_back(fw::Format("move to hight {0} in {1}", hight, duration));
  }
  void MoveToTargetHight(GameEntity&, GameEntity&, float time) override {
    calls.push_back(fw::Format("to target hight in {0}", time));
  }
  platform::engine::GameObject* ProjectProjectile(const ProjectileFlightArg& arg) override {
    calls.push_back(fw::Format("flight carry {0} max {1}", arg.carryEntity, arg.maxHight));
    shown.push_back(platform::engine::GameObject::Create("projectProjectileObj"));
    return shown.back();
  }
  void FinishProjectile(platform::engine::GameObject& flight) override { calls.push_back("land " + flight.name()); }
};

class CreationViewTest : public LevelFixture {
 protected:
  // The same short battle: a throw with a bound entity, a homing object that
  // raises its view, and a fall; what the logic did, tick by tick.
  std::vector<std::string> Battle(bool withView) {
    RegisterTestActions();
    Seen().clear();
    CreateWorldArg arg = Arg(3);
    arg.noRepresent = !withView;
    PVELevelConfig config;
    config.endless = true;
    PVELevel* level = PVELevel::CreateLevel(arg, std::make_shared<PVELevelConfig>(config),
                                            std::make_shared<LevelConfigAsset>());
    world = GameWorld::activedWorld();
    world->StartWorld();
    AgentEntity* host = Make(1);
    AgentEntity* target = Make(2);
    target->SetPosition({6.0f, 0.0f});
    InvokeContext context(host);
    context.SetCurrentTarget(target);

    ProjectProjectileAction shot;
    shot.bindEntity = true;
    shot.position = At({});
    shot.targetPosition = At({4.0f, 0.0f});
    shot.maxHight = 2.0f;
    shot.finishAction = Runs("landed");
    shot.Run(context);
    GameEntity* bound = context.currentDerivative();

    auto homing = std::make_shared<MoveToTargetCreateEntityConfig>();
    homing->target.type = EntityContextType::CurrentTarget;
    homing->speed = 4.0f;
    auto look = std::make_shared<RepresentCreateEntityConfig>();
    look->hight = 1.5f;
    GameEntity* seeker = level->createEntity->CreateEntityInScene(
        {0.0f, 1.0f}, fw::rotation2::Identity, Recipe(look, homing), 0.0f, context);

    FallDownnCmdAction fall;
    fall.target.type = EntityContextType::Host;
    fall.hight = 2.0f;
    fall.finishAction = Runs("fell");
    fall.Run(context);

    std::vector<std::string> trace;
    platform::engine::ObjectRef<GameEntity> boundRef = bound;
    platform::engine::ObjectRef<GameEntity> seekerRef = seeker;
    for (int tick = 0; tick < 50; ++tick) {
      Tick();
      std::string line = std::to_string(tick);
      for (GameEntity* e : {boundRef.Get(), seekerRef.Get()}) line += " " + (e ? Float2ToString(e->position()) : "gone");
      line += host->CheackFlagState(AgentFlagState::Disappeared) ? " hidden" : " shown";
      trace.push_back(line);
    }
    for (const std::string& seen : Seen()) trace.push_back(seen);
    GameWorld::DestroyCurrentWorld();
    return trace;
  }
};

TEST_F(CreationViewTest, TheBattleIsTheSameWithAViewAndTheViewHearsOnlyThroughThePresentation) {
  const std::vector<std::string> headless = Battle(false);
  CreationView view;
  const ScopedView registration(&view);
  const std::vector<std::string> shown = Battle(true);
  EXPECT_EQ(shown, headless);
  // The bound entity's timer ends it before its move finishes, so the flight
  // lands by itself; the homing view takes the distance over the speed.
  const std::vector<std::string> expected = {
      "flight carry False max 2", "follow False", "hight 1.5", "to target hight in 1.520691",
      "hight 2",                  "move to hight 0 in 0.63874876", "hight 0"};
  std::vector<std::string> steps;
  for (const std::string& call : view.calls) {
    if (call.rfind("rebuild", 0) != 0) steps.push_back(call);
  }
  EXPECT_EQ(steps, expected);
}

}  // namespace
}  // namespace GameLogic::test
