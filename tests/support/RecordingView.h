// A recording presentation world for the view command tests: every call the
// battle makes through the view is noted as a line, shown objects are real
// scene objects, agents get a recording view component, and the view's random
// draws are noted with their bounds. Owns what it hands out until it goes.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "battle/agents/AgentEntity.h"
#include "battle/world/CharactorRepresent.h"
#include "framework/text/Format.h"
#include "platform/camerashake/CameraShaker.h"
#include "platform/engine/GameObject.h"
#include "presentation/config/AgentRepresentConfig.h"
#include "presentation/config/RepresentAsset.h"
#include "support/RecordingWorld.h"

namespace GameLogic::test {

// The recipe of a shown object of that name.
inline view::RepresentAsset Shown(std::string name) {
  view::RepresentAsset asset;
  asset.objectAsset = std::move(name);
  return asset;
}

inline std::string V3(platform::engine::Vector3 v) {
  return fw::Format("({0}, {1}, {2})", v.x, v.y, v.z);
}

struct RecordingRepresent : CharactorRepresent {
  std::vector<std::string>* calls = nullptr;
  // Expects calls to be set already, as the pointer is not checked. A null config is noted as
  // "own".
  void CreateRepresentObject(const view::AgentRepresentConfig* config) override {
    calls->push_back(std::string("rebuild ") + (config ? config->objectAssetUI : "own"));
  }
  // Size and visibility changes leave no line, so they cannot upset a comparison of calls.
  void UpdateBodySize() override {}
  void SetVisiable(bool) override {}
};

struct RecordingChainHook : ChainHook {
  std::vector<std::string>* calls = nullptr;
  void SetTiming(float go, float stay, float back) override {
    calls->push_back(fw::Format("hook timing {0} {1} {2}", go, stay, back));
  }
  void SetEndpoints(platform::engine::Vector3 begin, platform::engine::Vector3 end) override {
    calls->push_back("hook " + V3(begin) + " to " + V3(end));
  }
};

// Notes where it is laid; Follow stands for one frame of the line.
struct RecordingSkeletonLine : SkeletonLine {
  std::vector<std::string>* calls = nullptr;
  platform::engine::ObjectRef<platform::engine::GameObject> begin;
  platform::engine::ObjectRef<platform::engine::GameObject> end;
  // A reference whose object is gone reads as "none".
  static std::string Name(const platform::engine::ObjectRef<platform::engine::GameObject>& node) {
    platform::engine::GameObject* object = node.Get();
    return object ? object->name() : "none";
  }
  void SetEndpoints(platform::engine::ObjectRef<platform::engine::GameObject> from,
                    platform::engine::ObjectRef<platform::engine::GameObject> to) override {
    // The ends are kept as references, not names, so that Follow can tell later whether they still
    // exist.
    begin = from;
    end = to;
    calls->push_back("line " + Name(from) + " to " + Name(to));
  }
  // The line follows its ends while both exist.
  std::string Follow() const {
    // Looks both ends up afresh, so the answer turns to "stays" once either is gone.
    return begin.Get() && end.Get() ? "follows " + Name(begin) + " to " + Name(end) : "stays";
  }
};

struct RecordingView : RecordingWorld {
  // Equal seeds give equal draws for the same sequence of calls.
  explicit RecordingView(std::uint32_t seed = 1) : random(seed) {
    player = platform::engine::GameObject::Create("vfxPlayer");
  }
  ~RecordingView() override { platform::engine::Object::Destroy(player); }

  CharactorRepresent* CreateAgentCleint(AgentEntity& agent) override {
    // A second call for the same entity id replaces the earlier represent and destroys it, so the
    // pointer handed out before is dead from then on.
    auto& represent = represents[agent.entityId()];
    represent = std::make_unique<RecordingRepresent>();
    represent->calls = &calls;
    return represent.get();
  }
  platform::engine::GameObject* PlayEffectAsset(const view::RepresentAsset& asset, const VfxPlayArg& arg) override {
    // Of the rotation only y is noted, and the parent appears only when there is one. The parent
    // is noted but not applied to the new object.
    calls.push_back("play " + asset.objectAsset + " at " + V3(arg.position) + " turn " + fw::Format("{0}", arg.rotation.y) +
                    (arg.parent ? " under " + arg.parent->name() : "") + fw::Format(" for {0}", arg.duration));
    shown.push_back(platform::engine::GameObject::Create(asset.objectAsset));
    return shown.back();
  }
  platform::engine::GameObject* EffectPlayerObject() override { return player; }
  platform::engine::GameObject* CreateRepresentObject(const view::RepresentAsset& asset) override {
    calls.push_back("create " + asset.objectAsset);
    return platform::engine::GameObject::Create(asset.objectAsset);
  }
  void DestroyRepresentObject(platform::engine::GameObject& instance) override {
    // The name is read before the object is given up for destruction.
    calls.push_back("destroy " + instance.name());
    platform::engine::Object::Destroy(&instance);
  }
  platform::engine::GameObject* CreateLocalRepresentObject(const view::RepresentAsset& asset,
                                                           platform::engine::Vector3 localPosition,
                                                           platform::engine::Quaternion,
                                                           platform::engine::GameObject* parent) override {
    // The unnamed rotation is neither noted nor applied.
    calls.push_back("create " + asset.objectAsset + " under " + (parent ? parent->name() : "none") + " at " +
                    V3(localPosition));
    platform::engine::GameObject* instance = platform::engine::GameObject::Create(asset.objectAsset);
    instance->SetParent(parent);
    // Set after the parent, so the value stands as an offset in the parent's space.
    instance->transform().localPosition = localPosition;
    return instance;
  }
  SkeletonLine* GetSkeletonLine(platform::engine::GameObject& instance) override {
    // The object's name decides, so a test gets a line by naming its asset "line". Such instances
    // all share one recorder, and the last endpoints set win.
    if (instance.name() != "line") return nullptr;
    line.calls = &calls;
    return &line;
  }
  ChainHook* GetChainHook(platform::engine::GameObject& instance) override {
    // Works by name as the skeleton line does, with one shared hook.
    if (instance.name() != "hook") return nullptr;
    hook.calls = &calls;
    return &hook;
  }
  // Agents with a view have attach points: bone n sits n above their feet.
  bool GetAttachPoint(GameEntity& entity, CharacterBone bone, AttachPoint& point) override {
    AgentEntity* agent = entity.AsAgent();
    // Fails for anything but an agent with a represent, and leaves point untouched.
    if (agent == nullptr || agent->GetAgentRepresent() == nullptr) return false;
    point.node = entity.gameObject();
    // The battle's flat y becomes the scene's z: bone 3 of an agent at (5, 7) sits at (5, 3, 7).
    point.position = {entity.position().x, static_cast<float>(bone), entity.position().y};
    return true;
  }
  AnimationTrackEntry* InsertAnimation(AgentEntity&, const std::string& name, float duration) override {
    calls.push_back(fw::Format("insert {0} {1}", name, duration));
    // An empty name is still noted but gets null. Other names share one entry, so a time scale or
    // mix time set for one animation is still there for the next.
    return name.empty() ? nullptr : &entry;
  }
  void ShowInfo(const std::string& key, platform::engine::Vector3 position, std::int32_t style) override {
    calls.push_back(fw::Format("words {0} at {1} style {2}", key, V3(position), style));
  }
  void PostAudioEvent(const std::string& name, platform::engine::GameObject* object) override {
    calls.push_back("audio " + name + " on " + (object ? object->name() : "none"));
  }
  platform::camerashake::CameraShaker* CameraShaker() override { return &shaker; }
  float ViewRandom(float min, float max) override {
    // Draws go to their own list, apart from calls, so the two can be compared separately.
    draws.push_back(fw::Format("{0}..{1}", min, max));
    // Scales a draw from 0 to 1 into the bounds: 0.25 between 2 and 4 gives 2.5. Both overloads
    // advance the same generator, so the order of draws affects their values.
    return min + (max - min) * std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
  }
  std::int32_t ViewRandom(std::int32_t min, std::int32_t max) override {
    draws.push_back(fw::Format("{0}..<{1}", min, max));
    // The upper bound is left out, while the distribution includes its own, hence max - 1: bounds
    // 0 and 3 give 0, 1 or 2. min must be below max.
    return std::uniform_int_distribution<std::int32_t>(min, max - 1)(random);
  }

  std::vector<std::string> draws;
  // Objects from PlayEffectAsset in the order played; those from the create calls are not listed.
  std::vector<platform::engine::GameObject*> shown;
  // Keyed by entity id. Each represent has its own allocation, so adding agents does not move the
  // others.
  std::map<std::uint32_t, std::unique_ptr<RecordingRepresent>> represents;
  RecordingChainHook hook;
  RecordingSkeletonLine line;
  // Keeps the last values set without noting a line; tests read the fields directly.
  struct RecordingEntry : AnimationTrackEntry {
    void SetTimeScale(float value) override { timeScale = value; }
    void SetMixTime(float value) override { mixTime = value; }
    float timeScale = 1.0f;
    float mixTime = 0.0f;
  } entry;
  platform::camerashake::CameraShaker shaker;
  platform::engine::GameObject* player = nullptr;
  std::mt19937 random;
};

}  // namespace GameLogic::test
