// The view side of a character's timelines: a companion of the character view
// holding a timeline director that never plays on its own, is stepped by hand
// with the logic's time steps and starts with wrap mode None. The battle
// reaches it through TimelinePlayer::Statics(), which finds the agent's
// player and does nothing for an agent without one. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/world/TimelinePlayer.h"
#include "platform/engine/Object.h"
#include "platform/timeline/PlayableDirector.h"
#include "presentation/CharactorRepresentCom.h"

namespace GameLogic {
class AgentEntity;
class TimelineConfig;
}

namespace view {

class TimelinePlayer : public CharactorRepresentCom {
 public:
  platform::engine::ObjectRef<platform::timeline::PlayableDirector> m_playableDirector;

  platform::timeline::PlayableDirector* director() const { return m_playableDirector.Get(); }
  void OnCreated() override;
  // The asset at time 0 with the wrap mode (a DirectorWrapMode code).
  void DoTimelineAction(std::shared_ptr<platform::timeline::TimelineAsset> timeline, int mode);
  void DoAnimationAction(const std::string& name, int wrapMode, float speed);
  void StopAnimation();
  void StopTimeline();
  void StopTimelineAndAnimation();
  void OnUpdate(float dt);
  void AttachRepresentObj(platform::engine::GameObject* /*object*/) override {}

  // The player of the agent's character view; null without one.
  static TimelinePlayer* Of(GameLogic::AgentEntity& agent);
  static void DoTimeline(GameLogic::AgentEntity& agent, const GameLogic::TimelineConfig& config, float duration);
  static void DoAnimation(GameLogic::AgentEntity& agent, const std::string& animation, std::int32_t wrapMode,
                          float speed);
  static void OnUpdate(GameLogic::AgentEntity& agent, float dt);
  static void FinishCurrent(GameLogic::AgentEntity& agent);
  // The statics as the battle's view interface.
  static GameLogic::TimelinePlayer& Statics();

  std::string TypeName() const override { return "TimelinePlayer"; }
};

}  // namespace view
