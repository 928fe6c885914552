// A skeletal line stretched between two points: its object sits at the first
// and turns toward the second, its skeleton is scaled along x to the distance
// (down to `MinScaleLength`), and below that length a sprite mask cuts it to
// size. Laid once from two points, or each frame from two end objects held by
// reference, so either end may go first: the line then stays as last laid.
// On the line's object, which owns it; main thread only.
#pragma once

#include <string>

#include "battle/world/ViewFacades.h"
#include "platform/engine/Component.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Object.h"

namespace platform::engine {
class GameObject;
class SpriteMask;
}
namespace platform::skeleton {
class SkeletonAnimation;
}

namespace view {

class SkeletonLine : public platform::engine::Component, public GameLogic::SkeletonLine {
 public:
  platform::engine::ObjectRef<platform::skeleton::SkeletonAnimation> Skeleton;
  // The drawn line's natural length; 0 or less (or not a number) keeps it unscaled.
  float Length = 1.0f;
  float MinScaleLength = 0.0f;
  platform::engine::ObjectRef<platform::engine::SpriteMask> CutMask;
  // Added to both ends' positions.
  platform::engine::Vector3 offset;

  void SetEndpoints(platform::engine::ObjectRef<platform::engine::GameObject> begin,
                    platform::engine::ObjectRef<platform::engine::GameObject> end) override;
  void SetEndpoints(platform::engine::Vector3 begin, platform::engine::Vector3 end);

  float maskExtent() const { return m_MaskExtent; }

  std::string TypeName() const override { return "SkeletonLine"; }
  std::string ReportState() const override;

 protected:
  void OnEnable() override;
  // After the frame's moves, so that ends moved this frame are followed in it.
  void LateUpdate() override;

 private:
  void MaskStep(float length);

  float m_MaskExtent = 0.0f;
  platform::engine::ObjectRef<platform::engine::GameObject> m_begin;
  platform::engine::ObjectRef<platform::engine::GameObject> m_end;
  // Where the skeleton sat before a cut moved it, to go back to once uncut.
  platform::engine::Vector3 m_skeletonRest;
  bool m_cut = false;
};

}  // namespace view
