/*
 * Loads skeleton data, plays animations on it and ties both to scene objects. SkeletonHolder does
 * the shared work: DataFor reads an address through a process-wide cache, SetSkeletonData makes a
 * skeleton and a state from the result, and Step advances that state. The components start it in
 * Awake, and SkeletonAnimation and SkeletonGraphic step it in Update; Apply is a separate call
 * that records what the tracks give. RegisterSkeletonComponents hooks the components into scene
 * files, where the fields must be read before Initialize, since it uses the address and the
 * starting animation.
 */
#include "platform/skeleton/SkeletonAnimation.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Time.h"
#include "platform/skeleton/SkeletonJson.h"

namespace platform::skeleton {
namespace {

// A function-local static is made on first use, so the order of static initialization does not
// matter. A null value in the map marks an address that failed to load.
std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>>& DataCache() {
  static std::map<std::string, std::shared_ptr<const SkeletonData>, std::less<>> cache;
  return cache;
}

}  // namespace

std::shared_ptr<const SkeletonData> SkeletonHolder::DataFor(const std::string& address) {
  if (address.empty()) return nullptr;
  auto& cache = DataCache();
  if (auto it = cache.find(address); it != cache.end()) return it->second;
  std::shared_ptr<const SkeletonData> data;
  try {
    data = SkeletonJson::LoadFromCatalog(address);
  } catch (const std::exception& e) {
    engine::Debug::LogError(std::string("Skeleton data: ") + e.what());
  }
  // A file that failed stays failed: retrying each copy would log each time.
  cache.emplace(address, data);
  return data;
}

// Holders that already took data keep it through their own shared pointers; only later lookups
// read the files again.
void SkeletonHolder::ClearDataCache() { DataCache().clear(); }

// With an empty address this clears skeleton and state, even for data given through
// SetSkeletonData; Initialize(true) keeps such data.
void SkeletonHolder::Initialize() { SetSkeletonData(DataFor(skeletonDataAsset)); }

void SkeletonHolder::Initialize(bool overwrite) {
  if (!overwrite && state_) return;
  // Data given in hand (no address) stays what the holder plays.
  std::shared_ptr<const SkeletonData> data =
      skeletonDataAsset.empty() && state_ ? state_->data() : DataFor(skeletonDataAsset);
  // The same data and no skin: the skeleton and state start over in place,
  // as remade ones would, without the allocations of remaking them.
  if (data && state_ && skeleton_ && state_->data() == data && !skeleton_->skin()) {
    // A set skin rules this path out, because a remade skeleton has none and reusing the old one
    // would keep it.
    state_->ClearTracks();
    skeleton_->SetSlotsToSetupPose();
    if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
    return;
  }
  SetSkeletonData(std::move(data));
}

void SkeletonHolder::SetSkeletonData(std::shared_ptr<const SkeletonData> data) {
  // The old pair goes first, so null data leaves the holder empty; the tracks and a skin set on
  // the old skeleton are lost.
  state_.reset();
  skeleton_.reset();
  if (!data) return;
  skeleton_ = std::make_unique<Skeleton>(data);
  state_ = std::make_unique<skeleton::AnimationState>(std::move(data));
  if (!startingAnimation.empty()) state_->SetAnimation(0, startingAnimation, startingLoop);
}

void SkeletonHolder::UpdateAndRebuild(float dt) {
  Step(dt);
  ++meshBuilds_;
}

void SkeletonHolder::Step(float dt) {
  // With a timeScale of 0.5, a dt of 0.1 moves the state by 0.05 seconds.
  if (state_) state_->Update(dt * timeScale);
}

void SkeletonHolder::Apply() {
  ++applyCount_;
  if (state_) {
    state_->Apply(applied_);
  } else {
    applied_.clear();
  }
}

std::string SkeletonHolder::StateReport() const {
  if (!state_) return "skeleton=none";
  std::string out = "skeleton=" + skeletonDataAsset + " " + state_->Report() + (useUnscaledTime ? " unscaled" : "");
  if (!selfUpdate) out += " manual";
  if (applyCount_ == 0) return out;
  out += " applied";
  if (applied_.empty()) out += " none";
  for (const AppliedTrack& track : applied_) {
    char text[96];
    std::snprintf(text, sizeof text, " %d:%s@%.4f*%.4f%s", track.track, track.animation->name.c_str(),
                  static_cast<double>(track.time), static_cast<double>(track.weight), track.mixingOut ? "-" : "");
    out += text;
  }
  return out;
}

float SkeletonHolder::FrameTime() const {
  return useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
}

const Bone* SkeletonAnimation::FindBone(const std::string& boneName) const {
  return skeleton() ? skeleton()->FindBone(boneName) : nullptr;
}

engine::Vector3 SkeletonAnimation::BoneWorldPosition(const Bone& bone) const {
  return transform().TransformPoint(engine::Vector3(bone.worldX, bone.worldY, 0.0f));
}

std::string SkeletonAnimation::ReportState() const { return Renderer::ReportState() + " " + StateReport(); }

void SkeletonAnimation::Awake() {
  // Data that was set or initialized before waking stays, with its tracks; a component without an
  // address stays empty.
  if (!skeleton() && !skeletonDataAsset.empty()) Initialize();
}

void SkeletonAnimation::Update() {
  // With selfUpdate off the owner steps the state, and a step here as well would advance it twice.
  if (selfUpdate) Step(FrameTime());
}

void SkeletonGraphic::Awake() {
  if (!skeleton() && !skeletonDataAsset.empty()) Initialize();
}

void SkeletonGraphic::Update() {
  if (selfUpdate) Step(FrameTime());
}

void SkeletonMecanim::Awake() {
  // SetSkeletonData makes a state here too, but this type has no Update of its own to step it each
  // frame.
  if (!skeleton() && !skeletonDataAsset.empty()) Initialize();
}

void BoneFollower::SetBone(SkeletonAnimation* renderer, std::string bone) {
  skeletonRenderer = renderer;
  boneName = std::move(bone);
  // Placed at once, so the object does not wait for the next LateUpdate to reach the bone.
  LateUpdate();
}

void BoneFollower::LateUpdate() {
  SkeletonAnimation* renderer = skeletonRenderer.Get();
  const Bone* bone = renderer ? renderer->FindBone(boneName) : nullptr;
  // A missing renderer, skeleton or bone leaves the object where it is.
  if (!bone) return;
  engine::Vector3 point = renderer->BoneWorldPosition(*bone);
  // The follower takes x and y from the bone but stays at the depth of the renderer's object.
  point.z = renderer->transform().position().z;
  transform().SetPosition(point);
}

namespace {

using nlohmann::json;

void ReadHolderFields(SkeletonHolder& holder, std::string_view file, std::string_view text) {
  // Parsing without exceptions gives a discarded value for bad JSON, which is no object either, so
  // one check refuses both.
  const json fields = json::parse(text, nullptr, false);
  if (!fields.is_object()) throw engine::SceneFileError(std::string(file) + ": skeleton fields must be an object");
  auto text_of = [&](const char* name, std::string& into) {
    auto it = fields.find(name);
    if (it == fields.end()) return;
    if (!it->is_string()) throw engine::SceneFileError(std::string(file) + ": " + name + " must be text");
    into = it->get<std::string>();
  };
  text_of("skeletonData", holder.skeletonDataAsset);
  text_of("animation", holder.startingAnimation);
  // Unlike the texts above, a loop or timeScale of the wrong type is skipped and the holder keeps
  // its value.
  if (auto it = fields.find("loop"); it != fields.end() && it->is_boolean()) holder.startingLoop = it->get<bool>();
  if (auto it = fields.find("timeScale"); it != fields.end() && it->is_number()) holder.timeScale = it->get<float>();
}

void CopyHolder(const SkeletonHolder& from, SkeletonHolder& to) {
  to.skeletonDataAsset = from.skeletonDataAsset;
  to.startingAnimation = from.startingAnimation;
  to.startingLoop = from.startingLoop;
  to.timeScale = from.timeScale;
  to.useUnscaledTime = from.useUnscaledTime;
  // A copy plays from the start: it gets a state of its own.
  to.Initialize();
}

template <class T>
T* Newest(engine::GameObject& object) {
  // An object may carry several components of one type; the last in the list is taken as the one
  // just added.
  std::vector<T*> all;
  object.GetComponents<T>(all);
  return all.empty() ? nullptr : all.back();
}

}  // namespace

void RegisterSkeletonComponents() {
  // The static initializer runs once, so repeated calls register nothing again.
  static const bool registered = [] {
    using engine::SceneFile;
    SceneFile::RegisterComponent<SkeletonAnimation>("SkeletonAnimation");
    SceneFile::RegisterComponent(
        "SkeletonAnimation", [](engine::GameObject& o) { o.AddComponent<SkeletonAnimation>(); },
        [](engine::GameObject& o, std::string_view file, std::string_view text) {
          SkeletonAnimation* renderer = Newest<SkeletonAnimation>(o);
          if (!renderer) return;
          ReadHolderFields(*renderer, file, text);
          // Parsed again for the fields only this component has; ReadHolderFields has already
          // refused anything but an object.
          const json fields = json::parse(text, nullptr, false);
          if (auto it = fields.find("sortingOrder"); it != fields.end() && it->is_number_integer())
            renderer->sortingOrder = it->get<int>();
          if (auto it = fields.find("sortingLayerName"); it != fields.end() && it->is_string())
            renderer->sortingLayerName = it->get<std::string>();
          if (auto it = fields.find("separatorSlots"); it != fields.end() && it->is_array()) {
            for (const json& slot : *it) {
              if (!slot.is_string())
                throw engine::SceneFileError(std::string(file) + ": separatorSlots must be a list of texts");
              renderer->separatorSlotNames.push_back(slot.get<std::string>());
            }
          }
          renderer->Initialize();
        });
    SceneFile::RegisterCopyHook<SkeletonAnimation>([](const SkeletonAnimation& from, SkeletonAnimation& to) {
      to.sortingOrder = from.sortingOrder;
      to.sortingLayerName = from.sortingLayerName;
      to.separatorSlotNames = from.separatorSlotNames;
      CopyHolder(from, to);
    });
    SceneFile::RegisterComponent<SkeletonGraphic>("SkeletonGraphic");
    SceneFile::RegisterComponent(
        "SkeletonGraphic", [](engine::GameObject& o) { o.AddComponent<SkeletonGraphic>(); },
        [](engine::GameObject& o, std::string_view file, std::string_view text) {
          SkeletonGraphic* graphic = Newest<SkeletonGraphic>(o);
          if (!graphic) return;
          ReadHolderFields(*graphic, file, text);
          graphic->Initialize();
        });
    SceneFile::RegisterCopyHook<SkeletonGraphic>(
        [](const SkeletonGraphic& from, SkeletonGraphic& to) { CopyHolder(from, to); });
    SceneFile::RegisterComponent<SkeletonMecanim>("SkeletonMecanim");
    SceneFile::RegisterComponent(
        "SkeletonMecanim", [](engine::GameObject& o) { o.AddComponent<SkeletonMecanim>(); },
        [](engine::GameObject& o, std::string_view file, std::string_view text) {
          SkeletonMecanim* renderer = Newest<SkeletonMecanim>(o);
          if (!renderer) return;
          ReadHolderFields(*renderer, file, text);
          renderer->Initialize();
        });
    SceneFile::RegisterCopyHook<SkeletonMecanim>(
        [](const SkeletonMecanim& from, SkeletonMecanim& to) { CopyHolder(from, to); });
    SceneFile::RegisterComponent<BoneFollower>("BoneFollower");
    SceneFile::RegisterComponent<SkeletonPartsRenderer>("SkeletonPartsRenderer");
    SceneFile::RegisterComponent<SkeletonRenderSeparator>("SkeletonRenderSeparator");
    return true;
  }();
  (void)registered;
}

}  // namespace platform::skeleton
