// A bouncing wave: the component of a short-lived wave entity that hits one
// agent every `intervalTime` on the wave entity's own timer, running its
// action list on each, never picking the agent it hit last, until its count is
// reached or no agent is left; then it destroys its own entity. It keeps the
// last target by reference and its own child context; the wave's view
// positions are only for the view, and only their number reaches the logic.
// Made by the wave-creating action; main thread only, inside the world tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/actions/FloatValueSelector.h"
#include "battle/context/RunableAction.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/world/EntityBehavior.h"
#include "battle/world/Timer.h"
#include "battle/world/ViewFacades.h"
#include "framework/events/Delegate.h"
#include "framework/data/TypeKey.h"
#include "platform/engine/EngineMath.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

struct EjectionWaveBehaviorConfig : public IBehaviorConfig, public fw::JsonSerializable {
  // 0 or less: no limit.
  FloatValueSelector count;
  FloatValueSelector intervalTime;
  SingleAgentSelector agentSelector;
  RunableActionList actions;
  view::RepresentAsset waveEffect;
  // x: the effect's length at scale 1.
  platform::engine::Vector2 waveSize;
  // The smallest length factor of a short jump; 0 or less: none.
  float minDistScale = 0.0f;
  // Seconds the effect travels and lives; 0 or less travels over the interval.
  float waveMoveTime = -1.0f;

  fw::TypeKey GetBehaviorType() const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("count", self.count);
    v("intervalTime", self.intervalTime);
    v("agentSelector", self.agentSelector);
    v("actions", self.actions);
    v("waveEffect", self.waveEffect);
    v("waveSize", self.waveSize);
    v("minDistScale", self.minDistScale);
    v("waveMoveTime", self.waveMoveTime);
  }
};

class EjectionWaveBehavior : public EntityBehavior, public IConfigableBehavior {
 public:
  // In the wave's context while a hit's actions run: the hit's number (1 for
  // the first) and the wave's limit.
  struct EjectionWaveCountContext {
    std::int32_t count = 0;
    std::int32_t maxCount = 0;
  };
  // The current hit's number; 0 outside a wave.
  struct EjectionWaveCountFloatGetter : IFloatGetter {
    float GetFloat(const InvokeContext& context) override;
    template <class Self, class V>
    static void JsonFields(Self&, V&) {}
  };

  // Raised after each hit, and once when the wave ends.
  fw::MulticastDelegate<void()> JumpToNewxtEvent;
  fw::MulticastDelegate<void()> FinishJumpEvent;
  // Added to the start point's view height.
  float hightPos = 0.0f;

  void OnCreated() override;
  void DisposeBahevior() override;
  // Keeps a copy of an EjectionWaveBehaviorConfig; any other config leaves none.
  void SetConfig(const IBehaviorConfig& config) override;

  // Starts hitting from `startEntity` (excluded from the first pick when it is
  // an agent). Without a start entity or a config the wave ends at once.
  void BeginBehavior(GameEntity* startEntity, const InvokeContext& context);

  const EjectionWaveBehaviorConfig* config() const { return m_config.get(); }
  float intervalTime() const { return m_intervalTime; }
  std::int32_t maxCount() const { return m_maxCount; }
  AgentEntity* lastTarget() const;
  // The start point and every hit point, in view space.
  const std::vector<platform::engine::Vector3>& postions() const { return m_postions; }

  // How one jump's effect is laid between two view positions.
  static WaveJumpView MakeJumpView(platform::engine::Vector3 from, platform::engine::Vector3 to,
                                   const EjectionWaveBehaviorConfig& config, float intervalTime);

 private:
  void DoOnce();
  void Finish();
  void ShowJump() const;
  static platform::engine::Vector3 ViewPosition(GameEntity& entity, bool atBodyCenter);

  std::unique_ptr<EjectionWaveBehaviorConfig> m_config;
  float m_intervalTime = 0.001f;
  std::int32_t m_maxCount = 0;
  Timer::TaskHandle m_task;
  platform::engine::ObjectRef<AgentEntity> m_lastTarget;
  InvokeContext m_context;
  std::vector<platform::engine::Vector3> m_postions;
  bool m_finished = false;

  // One exclusion shared by every wave, set just before each pick.
  static AgentSelectorConditions& selectConditions();
};

}  // namespace GameLogic

FW_TYPE_KEY(GameLogic::EjectionWaveBehavior, "GameLogic.EjectionWaveBehavior");
FW_TYPE_KEY(GameLogic::EjectionWaveBehavior::EjectionWaveCountContext,
            "GameLogic.EjectionWaveBehavior+EjectionWaveCountContext");

namespace GameLogic {
// Registers the wave's config and count getter as authored classes.
void RegisterEjectionWaveClasses();
}  // namespace GameLogic
