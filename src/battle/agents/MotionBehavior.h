// A motion: a small object that yields one displacement per tick for the entity
// it moves until it reports itself finished, run by that entity's movement
// control, which owns it from the moment it is added until it drops it. When
// dropped it runs its finish list (finished motions only), removes the effect
// it keeps and raises its events. It keeps its finish target by ObjectRef and
// its finish context as a copy; `hostEntity` is the entity of the owning
// control and is valid while that entity lives. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/context/InvokeContext.h"
#include "battle/world/EntityBehavior.h"
#include "framework/events/Delegate.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

class EffectHandle;
class GameEntity;
class RunableActionList;
using float2 = platform::engine::Vector2;

enum class MotionPriority : std::uint8_t { Mechanics = 0, Forced = 1 };

class MotionBehavior : public platform::lua::ScriptObject {
 public:
  MotionBehavior();
  virtual ~MotionBehavior();
  MotionBehavior(const MotionBehavior&) = delete;
  MotionBehavior& operator=(const MotionBehavior&) = delete;

  // True when the motion has ended by itself.
  virtual bool CheckIsFinish() = 0;
  // The displacement for one tick of length dt; advances the motion's clock.
  virtual float2 GetVelocity(float dt) = 0;

  // Raised when a finished motion is dropped, after its finish list.
  fw::MulticastDelegate<void()> OnFinishEvent;
  // Raised whenever the motion is dropped, with whether it had finished.
  fw::MulticastDelegate<void(bool)> OnDestroyEvent;
  GameEntity* hostEntity = nullptr;
  // The motion moves its host even while the host's updates are stopped.
  bool noStopUpdate = false;
  bool isFinished = false;
  bool toDestroy = false;

  // Only a valid list is kept, with a copy of the context (and the target);
  // an invalid one changes nothing.
  void SetFinishiAction(const RunableActionList& list, const InvokeContext& context);
  void SetFinishiAction(const RunableActionList& list, const InvokeContext& context, GameEntity* currentTarget);
  void SetEffect(std::shared_ptr<EffectHandle> effect);

  // Ends the motion as finished: its finish list runs when it is dropped.
  void Finish();
  // Ends the motion without its finish list.
  void Destroy();
  // True when marked; else marks a motion that reports itself finished.
  bool CheckToDestroy();
  // The control's drop: the finish list and OnFinishEvent for a finished
  // motion, then, always, the effect removed and OnDestroyEvent. A failing
  // step is logged and the others still run.
  void DestroyMotion();

 protected:
  std::unique_ptr<RunableActionList> m_finishiAction;
  platform::engine::ObjectRef<GameEntity> m_currentTarget;
  InvokeContext m_context;
  std::shared_ptr<EffectHandle> m_effect;
};

// A motion configured from a record of type T handed to AddMotionData; a
// record of another kind leaves the default (all zero) config.
template <class T>
class ConfigableMotionBehavior : public MotionBehavior, public IConfigableBehavior {
 public:
  T config;

  void SetConfig(const IBehaviorConfig& c) override {
    if (const auto* typed = dynamic_cast<const T*>(&c)) config = *typed;
  }
};

}  // namespace GameLogic
