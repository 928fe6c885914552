// The presentation of one battle: an engine component on the instance of the
// configured represent-world template. It registers itself as the battle's
// view while it lives (the world's view() is this), seeds the engine's random
// generator, holds the battle camera, gives every entity its EntityClient,
// hides or shows world-wide effect visuals, pauses combat sound and is the one
// door through which logic and view post sound events. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "battle/world/AudioManager.h"
#include "battle/world/CreateWorldArg.h"
#include "battle/world/RepresentWorld.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Component.h"
#include "platform/engine/Texture2D.h"
#include "platform/skeleton/AnimationState.h"
#include "presentation/config/EffectVfx.h"
#include "platform/gui/Canvas.h"

namespace view {

class BattleCanvas;
class EntityClient;

class RepresentWorld : public platform::engine::Component, public GameLogic::RepresentWorld {
 public:
  // The current represent world, or null.
  static RepresentWorld* Instance();
  static void SetInstance(RepresentWorld* world) { GameLogic::RepresentWorld::SetInstance(world); }

  // The combat sound player every represent world posts to; null (nothing
  // plays) until one is installed.
  static void SetAudioManager(GameLogic::AudioManager* audio) { s_audioManager = audio; }

  platform::engine::ObjectRef<platform::engine::Camera> mainCamera;
  // The canvas in the battle canvas's children (Awake).
  platform::engine::ObjectRef<platform::gui::Canvas> uiCanvas;
  // The battle canvas this world shows its texts on: the one it made, or the
  // one that already stood when it woke; null when there is none.
  BattleCanvas* battleCanvas() const;
  bool disableDamageNumber = false;
  // Stored and offered to the scripts only.
  bool disableAudio = false;
  bool isHideGlobalEffectVfx() const { return m_isHideGlobalEffectVfx; }

  // The instance of the template carrying a represent world; null (the
  // instance destroyed) when the template is unset, does not load or has none.
  static RepresentWorld* Make(const std::string& representWorldTemplate);

  void Init(const GameLogic::CreateWorldArg& arg) override;
  void PauseWorld(bool isPause) override;
  // Unregisters at once; the object goes at the end of the frame.
  void DestroyWorld() override;
  void PostAudioEvent(const std::string& eventName, platform::engine::GameObject* target) override;
  void PostAudioEvent(const std::string& eventName, GameLogic::GameEntity& entity) override;
  GameLogic::AudioManager* audioManager() override { return s_audioManager; }

  void EnableGlobalEffectVfx();
  void DisableGlobalEffectVfx();

  // A background sprite object of the whole texture, centred; null without
  // the configured template, without a texture, or when the template has no
  // sprite renderer.
  static platform::engine::GameObject* CreateBackground(std::shared_ptr<platform::engine::Texture2D> texture);
  static platform::engine::GameObject* InstantiatePrefab(const platform::engine::GameObject* prefab);
  static void DestroyObject(platform::engine::GameObject* object);

  // The battle's calls into its view.
  void CreateEntityClient(GameLogic::GameEntity& entity) override;
  void SetRotationClient(GameLogic::GameEntity& entity, fw::rotation2 rotation) override;
  platform::engine::GameObject* InstantiateObject(const std::string& objectTemplate) override;
  void MakeEntityRepresent(GameLogic::GameEntity& entity, const GameLogic::EntityObjectConfig& config) override;
  platform::engine::GameObject* GetViewNode(GameLogic::GameEntity& entity) override;
  void ResetViewParent(GameLogic::GameEntity& entity) override;
  bool HasEntityView(GameLogic::GameEntity& entity) override { return GetViewNode(entity) != nullptr; }
  void SetFolloweEntityRotaion(GameLogic::GameEntity& entity, bool follow) override;
  void SetHight(GameLogic::GameEntity& entity, float hight) override;
  void MoveToHight(GameLogic::GameEntity& entity, float hight, float duration) override;
  bool GetAttachPoint(GameLogic::GameEntity& entity, GameLogic::CharacterBone bone,
                      GameLogic::AttachPoint& point) override;
  // The battle's effects, through the effect player.
  platform::engine::GameObject* PlayEffectAsset(const RepresentAsset& asset, const GameLogic::VfxPlayArg& arg) override;
  platform::engine::GameObject* EffectPlayerObject() override;
  platform::engine::GameObject* PlayEffectVfx(GameLogic::GameEntity& host, const EffectVfx& vfx) override;
  void RemoveEffectVfx(platform::engine::GameObject& shown, const EffectVfx& vfx) override;
  void RemoveVfx(const RepresentAsset& asset, platform::engine::GameObject& instance) override;
  void PlayHitVfx(GameLogic::AgentEntity& target, GameLogic::AgentEntity& attacker, const RepresentAsset& asset,
                  CharacterBone bone, float zOffset, float range) override;
  void PlayRegionVfx(const RegionVfx& vfx, const GameLogic::Region& region) override;
  void ShowWaveJump(const RepresentAsset& asset, const GameLogic::WaveJumpView& jump) override;
  // An agent effect at the entity's hang-up point for the config's bone (its
  // view node without one), following it with `attchParent`; null when the
  // effect, the view node or the asset is missing.
  static platform::engine::GameObject* PlayAgentVfx(EntityClient* entityClient, const AgentVfx* agentVfx);
  // Where effects hang on the entity for the bone: an agent's hang-up point
  // when its view has a hang-up system, else the view node; null without one.
  static platform::engine::GameObject* AnchorOf(GameLogic::GameEntity& entity, CharacterBone bone);
  platform::engine::GameObject* CreateRepresentObject(const RepresentAsset& asset) override;
  void DestroyRepresentObject(platform::engine::GameObject& instance) override;
  platform::engine::GameObject* CreateLocalRepresentObject(const RepresentAsset& asset,
                                                           platform::engine::Vector3 localPosition,
                                                           platform::engine::Quaternion localRotation,
                                                           platform::engine::GameObject* parent) override;
  // The link views an instance carries on its own object, or null.
  GameLogic::ChainHook* GetChainHook(platform::engine::GameObject& instance) override;
  GameLogic::SkeletonLine* GetSkeletonLine(platform::engine::GameObject& instance) override;
  void ShowInfo(const std::string& key, platform::engine::Vector3 position, std::int32_t style) override;
  void ShowAbilityName(GameLogic::AgentEntity& agent, const std::string& abilityId) override;
  // Character views: one per agent, with its companions.
  GameLogic::CharactorRepresent* CreateAgentCleint(GameLogic::AgentEntity& agent) override;
  GameLogic::TimelinePlayer* timelinePlayer() override;
  // The entry's writes reach the skeleton's entry; valid for the call.
  GameLogic::AnimationTrackEntry* InsertAnimation(GameLogic::AgentEntity& agent, const std::string& name,
                                                  float duration) override;
  void FinishPreAnimation(GameLogic::AgentEntity& agent) override;
  float ViewRandom(float min, float max) override;
  std::int32_t ViewRandom(std::int32_t min, std::int32_t max) override;

  std::string TypeName() const override { return "RepresentWorld"; }
  std::string ReportState() const override;

  static EntityClient* ClientOf(GameLogic::GameEntity& entity);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetGlobalEffectVfxActive(bool active);
  void MakeBattleCanvas();
  platform::engine::ObjectRef<BattleCanvas> m_battleCanvas;
  // The inserted animation's entry as the battle tunes it.
  class InsertedEntry final : public GameLogic::AnimationTrackEntry {
   public:
    void SetTimeScale(float timeScale) override;
    void SetMixTime(float mixTime) override;
    platform::skeleton::TrackEntry* entry = nullptr;
  } m_inserted;
  bool m_isHideGlobalEffectVfx = false;
  // The asset each made represent object came from, for its release.
  std::vector<std::pair<platform::engine::ObjectRef<platform::engine::GameObject>, RepresentAsset>> m_madeObjects;
  static inline GameLogic::AudioManager* s_audioManager = nullptr;
};

}  // namespace view
