// Instances of authored represent assets: taken from the object cache's
// represent-asset pool (or made from the template, which is loaded on first
// use and kept), restarted, scaled and given their sound; released back to
// the pool, after the destroy animation when the object has one. Nothing is
// made while the active world has no presentation. Main thread only.
#pragma once

#include "framework/math/rotation2.h"
#include "platform/engine/EngineMath.h"
#include "presentation/config/RepresentAsset.h"

namespace platform::engine {
class GameObject;
}

namespace view {

class RepresentAssetObjects {
 public:
  // The template at the address, loaded at once on first use and kept; null
  // (logged) when it does not load.
  static platform::engine::GameObject* Template(const std::string& address);
  // Tests: forgets the templates.
  static void ForgetTemplates();

  static platform::engine::GameObject* CreateGameObject(const RepresentAsset& asset);
  static platform::engine::GameObject* CreateLocalGameObject(const RepresentAsset& asset,
                                                             platform::engine::Vector3 localPosision,
                                                             platform::engine::Quaternion localRotation,
                                                             platform::engine::GameObject* parent);
  static void DestroyObject(const RepresentAsset& asset, platform::engine::GameObject* instance);
  // The rotation of an instance: the full 3D facing (tilted onto the ground
  // when it lies there) or, flat, the left/right facing (none on the ground).
  static platform::engine::Quaternion GetRotation(fw::rotation2 rotation, bool is3D, bool isOnGround);
};

}  // namespace view
