// The authored visual-effect records: the base VfxConfig (the effect asset, a
// random spread on the view plane, a depth layer, the time base) and its four
// kinds, each saying where its user places it: AgentVfx on an agent, RegionVfx
// over a region, EffectVfx on an effect's host, HitVfx on a hit target. Plain
// data that battle configs carry; the view plays them.
#pragma once

#include <cstdint>

#include "framework/data/ClassRegistry.h"
#include "presentation/config/RepresentAsset.h"

namespace view {

enum class VfxLayer : std::int32_t { Parent = 0, OverParent = 1, BehindParent = 2 };

// The attachment points of a character.
enum class CharacterBone : std::int32_t {
  Root = 0,
  BodyCenter = 1,
  Top = 2,
  LeftHand = 3,
  RightHand = 4,
  Head = 5,
  Weapon = 6,
  Weapon2 = 7,
  BodySide = 8,
};

class VfxConfig : public fw::JsonSerializable {
 public:
  RepresentAsset asset;
  // The view draws x and y each in [-positionRange, positionRange] from its own
  // random source.
  float positionRange = 0.0f;
  VfxLayer layer = VfxLayer::Parent;
  bool useUnsacledTime = false;

  bool IsValid() const { return asset.IsValid(); }
  // In front of the parent is nearer the camera.
  float GetZoffset() const {
    switch (layer) {
      case VfxLayer::OverParent:
        return -0.01f;
      case VfxLayer::BehindParent:
        return 0.01f;
      case VfxLayer::Parent:
        break;
    }
    return 0.0f;
  }

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    v("asset", self.asset);
    v("positionRange", self.positionRange);
    v("layer", self.layer);
    v("useUnsacledTime", self.useUnsacledTime);
  }
};

// Played on an agent by the represent world, at the hang-up point `parent`;
// with `attchParent` it follows that point, else it stays where it started.
class AgentVfx : public VfxConfig {
 public:
  CharacterBone parent = CharacterBone::Root;
  bool attchParent = false;
  float duration = 2.0f;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    VfxConfig::JsonFields(self, v);
    v("parent", self.parent);
    v("attchParent", self.attchParent);
    v("duration", self.duration);
  }
};

// Played over an area action's region for `duration` seconds, turned with the
// region's full direction or, without `yRotateWithDirection`, only mirrored
// left or right.
class RegionVfx : public VfxConfig {
 public:
  float duration = 2.0f;
  bool yRotateWithDirection = false;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    VfxConfig::JsonFields(self, v);
    v("duration", self.duration);
    v("yRotateWithDirection", self.yRotateWithDirection);
  }
};

// Shown on an effect's host while the effect is active, at the hang-up point `parent`.
class EffectVfx : public VfxConfig {
 public:
  CharacterBone parent = CharacterBone::Root;

  template <class Self, class V>
  static void JsonFields(Self& self, V& v) {
    VfxConfig::JsonFields(self, v);
    v("parent", self.parent);
  }
};

// An attack's own hit effect, at the target's attachment point for `parent`:
// the same fields as an effect's visual, a kind of its own for the authored data.
class HitVfx : public EffectVfx {};

}  // namespace view
