/*
 * Gives one element of a hero's body its picture: it derives names from the resource id, finds the
 * skeleton slot and puts an attachment there. Creation runs names, slot, attachment in that order;
 * a later change of id or gender repeats names and attachment. The attachment comes from the
 * skeleton itself, from a cached atlas region or from a picture loaded asynchronously. Whichever
 * way is taken, the step begun for the change is reported at its end, even if no picture was
 * found, because the body waits for these reports to become ready. Results also go into skins
 * shared through the body.
 */
#include "body/BodyElementData.h"

#include "battle/level/GlobalGameConfig.h"
#include "battle/world/ConfigManager.h"
#include "body/BodyConfigAsset.h"
#include "body/BodyData.h"
#include "body/SpineX.h"
#include "framework/text/Format.h"
#include "platform/engine/Debug.h"
#include "platform/skeleton/AttachmentTools.h"
#include "presentation/config/RepresentConfig.h"
#include "resources/ResourceLoader.h"

namespace body {
namespace {

using platform::engine::Debug;
using platform::engine::Material;
using platform::engine::Rect;
using platform::engine::Sprite;
using platform::engine::Texture2D;
using platform::engine::Vector2;
using platform::skeleton::AtlasRegion;
using platform::skeleton::Attachment;
using platform::skeleton::RegionAttachment;

// Returns shared ownership, so a caller that holds the result can use raw pointers into the
// configuration while it works, even if the manager switches to another one.
std::shared_ptr<const GameLogic::GlobalGameConfig> CurrentConfig() {
  auto* configs = GameLogic::ConfigManager::Instance();
  return configs ? configs->globalGameConfig : nullptr;
}

const BodyConfigAsset* BodyConfigOf(const GameLogic::GlobalGameConfig* config) {
  return config ? config->bodyElemConfig.get() : nullptr;
}

}  // namespace

BodyElementData::BodyElementData(const BodyElement& element, int resId, platform::engine::Color color, BodyData& body)
    : _bodyElemResId(resId), _bodyElemColor(color), _bodyElement(&element), _bodyData(&body) {}

// Names, slot and attachment are set up here and not in the constructor because loading calls
// weak_from_this, which needs a shared_ptr to own the object already.
std::shared_ptr<BodyElementData> CreateBodyElementData(const BodyElement& element, BodyData& body,
                                                       const HeroProfWeaponElem* heroProfWeaponElem, int iResId) {
  platform::engine::Color color{1.0f, 1.0f, 1.0f, 0.5f};
  // An existing base element overrides the id passed in and also hands on its colour, including
  // alpha 0 if it is hidden. Without one, the caller's id and the white with alpha 0.5 stand.
  if (const BodyElementData* base = body.GetBodyElementData(element.baseOnElem)) {
    iResId = base->_bodyElemResId;
    color = base->_bodyElemColor;
  }
  // The set is tested for every element, not just weapons: tou_zui with any profession's set would
  // yield null. Callers pass null for elements that are not to be filtered.
  if (heroProfWeaponElem && heroProfWeaponElem->elemEquipOnSet.count(element.bodyElementDefine) == 0) return nullptr;
  auto data = std::make_shared<BodyElementData>(element, iResId, color, body);
  data->SetString();
  data->SetSlot();
  data->SetAttachment();
  return data;
}

bool BodyElementData::isFemaleRes() const { return _bodyElement->IsFemaleRes(_bodyData->heroGender); }

const char* BodyElementData::resPath() const {
  return isFemaleRes() ? BodyElement::kFemaleRoot : BodyElement::kMaleRoot;
}

// Looks the slot up afresh from the stored index on each call instead of keeping a pointer, and
// checks the range against the current skeleton. Callers must expect null.
platform::skeleton::Slot* BodyElementData::slot() const {
  if (_bodyELemSlotIdx < 0) return nullptr;
  auto* skeleton = _bodyData->bodySkeleton();
  if (!skeleton || _bodyELemSlotIdx >= static_cast<int>(skeleton->slots().size())) return nullptr;
  return &skeleton->slots()[static_cast<std::size_t>(_bodyELemSlotIdx)];
}

// The slot need not be looked up again: neither its name nor the name of the original attachment
// depends on id or gender.
void BodyElementData::SetResId(int resId) {
  _bodyElemResId = resId;
  SetString();
  SetAttachment();
}

void BodyElementData::OnGenderChange() {
  SetString();
  SetAttachment();
}

void BodyElementData::HideOtherElem(bool bHide) {
  if (_bodyElement->hideOtherElem == BodyElementDefine::element_none) return;
  if (BodyElementData* other = _bodyData->GetBodyElementData(_bodyElement->hideOtherElem)) other->SetHide(bHide);
}

// Showing sets alpha to 1, whatever it was before hiding. The colour is stored even without a
// slot, so elements that inherit from this one still receive it.
void BodyElementData::SetHide(bool bHide) {
  _bodyElemColor.a = bHide ? 0.0f : 1.0f;
  if (auto* s = slot()) s->color = _bodyElemColor;
}

void BodyElementData::SetString() {
  const auto strings =
      _bodyElement->FormatStrings(_bodyData->heroGender, _bodyElemResId, static_cast<int>(_bodyData->heroProf));
  _bodyElemAttachName = strings.attachName;
  _bodyElemAttachFileName = strings.attachFileName;
  _liteFileId = strings.liteFileId;
}

// Reads skeleton, material and skin from the body once, so the body must have them in place before
// it creates elements. If the slot is missing, the index keeps its initial value and the later
// steps have nothing to attach to.
void BodyElementData::SetSlot() {
  _bodyElemSlotName = _bodyElement->slotNameFormat;
  // Id -1 names the attachment the skeleton was authored with, such as "tou=zui=-1". The same name
  // later serves as the key under which replacements are put into the skins.
  _bodyElemOriAttachName = _bodyElement->ResName(-1, static_cast<int>(_bodyData->heroProf));
  auto* skeleton = _bodyData->bodySkeleton();
  if (!skeleton) return;
  const int index = skeleton->data()->FindSlotIndex(_bodyElemSlotName);
  if (index < 0) return;
  _bodyELemSlotIdx = index;
  _bodyElemOriAttach = skeleton->GetAttachment(index, _bodyElemOriAttachName);
  _bodyMaterial = _bodyData->bodyMaterial;
  _bodySkin = _bodyData->bodySkin;
  if (_bodyElemOriAttach) {
    // The original region's size is kept as the default sprite size for pictures that have no
    // anchor entry.
    if (auto region = _bodyElemOriAttach->rendererObject()) {
      _oriWidth = region->width;
      _oriHeight = region->height;
    }
  }
}

// Passes on the id held by the step, not the element's current one, which may have changed while a
// picture was loading.
void BodyElementData::Report(const Step& step) {
  if (step.report) step.report(step.resId);
}

// Tries the sources from cheapest to dearest: skeleton, cache, load. Every branch must end in
// exactly one report, made here or by the method it hands the step to.
void BodyElementData::SetAttachment() {
  const Step step = BeginStep();
  auto* s = slot();
  if (!s) {
    Report(step);
    return;
  }
  if (_bodyElemResId == -1) {
    // Id -1 means the skeleton's own look. Equipment takes it directly, and so does gender 0
    // outside skin merging; in the other cases -1 goes on like an ordinary id and is sought as a
    // picture, for instance "tou=zui=-1.png" under the female root.
    if ((_bodyData->heroGender == 0 && !IsMergeSkin) || isEquipment()) {
      OnLoadSpriteForAttachment(step);
      return;
    }
  } else if (_bodyElemResId == -2) {
    // Id -2 empties the slot on purpose, so _isNullAttachment is left alone.
    s->attachment = nullptr;
    Report(step);
    return;
  }
  const auto config = CurrentConfig();
  // Names on the ignore list have no picture to load; the skeleton's attachment of that name is
  // used.
  if (const auto* bodyConfig = BodyConfigOf(config.get()); bodyConfig && bodyConfig->IsBodyElemIgnore(_liteFileId)) {
    OnLoadSpriteForAttachment(step);
    return;
  }
  if (AttachFromCache(step)) return;
  LoadPicture(step);
}

void BodyElementData::LoadPicture(const Step& step) {
  // The anchors are those of the configuration in force now, whatever is in
  // force when the picture comes.
  std::weak_ptr<BodyElementData> weak = weak_from_this();
  auto config = CurrentConfig();
  // Copied because the member changes with the next id or gender, while messages must name the
  // address that was really requested.
  const std::string address = _bodyElemAttachFileName;
  using Handle = platform::content::AsyncOperationHandle<std::shared_ptr<Texture2D>>;
  Handle handle;
  try {
    handle = res::ResourceLoader::Load<Texture2D>(address);
  } catch (const std::exception&) {
    // An address the catalog refuses names no picture.
    OnTextureArrived(nullptr, config, address, step);
    return;
  }
  // The callback holds the element weakly, so a pending load does not keep a discarded element
  // alive; if it is gone, or the body is no longer alive, the result is dropped without a report.
  handle.Completed([weak, config, address, step](Handle done) {
    std::shared_ptr<Texture2D> texture;
    if (done.Status() == platform::content::AsyncOperationStatus::Succeeded) texture = done.Result();
    // The attachment made from it keeps the picture; the load need not.
    done.Release();
    auto self = weak.lock();
    if (!self || !self->_bodyData->IsAlive()) return;
    self->OnTextureArrived(texture, config, address, step);
  });
}

void BodyElementData::OnTextureArrived(const std::shared_ptr<Texture2D>& texture,
                                       const std::shared_ptr<const GameLogic::GlobalGameConfig>& config,
                                       const std::string& address, const Step& step) {
  if (!texture) {
    // Reported as if there were no picture, so that the body still gets ready.
    Debug::LogWarning(fw::Format(kNoTexture, address));
    OnLoadSpriteForAttachment(step);
    return;
  }
  // Without an anchor the sprite takes the size of the original region and a centred pivot. With
  // one, it covers the whole texture and the anchor becomes the pivot, which the remapping learns
  // through _useTrimTexture.
  Vector2 size{static_cast<float>(_oriWidth), static_cast<float>(_oriHeight)};
  Vector2 pivot{0.5f, 0.5f};
  _useTrimTexture = false;
  if (const auto* bodyConfig = BodyConfigOf(config.get())) {
    const EquipAnchorData& anchors = isFemaleRes() ? bodyConfig->equipFAnchors : bodyConfig->equipAnchors;
    if (const Vector2* anchor = anchors.Find(texture->name())) {
      size = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
      pivot = *anchor;
      _useTrimTexture = true;
    }
  }
  std::string error;
  auto sprite = Sprite::Create(texture, Rect(0.0f, 0.0f, size.x, size.y), pivot, kPixelsPerUnit, &error);
  if (!sprite) {
    Debug::LogError(fw::Format(kSpriteError, address, error));
    // The second attempt uses the full texture size: for a 100x80 region and a 64x64 picture, the
    // first asks for 100x80 and this one for 64x64.
    sprite = Sprite::Create(
        texture, Rect(0.0f, 0.0f, static_cast<float>(texture->width()), static_cast<float>(texture->height())), pivot,
        kPixelsPerUnit);
  }
  if (!sprite) {
    OnLoadSpriteForAttachment(step);
    return;
  }
  if (sprite->name().empty() && !texture->name().empty()) sprite->SetName(texture->name());
  OnLoadSpriteForAttachment(sprite, step);
}

// Uses what the skeleton holds under the current name. A required element falls back to its
// original attachment, so a face never loses its mouth to an unknown id if the skeleton has one;
// an optional one, such as a hat, gets an empty slot and sets _isNullAttachment.
void BodyElementData::OnLoadSpriteForAttachment(const Step& step) {
  _isNullAttachment = false;
  auto* skeleton = _bodyData->bodySkeleton();
  auto* s = slot();
  if (skeleton && s) {
    auto attachment = skeleton->GetAttachment(_bodyELemSlotIdx, _bodyElemAttachName);
    if (!attachment && _bodyElement->require && _bodyElemOriAttach) attachment = _bodyElemOriAttach;
    s->attachment = attachment;
    if (!attachment) _isNullAttachment = true;
  }
  Report(step);
}

void BodyElementData::OnLoadSpriteForAttachment(const std::shared_ptr<Sprite>& sprite, const Step& step) {
  _isNullAttachment = false;
  std::shared_ptr<Attachment> attachment;
  if (_bodyElemOriAttach) {
    // Remaps a clone, so the skeleton's original stays unchanged and can serve again for the next
    // id.
    attachment = SpineX::GetRemappedCloneEx(*_bodyElemOriAttach, *sprite, _bodyMaterial.get(), false, true, true, true,
                                            false, _useTrimTexture);
  } else {
    // The body's material is copied first, since setting the texture on the shared one would
    // change everything drawn with it.
    auto material = _bodyMaterial ? Material::Copy(*_bodyMaterial) : std::make_shared<Material>(SpineX::kDefaultShader);
    material->SetMainTexture(sprite->texture());
    auto region = platform::skeleton::AttachmentTools::ToAtlasRegion(*sprite, material);
    auto made = std::make_shared<RegionAttachment>(_bodyElemAttachName);
    // Pixels become skeleton units: a sprite 200 pixels wide at 100 pixels per unit gets width 2.
    made->width = sprite->rect().width / sprite->pixelsPerUnit();
    made->height = sprite->rect().height / sprite->pixelsPerUnit();
    made->rotation = kAttachRotation;
    made->SetRegion(std::move(region));
    // Must follow size, rotation and region, because the corner offsets are computed from them.
    made->UpdateOffset();
    attachment = std::move(made);
  }
  if (attachment) DoSetting(attachment);
  Report(step);
}

void BodyElementData::DoSetting(const std::shared_ptr<Attachment>& attachment) {
  if (_bodySkin) _bodySkin->SetAttachment(_bodyELemSlotIdx, _bodyElemOriAttachName, attachment);
  if (auto* s = slot()) s->attachment = attachment;
  // A picture taken from the cache already lies in an atlas, so it is neither counted nor added to
  // the core skin.
  if (_cacheBodyRegion) return;
  const BodyElementDefine element = define();
  if (isEquipment() || element == BodyElementDefine::tou_mao_q || element == BodyElementDefine::tou_mao_h) {
    // The area is added before the comparison and stays counted even if the element is then kept
    // out. With a limit of 100000, a hat of 60000 goes in, and a weapon of 50000 brings the total
    // to 110000 and stays out.
    if (auto region = attachment->rendererObject())
      _bodyData->coreLimitArea += region->originalWidth * region->originalHeight;
    // If no configuration is available the limit remains 0, and hats and equipment all stay out of
    // the core skin.
    float limit = 0.0f;
    if (auto* configs = GameLogic::ConfigManager::Instance())
      if (auto* represent = configs->representConfig()) limit = represent->mergeSkinAreaLimit;
    // Past the limit a hat or a weapon stays out of the merged atlas.
    if (limit <= static_cast<float>(_bodyData->coreLimitArea)) return;
  }
  if (_bodyData->bodyCoreSkin)
    _bodyData->bodyCoreSkin->SetAttachment(_bodyELemSlotIdx, _bodyElemOriAttachName, attachment);
}

bool BodyElementData::AttachFromCache() { return AttachFromCache(BeginStep()); }

// False means that nothing was attached or reported, so the caller still has to finish the step;
// true means it is finished. Both cache members are cleared first, since DoSetting takes a
// leftover region as a sign of cached art.
bool BodyElementData::AttachFromCache(const Step& step) {
  _cacheAtlasPage.reset();
  _cacheBodyRegion.reset();
  if (FindCacheCB) {
    if (auto found = FindCacheCB(_bodyElemAttachName)) {
      _cacheAtlasPage = found->first;
      _cacheBodyRegion = found->second;
    }
  }
  if (!_cacheAtlasPage || !_cacheBodyRegion) {
    _cacheAtlasPage.reset();
    _cacheBodyRegion.reset();
    return false;
  }
  // Without an own attachment there is nothing to remap onto the cached
  // region: such an element is not attached from the cache.
  if (!_bodyElemOriAttach) {
    _cacheAtlasPage.reset();
    _cacheBodyRegion.reset();
    return false;
  }
  auto region = std::make_shared<AtlasRegion>();
  // Copies the original region's fields into a new object; the lines below then replace what
  // differs in the cached atlas without touching the skeleton's own region.
  if (auto own = _bodyElemOriAttach->rendererObject()) *region = *own;
  const BodyRegionInfo& cached = *_cacheBodyRegion;
  region->page = _cacheAtlasPage;
  region->name = _bodyElemAttachName;
  region->offsetX = 0.0f;
  region->offsetY = 0.0f;
  // Size and original size are set alike and the offsets are zero, so the region counts as
  // untrimmed.
  region->width = region->originalWidth = cached.width;
  region->height = region->originalHeight = cached.height;
  region->u = cached.u;
  region->v = cached.v;
  region->u2 = cached.u2;
  region->v2 = cached.v2;
  region->x = static_cast<int>(cached.x);
  region->y = static_cast<int>(cached.y);
  region->degrees = 0;
  region->rotate = false;
  if (auto attachment = SpineX::GetRemappedCloneEx(*_bodyElemOriAttach, region, false, true, true, true, false))
    DoSetting(attachment);
  Report(step);
  return true;
}

}  // namespace body
