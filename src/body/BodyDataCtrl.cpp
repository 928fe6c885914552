/*
 * Puts a hero's body on a skeleton and keeps the two together while profession, gender and
 * equipment change. The skeleton is either on the component's own object or on an instance of a
 * template loaded for the profession; both ways end in TakeSkeleton, which builds the BodyData.
 * Dressing and merge calls are passed on to that body, so they have an effect only once it exists,
 * while profession, gender and hero id are also kept here for a body made later. Animation calls
 * go straight to the skeleton component. A second, smaller component only switches between skins
 * the skeleton already has.
 */
#include "body/BodyDataCtrl.h"

#include <stdexcept>
#include <utility>

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "body/BodyConfigAsset.h"
#include "body/BodyGeneData.h"
#include "body/BodyMergeManager.h"
#include "framework/text/Format.h"
#include "framework/text/Log.h"
#include "platform/engine/ComponentFields.h"
#include "platform/engine/Debug.h"
#include "platform/skeleton/AttachmentTools.h"
#include "resources/ResourceLoader.h"

namespace body {
namespace {

using platform::engine::Component;
using platform::engine::Debug;
using platform::engine::GameObject;
using platform::engine::Object;
using platform::skeleton::SkeletonAnimation;
using platform::skeleton::SkeletonGraphic;
using platform::skeleton::SkeletonHolder;
using platform::skeleton::SkeletonMecanim;

// A cross cast from the engine component to the skeleton interface; it gives null for a null
// component as well as for one that is no skeleton.
SkeletonHolder* HolderOf(Component* component) { return dynamic_cast<SkeletonHolder*>(component); }

void Call(const BodyDataCtrl::Callback& callback) {
  if (callback) callback();
}

}  // namespace

// Looks on the given object only, not on its children, and takes the first kind present in the
// order below. Null means that there is no object or no skeleton on it.
Component* FindSkeletonComponent(GameObject* object) {
  if (!object) return nullptr;
  if (auto* animation = object->GetComponent<SkeletonAnimation>()) return animation;
  if (auto* graphic = object->GetComponent<SkeletonGraphic>()) return graphic;
  return object->GetComponent<SkeletonMecanim>();
}

void BodyDataCtrl::Awake() {
  if (_isOwnSkeleton) InitOwnData(nullptr);
}

void BodyDataCtrl::OnDestroy() {
  if (_bodyData) _bodyData->OnDestroy();
}

platform::skeleton::AnimationState* BodyDataCtrl::_animationState() const {
  // Only the two kinds that play their own tracks have a player; the
  // animator-driven one is played by its animator.
  Component* component = _skeletonComponent.Get();
  if (auto* animation = dynamic_cast<SkeletonAnimation*>(component)) return animation->AnimationState();
  if (auto* graphic = dynamic_cast<SkeletonGraphic*>(component)) return graphic->AnimationState();
  return nullptr;
}

// The first call searches the component's own object for a skeleton and builds the body; later
// calls only update the body that is there. On a later call the profession is merely stored, so
// the callback travels with the gender change.
void BodyDataCtrl::InitOwnData(Callback callback) {
  if (_inited) {
    if (_bodyData) {
      _bodyData->SetHeroPorf(_heroProf);
      _bodyData->SetHeroGender(_heroGender, std::move(callback));
    }
    return;
  }
  // In this mode the skeleton's object is the component's own game object, which is why ClearData
  // must not destroy it.
  _spineObj = gameObject();
  _skeletonComponent = FindSkeletonComponent(gameObject());
  if (_skeletonComponent) TakeSkeleton(std::move(callback));
  // Set even when no skeleton was found, so later calls do not search again until
  // PrepareForDressingInEditMode resets the flag.
  _inited = true;
}

// Expects _skeletonComponent to be set already. The animation names are copied in skeleton order,
// and _curSpineAniIdx indexes that copy, so both are reset together.
void BodyDataCtrl::TakeSkeleton(Callback callback) {
  Component* component = _skeletonComponent.Get();
  SkeletonHolder* holder = HolderOf(component);
  _spineAnimations.clear();
  if (holder && holder->skeleton())
    for (const auto& animation : holder->skeleton()->data()->animations) _spineAnimations.push_back(animation.name);
  DisplayActionName({});
  _curSpineAniIdx = 0;
  // The body starts with gender 0 and its default mode; the wanted gender follows as a change of
  // its own, because that call is the one that takes the callback.
  _bodyData = BodyData::Create(_heroProf, 0, component);
  _bodyData->HeroId = HeroId;
  _bodyData->SetDefault();
  _bodyData->SetHeroGender(_heroGender, std::move(callback));
}

void BodyDataCtrl::ClearData() {
  // With an own skeleton, _spineObj is this component's game object, and going on would destroy
  // the component along with it.
  if (_isOwnSkeleton) return;
  // The body is shut down while its skeleton still exists; the object that carries the skeleton is
  // destroyed further down.
  if (_bodyData) _bodyData->OnDestroy();
  _bodyData.reset();
  _skeletonComponent = nullptr;
  _spineAnimations.clear();
  if (auto* text = _actionText.Get()) text->SetText({});
  if (auto* old = _spineObj.Get()) Object::Destroy(old);
  _spineObj = nullptr;
  IsSkinMerged = false;
}

// Profession 0 counts as 1. With an own skeleton the existing body is updated in place; otherwise
// the old body and its object are dropped at once and the new ones appear when the template has
// loaded, so there is no body in between.
void BodyDataCtrl::SetHeroProf(int heroProf, int heroGender, Callback callback) {
  _heroProf = static_cast<HeroProf>(heroProf == 0 ? 1 : heroProf);
  _heroGender = heroGender;
  if (_isOwnSkeleton) {
    InitOwnData(std::move(callback));
    return;
  }
  ClearData();
  const int prof = static_cast<int>(_heroProf);
  const auto* configs = GameLogic::ConfigManager::Instance();
  const BodyConfigAsset* config = configs ? configs->bodyElemConfig() : nullptr;
  // Professions count from 1 and the paths from 0: profession 3 needs at least three paths and
  // uses index 2.
  if (prof < 1 || !config || static_cast<int>(config->uiPrefabPaths.size()) < prof) {
    Debug::LogError(fw::Format(kPrefabNotDefine, prof));
    Call(callback);
    return;
  }
  const std::string address = config->uiPrefabPaths[static_cast<std::size_t>(prof - 1)];
  // Each load remembers its own number. If loads 1 and 2 are started and 1 arrives last, it finds
  // the counter at 2 and discards its instance.
  const std::uint64_t serial = ++_profLoadSerial;
  // The load can outlast this component, so the closure holds a checked reference instead of the
  // raw pointer. If the component is gone, it returns without making an instance or running the
  // callback.
  platform::engine::ObjectRef<BodyDataCtrl> self(this);
  auto arrived = [self, serial, address, callback](GameObject* prefab) {
    BodyDataCtrl* ctrl = self.Get();
    if (!ctrl) return;
    GameObject* instance =
        prefab ? Object::Instantiate(prefab, platform::engine::Vector3{}, platform::engine::Quaternion{}) : nullptr;
    // A later request superseded this one: its object is not wanted, its
    // caller still hears back.
    if (serial != ctrl->_profLoadSerial) {
      if (instance) Object::Destroy(instance);
      Call(callback);
      return;
    }
    ctrl->OnProfessionInstance(instance, address, callback);
  };
  platform::content::AsyncOperationHandle<GameObject*> handle;
  try {
    handle = res::ResourceLoader::Load<GameObject>(address);
  } catch (const std::exception&) {
    // A key the catalog refuses names no template.
    arrived(nullptr);
    return;
  }
  handle.Completed([arrived](platform::content::AsyncOperationHandle<GameObject*> done) {
    GameObject* prefab = done.Status() == platform::content::AsyncOperationStatus::Succeeded ? done.Result() : nullptr;
    arrived(prefab);
    // The copy stands on its own; the template need not stay loaded for it.
    done.Release();
  });
}

void BodyDataCtrl::OnProfessionInstance(GameObject* instance, const std::string& address, Callback callback) {
  if (!instance) {
    Debug::LogError(fw::Format(kPrefabNotFound, static_cast<int>(_heroProf), address, _heroGender));
    Call(callback);
    return;
  }
  instance->transform().SetParent(&gameObject()->transform(), true);
  // Position and scale are relative to the parent, so they are set after SetParent. The rotation
  // is left alone.
  instance->transform().localPosition = {};
  instance->transform().localScale = {1.0f, 1.0f, 1.0f};
  // Stored before the skeleton check, so that ClearData can remove the instance even if it turns
  // out to have no skeleton.
  _spineObj = instance;
  _skeletonComponent = FindSkeletonComponent(instance);
  if (auto* log = fw::Log::Debug())
    log->Put("BodyDataCtrl {0} skeleton component {1}", address, _skeletonComponent ? "found" : "missing");
  if (!_skeletonComponent) {
    Call(callback);
    return;
  }
  TakeSkeleton(std::move(callback));
}

void BodyDataCtrl::SetHeroGender(int heroGender, Callback callback) {
  // Kept even without a body, since TakeSkeleton applies it when a load finishes later.
  _heroGender = heroGender;
  if (_bodyData) _bodyData->SetHeroGender(heroGender, std::move(callback));
}

void BodyDataCtrl::SetHeroId(const std::string& id) {
  HeroId = id;
  if (_bodyData) _bodyData->HeroId = id;
}

void BodyDataCtrl::SetGeneKey(const std::string& geneKeyStr) {
  GeneKey bits;
  std::string error;
  // The key is parsed before the body is looked at, so a malformed key throws even when there is
  // no body to receive it.
  if (!BodyGeneData::ParseGeneKey(geneKeyStr, bits, &error)) throw std::invalid_argument(error);
  if (_bodyData) _bodyData->SetGeneKey(bits);
}

void BodyDataCtrl::SetAutoGen() {
  if (_bodyData) _bodyData->SetAutoGen();
}

void BodyDataCtrl::SetAsBodyPart(int iHeroPorf, int iHeroGender, const std::vector<int>& iBodyPartDefine) {
  _heroProf = static_cast<HeroProf>(iHeroPorf);
  _heroGender = iHeroGender;
  // Must come before the parts are passed on: the first call creates the body, and a later one
  // brings it to the profession and gender just stored.
  InitOwnData(nullptr);
  std::vector<BodyPartDefine> parts;
  parts.reserve(iBodyPartDefine.size());
  for (int part : iBodyPartDefine) parts.push_back(static_cast<BodyPartDefine>(part));
  if (_bodyData) _bodyData->SetAsBodyPart(parts);
}

void BodyDataCtrl::SetResId(int bodyElementDefine, int resId) {
  if (_bodyData) _bodyData->SetResId(static_cast<BodyElementDefine>(bodyElementDefine), resId);
}

void BodyDataCtrl::SetPartResId(int bodyPartDefine, int resId) {
  if (_bodyData) _bodyData->SetPartResId(static_cast<BodyPartDefine>(bodyPartDefine), resId);
}

void BodyDataCtrl::SetWeaponResId(int resId) {
  if (_bodyData) _bodyData->SetWeaponResId(resId);
}

void BodyDataCtrl::MergeSkin(int resIdCount, bool instantly, Callback cb, bool doMerge) {
  IsSkinMerged = true;
  // A count of -1 asks for a merge without waiting for a number of pictures; the callback then
  // runs right after the call, with or without a body. Other counts go to the body together with
  // the callback.
  if (resIdCount == -1) {
    if (_bodyData) _bodyData->MergeSkinNow();
    Call(cb);
    return;
  }
  if (_bodyData) _bodyData->MergeSkin(resIdCount, _maxAtlasSize, instantly, std::move(cb), doMerge, true);
}

void BodyDataCtrl::MergeSkinNow() {
  if (_bodyData) _bodyData->MergeSkinNow();
}

// False means that the manager is busy: nothing was started, the callback is dropped, and the
// caller has to ask again. True is also returned when there is no body.
bool BodyDataCtrl::MergeCoreSkin(int resIdCount, bool instantly, Callback cb) {
  auto* manager = BodyMergeManager::Instance();
  if (manager && manager->IsBusy()) return false;
  IsSkinMerged = true;
  if (!_bodyData) return true;
  // A local share keeps the body alive through the call and the checks after it, even if the
  // callback makes this component let go of it.
  auto body = _bodyData;
  body->MergeCoreSkin(resIdCount, _maxAtlasSize, instantly, std::move(cb));
  // The manager is marked busy only if work is still open after the call; a merge that ended
  // within it leaves the manager free for the next body.
  if (manager && (body->WaitMergeSkin() || body->DoingMergeSkin)) manager->SetBusy();
  return true;
}

bool BodyDataCtrl::AlreadySetResId() const { return _bodyData && _bodyData->AlreadySetResId(); }

bool BodyDataCtrl::IsSkinNeedMerge() const {
  const bool missing = !_bodyData;
  const bool done = _bodyData && _bodyData->IsSkinMergedDone;
  const bool waiting = _bodyData && _bodyData->WaitMergeSkin();
  const bool doing = _bodyData && _bodyData->DoingMergeSkin;
  if (auto* log = fw::Log::Debug()) log->Put(kNeedMergeLine, missing, done, waiting, doing, missing);
  // The test for a missing body comes first because the last term dereferences the pointer. A
  // merge is needed only when resource ids were set and no merge is finished, waiting or running.
  return !missing && !done && !waiting && !doing && _bodyData->AlreadySetResId();
}

void BodyDataCtrl::AddListenMergeDone(Callback callback) {
  if (_bodyData) {
    _bodyData->AddListenMergeDone(std::move(callback));
  } else {
    // Without a body there is no merge to wait for, so the listener runs at once.
    Call(callback);
  }
}

bool BodyDataCtrl::IsSkinMergedDone() const { return _bodyData && _bodyData->IsSkinMergedDone; }

void BodyDataCtrl::FinishAllSkinMerge() {
  if (auto* manager = BodyMergeManager::Instance()) manager->FinishAllMergeTasks();
}

void BodyDataCtrl::UpdateFromBodyCtrl(BodyDataCtrl* other) {
  if (other && _bodyData && other->_bodyData) _bodyData->UpdateFromBodyCtrl(*other->_bodyData);
}

void BodyDataCtrl::AllEquipOff() {
  if (_bodyData) _bodyData->AllEquipOff();
}

void BodyDataCtrl::SetSlotAlpha(const std::string& name, float alpha) {
  if (_bodyData) _bodyData->SetSlotAlpha(name, alpha);
}

void BodyDataCtrl::SetSlotNull(const std::string& name) {
  if (_bodyData) _bodyData->SetSlotNull(name);
}

void BodyDataCtrl::PlayAni(const std::string& name, bool loop, std::function<void()> cbComplete) {
  SkeletonHolder* holder = HolderOf(_skeletonComponent.Get());
  // A name the skeleton does not know changes nothing: the current animation goes on and
  // cbComplete is not called.
  if (!holder || !holder->skeleton() || !holder->skeleton()->data()->FindAnimation(name)) return;
  if (auto* state = _animationState()) {
    if (auto* entry = state->SetAnimation(0, name, loop); entry && cbComplete)
      entry->Complete.push_back([cbComplete](platform::skeleton::TrackEntry&) { cbComplete(); });
  }
  DisplayActionName(name);
}

void BodyDataCtrl::PlayNextAni(int step, bool loop) {
  if (_spineAnimations.empty() || !_animationState()) return;
  const int count = static_cast<int>(_spineAnimations.size());
  int index = _curSpineAniIdx + step;
  // Past the end it starts over; below the start it counts back from the end.
  if (index >= count) index = 0;
  // With 5 animations, index 1 and step -3 give -2. The remainder in C++ keeps the sign, so 5 is
  // added to reach 3; the outer remainder brings an exact multiple such as -5 back to 0.
  if (index < 0) index = ((index % count) + count) % count;
  PlayIndex(index, loop);
}

// The index must already lie within _spineAnimations, as it is not checked here; PlayNextAni wraps
// it first.
void BodyDataCtrl::PlayIndex(int index, bool loop) {
  _curSpineAniIdx = index;
  const std::string& name = _spineAnimations[static_cast<std::size_t>(index)];
  if (auto* state = _animationState()) state->SetAnimation(0, name, loop);
  if (_actionText) DisplayActionName(name);
}

void BodyDataCtrl::DisplayActionName(const std::string& current) {
  auto* text = _actionText.Get();
  if (!text) return;
  std::string out;
  // Lists the names in skeleton order, two spaces after each, and formats the one equal to current
  // differently. If none matches, the list is shown unmarked.
  for (const auto& name : _spineAnimations) {
    out += name == current ? fw::Format(kCurrentAnimation, name) : name;
    out += "  ";
  }
  text->SetText(std::move(out));
}

void BodyDataCtrl::DoRefresh() {
  if (auto* holder = HolderOf(FindSkeletonComponent(gameObject()))) holder->UpdateAndRebuild(0.0f);
}

bool BodyDataCtrl::PrepareForDressingInEditMode() {
  if (_isOwnSkeleton && !_bodyData) {
    // Clears the mark of an earlier attempt that ended without a body, since InitOwnData would
    // otherwise return without searching.
    _inited = false;
    InitOwnData(nullptr);
  }
  return static_cast<bool>(_bodyData);
}

void BodyDataCtrl::ClearCache() { platform::skeleton::AttachmentTools::ClearCache(); }

platform::skeleton::SkeletonHolder* BodySuitSkin::holder() const { return HolderOf(_skeletonComponent.Get()); }

void BodySuitSkin::Awake() {
  std::vector<GameObject*> objects;
  gameObject()->GetHierarchy(objects);
  // Unlike the body controller, this one accepts a skeleton further down its hierarchy; the first
  // one in traversal order wins.
  for (GameObject* object : objects) {
    if (Component* found = FindSkeletonComponent(object)) {
      _skeletonComponent = found;
      break;
    }
  }
  if (_skeletonComponent && !DefaultSkin.empty()) SetSkin(DefaultSkin);
}

void BodySuitSkin::SetSkin(const std::string& skinName) {
  SkeletonHolder* h = holder();
  auto* skeleton = h ? h->skeleton() : nullptr;
  if (!skeleton) return;
  auto skin = skeleton->data()->FindSkin(skinName);
  // An unknown name leaves the current skin in place.
  if (!skin) {
    Debug::LogWarning("BodySuitSkin: the skeleton has no skin " + skinName);
    return;
  }
  skeleton->SetSkin(std::move(skin));
  // Must follow SetSkin: resetting the slots makes them take their setup attachments from the new
  // skin instead of keeping those of the old one.
  skeleton->SetSlotsToSetupPose();
}

// Gives an empty string when there is no skeleton or no skin is set on it.
std::string BodySuitSkin::GetSkinName() const {
  SkeletonHolder* h = holder();
  auto* skeleton = h ? h->skeleton() : nullptr;
  return skeleton && skeleton->skin() ? skeleton->skin()->name() : std::string();
}

void RegisterBodyDataCtrlComponent() {
  // The initializer of a static local runs once, so repeated calls register nothing again.
  static const bool registered = [] {
    using platform::engine::ComponentFields;
    platform::engine::RegisterComponentFields<BodyDataCtrl>(
        "body.BodyDataCtrl",
        [](BodyDataCtrl& ctrl, const ComponentFields& fields) {
          fields.Get("HeroId", ctrl.HeroId);
          // Read as a plain number and checked against the range before it is stored, because the
          // cast to the enum would accept a value outside it.
          int prof = static_cast<int>(ctrl._heroProf);
          fields.Get("_heroProf", prof);
          if (prof < static_cast<int>(HeroProf::prof_min) || prof > static_cast<int>(HeroProf::prof_max))
            fields.Refuse("_heroProf", "not a profession");
          ctrl._heroProf = static_cast<HeroProf>(prof);
          fields.Get("_heroGender", ctrl._heroGender);
          fields.Get("_isOwnSkeleton", ctrl._isOwnSkeleton);
          fields.Get("_maxAtlasSize", ctrl._maxAtlasSize);
        },
        [](const BodyDataCtrl& from, BodyDataCtrl& to) {
          // Only the configured fields are copied. The body, the skeleton reference and the load
          // counter belong to one instance, so a copy does not share the body of its source.
          to.HeroId = from.HeroId;
          to._heroProf = from._heroProf;
          to._heroGender = from._heroGender;
          to._isOwnSkeleton = from._isOwnSkeleton;
          to._maxAtlasSize = from._maxAtlasSize;
        });
    return true;
  }();
  (void)registered;
}

}  // namespace body
