// An agent's bare animations by action type (AgentAnimationConfig): for each
// type the skeleton animations that may play and the sound posted with each.
// Authored and shared by the characters that name it; read-only in play. The
// skeleton data is the view's. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/GameConfigAsset.h"
#include "framework/data/AssetReader.h"
#include "platform/lua/ScriptObject.h"

namespace GameLogic {

enum class AnimationActionType : std::int32_t {
  None = 0,
  Idle = 1,
  Walk = 2,
  NormalAttack = 100,
  NormalHited = 200,
  Stiff = 201,
  KnockedDown = 202,
  HittedFly = 203,
  Repelled = 204,
  Die = 300,
};

// The member's name, as log lines show it; its number for an unnamed code.
std::string AnimationActionTypeName(AnimationActionType type);

// A skeleton animation as the logic knows it: its name and length in seconds.
// An empty name is a reference that does not resolve.
class AnimationReference : public fw::JsonSerializable {
 public:
  std::string animationName;
  float length = 0.0f;
  // The address of the skeleton data holding the animation; the view's.
  std::string skeletonDataAsset;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("animationName", self.animationName);
    v("length", self.length);
    v("skeletonDataAsset", self.skeletonDataAsset);
  }
};

// One bare animation: its skeleton animation and the sound posted with it.
class AnimationActionConfig {
 public:
  fw::AssetRef<AnimationReference> animation;
  std::string audio;

  // An authoring aid: an empty sound becomes "Empty".
  void AddAudio() {
    if (audio.empty()) audio = "Empty";
  }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("animation", self.animation);
    v("audio", self.audio);
  }
};

class AgentAnimationConfig : public GameConfigAsset, public platform::lua::ScriptObject {
 public:
  struct AnimationActionIndexConfig {
    AnimationActionType type = AnimationActionType::None;
    std::vector<AnimationActionConfig> actions;

    template <class Self, class V>
    static void JsonFields(Self& self, V& v) {
      v("type", self.type);
      v("actions", self.actions);
    }
  };

  std::vector<AnimationActionIndexConfig> animations;
  // The skeleton data, read by the view only.
  std::string skeletonDataAsset;

  // The first entry of that type, or null.
  const AnimationActionIndexConfig* GetActionConfig(AnimationActionType type) const;
  // The first animation of that type's entry, or null.
  const AnimationActionConfig* GetAction(AnimationActionType type) const;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("animations", self.animations);
    v("skeletonDataAsset", self.skeletonDataAsset);
  }
};

}  // namespace GameLogic
