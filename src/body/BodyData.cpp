/*
 * Composes one character's skin from separately attached body elements and swaps in a merged atlas
 * once they are ready. An operation arms a count with MergeSkin or MergeCoreSkin, then sets
 * resource ids; each attachment report lowers the count, and at zero OnCountDone takes the step
 * named by _waitMergeSkin. A core merge first reattaches the base layers and then hands
 * bodyCoreSkin to the merge manager, while a cached merge supplies its regions directly. The
 * skeleton draws from bodySkin, which is extended in place throughout. Callbacks handed to
 * elements and to the manager hold the body weakly, so a late report finds either a living body or
 * nothing.
 */
#include "body/BodyData.h"

#include <algorithm>
#include <utility>

#include "framework/text/Log.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Random.h"
#include "platform/engine/Texture2D.h"

namespace body {
namespace {

using platform::engine::Component;
using platform::engine::Material;
using platform::engine::Object;
using platform::engine::Texture2D;
using platform::skeleton::AtlasPage;
using platform::skeleton::Skin;

// Tolerates null and destroyed objects, as ReleaseRuntimeSkin can reach one texture by two paths.
void DestroyAlive(Object* object) {
  if (object && !object->IsDestroyed()) Object::Destroy(object);
}

}  // namespace

// Shared by all bodies and incremented without a lock, so bodies must be constructed on one
// thread.
std::int64_t BodyData::_uIdGen = 1;

BodyData::BodyData(HeroProf heroProf_, int heroGender_, Component* component)
    : bodyComponent(component), heroProf(heroProf_), heroGender(heroGender_) {
  // A component that is no skeleton holder gives null here; IsAlive is then false and the skeleton
  // work below is skipped.
  holder_ = dynamic_cast<platform::skeleton::SkeletonHolder*>(component);
  SetSpineData();
}

// The body must be owned by a shared_ptr, since its callbacks rely on weak_from_this and
// shared_from_this. It has no elements until one of the setters that assign CreateFun runs.
std::shared_ptr<BodyData> BodyData::Create(HeroProf heroProf, int heroGender, Component* bodyComponent) {
  return std::make_shared<BodyData>(heroProf, heroGender, bodyComponent);
}

std::shared_ptr<BodyData> BodyData::Create(HeroProf heroProf, int heroGender, Component* bodyComponent,
                                           bool autoCreate) {
  auto body = Create(heroProf, heroGender, bodyComponent);
  // With autoCreate false the body stays without elements, and the caller picks a setter itself.
  if (autoCreate) body->SetAutoGen();
  return body;
}

std::shared_ptr<BodyData> BodyData::Create(HeroProf heroProf, int heroGender, Component* bodyComponent,
                                           const GeneKey& geneKey) {
  auto body = Create(heroProf, heroGender, bodyComponent);
  body->SetGeneKey(geneKey);
  return body;
}

// holder_ is set once and not cleared when the component goes, so bodyComponent must be asked
// before holder_ is used.
bool BodyData::IsAlive() const { return holder_ && bodyComponent.Get() != nullptr; }

platform::skeleton::Skeleton* BodyData::bodySkeleton() const { return IsAlive() ? holder_->skeleton() : nullptr; }

// Builds the starting skins. Without a live skeleton both skins still exist, only empty, so later
// code can use them without a null test.
void BodyData::SetSpineData() {
  auto* skeleton = bodySkeleton();
  const auto data = skeleton ? skeleton->data() : nullptr;
  if (data && !data->pages.empty()) bodyMaterial = data->pages.front()->material;
  // The number keeps skin names distinct: the first body takes 1 and leaves 2 for the next.
  _uId = _uIdGen++;
  const std::string number = std::to_string(_uId);
  bodySkin = std::make_shared<Skin>(std::string(kBodySkinPrefix) + number);
  if (data) {
    if (data->defaultSkin) bodySkin->AddSkin(*data->defaultSkin);
    // Stays null when the skeleton has no such skin, which turns off the whole-weapon branch of
    // SetResId.
    _defaultWuqiSkin = data->FindSkin(std::string(kDefaultWeaponSkin));
    if (_defaultWuqiSkin) bodySkin->AddSkin(*_defaultWuqiSkin);
  }
  if (skeleton) skeleton->SetSkin(bodySkin);
  bodyCoreSkin = std::make_shared<Skin>(std::string(kCoreSkinPrefix) + number);
}

void BodyData::SetDefault() {
  _autoCreate = false;
  // The lambda holds a plain this, which is fine only while it stays in this body's own CreateFun;
  // a copy must not outlive the body.
  CreateFun = [this](const BodyElement& row, const HeroProfWeaponElem* weapons) {
    return CreateBodyElementData(row, *this, weapons, -1);
  };
  Init();
}

void BodyData::SetAutoGen() {
  _autoCreate = true;
  // The engine's generator, never a battle's: composing a body leaves every
  // battle's draws alone.
  CreateFun = [this](const BodyElement& row, const HeroProfWeaponElem* weapons) {
    // Drawn once per element row, so elements of one part can receive different values, and
    // another Init draws again.
    return CreateBodyElementData(row, *this, weapons, platform::engine::Random::Range(row.ranMin, row.ranMax));
  };
  Init();
}

void BodyData::SetGeneKey(const GeneKey& key) {
  _autoCreate = false;
  geneKey = key;
  // The bits are kept, not decoded: a gene body draws like an automatic one.
  CreateFun = [this](const BodyElement& row, const HeroProfWeaponElem* weapons) {
    return CreateBodyElementData(row, *this, weapons, platform::engine::Random::Range(row.ranMin, row.ranMax));
  };
  Init();
}

// Rebuilds the elements through CreateFun, which must be set first, and then returns the merge
// state to idle. Counts left from an earlier merge are dropped, while the waiting callback and
// listeners stay.
void BodyData::Init() {
  _bodyElemDataMap.clear();
  const int first = static_cast<int>(BodyPartDefine::body_part_min);
  // The end value is exclusive: body_part_max itself is not created.
  const int end = static_cast<int>(BodyPartDefine::body_part_max);
  for (int part = first; part < end; ++part) CreatePartElements(static_cast<BodyPartDefine>(part));
  _resIdCount = 0;
  _waitMergeSkin = WaitMergeFlag::None;
  _mergeInstantly = false;
  _loadedMergeCache = false;
  IsSkinMergedDone = false;
  DoingMergeSkin = false;
}

// Appends the part's elements. A missing table row or a null result is skipped, so the map can
// hold fewer elements than the tables list. Only the wuqi part looks up the profession's weapon
// row; other parts pass null.
void BodyData::CreatePartElements(BodyPartDefine part) {
  const auto& parts = bodyPartDesc();
  auto found = parts.find(part);
  if (found == parts.end() || !CreateFun) return;
  const HeroProfWeaponElem* weapons =
      part == BodyPartDefine::wuqi ? FindHeroProfWeaponElem(static_cast<int>(heroProf)) : nullptr;
  for (BodyElementDefine element : found->second.elements) {
    const BodyElement* row = bodyElementDesc().Find(element);
    if (!row) continue;
    if (auto made = CreateFun(*row, weapons)) _bodyElemDataMap.push_back(std::move(made));
  }
}

// Linear search in creation order; the first element with this define wins.
std::shared_ptr<BodyElementData> BodyData::FindShared(BodyElementDefine define) const {
  for (const auto& element : _bodyElemDataMap)
    if (element->define() == define) return element;
  return nullptr;
}

// The pointer is borrowed from the element map and ends with the next Init or SetAsBodyPart, which
// clear that map.
BodyElementData* BodyData::GetBodyElementData(BodyElementDefine define) const { return FindShared(define).get(); }

// A strong pointer here would close an ownership cycle from body to element to callback and back.
BodyElementData::AttachmentCallback BodyData::BoundAttachment() {
  std::weak_ptr<BodyData> weak = weak_from_this();
  return [weak](int resId) {
    if (auto self = weak.lock()) self->OnBodyElemAttachment(resId);
  };
}

BodyElementData::FindCache BodyData::BoundFindCache() {
  std::weak_ptr<BodyData> weak = weak_from_this();
  return [weak](const std::string& name)
             -> std::optional<BodyElementData::CachedRegion> {
    if (auto self = weak.lock()) return self->OnFindElemCache(name);
    return std::nullopt;
  };
}

// Equipment is taken off while the old elements are still in the map, since AllEquipOff finds them
// there. Unlike Init, this leaves the merge state as it was.
void BodyData::SetAsBodyPart(const std::vector<BodyPartDefine>& list) {
  AllEquipOff();
  _bodyElemDataMap.clear();
  _autoCreate = false;
  CreateFun = [this](const BodyElement& row, const HeroProfWeaponElem* weapons) {
    return CreateBodyElementData(row, *this, weapons, -1);
  };
  _bodyPartDefineList = list;
  for (BodyPartDefine part : list) CreatePartElements(part);
}

// Writes to the elements directly, bypassing SetResId of the body, so callbacks are not rebound
// and the whole-weapon skin is not touched. The second visit wins for a part in both lists, which
// ends at -1.
void BodyData::AllEquipOff() {
  const auto& parts = bodyPartDesc();
  auto visit = [&](const std::vector<BodyPartDefine>& list, int resId) {
    for (BodyPartDefine part : list) {
      auto found = parts.find(part);
      if (found == parts.end()) continue;
      for (BodyElementDefine element : found->second.elements)
        if (auto data = FindShared(element)) data->SetResId(resId);
    }
  };
  visit(bodyYifuList(), -2);
  visit(bodyDituList(), -1);
}

void BodyData::SetHeroGender(int gender, Callback callback) {
  _alreadySetResId = 0;
  const bool changed = gender != heroGender;
  heroGender = gender;
  if (!changed) {
    if (callback) callback();
    return;
  }
  // Armed before the first element changes, as an element may report at once. With 20 elements the
  // callback waits for the twentieth report.
  MergeSkin(GetBodyElemDataMapCount(), 0, false, std::move(callback), false, false);
  // Iterates a copy because a report can run a callback that rebuilds the element map; the copied
  // pointers also keep the elements alive.
  const auto elements = _bodyElemDataMap;
  for (const auto& element : elements) {
    element->AttachmentCB = BoundAttachment();
    element->OnGenderChange();
  }
}

// Takes one of three routes: a whole-weapon skin from the skeleton, a new resource on the element,
// or no change. The first and last report at once themselves; the middle one leaves the report to
// the element.
void BodyData::SetResId(BodyElementDefine def, int resId) {
  auto element = FindShared(def);
  if (element && element->isEquipment() && _defaultWuqiSkin && resId != _currentWuqiSkinId) {
    auto* skeleton = bodySkeleton();
    auto weaponSkin =
        skeleton ? skeleton->data()->FindSkin(std::string(kWeaponSkinPrefix) + std::to_string(resId)) : nullptr;
    if (weaponSkin) {
      bodySkin->AddSkin(*weaponSkin);
      _currentWuqiSkinId = resId;
      OnBodyElemAttachment(resId);
      return;
    }
    // No whole-weapon skin exists for this id, so the default returns before the element takes
    // over. Going from skin 7 to an id 9 without a skin re-adds the default, stores -1, and passes
    // 9 to the element below.
    if (_currentWuqiSkinId >= 0) {
      bodySkin->AddSkin(*_defaultWuqiSkin);
      _currentWuqiSkinId = -1;
    }
  }
  if (element && resId != element->_bodyElemResId) {
    // Callbacks and merge flag go in before SetResId, because the element may attach and report
    // inside that call.
    element->AttachmentCB = BoundAttachment();
    element->FindCacheCB = _loadedMergeCache ? BoundFindCache() : BodyElementData::FindCache();
    element->IsMergeSkin = WaitMergeSkin();
    element->SetResId(resId);
    return;
  }
  // A missing element or an unchanged id still counts. After MergeSkin with a count of 3, three
  // calls finish the count even if one of them changes nothing.
  OnBodyElemAttachment(resId);
}

// Each element of the part uses up one report, so a part of four elements takes four off the
// count; an unknown part takes none.
void BodyData::SetPartResId(BodyPartDefine part, int resId) {
  const auto& parts = bodyPartDesc();
  auto found = parts.find(part);
  if (found == parts.end()) return;
  for (BodyElementDefine element : found->second.elements) SetResId(element, resId);
}

// A profession without a weapon row changes nothing and reports nothing, so a caller must not
// count on a report from it.
void BodyData::SetWeaponResId(int resId) {
  const HeroProfWeaponElem* weapons = FindHeroProfWeaponElem(static_cast<int>(heroProf));
  if (!weapons) return;
  for (BodyElementDefine element : weapons->elemEquipOnSet) SetResId(element, resId);
}

// Only arms the count; call it before the SetResId calls it is to wait for. A callback still
// waiting from an earlier call is replaced without being run.
void BodyData::MergeSkin(int resIdCount, int /*maxAtlasSize*/, bool /*instantly*/, Callback cb, bool /*doMerge*/,
                         bool bSetResId) {
  _resIdCount = resIdCount;
  _mergeCallback = std::move(cb);
  DoingMergeSkin = false;
  // Must come first, as the next two lines read the cache result it stores.
  CheckCache();
  _waitMergeSkin = _loadedMergeCache ? WaitMergeFlag::NudeCore : WaitMergeFlag::None;
  IsSkinMergedDone = _loadedMergeCache;
  // -1 marks ids as being set; OnCountDone turns it to 1.
  if (bSetResId) _alreadySetResId = -1;
}

// Reloads the cached regions for HeroId and wraps the manager's merged material in a page for
// them. Old regions are cleared first so that none survives a failed load.
void BodyData::CheckCache() {
  if (!_regionData) {
    _regionData.emplace();
  } else {
    _regionData->clear();
  }
  auto* manager = BodyMergeManager::Instance();
  _loadedMergeCache = manager && manager->LoadSkinCache(HeroId, *_regionData);
  _cacheSkinPage.reset();
  // The order matters: the cache flag can be true only with a manager, so the second test never
  // follows a null pointer.
  if (!_loadedMergeCache || !manager->NewMat()) return;
  const auto& material = manager->NewMat();
  auto page = std::make_shared<AtlasPage>();
  page->name = material->name();
  if (auto texture = material->mainTexture()) {
    page->width = texture->width();
    page->height = texture->height();
  }
  page->material = material;
  _cacheSkinPage = std::move(page);
}

std::optional<BodyElementData::CachedRegion> BodyData::OnFindElemCache(
    const std::string& name) const {
  if (!_regionData) return std::nullopt;
  auto found = _regionData->find(name);
  if (found == _regionData->end()) return std::nullopt;
  // The page can be null even for a found region, when the cache loaded but the manager had no
  // material.
  return std::make_pair(_cacheSkinPage, found->second);
}

// Moves a body that is not yet merged onto a cached merge, if one can be loaded now. It arms no
// count and sets no callback of its own.
void BodyData::MergeSkinNow() {
  if (IsSkinMergedDone) return;
  CheckCache();
  IsSkinMergedDone = _loadedMergeCache;
  if (!_loadedMergeCache) return;
  const auto elements = _bodyElemDataMap;
  for (const auto& element : elements) {
    element->FindCacheCB = BoundFindCache();
    element->IsMergeSkin = true;
    element->AttachFromCache();
  }
}

// Arms the full merge: wait for the reports, reattach the base layers, then merge bodyCoreSkin.
// When a cached merge is in use it returns at once, and cb is neither kept nor called.
void BodyData::MergeCoreSkin(int resIdCount, int maxAtlasSize, bool instantly, Callback cb) {
  if (!bodyCoreSkin || _loadedMergeCache) return;
  _mergeCallback = std::move(cb);
  _resIdCount = resIdCount;
  _maxAtlasSize = maxAtlasSize;
  _mergeInstantly = instantly;
  coreLimitArea = 0;
  IsSkinMergedDone = false;
  DoingMergeSkin = false;
  _waitMergeSkin = WaitMergeFlag::NudeCore;
  _alreadySetResId = 0;
  // A negative count means there is nothing to wait for: the count becomes 1 and is reported at
  // once, which starts the reattach step during this call.
  if (resIdCount < 0) {
    _resIdCount = 1;
    OnBodyElemAttachment(-1);
  }
}

void BodyData::OnBodyElemAttachment(int /*resId*/) {
  // Reports beyond the armed count are ignored. From 3, two reports leave 1, the third reaches 0
  // and goes on, and a fourth stops here.
  if (_resIdCount <= 0) return;
  if (--_resIdCount > 0) return;
  // What follows may run the callers' callbacks, which may let go of this body.
  auto keep = shared_from_this();
  OnCountDone();
}

// Without a cache, NudeCore leads to OptimizeCore and then to the merge; with one, it leads to
// None, where the callbacks fire.
void BodyData::OnCountDone() {
  switch (_waitMergeSkin) {
    case WaitMergeFlag::OptimizeCore:
      _alreadySetResId = 1;
      OptimizeCoreSkin();
      break;
    case WaitMergeFlag::NudeCore:
      // The next state is set before reattaching, since layers that report at once bring control
      // back into this switch.
      _waitMergeSkin = _loadedMergeCache ? WaitMergeFlag::None : WaitMergeFlag::OptimizeCore;
      ReattachBaseLayers();
      break;
    default:
      if (_alreadySetResId < 0) _alreadySetResId = 1;
      FireMergeDone();
      break;
  }
}

void BodyData::ReattachBaseLayers() {
  const auto& parts = bodyPartDesc();
  std::vector<std::shared_ptr<BodyElementData>> layers;
  for (BodyPartDefine part : bodyDituList()) {
    auto found = parts.find(part);
    if (found == parts.end()) continue;
    for (BodyElementDefine element : found->second.elements)
      if (auto data = FindShared(element)) layers.push_back(std::move(data));
  }
  // With no layers no report would come, so the next step runs directly. It cannot loop, as the
  // state has already moved past NudeCore.
  if (layers.empty()) {
    OnCountDone();
    return;
  }
  // Every layer is counted before the first is attached: one that reports at
  // once must not bring the count to zero while later ones are still to come.
  _resIdCount += static_cast<int>(layers.size());
  for (const auto& layer : layers) {
    layer->AttachmentCB = BoundAttachment();
    // Without a cached merge the look-up is emptied, so a layer does not keep one bound for an
    // earlier cache.
    layer->FindCacheCB = _loadedMergeCache ? BoundFindCache() : BodyElementData::FindCache();
    layer->IsMergeSkin = true;
    layer->SetString();
    layer->SetAttachment();
  }
}

void BodyData::OptimizeCoreSkin() {
  _waitMergeSkin = WaitMergeFlag::None;
  coreLimitArea = 0;
  // Raised before the manager is called, because a step that runs inside the call may already
  // lower it.
  DoingMergeSkin = true;
  auto* manager = BodyMergeManager::Instance();
  if (!manager) return;
  // The merge may finish after the body is gone; the step then does nothing.
  std::weak_ptr<BodyData> weak = weak_from_this();
  auto step = [weak](BodyMergeStep s, const std::shared_ptr<Skin>& skin, const std::shared_ptr<Material>& mat,
                     const std::shared_ptr<Texture2D>& tex) {
    if (auto self = weak.lock()) self->OnMergeCoreStep(s, skin, mat, tex);
  };
  if (_mergeInstantly) {
    manager->MergeInstantly(HeroId, bodyCoreSkin, std::string(kCoreSkinName), nullptr, _maxAtlasSize, step);
  } else {
    manager->ScheduleMerge(HeroId, bodyCoreSkin, std::string(kCoreSkinName), nullptr, _maxAtlasSize, step);
  }
}

void BodyData::OnMergeCoreStep(BodyMergeStep step, const std::shared_ptr<Skin>& skin,
                               const std::shared_ptr<Material>& mat, const std::shared_ptr<Texture2D>& tex) {
  // Acts on this one step only; the manager's other steps pass without effect.
  if (step != BodyMergeStep::ClearCache) return;
  if (auto* log = fw::Log::Info()) log->Put(kNewTextureSize, tex ? tex->width() : 0, tex ? tex->height() : 0);
  auto* skeleton = bodySkeleton();
  if (skin) bodySkin->AddSkin(*skin);
  // The setup pose makes the slots look their attachments up again in the extended skin. It also
  // refills slots that elements had left empty, so the loop below clears those once more.
  if (skeleton) skeleton->SetSlotsToSetupPose();
  for (const auto& element : _bodyElemDataMap)
    if (element->_isNullAttachment)
      if (auto* slot = element->slot()) slot->attachment = nullptr;
  // The skin drew with the old atlas until now: it goes only as the new one
  // takes its place, and then with what its material holds (the ASTC upload
  // replaced the atlas the merge made).
  ReleaseRuntimeSkin();
  _bodyRuntimeMaterial = mat;
  _bodyRuntimeAtlas = tex;
  DoingMergeSkin = false;
  IsSkinMergedDone = true;
  // Runs last, so that callbacks see the new atlas and the finished flags.
  FireMergeDone();
}

void BodyData::ReleaseRuntimeSkin() {
  if (_bodyRuntimeMaterial) {
    // The texture is reached through the material, so it has to go before the material does.
    DestroyAlive(_bodyRuntimeMaterial->mainTexture().get());
    DestroyAlive(_bodyRuntimeMaterial.get());
  }
  DestroyAlive(_bodyRuntimeAtlas.get());
  _bodyRuntimeMaterial.reset();
  _bodyRuntimeAtlas.reset();
}

void BodyData::FireMergeDone() {
  // Both are moved out before anything runs: each callback fires once, and one that starts another
  // merge can store new callbacks without disturbing this loop.
  auto callback = std::exchange(_mergeCallback, nullptr);
  auto listeners = std::exchange(ListenMergeDone, {});
  if (callback) callback();
  for (auto& listener : listeners)
    if (listener) listener();
}

// Queues the callback only while a merge is awaited; otherwise it runs before this call returns.
void BodyData::AddListenMergeDone(Callback callback) {
  if (!callback) return;
  if (WaitMergeSkin()) {
    ListenMergeDone.push_back(std::move(callback));
  } else {
    callback();
  }
}

// Copies the gender and resource ids, then lets each element rebuild itself. Elements the other
// body lacks keep their own id. The ids are written directly, so whole-weapon skins are not
// carried over.
void BodyData::UpdateFromBodyCtrl(BodyData& other) {
  heroGender = other.heroGender;
  for (const auto& element : _bodyElemDataMap) {
    const BodyElementData* theirs = other.GetBodyElementData(element->define());
    if (!theirs) continue;
    element->_bodyElemResId = theirs->_bodyElemResId;
    element->SetString();
    element->SetAttachment();
  }
}

void BodyData::UpdateFromBodyCtrlNoWuqi(BodyData& other) {
  // Throws std::out_of_range if the part table has no wuqi entry.
  const auto& weapons = bodyPartDesc().at(BodyPartDefine::wuqi).elements;
  for (const auto& element : _bodyElemDataMap) {
    if (std::find(weapons.begin(), weapons.end(), element->define()) != weapons.end()) continue;
    const BodyElementData* theirs = other.GetBodyElementData(element->define());
    if (!theirs) continue;
    element->_bodyElemResId = theirs->_bodyElemResId;
    element->SetString();
    element->SetAttachment();
  }
}

// Lasts until something fills the slot again, such as the setup pose at the end of a core merge.
void BodyData::SetSlotNull(const std::string& name) {
  if (auto* skeleton = bodySkeleton())
    if (auto* slot = skeleton->FindSlot(name)) slot->attachment = nullptr;
}

// Changes the alpha only and does not clamp it; without a live skeleton or such a slot nothing
// happens.
void BodyData::SetSlotAlpha(const std::string& name, float alpha) {
  if (auto* skeleton = bodySkeleton())
    if (auto* slot = skeleton->FindSlot(name)) slot->color.a = alpha;
}

// Drops the callback unrun, so a merge that still completes does not call its owner. Queued
// listeners are kept.
void BodyData::OnDestroy() { _mergeCallback = nullptr; }

}  // namespace body
