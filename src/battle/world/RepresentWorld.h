// What the battle world asks of its presentation. The presentation world
// implements it and registers itself as Instance while it lives, which the
// worlds made by the class-wide operations take as their view; with none
// registered (headless battles, tests) every call from the world is skipped.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "battle/world/ViewFacades.h"
#include "framework/math/rotation2.h"

namespace platform::engine {
class GameObject;
}
namespace platform::camerashake {
class CameraShaker;
}
namespace view {
class EffectVfx;
class RegionVfx;
struct RepresentAsset;
}

namespace GameLogic {

class AgentEntity;
class AudioManager;
class CharactorRepresent;
class GameEntity;
class TimelinePlayer;
struct CreateWorldArg;
struct Region;
struct EntityObjectConfig;

class RepresentWorld {
 public:
  virtual ~RepresentWorld() = default;

  static RepresentWorld* Instance() { return s_instance; }
  // Also wakes the active world's idle timelines, which a view gives work.
  static void SetInstance(RepresentWorld* world);

  // How a world with presentation makes its view from the configured
  // template: null when the template is unset, does not load or carries no
  // view. Installed by the presentation at start-up; without one a world
  // takes the registered Instance.
  using Maker = std::function<RepresentWorld*(const std::string& representWorldTemplate)>;
  static void SetMaker(Maker maker) { s_maker = std::move(maker); }
  static const Maker& maker() { return s_maker; }

  // Takes `disableDamageNumber` and `disableAudio` from the argument.
  virtual void Init(const CreateWorldArg& arg) = 0;
  // Pauses (true) or resumes (false) all combat sound.
  virtual void PauseWorld(bool isPause) = 0;
  // Clears the effects of the current scene and destroys the presentation
  // world's scene object.
  virtual void DestroyWorld() = 0;

  // Gives a created entity its (empty) view component.
  virtual void CreateEntityClient(GameEntity& /*entity*/) {}
  // Turns the entity's view to its new facing.
  virtual void SetRotationClient(GameEntity& /*entity*/, fw::rotation2 /*rotation*/) {}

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
  // Hands an instance PlayEffectAsset made back to the pool under the asset's
  // object, after its destroy animation when it has one.
  virtual void RemoveVfx(const view::RepresentAsset& /*asset*/, platform::engine::GameObject& /*instance*/) {}
  // A hit effect on the target for 2 s: at its attachment point for `bone`,
  // moved by up to `range` on view x and y from the view's own random source,
  // `zOffset` in depth, facing like the attacker.
  virtual void PlayHitVfx(AgentEntity& /*target*/, AgentEntity& /*attacker*/, const view::RepresentAsset& /*asset*/,
                          view::CharacterBone /*bone*/, float /*zOffset*/, float /*range*/) {}
  // A sound event posted on the entity's view object.
  virtual void PostAudioEvent(const std::string& /*eventName*/, GameEntity& /*entity*/) {}
  // Posts a sound event on the object; an empty name does nothing and a
  // failure is logged by the view, never raised.
  virtual void PostAudioEvent(const std::string& /*eventName*/, platform::engine::GameObject* /*target*/) {}
  // The characters' timeline player; null when the view has none.
  virtual TimelinePlayer* timelinePlayer() { return nullptr; }
  // The combat sound player; null when there is no audio manager.
  virtual AudioManager* audioManager() { return nullptr; }

  // The node the entity's view object is shown at; null when it shows nothing.
  virtual platform::engine::GameObject* GetViewNode(GameEntity& /*entity*/) { return nullptr; }
  // Puts the entity's view node back under its own view anchor at local zero,
  // facing left or right like the entity.
  virtual void ResetViewParent(GameEntity& /*entity*/) {}
  // The effect player: plays an effect asset; null when nothing was shown.
  virtual platform::engine::GameObject* PlayEffectAsset(const view::RepresentAsset& /*asset*/, const VfxPlayArg& /*arg*/) {
    return nullptr;
  }
  // The scene object delayed view calls are hosted on; null when there is none.
  virtual platform::engine::GameObject* EffectPlayerObject() { return nullptr; }
  // An instance of a shown object, and its release (after its destroy animation).
  virtual platform::engine::GameObject* CreateRepresentObject(const view::RepresentAsset& /*asset*/) { return nullptr; }
  virtual void DestroyRepresentObject(platform::engine::GameObject& /*instance*/) {}
  // An instance made as CreateRepresentObject does, put under `parent` (the
  // scene root when null) at the local position and rotation; released with
  // DestroyRepresentObject.
  virtual platform::engine::GameObject* CreateLocalRepresentObject(const view::RepresentAsset& /*asset*/,
                                                                   platform::engine::Vector3 /*localPosition*/,
                                                                   platform::engine::Quaternion /*localRotation*/,
                                                                   platform::engine::GameObject* /*parent*/) {
    return nullptr;
  }
  // The chain-and-hook component an instance carries, or null.
  virtual ChainHook* GetChainHook(platform::engine::GameObject& /*instance*/) { return nullptr; }
  // The skeletal line component an instance carries, or null.
  virtual SkeletonLine* GetSkeletonLine(platform::engine::GameObject& /*instance*/) { return nullptr; }
  // False when the entity's view has no attach points.
  virtual bool GetAttachPoint(GameEntity& /*entity*/, CharacterBone /*bone*/, AttachPoint& /*point*/) { return false; }
  // Null without an animator or such an animation.
  virtual AnimationTrackEntry* InsertAnimation(AgentEntity& /*agent*/, const std::string& /*name*/, float /*duration*/) {
    return nullptr;
  }
  // Whether the entity has a shown view node; the view steps of creation and
  // motion actions are skipped without one.
  virtual bool HasEntityView(GameEntity& /*entity*/) { return false; }
  // With the flag the view takes the entity's full facing, without it only left
  // or right; the current facing is applied at once.
  virtual void SetFolloweEntityRotaion(GameEntity& /*entity*/, bool /*follow*/) {}
  // The view node at local height `hight` (not below 0).
  virtual void SetHight(GameEntity& /*entity*/, float /*hight*/) {}
  // The view moves to `hight` over `duration` under gravity 9.8; at once for 0 or less.
  virtual void MoveToHight(GameEntity& /*entity*/, float /*hight*/, float /*duration*/) {}
  // A homing object's view rises or sinks to its target's body height within
  // `time` and turns towards it, when the two heights differ enough.
  virtual void MoveToTargetHight(GameEntity& /*entity*/, GameEntity& /*target*/, float /*time*/) {}
  // The parabolic flight object ("projectProjectileObj") of a throw; null when none was made.
  virtual platform::engine::GameObject* ProjectProjectile(const ProjectileFlightArg& /*arg*/) { return nullptr; }
  // Ends a flight early, as on landing.
  virtual void FinishProjectile(platform::engine::GameObject& /*flight*/) {}

  // The region effect of an area action, over the region for its duration.
  virtual void PlayRegionVfx(const view::RegionVfx& /*vfx*/, const Region& /*region*/) {}

  // A bouncing wave's jump effect, shown from `asset` when it yields an object.
  virtual void ShowWaveJump(const view::RepresentAsset& /*asset*/, const WaveJumpView& /*jump*/) {}
  // The battle canvas: floating text at a view position; the key is localized.
  virtual void ShowInfo(const std::string& /*key*/, platform::engine::Vector3 /*position*/, std::int32_t /*style*/) {}
  // The battle camera's shaker; null without a camera.
  virtual platform::camerashake::CameraShaker* CameraShaker() { return nullptr; }

  // The view's own random source, never the world's: replays may show view-only
  // choices differently without changing the battle. Between min and max in
  // either order; [min, max) for whole numbers, min when that is empty.
  virtual float ViewRandom(float min, float max) {
    return min + (max - min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(m_viewRandom);
  }
  virtual std::int32_t ViewRandom(std::int32_t min, std::int32_t max) {
    return max <= min ? min : std::uniform_int_distribution<std::int32_t>(min, max - 1)(m_viewRandom);
  }
  void SeedViewRandom(std::uint32_t seed) { m_viewRandom.seed(seed); }
  // Shows a released ability's id over the agent's top attachment point,
  // raised by the represent config's ability name shift.
  virtual void ShowAbilityName(AgentEntity& /*agent*/, const std::string& /*abilityId*/) {}
  // Ends the agent's pre-release animation look.
  virtual void FinishPreAnimation(AgentEntity& /*agent*/) {}

 private:
  static inline RepresentWorld* s_instance = nullptr;
  static inline Maker s_maker;
  std::minstd_rand m_viewRandom;
};

}  // namespace GameLogic
