// The records the battle's view commands hand to the presentation and get back
// from it: where and how an effect is played, an agent's attach point, an
// inserted animation's track entry, the chain-and-hook and the skeletal line
// components. The presentation owns every object these point to; the battle
// keeps none of them past the call that returned it, other than by ObjectRef.
// Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "presentation/config/RepresentAsset.h"
#include "presentation/config/EffectVfx.h"

namespace platform::engine {
class GameObject;
}

namespace GameLogic {

class GameEntity;

// The attach points, as the view's effect records name them.
using view::CharacterBone;

// How the effect player places one effect: in view space, under `parent`
// when one is given; a duration above 0 releases it after that many seconds.
struct VfxPlayArg {
  platform::engine::Vector3 position;
  platform::engine::Quaternion rotation;
  platform::engine::GameObject* parent = nullptr;
  float duration = 0.0f;
  bool useUnsacledTime = false;
};

// One attach point of an entity's view as it stands now.
struct AttachPoint {
  platform::engine::GameObject* node = nullptr;
  platform::engine::Vector3 position;
  platform::engine::Quaternion rotation;
};

// The playing entry of an animation inserted on a skeleton, as the battle's
// insert command tunes it: the writes reach the skeleton's entry.
class AnimationTrackEntry {
 public:
  virtual ~AnimationTrackEntry() = default;
  virtual void SetTimeScale(float timeScale) = 0;
  virtual void SetMixTime(float mixTime) = 0;
};

// A throw's flight as the view shows it. A projectile starts at the host's
// `startBone` attach point and carries `vfx`, with `fallDownAudio` posted at the
// apex after `fallDownAudioDelayTime`; a thrown entity (`carryEntity`) rides
// the flight with its own view node and is put back under its entity on landing.
struct ProjectileFlightArg {
  // Valid for the call only: the view keeps what it needs of it.
  GameEntity* host = nullptr;
  bool carryEntity = false;
  CharacterBone startBone = CharacterBone::Root;
  platform::engine::Vector2 startPosition;
  platform::engine::Vector2 targetPosition;
  float targetHeight = 0.0f;
  float hSpeed = 0.0f;
  float maxHight = 0.0f;
  float gravity = 0.0f;
  float dAngle = 0.0f;
  bool updateRotation = false;
  std::string fallDownAudio;
  float fallDownAudioDelayTime = 0.0f;
  const view::RepresentAsset* vfx = nullptr;
};

// One jump of a bouncing wave's effect as the battle lays it out: turned by
// `rotation`, scaled by `scale`, travelling from `start` to `end` over
// `moveTime` seconds when the effect can move (else placed at `end`; a
// `moveTime` of 0 always places it) and given back after `lifeTime` seconds
// of scaled time.
struct WaveJumpView {
  platform::engine::Vector3 start;
  platform::engine::Vector3 end;
  platform::engine::Quaternion rotation;
  platform::engine::Vector3 scale{1.0f, 1.0f, 1.0f};
  float moveTime = 0.0f;
  float lifeTime = 0.0f;
};

// The chain-and-hook view component: goes out, stays and comes back, in seconds.
class ChainHook {
 public:
  virtual ~ChainHook() = default;
  virtual void SetTiming(float goTime, float stayTime, float backTime) = 0;
  // Places the chain at `begin`, turns it to `end` and starts the go step.
  virtual void SetEndpoints(platform::engine::Vector3 begin, platform::engine::Vector3 end) = 0;
};

// The skeletal line view component: laid from `begin` to `end` and following
// both every frame while both exist. It holds them by reference, so either end
// may go first, even while the line plays out its own release: the line then
// stays as it was last laid.
class SkeletonLine {
 public:
  virtual ~SkeletonLine() = default;
  virtual void SetEndpoints(platform::engine::ObjectRef<platform::engine::GameObject> begin,
                            platform::engine::ObjectRef<platform::engine::GameObject> end) = 0;
};

}  // namespace GameLogic
