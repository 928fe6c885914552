// Agents in a battle world, for the agent, motion, ability, timeline and
// combat tests: `AgentMaker` makes agents through the agent manager of a world
// made elsewhere (the level tests make theirs through a level); the fixtures
// below differ only in what they set up before the test: a started world, the
// battle's classes and global config, a played agent, a battle log.
#pragma once

#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/actions/EntityGroupMovmentSceneAbility.h"
#include "battle/actions/SingleAgentSelector.h"
#include "battle/agents/AbilityManager.h"
#include "battle/agents/AgentAI.h"
#include "battle/agents/AgentEntity.h"
#include "battle/agents/AgentFlagState.h"
#include "battle/agents/AgentManager.h"
#include "battle/agents/AgentStateBehavior.h"
#include "battle/agents/ArmorBehavior.h"
#include "battle/agents/AttackBehavior.h"
#include "battle/agents/DamageBahavior.h"
#include "battle/agents/DamageProcessor.h"
#include "battle/agents/EntityMovementControl.h"
#include "battle/agents/LinearMotion.h"
#include "battle/agents/ReleaseAbilityBehavior.h"
#include "battle/agents/TimeLineBehavior.h"
#include "battle/agents/TimeLineDirectorBehavior.h"
#include "battle/context/ActionInterfaces.h"
#include "battle/context/RunableAction.h"
#include "battle/effects/AgentEffectItems.h"
#include "battle/effects/EffectManager.h"
#include "battle/level/GameLevel.h"
#include "battle/level/GlobalGameConfig.h"
#include "battle/world/AudioManager.h"
#include "battle/world/ConfigManager.h"
#include "battle/world/EntityManager.h"
#include "battle/world/GameTime.h"
#include "battle/world/GameWorldEventManager.h"
#include "battle/world/LocalBattleLog.h"
#include "battle/world/RepresentWorld.h"
#include "battle/world/SceneConfigAsset.h"
#include "battle/world/TimelinePlayer.h"
#include "battle/world/WorldFixture.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "support/RecordingWorld.h"
#include "support/TempFolder.h"

namespace GameLogic::test {

using AbilityConfigPtr = std::shared_ptr<ReleasableAbilityConfigAsset>;
using Props = std::vector<std::pair<AgentPropertyType, float>>;

// An action that runs a function in its context.
struct CallAction : IRunableAction {
  std::function<void(InvokeContext&)> run;
  void Run(InvokeContext& context) override { run(context); }
};
inline std::shared_ptr<CallAction> Do(std::function<void(InvokeContext&)> run) {
  auto call = std::make_shared<CallAction>();
  call->run = std::move(run);
  return call;
}
inline ActionSetConfig Set(std::shared_ptr<IRunableAction> action) {
  ActionSetConfig set;
  set.actionList.push_back(std::move(action));
  return set;
}
// A list of one set that runs a function: authored-like code where an
// authored list would run.
inline RunableActionList Calls(std::function<void(InvokeContext&)> run) {
  RunableActionList list;
  list.AddAction(Set(Do(std::move(run))));
  return list;
}

struct FixedCondition : IActionCondition {
  bool answer = true;
  int checks = 0;
  bool Check(const InvokeContext&) override {
    ++checks;
    return answer;
  }
};

// The three flags of a held target and its free-move lock: 4 while held, 0 once let go.
inline int HeldMarks(const AgentEntity& target) {
  int n = 0;
  for (AgentFlagState flag : {AgentFlagState::Disappeared, AgentFlagState::DisableReleaseSkill,
                              AgentFlagState::DisableAnimation, AgentFlagState::DisableFreeMove}) {
    n += target.CheackFlagState(flag) ? 1 : 0;
  }
  return n;
}

// Counts the records of one type an agent sends on its own bus.
template <class E>
struct Counted : fw::EventBroadcaster::EventListener<E> {
  explicit Counted(AgentEntity* agent) { agent->agentEventBroadcaster().AddEventListener<E>(this); }
  void OnEvent(const E& e) override {
    ++count;
    last = e;
  }
  int count = 0;
  E last{};
};

inline bool LoggedError(const platform::engine::LogCapture& capture, const std::string& text) {
  for (const auto& e : capture.Entries()) {
    if (e.type == platform::engine::LogType::Error && e.message.find(text) != std::string::npos) return true;
  }
  return false;
}

// Makes agents of one character in `world`, and runs whole ticks of it.
struct AgentMaker {
  AgentMaker() { character->bodyRadius = 0.5f; }

  std::shared_ptr<AgentConfig> Config(float maxHp = 100.0f) {
    auto config = std::make_shared<AgentConfig>();
    config->characterConfig = character;
    if (maxHp > 0.0f) config->SetProperty(AgentPropertyType::MaxHp, maxHp);
    return config;
  }
  AgentEntity* Make(std::int32_t camp = 1, platform::engine::Vector2 at = {}, std::shared_ptr<AgentConfig> config = {}) {
    CreateAgentArg arg;
    arg.camp = camp;
    arg.position = at;
    return world->agentManager()->CreateAgent(arg, config ? config : Config());
  }
  // Joins the agents made so far to the entity list.
  void Join() { world->entityManager()->LateUpdate(); }
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.01f); }
  void Ticks(int count) {
    for (int i = 0; i < count; ++i) Tick();
  }
  // Game seconds and one tick more: 30 ticks of 0.03333 s fall just short of a second.
  void RunSeconds(float seconds) { Ticks(static_cast<int>(seconds * 30.0f) + 1); }
  static float Now() { return GameTime::currentWorldTime(); }
  void RunUntil(float time) {
    while (Now() < time) Tick();
  }

  GameWorld* world = nullptr;
  std::shared_ptr<CharacterConfig> character = std::make_shared<CharacterConfig>();
};

// A started world of sword-bearing agents.
class AgentFixture : public WorldFixture, public AgentMaker {
 protected:
  AgentFixture() : agents((world = StartedWorld())->agentManager()) {
    character->armCategory.weaponType = WeaponType::Sword;
  }

 public:
  static LinearMotionArg Push(platform::engine::Vector2 direction, float speed, float maxDuration = 0.0f) {
    LinearMotionArg arg;
    arg.direction = direction;
    arg.initSpeed = speed;
    arg.maxDuration = maxDuration;
    return arg;
  }
  AgentEntity* Walker(float moveSpeed, std::int32_t camp = 1, platform::engine::Vector2 at = {}) {
    auto config = Config();
    config->SetProperty(AgentPropertyType::MoveSpeed, moveSpeed);
    AgentEntity* agent = Make(camp, at, config);
    Join();
    return agent;
  }
  // Notes each motion event as "<name> finish" / "<name> destroy <finished>"
  // and runs a finish list that notes "<name> list".
  void Watch(MotionBehavior* motion, const std::string& name) {
    motion->OnFinishEvent.Add(fw::Delegate<void()>::Keyed({motion, 1}, [this, name] { seen.push_back(name + " finish"); }));
    motion->OnDestroyEvent.Add(fw::Delegate<void(bool)>::Keyed(
        {motion, 2}, [this, name](bool finished) { seen.push_back(name + " destroy " + (finished ? "1" : "0")); }));
    motion->SetFinishiAction(Calls([this, name](InvokeContext&) { seen.push_back(name + " list"); }), InvokeContext());
  }

  // The common config of every agent, under a global config made on first use.
  AgentCommonConfig& Common() {
    if (!configs) {
      configs = platform::engine::GameObject::Create("configs")->AddComponent<ConfigManager>();
      configs->globalGameConfig = std::make_shared<GlobalGameConfig>();
      configs->globalGameConfig->agentCommonConfig = common;
    }
    return *common;
  }
  // The level's crowd movement on the world, in a scene of 100 x 100 around
  // the origin, with the common agent tuning given; agents made from now on
  // take their separation weights from it.
  EntityGroupMovmentSceneAbility* UseCrowdMovement(float neighbourRange = 3.0f, float sepWeight = 1.0f) {
    Common().neighbourRange = neighbourRange;
    common->sepWeight = sepWeight;
    common->idleSepWeight = 0.5f;
    auto sceneConfig = std::make_shared<SceneConfigAsset>();
    sceneConfig->size = {100.0f, 100.0f};
    scene->sceneConfig = sceneConfig;
    world->SetGameLevel(
        std::make_unique<GameLevel>(*world, std::make_shared<GameLevelConfig>(), std::make_shared<LevelConfigAsset>()));
    return world->gameLevel()->entityGroupMovment;
  }
  // A scene of the given size around the origin.
  void Bounds(float width, float height) {
    auto config = std::make_shared<SceneConfigAsset>();
    config->size = {width, height};
    scene->sceneConfig = config;
    scene->SetSceneCenter({0.0f, 0.0f});
  }

  AgentManager* agents;
  std::vector<std::string> seen;
  std::shared_ptr<AgentCommonConfig> common = std::make_shared<AgentCommonConfig>();
  ConfigManager* configs = nullptr;
};

// Agents with abilities under the battle's classes and a global config, for
// the ability, release and AI tests: ability configs of each kind, learning
// through the agent's manager, effects that hold a flag.
class AbilityFixture : public AgentFixture {
 protected:
  AbilityFixture() {
    RegisterBattleConfigClasses();
    Common();
  }

  static AbilityConfigPtr AbilityConfig(ReleasableAbilityType type, const std::string& name = {}) {
    auto config = std::make_shared<ReleasableAbilityConfigAsset>();
    config->abilityType = type;
    config->abilityName = name;
    config->abilityId = name;
    return config;
  }
  // Found by the nearest-enemy search.
  static AbilityConfigPtr AutoTarget(ReleasableAbilityType type, const std::string& name = {}) {
    auto config = AbilityConfig(type, name);
    config->abilityTarget = std::make_shared<ReleasableAbilityTargetSelector>();
    return config;
  }
  // A timeline of the given length whose signals run at the given times.
  static TimelineConfig Timeline(double length, std::vector<std::pair<double, RunableActionList>> signals = {}) {
    auto asset = std::make_shared<AuthoredTimelineAsset>();
    asset->name = "Skill";
    asset->duration = length;
    for (auto& [time, actions] : signals) {
      auto signal = std::make_shared<RunableActionSignal>();
      signal->time(time);
      signal->runableActions = std::move(actions);
      RunableActionTrack* track = asset->GetFirstRootTrack<RunableActionTrack>();
      if (track == nullptr) track = asset->CreateTrack<RunableActionTrack>("行为");
      track->AddMarker(signal);
    }
    TimelineConfig config;
    config.timeline = asset;
    config.wrapMode = DirectorWrapMode::None;
    return config;
  }
  // An ability whose release plays one timeline of that length.
  static AbilityConfigPtr Playing(ReleasableAbilityType type, double length, const std::string& name = {}) {
    auto config = AutoTarget(type, name);
    config->timelineActions.push_back(Timeline(length));
    return config;
  }
  // A played ability released within `range`, cooling down for `coolDown` s.
  static AbilityConfigPtr Skill(ReleasableAbilityType type, const std::string& name, float range, double length,
                                float coolDown) {
    auto config = Playing(type, length, name);
    config->maxReleseDistance = range;
    config->coolDown = coolDown;
    return config;
  }
  // The two fighters of the long seeded battles: a swordsman who slashes and
  // cleaves, an archer who shoots and looses a volley onto empty ground.
  std::shared_ptr<AgentConfig> Swordsman() {
    auto sword = Config(200.0f);
    sword->SetProperty(AgentPropertyType::MoveSpeed, 2.0f);
    sword->SetProperty(AgentPropertyType::AttackInterval, 0.8f);
    sword->behaviors.releasableabilityList = {Skill(ReleasableAbilityType::Normal, "Slash", 1.5f, 0.6, 0.0f),
                                              Skill(ReleasableAbilityType::Little, "Cleave", 2.0f, 1.0, 4.0f)};
    return sword;
  }
  std::shared_ptr<AgentConfig> Archer() {
    auto bow = Config(150.0f);
    bow->SetProperty(AgentPropertyType::MoveSpeed, 1.5f);
    bow->SetProperty(AgentPropertyType::AttackInterval, 1.0f);
    auto volley = Skill(ReleasableAbilityType::Little, "Volley", 6.0f, 1.2, 5.0f);
    volley->abilityTarget->findType = ReleasableAbilityTargetSelector::FindType::EmptyAround;
    bow->behaviors.releasableabilityList = {Skill(ReleasableAbilityType::Normal, "Shot", 6.0f, 0.5, 0.0f), volley};
    return bow;
  }
  static ReleasableAbility* Learn(AgentEntity* agent, const AbilityConfigPtr& config) {
    return agent->abilityManager()->LearnReleasableAbility(config);
  }
  // An effect that holds one count of `flag` while active.
  static std::shared_ptr<EntityEffectConfig> FlagEffect(AgentFlagState flag) {
    auto item = std::make_shared<SetAgentFlagStateEffect>();
    item->flagState = flag;
    auto config = std::make_shared<EntityEffectConfig>();
    config->AddEntityEffectItem(item);
    return config;
  }
  static std::int32_t FlagCount(AgentEntity* agent, AgentFlagState flag) {
    const auto& flags = agent->agentState()->flagStates;
    const auto it = flags.find(flag);
    return it == flags.end() ? 0 : it->second;
  }
};

// Notes every call the logic makes into the view.
struct RecordingTimelineView : RecordingWorld, TimelinePlayer, AudioManager {
  TimelinePlayer* timelinePlayer() override { return this; }
  AudioManager* audioManager() override { return this; }
  void PostAudioEvent(const std::string& eventName, platform::engine::GameObject* target) override {
    calls.push_back("PostAudioEvent " + eventName + (target ? "" : " nowhere"));
  }
  void DoTimeline(AgentEntity&, const TimelineConfig& config, float duration) override {
    calls.push_back(fw::Format("DoTimeline {0} {1}", config.timeline ? config.timeline->name : "-", duration));
  }
  void DoAnimation(AgentEntity&, const std::string& animation, std::int32_t wrapMode, float speed) override {
    calls.push_back(fw::Format("DoAnimation {0} {1} {2}", animation, wrapMode, speed));
  }
  void FinishCurrent(AgentEntity&) override { calls.push_back("FinishCurrent"); }
  void OnUpdate(AgentEntity&, float dt) override { calls.push_back(fw::Format("OnUpdate {0}", dt)); }
  void PostEvent(const std::string& eventName, platform::engine::GameObject*) override {
    calls.push_back("PostEvent " + eventName);
  }
};

// One agent playing timelines built in code: an asset of a given length,
// signals that run a function, buff clips over an effect, animation clips.
class TimelineFixture : public AgentFixture {
 protected:
  TimelineFixture() {
    RegisterBattleConfigClasses();
    agent = Make();
    Join();
  }

  // Exactly one tick per call for the first thousand calls of a world: the
  // frame's spare time gathers too slowly to make a second one.
  void Tick() { world->OnFrame(world->gameTime().tickInterval * 1.001f); }

  static std::shared_ptr<AuthoredTimelineAsset> Asset(double length, std::string name = "Skill") {
    auto asset = std::make_shared<AuthoredTimelineAsset>();
    asset->name = std::move(name);
    asset->duration = length;
    return asset;
  }
  template <class Track>
  static Track* TrackOf(AuthoredTimelineAsset& asset, const char* name) {
    if (auto* found = asset.GetFirstRootTrack<Track>()) return found;
    return asset.CreateTrack<Track>(name);
  }
  static void AddSignal(AuthoredTimelineAsset& asset, double time, RunableActionList actions, bool doOnce = false) {
    auto signal = std::make_shared<RunableActionSignal>();
    signal->time(time);
    signal->runableActions = std::move(actions);
    signal->doOnce = doOnce;
    TrackOf<RunableActionTrack>(asset, "行为")->AddMarker(signal);
  }
  static std::shared_ptr<BuffClip> AddBuff(AuthoredTimelineAsset& asset, double start, double end,
                                           std::shared_ptr<EntityEffectConfig> effect) {
    auto clip = std::make_shared<BuffClip>();
    clip->effectConfig.config = std::move(effect);
    TrackOf<AgentBuffTrack>(asset, "Buff")->clips.push_back({start, end, clip});
    return clip;
  }
  static void AddAnimation(AuthoredTimelineAsset& asset, double start, double end, std::string name, bool charging) {
    auto clip = std::make_shared<AgentAnimationStateClip>();
    clip->template_.animation = std::move(name);
    clip->template_.isCharging = charging;
    TrackOf<AgentAnimationActionTrack>(asset, "Animation")->clips.push_back({start, end, clip});
  }
  static std::shared_ptr<TimelineConfig> Config(std::shared_ptr<AuthoredTimelineAsset> asset,
                                                DirectorWrapMode wrap = DirectorWrapMode::None,
                                                float loopCount = 0.0f) {
    auto config = std::make_shared<TimelineConfig>();
    config->timeline = std::move(asset);
    config->wrapMode = wrap;
    config->loopCount = loopCount;
    return config;
  }
  // A valid effect of no items: activating it lists a handle and changes nothing.
  static std::shared_ptr<EntityEffectConfig> EmptyEffect() {
    auto effect = std::make_shared<EntityEffectConfig>();
    effect->startAction = Calls([](InvokeContext&) {});
    return effect;
  }
  static TimeLineArg Arg(AnimationPriority priority = AnimationPriority::Normal, float duration = 0.0f,
                         bool enableFreeMove = true) {
    TimeLineArg arg;
    arg.priority = priority;
    arg.duration = duration;
    arg.enableFreeMove = enableFreeMove;
    return arg;
  }
  TimeLineBehavior::HandlerPtr Play(std::shared_ptr<TimelineConfig> config, TimeLineArg arg = Arg()) {
    return timeline()->DoBehavior(arg, std::move(config), agent->agentContext());
  }
  TimeLineBehavior* timeline() const { return agent->timeLineBehavior(); }
  TimeLineDirectorBehavior* director() const { return agent->timelineDirector(); }
  bool HoldsEffect(const std::shared_ptr<EntityEffectConfig>& effect) const {
    EffectManager* effects = agent->FindEffectManager();
    return effects && effects->FindSameConfigEffect(effect.get()) != nullptr;
  }

  AgentEntity* agent = nullptr;
};

// Agents under a battle log written to a temporary folder, for the combat
// tests: fighters made from property lists, attack inputs, and the draws the
// log recorded since the last look.
class CombatFixture : public AgentFixture {
 protected:
  CombatFixture() {
    LocalBattleLog::SetPersistentDataPath(folder.path());
    log = platform::engine::GameObject::Create("log")->AddComponent<LocalBattleLog>();
    log->StartLog(*world);
  }
  ~CombatFixture() override {
    GameWorld::DestroyCurrentWorld();
    platform::engine::Object::Destroy(log->gameObject());
    engine.RunFrame(0.0f);
    LocalBattleLog::SetPersistentDataPath({});
  }

  AgentEntity* Fighter(const Props& props, float maxHp = 100.0f, std::int32_t camp = 1) {
    auto config = Config(maxHp);
    for (const auto& [type, value] : props) config->SetProperty(type, value);
    AgentEntity* agent = Make(camp, {}, config);
    Join();
    return agent;
  }
  static AttackInput Input(AgentEntity* attacker, float coefficient = 1.0f, float fixed = 0.0f) {
    AttackInput input;
    input.attackProperty = AttackProperty::GetAttackProperty(attacker, 1.0f);
    input.damageCoefficient = coefficient;
    input.fixedDamage = fixed;
    input.weaponType = input.attackProperty.weaponType;
    input.damageType = input.attackProperty.damageType;
    input.attacker = attacker;
    return input;
  }
  static DamageInput Damage(float value, AgentEntity* source = nullptr, float rate = 0.0f) {
    DamageInput input;
    input.damageValue = value;
    input.addDamageRate = rate;
    input.source = source;
    return input;
  }
  DamageResult Hit(AgentEntity* target, const DamageInput& input) {
    DamageResult result;
    target->damageBahavior()->GetDamage(input, context, result);
    return result;
  }

  std::string LogText() {
    log->WriteLog();
    return app::test::ReadText(log->filePath());
  }
  // The world's plain draws written to the log since the last call.
  std::vector<float> Draws() {
    const std::string text = LogText();
    std::vector<float> draws;
    static constexpr std::string_view kDraw = "GetRandomA ";
    for (std::size_t at = text.find(kDraw, m_seen); at != std::string::npos; at = text.find(kDraw, at + 1)) {
      draws.push_back(std::strtof(text.c_str() + at + kDraw.size(), nullptr));
    }
    m_seen = text.size();
    return draws;
  }

  app::test::TempFolder folder;
  LocalBattleLog* log = nullptr;
  InvokeContext context;

 private:
  std::size_t m_seen = 0;
};

}  // namespace GameLogic::test
