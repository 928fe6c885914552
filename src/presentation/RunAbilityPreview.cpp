/*
 * Clones the template when the component starts, then hands the timeline to a director on the
 * clone and plays it from time zero in a loop.
 */
#include "presentation/RunAbilityPreview.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/timeline/PlayableDirector.h"

namespace view {

void RunAbilityPreview::Start() {
  platform::engine::GameObject* source = previewTemplate.Get();
  if (!source) return;
  platform::engine::GameObject* copy = platform::engine::Object::Instantiate(source);
  m_preview = copy;
  // The copy is stored before this check, so one without a skeleton still stands in the scene and
  // is returned by preview(), just without a timeline.
  if (!copy || !copy->GetComponentInChildren<platform::skeleton::SkeletonAnimation>(true)) return;
  auto* director = copy->GetComponentInChildren<platform::timeline::PlayableDirector>(true);
  if (!director) director = copy->AddComponent<platform::timeline::PlayableDirector>();
  director->playOnAwake = true;
  director->timeUpdateMode = platform::timeline::DirectorUpdateMode::GameTime;
  director->extrapolationMode = platform::timeline::DirectorWrapMode::Loop;
  director->playableAsset = timeline;
  director->time = 0.0;
  director->Play();
}

}  // namespace view
