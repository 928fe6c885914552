// The represent world's answers for the link views of shown instances.
#include "platform/engine/GameObject.h"
#include "presentation/ChainHook.h"
#include "presentation/RepresentWorld.h"
#include "presentation/SkeletonLine.h"

namespace view {

GameLogic::ChainHook* RepresentWorld::GetChainHook(platform::engine::GameObject& instance) {
  return instance.GetComponent<ChainHook>();
}

GameLogic::SkeletonLine* RepresentWorld::GetSkeletonLine(platform::engine::GameObject& instance) {
  return instance.GetComponent<SkeletonLine>();
}

}  // namespace view
