// The view of one battle agent: builds its skeletal object from the agent's
// view config (through the object cache), owns the companions that animate
// it (added beside it in the order animation, state, timeline), hangs its
// attachment points, shadow, health bar and hit flash on it, reacts to the
// agent's combat events, and asks a hero's body to merge its skin. Owned by
// the agent's object; the view object it builds is its own until torn down
// or handed out. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "battle/world/CharactorRepresent.h"
#include "battle/agents/AgentBehavior.h"
#include "framework/events/EventBroadcaster.h"
#include "platform/engine/Object.h"

namespace GameLogic {
struct AfterGetDamageEvent;
struct AgentDieEvent;
struct AgentRepelEvent;
struct ArmorChangeEvent;
struct BeAttackEvent;
struct GetTreatmentEvent;
struct HpChangeEvent;
struct ManaChangeEvent;
struct ReleasableAbilityEvent;
class ReleasableAbilityConfigAsset;
}  // namespace GameLogic

namespace platform::engine {
class GameObject;
}

namespace platform::gui {
class Image;
}

namespace view {

class AgentRepresentConfig;
class CharactorAnimationControl;
class CharacterStateRepresent;
class EntityClient;
class HangUpSystem;
class HpBar;
class MaterialEffector;
class TimelinePlayer;

class CharactorRepresent final : public GameLogic::AgentBehavior, public GameLogic::CharactorRepresent {
 public:
  // Raised when a skin change ends; a throwing handler is logged.
  fw::LocalMulticastDelegate<void()> ChangeSkinFinishEvent;
  // 0 none or finished object in place, 1 merging, 2 merged.
  std::int32_t changeSkinState = 0;
  platform::engine::ObjectRef<platform::engine::GameObject> attachNode;
  platform::engine::ObjectRef<platform::engine::GameObject> shadow;
  // Companions on the same object; by reference, as the object's components
  // may go in any order when it is destroyed.
  platform::engine::ObjectRef<CharactorAnimationControl> animator;
  platform::engine::ObjectRef<HangUpSystem> hangUpSystem;
  platform::engine::ObjectRef<CharacterStateRepresent> characterState;
  platform::engine::ObjectRef<TimelinePlayer> timelinePlayer;
  platform::engine::ObjectRef<HpBar> m_hpBar;
  platform::engine::ObjectRef<MaterialEffector> m_matEffector;
  platform::engine::ObjectRef<platform::gui::Image> charingBar;

  // The entity view of the host, looked up once.
  EntityClient* entityClient();
  // Null builds from the character config (object cache first).
  void CreateRepresentObject(const AgentRepresentConfig* config) override;
  void CreateRepresentObject(const AgentRepresentConfig* config, platform::engine::GameObject* object);
  // The current object, handed out of the view: the caller owns it then.
  platform::engine::GameObject* UnbindRepresentObject();
  void UpdateBodySize() override;
  void MergeSkin();
  void SetVisiable(bool visible) override;
  void SetRenderLayer(const std::string& layer);
  void PreReleaseAbility(const GameLogic::ReleasableAbilityConfigAsset& config);
  void FinishPreAnimation();

  // "Player" for camp 0, "Enemy" otherwise.
  std::string GetObjectTag() const;
  std::string TypeName() const override { return "CharactorRepresent"; }
  std::string ReportState() const override;

 protected:
  void OnCreated() override;
  void Start() override;
  void Update() override;
  void DisposeBahevior() override;

 private:
  void Init(const AgentRepresentConfig& config);
  void UpdateRepresent(platform::engine::GameObject* object, std::shared_ptr<AgentRepresentConfig> config);
  void DestroyRepresentNode();
  void DestroyBars();
  void BindMaterialEffector(platform::engine::GameObject& object);
  void FillHpBar();
  void FinishMergeSkin();
  void UpdateShadow();
  void UpdateCharingBar();
  platform::engine::Vector3 HeadPoint() const;
  bool TopPoint(platform::engine::Vector3& point) const;

  void OnDie(const GameLogic::AgentDieEvent& e);
  void OnHpChagne(const GameLogic::HpChangeEvent& e);
  void OnGetTreatment(const GameLogic::GetTreatmentEvent& e);
  void OnMpChagne(const GameLogic::ManaChangeEvent& e);
  void OnGetAttack(const GameLogic::BeAttackEvent& e);
  void OnAfterGetHurt(const GameLogic::AfterGetDamageEvent& e);
  void OnArmorChange(const GameLogic::ArmorChangeEvent& e);
  void OnAgentRepel(const GameLogic::AgentRepelEvent& e);
  void OnBeginReleaseAbility(const GameLogic::ReleasableAbilityEvent& e);

  platform::engine::ObjectRef<EntityClient> m_entityClient;
  void Subscribe(GameLogic::AgentEntity& agent);
  template <class E>
  void Subscribe(fw::EventBroadcaster& events, void (CharactorRepresent::*handler)(const E&),
                 const std::weak_ptr<const void>& life);
  struct Subscription {
    fw::EventBroadcaster::HandlerId id;
    void (*remove)(fw::EventBroadcaster&, fw::EventBroadcaster::HandlerId);
  };
  std::vector<Subscription> m_handlers;
  // Expires with the component: subscriptions and merge callbacks check it.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

}  // namespace view
