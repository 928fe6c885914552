/*
 * Builds a timeline effect from its template, places it in the scene and steps its skeleton by the
 * timeline's frames. CreateAgentVfxPlayable picks the parent, makes the instance, lets Init place
 * it and wraps the behaviour in a control playable that holds the same instance. From then on
 * ProcessFrame works through the skeleton Init found and the track entry it adopts.
 * AgentVfxTemplateDuration stands apart: it reads the template itself and needs no instance.
 */
#include "presentation/AgentVfxPlayable.h"

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "presentation/CharactorRepresent.h"
#include "presentation/EntityClient.h"
#include "presentation/HangUpSystem.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/RepresentWorld.h"

namespace view {

using platform::engine::GameObject;
using platform::engine::Transform;
using platform::engine::Vector3;
using platform::skeleton::SkeletonAnimation;

namespace {

constexpr int kEffectTrack = 0;

// The represent world's object, or null for the scene root.
Transform* WorldRoot() {
  RepresentWorld* world = RepresentWorld::Instance();
  GameObject* object = world ? world->gameObject() : nullptr;
  return object ? &object->transform() : nullptr;
}

// Where the clip's effect hangs: the character's point when it has a
// hang-up system, else its view node; the director's own object otherwise.
GameObject* ParentFor(GameObject* owner, CharacterBone bone) {
  if (owner == nullptr) return nullptr;
  auto* represent = owner->GetComponent<CharactorRepresent>();
  if (represent == nullptr) return owner;
  if (HangUpSystem* hangUp = represent->hangUpSystem.Get()) {
    Transform* point = hangUp->GetTransform(bone);
    // A hang-up system without this point gives null, not the view node, and Init then places the
    // effect in world space.
    return point ? point->gameObject() : nullptr;
  }
  EntityClient* client = represent->entityClient();
  return client ? client->viewNode.Get() : nullptr;
}

}  // namespace

void AgentVfxPlayable::Scale(GameObject& effect) const {
  // Zero or negative scales count as 1, so an unset scale does not make the effect vanish or flip.
  const float s = behaviour.scale > 0.0f ? behaviour.scale : 1.0f;
  effect.transform().localScale = Vector3(s, s, s);
}

void AgentVfxPlayable::Init(GameObject* effect, GameObject* parent) {
  if (effect == nullptr) return;
  effect->SetTag("vfx");
  skeletonAnimation = effect->GetComponentInChildren<SkeletonAnimation>(true);
  Transform& placed = effect->transform();
  if (parent == nullptr) {
    placed.SetParent(WorldRoot());
    // With no parent the authored position and rotation are world values, and the front shift
    // below is not applied.
    placed.SetPosition(behaviour.position);
    placed.SetRotation(behaviour.rotation);
    Scale(*effect);
    return;
  }
  if (behaviour.followParent) {
    placed.SetParent(&parent->transform(), false);
    // Set after parenting, so these values are read in the parent's space and the effect moves
    // along with it.
    placed.localPosition = behaviour.position;
    placed.localRotation = behaviour.rotation;
  } else {
    placed.SetParent(WorldRoot());
    placed.SetPosition(parent->transform().position());
    placed.SetRotation(parent->transform().rotation());
    // Along the effect's own axes, as a move in its own space.
    placed.SetPosition(placed.position() + placed.rotation() * behaviour.position);
  }
  Scale(*effect);
  // Drawn just in front of what it hangs on.
  Vector3 at = placed.position();
  // Applied last and in world space, since the placement above would overwrite it. A z of 1.0
  // becomes 0.95, whatever way the parent is turned.
  at.z -= kFrontShift;
  placed.SetPosition(at);
}

void AgentVfxPlayable::ProcessFrame(const platform::timeline::FrameInfo& info, platform::engine::Object* /*binding*/) {
  SkeletonAnimation* skeleton = skeletonAnimation.Get();
  if (skeleton == nullptr) return;
  skeleton->startingLoop = behaviour.loop;
  // This method calls Update itself with the timeline's delta, so the skeleton's own stepping is
  // turned off.
  skeleton->selfUpdate = false;
  platform::skeleton::AnimationState* state = skeleton->AnimationState();
  if (state == nullptr) return;
  // An entry replaced by someone else is no longer the clip's to drive.
  if (trackEntry != nullptr && state->GetCurrent(kEffectTrack) != trackEntry) trackEntry = nullptr;
  if (trackEntry == nullptr) {
    // Adopts whatever is current, including an entry that has just replaced the old one, and gives
    // it the clip's loop, speed and time once. Later frames move it on through Update alone.
    trackEntry = state->GetCurrent(kEffectTrack);
    if (trackEntry == nullptr) return;
    trackEntry->loop = behaviour.loop;
    trackEntry->timeScale = static_cast<float>(info.speed);
    trackEntry->trackTime = static_cast<float>(info.time);
  }
  skeleton->Update(static_cast<float>(info.deltaTime));
  skeleton->Apply();
}

void AgentVfxPlayable::OnPlayableDestroy() { trackEntry = nullptr; }

std::unique_ptr<platform::timeline::PlayableBehaviour> CreateAgentVfxPlayable(
    const AgentVfxPlayableAsset& asset, platform::timeline::PlayableDirector& director) {
  // No effect name means no playable at all. A name whose template is missing still yields a
  // control, with a null instance.
  if (asset.vfxObj.empty()) return nullptr;
  GameObject* parent = ParentFor(director.gameObject(), asset.characterBone);
  GameObject* prefab = RepresentAssetObjects::Template(asset.vfxObj);
  GameObject* instance = prefab ? platform::engine::Object::Instantiate(prefab) : nullptr;
  auto effect = std::make_unique<AgentVfxPlayable>();
  effect->behaviour = asset.template_;
  // Init reads position, rotation, scale and followParent from the behaviour, so the copy above
  // has to come first. A null instance makes it return at once, and ProcessFrame then finds no
  // skeleton.
  effect->Init(instance, parent);
  std::vector<std::unique_ptr<platform::timeline::PlayableBehaviour>> inputs;
  // Ownership moves to the control playable through its inputs.
  inputs.push_back(std::move(effect));
  return std::make_unique<platform::timeline::ControlPlayable>(instance, std::move(inputs));
}

double AgentVfxTemplateDuration(const std::string& vfxObj) {
  GameObject* prefab = RepresentAssetObjects::Template(vfxObj);
  auto* skeleton = prefab ? prefab->GetComponentInChildren<SkeletonAnimation>(true) : nullptr;
  if (skeleton == nullptr) return 0.0;
  if (platform::skeleton::AnimationState* state = skeleton->AnimationState()) {
    const platform::skeleton::TrackEntry* current = state->GetCurrent(kEffectTrack);
    // Once the template has a state, an empty track means 0; the starting animation is not
    // consulted.
    return current ? current->animation().duration : 0.0;
  }
  // A template that never woke plays its starting animation once it does.
  auto data = SkeletonAnimation::DataFor(skeleton->skeletonDataAsset);
  const platform::skeleton::AnimationData* animation =
      data && !skeleton->startingAnimation.empty() ? data->FindAnimation(skeleton->startingAnimation) : nullptr;
  return animation ? animation->duration : 0.0;
}

}  // namespace view
