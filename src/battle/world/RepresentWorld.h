// What the battle world asks of its presentation. The presentation world
// implements it and registers itself as Instance while it lives; with none
// registered (headless battles, tests) every call from the world is skipped.
#pragma once

#include <string>

namespace platform::engine {
class GameObject;
}
namespace view {
class EffectVfx;
}

namespace GameLogic {

class AgentEntity;
class CharactorRepresent;
class GameEntity;
struct CreateWorldArg;
struct EntityObjectConfig;

class RepresentWorld {
 public:
  virtual ~RepresentWorld() = default;

  static RepresentWorld* Instance() { return s_instance; }
  static void SetInstance(RepresentWorld* world) { s_instance = world; }

  // Takes `disableDamageNumber` and `disableAudio` from the argument.
  virtual void Init(const CreateWorldArg& arg) = 0;
  // Pauses (true) or resumes (false) all combat sound.
  virtual void PauseWorld(bool isPause) = 0;
  // Clears the effects of the current scene and destroys the presentation
  // world's scene object.
  virtual void DestroyWorld() = 0;

  // The agent's view component, made on the agent's object; null when the
  // view makes none.
  virtual CharactorRepresent* CreateAgentCleint(AgentEntity& /*agent*/) { return nullptr; }
  // An instance of an object template, owned by the engine scene; null when
  // the template names nothing.
  virtual platform::engine::GameObject* InstantiateObject(const std::string& /*objectTemplate*/) { return nullptr; }
  // The view of a created non-agent entity, from the recipe's look.
  virtual void MakeEntityRepresent(GameEntity& /*entity*/, const EntityObjectConfig& /*config*/) {}
  // An effect's visual on its host: at the host's attachment point for the
  // config's bone, offset by the view's own random spread and the layer's depth.
  // Null when the host has no view object.
  virtual platform::engine::GameObject* PlayEffectVfx(GameEntity& /*host*/, const view::EffectVfx& /*vfx*/) {
    return nullptr;
  }
  // Hands a played effect visual back to the view's pool.
  virtual void RemoveEffectVfx(platform::engine::GameObject& /*shown*/, const view::EffectVfx& /*vfx*/) {}
  // Shows a released ability's id over the agent's top attachment point,
  // raised by the represent config's ability name shift.
  virtual void ShowAbilityName(AgentEntity& /*agent*/, const std::string& /*abilityId*/) {}
  // Ends the agent's pre-release animation look.
  virtual void FinishPreAnimation(AgentEntity& /*agent*/) {}

 private:
  static inline RepresentWorld* s_instance = nullptr;
};

}  // namespace GameLogic
