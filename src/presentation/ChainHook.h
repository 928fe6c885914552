// The chain-and-hook view: shot from a point toward another, it moves its
// "Hook" child out, holds it and pulls it back over the three times of
// `HookTimes`, on fixed steps, sliding links of its "Chain" child out of one
// another as the hook goes and taking them in as it returns. The links are a
// nested chain of copies of the head, each the child of the one before; the
// component owns them through its object. Main thread only.
#pragma once

#include <string>

#include "battle/world/ViewFacades.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class GameObject;
}

namespace view {

class ChainHook : public platform::engine::Component, public GameLogic::ChainHook {
 public:
  enum class HookStep : int { None = 0, GoTo = 1, Stay = 2, GoBack = 3 };

  static constexpr const char* UNIT_NAME = "ChainUnit";
  static constexpr float UNIT_OFFSET_Z = 0.1f;
  static constexpr int PRESTORE_COUNT = 3;
  static constexpr int LAY_COUNT_PER_FRAME = 5;

  float ShackleLength = 0.0f;
  float HookPoint = 0.0f;
  // Seconds out, staying and back.
  platform::engine::Vector3 HookTimes;

  void SetTiming(float goTime, float stayTime, float backTime) override { HookTimes = {goTime, stayTime, backTime}; }
  // Points in the parent's space; nothing while the links have no length.
  void SetEndpoints(platform::engine::Vector3 begin, platform::engine::Vector3 end) override;

  HookStep step() const { return m_Step; }
  float downTime() const { return m_DownTime; }
  float unitLength() const { return m_UnitLength; }
  platform::engine::Vector3 frontPos() const { return m_FrontPos; }
  platform::engine::Vector3 destination() const { return m_Destn; }
  platform::engine::GameObject* hook() const { return m_Hook.Get(); }
  platform::engine::GameObject* head() const { return m_Head.Get(); }
  platform::engine::GameObject* tail() const { return m_Tail.Get(); }

  std::string TypeName() const override { return "ChainHook"; }
  std::string ReportState() const override;

 protected:
  void Awake() override;
  void FixedUpdate() override;

 private:
  void MoveToward(platform::engine::Vector3 point, float duration, bool laying);
  bool LinkStep(platform::engine::Vector3 front, platform::engine::Vector3& step, bool laying);
  platform::engine::GameObject* AddUnit(platform::engine::GameObject& parent, bool active);
  float TailEndX() const;

  platform::engine::ObjectRef<platform::engine::GameObject> m_Hook;
  platform::engine::ObjectRef<platform::engine::GameObject> m_Head;
  platform::engine::ObjectRef<platform::engine::GameObject> m_Tail;
  float m_UnitLength = 0.0f;
  HookStep m_Step = HookStep::None;
  float m_DownTime = 0.0f;
  platform::engine::Vector3 m_FrontPos;
  platform::engine::Vector3 m_Destn;
};

}  // namespace view
