// The global presentation settings that the battle's config registry reads: the
// view's height per logic depth and the oblique view rotation derived from it at
// start-up, the object templates of the presentation (the represent world, the
// background holder, bars, canvas, masks) and the tuning of hits and skin
// merges. Plain data; the fields no feature reads yet are carried as authored.
#pragma once

#include <string>

#include "framework/data/ClassRegistry.h"
#include "presentation/config/RepresentAsset.h"
#include "platform/engine/EngineMath.h"

namespace view {

struct RepresentColor {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("r", self.r);
    v("g", self.g);
    v("b", self.b);
    v("a", self.a);
  }
};

class RepresentConfig : public fw::JsonSerializable {
 public:
  float sceneYZratio = 0.70721f;
  bool debugShow = false;
  std::string hpBarPrefab;
  std::string abilityCharingPrefab;
  std::string mainCamera;
  std::string characterNode;
  // Instantiated for each battle with presentation.
  std::string representWorld;
  std::string battleCanvas;
  std::string joyStick;
  // The background sprite holder of CreateBackground.
  std::string backgroundTemplate;
  std::string reginArea;
  bool hideDamageNum = false;
  float damageTopShift = 0.0f;
  float abilityNameTopShift = 0.0f;
  float flickerTime = 0.0f;
  RepresentColor flickerColor;
  int skinStyle = 0;
  // Derived at start-up, never authored.
  platform::engine::Quaternion SceneYZratioR;
  // The template of the dark mask; empty when the scene has none.
  std::string darkLayer;
  // The template that draws box regions for debugging.
  std::string greenCube;
  // The death effect of agents that have none of their own.
  RepresentAsset dieVfx;
  // The hit effect of characters whose own hit effects give none.
  RepresentAsset hitVfx;
  // Frames between two steps of a hero skin merge, and the picture area a
  // hero's core skin may merge.
  int mergeSkinStepGapFrame = 0;
  float mergeSkinAreaLimit = 0.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("sceneYZratio", self.sceneYZratio);
    v("darkLayer", self.darkLayer);
    v("greenCube", self.greenCube);
    v("dieVfx", self.dieVfx);
    v("hitVfx", self.hitVfx);
    v("mergeSkinStepGapFrame", self.mergeSkinStepGapFrame);
    v("mergeSkinAreaLimit", self.mergeSkinAreaLimit);
    v("debugShow", self.debugShow);
    v("hpBarPrefab", self.hpBarPrefab);
    v("abilityCharingPrefab", self.abilityCharingPrefab);
    v("mainCamera", self.mainCamera);
    v("characterNode", self.characterNode);
    v("representWorld", self.representWorld);
    v("battleCanvas", self.battleCanvas);
    v("joyStick", self.joyStick);
    v("backgroundTemplate", self.backgroundTemplate);
    v("reginArea", self.reginArea);
    v("hideDamageNum", self.hideDamageNum);
    v("damageTopShift", self.damageTopShift);
    v("abilityNameTopShift", self.abilityNameTopShift);
    v("flickerTime", self.flickerTime);
    v("flickerColor", self.flickerColor);
    v("skinStyle", self.skinStyle);
  }
};

}  // namespace view
