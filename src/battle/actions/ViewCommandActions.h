// Authored actions that only touch the presentation: a chain-and-hook between
// the host and a target, an animation inserted on an agent's skeleton, effects
// at a point or on an attach point (one given, one of a list, or many scattered
// over an area), a camera shake, floating words and a sound event. Run calls
// RunInternal, which resolves the action's selectors whether or not a view
// exists (so the world's draws they make are the same headless), then reaches
// the view through RepresentWorld and skips every presentation call without
// one. View-only choices draw from the view's own random source. Shared,
// stateless records; main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "battle/actions/Selectors.h"
#include "battle/world/ViewFacades.h"
#include "presentation/config/RepresentAsset.h"

namespace GameLogic {

class RepresentWorld;

// An attach point (`hangUp`) of the entity `target` resolves.
struct TransformSelector {
  EntitySelector target;
  CharacterBone hangUp = CharacterBone::Root;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("hangUp", self.hangUp);
  }
};

// On the logic plane: x, y the centre, width and height the half-extents.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("x", self.x);
    v("y", self.y);
    v("width", self.width);
    v("height", self.height);
  }
};

class ViewCommandAction : public IRunableAction {
 public:
  void Run(InvokeContext& context) override { RunInternal(context); }
  virtual void RunInternal(InvokeContext& context) = 0;
};

class ChainHookCommandAction : public ViewCommandAction {
 public:
  view::RepresentAsset asset;
  AgentSelector taret;
  float offset = 0.0f;
  float hight = 0.0f;
  float trackTime = 0.0f;
  float stayTime = 0.0f;
  float backTime = 0.0f;
  // Added to the three times before the instance is released.
  float tarryTime = 0.0f;

  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("asset", self.asset);
    v("taret", self.taret);
    v("offset", self.offset);
    v("hight", self.hight);
    v("trackTime", self.trackTime);
    v("stayTime", self.stayTime);
    v("backTime", self.backTime);
    v("tarryTime", self.tarryTime);
  }
};

class InsertAnimationCmdAction : public ViewCommandAction {
 public:
  AgentSelector target;
  std::string animation;
  float speed = 1.0f;
  float mixTime = 0.0f;

  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("animation", self.animation);
    v("speed", self.speed);
    v("mixTime", self.mixTime);
  }
};

// What the two single-effect actions share: where and how the effect goes.
class VfxPlacementAction : public ViewCommandAction {
 public:
  float duration = 2.0f;
  bool useUnsacledTime = false;
  // On an attach point of `parent`, followed or not, instead of at `position`.
  bool hangUp = false;
  PositionSelector position;
  DirectionSelector direction;
  // Degrees about the view's forward axis.
  float angle = 0.0f;
  float height = 0.0f;
  TransformSelector parent;
  bool followParent = false;

 protected:
  struct Placement {
    bool found = false;
    GameEntity* parentEntity = nullptr;
    platform::engine::Vector2 point;
    fw::rotation2 facing;
  };
  // The selectors' answers, found with or without a view.
  Placement Resolve(const InvokeContext& context, bool randomFacing) const;
  // Nothing without a view.
  void Play(RepresentWorld* view, const view::RepresentAsset& vfx, const Placement& placement, bool randomFacing) const;
};

class PlayRandomVfxCmdAction : public VfxPlacementAction {
 public:
  std::vector<view::RepresentAsset> vfxs;

  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("vfxs", self.vfxs);
    v("duration", self.duration);
    v("useUnsacledTime", self.useUnsacledTime);
    v("hangUp", self.hangUp);
    v("position", self.position);
    v("direction", self.direction);
    v("angle", self.angle);
    v("height", self.height);
    v("parent", self.parent);
    v("followParent", self.followParent);
  }
};

class PlayVfxAction : public VfxPlacementAction {
 public:
  view::RepresentAsset vfx;
  // Left or right with equal chance instead of `direction`.
  bool randomDirection = false;

  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("vfx", self.vfx);
    v("duration", self.duration);
    v("useUnsacledTime", self.useUnsacledTime);
    v("hangUp", self.hangUp);
    v("position", self.position);
    v("randomDirection", self.randomDirection);
    v("direction", self.direction);
    v("angle", self.angle);
    v("height", self.height);
    v("parent", self.parent);
    v("followParent", self.followParent);
  }
};

// `count` effects scattered over `range`, each after a delay within the spread
// time: `duration` held to [1, 10] seconds.
class RandomPlayVfxCmdAction : public ViewCommandAction {
 public:
  view::RepresentAsset vfx;
  Rect range;
  float oneDuration = 0.0f;
  float duration = 0.0f;
  std::int32_t count = 0;
  float minScale = 0.0f;
  float maxScale = 0.0f;

  // NaN counts as above 10.
  static float SpreadTime(float duration);
  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("vfx", self.vfx);
    v("range", self.range);
    v("oneDuration", self.oneDuration);
    v("duration", self.duration);
    v("count", self.count);
    v("minScale", self.minScale);
    v("maxScale", self.maxScale);
  }
};

class ShakeCameraCommandAction : public ViewCommandAction {
 public:
  float Magnitude = 1.0f;
  float Roughness = 10.0f;
  float Duration = 0.2f;
  float FadeInTime = 0.0f;
  float FadeOutTime = 0.0f;
  bool IsWave = true;
  platform::engine::Vector3 PositionInfluence{0.0f, 0.2f, 0.0f};

  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("Magnitude", self.Magnitude);
    v("Roughness", self.Roughness);
    v("Duration", self.Duration);
    v("FadeInTime", self.FadeInTime);
    v("FadeOutTime", self.FadeOutTime);
    v("IsWave", self.IsWave);
    v("PositionInfluence", self.PositionInfluence);
  }
};

// `content` as a text key over the agent's Top attach point raised by `height`;
// without content, the id of the ability being released, else of the passive
// whose context this is.
class ShowWordsCmdAction : public ViewCommandAction {
 public:
  AgentSelector target;
  std::string content;
  std::int32_t style = 1;
  float height = 0.0f;

  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("target", self.target);
    v("content", self.content);
    v("style", self.style);
    v("height", self.height);
  }
};

// The sound event on the host's scene object; an empty name runs nothing.
class PlayAudioAction : public ViewCommandAction {
 public:
  std::string audio;

  void Run(InvokeContext& context) override {
    if (!audio.empty()) RunInternal(context);
  }
  void RunInternal(InvokeContext& context) override;
  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("audio", self.audio);
  }
};

void RegisterViewCommandActions();

}  // namespace GameLogic
