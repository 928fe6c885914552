/*
 * Finds the transform to attach things to on a character's view object. Start picks the first
 * skeleton renderer found and maps Root to it; GetTransform reads that map first and stores in it
 * each bone node it makes, so a bone gets its node once.
 */
#include "presentation/HangUpSystem.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace view {

// One table shared by all instances, built on first use.
std::map<CharacterBone, std::string>& HangUpSystem::boneNames() {
  static std::map<CharacterBone, std::string> names;
  return names;
}

platform::engine::Transform* HangUpSystem::root() const {
  platform::skeleton::SkeletonAnimation* renderer = m_skeletonRenderer.Get();
  return renderer ? &renderer->transform() : nullptr;
}

void HangUpSystem::Start() {
  std::vector<platform::skeleton::SkeletonAnimation*> renderers;
  gameObject()->GetComponentsInChildren(renderers);
  if (!renderers.empty()) m_skeletonRenderer = renderers.front();
  if (platform::skeleton::SkeletonAnimation* renderer = m_skeletonRenderer.Get())
    hangUpMap[CharacterBone::Root] = renderer->gameObject();
}

platform::engine::Transform* HangUpSystem::GetTransform(CharacterBone kind) {
  if (auto it = hangUpMap.find(kind); it != hangUpMap.end()) {
    // An entry whose object is gone falls through, and a new bone node may replace it.
    if (platform::engine::GameObject* node = it->second.Get()) return &node->transform();
  }
  platform::skeleton::SkeletonAnimation* renderer = m_skeletonRenderer.Get();
  if (renderer == nullptr) return &transform();
  const auto named = boneNames().find(kind);
  const platform::skeleton::Bone* bone = named == boneNames().end() ? nullptr : renderer->FindBone(named->second);
  // This fallback is not stored, so a bone name added later still takes effect.
  if (bone == nullptr) return &renderer->transform();
  platform::engine::GameObject* node = platform::engine::GameObject::Create(named->second);
  node->transform().SetParent(&renderer->transform());
  platform::engine::Vector3 point = renderer->BoneWorldPosition(*bone);
  // Depth comes from the renderer, so the node stays in the skeleton's plane.
  point.z = renderer->transform().position().z;
  node->transform().SetPosition(point);
  node->AddComponent<platform::skeleton::BoneFollower>()->SetBone(renderer, named->second);
  hangUpMap[kind] = node;
  return &node->transform();
}

}  // namespace view
