// One body element as one hero wears it: the definition, the resource id and
// colour chosen, the slot and names resolved on the body's skeleton, and the
// attachment shown. It turns a resource id into a picture, loads it, clones
// the slot's own attachment onto it and places the result in the body's
// skins, or attaches straight from a cached merged atlas. Owned by its
// BodyData (shared, so that a load in flight holds it weakly and does nothing
// once the element or its body is gone). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "body/BodyElement.h"
#include "body/BodyMergeManager.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/Material.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Texture2D.h"
#include "platform/skeleton/Skeleton.h"

namespace GameLogic {
class GlobalGameConfig;
}

namespace body {

class BodyData;

class BodyElementData : public std::enable_shared_from_this<BodyElementData> {
 public:
  static constexpr std::string_view kNoTexture = "LoadSpriteAsync no texture {0}";
  static constexpr std::string_view kSpriteError = "body attach create sprite error {0}. {1}";
  static constexpr float kPixelsPerUnit = 100.0f;
  static constexpr float kAttachRotation = 270.0f;

  using CachedRegion = std::pair<std::shared_ptr<platform::skeleton::AtlasPage>, BodyRegionInfo>;
  using FindCache = std::function<std::optional<CachedRegion>(const std::string& attachName)>;
  using AttachmentCallback = std::function<void(int resId)>;

  // Made only through CreateBodyElementData.
  BodyElementData(const BodyElement& element, int resId, platform::engine::Color color, BodyData& body);

  // Reports the resource id once per attachment step; the callback of a step
  // is the one set when the step began.
  AttachmentCallback AttachmentCB;
  FindCache FindCacheCB;
  bool IsMergeSkin = false;

  int _bodyElemResId = -1;
  int _bodyElemParamId = 0;
  platform::engine::Color _bodyElemColor{1.0f, 1.0f, 1.0f, 0.5f};
  const BodyElement* _bodyElement = nullptr;
  std::string _bodyElemSlotName;
  std::string _bodyElemAttachName;
  std::string _bodyElemAttachFileName;
  std::string _liteFileId;
  std::string _bodyElemOriAttachName;
  // -1 when the skeleton has no slot of that name.
  int _bodyELemSlotIdx = -1;
  std::shared_ptr<platform::skeleton::Attachment> _bodyElemOriAttach;
  std::shared_ptr<platform::skeleton::Skin> _bodySkin;
  std::shared_ptr<platform::engine::Material> _bodyMaterial;
  BodyData* _bodyData = nullptr;
  int _oriWidth = 100;
  int _oriHeight = 100;
  bool _isNullAttachment = false;
  bool _useTrimTexture = false;
  std::shared_ptr<platform::skeleton::AtlasPage> _cacheAtlasPage;
  std::optional<BodyRegionInfo> _cacheBodyRegion;

  // The skeleton slot, looked up on the body's skeleton each time (null
  // without one), so that nothing here outlives the skeleton.
  platform::skeleton::Slot* slot() const;
  BodyElementDefine define() const { return _bodyElement->bodyElementDefine; }
  bool isEquipment() const { return _bodyElement->isEquipment(); }
  bool isFemaleRes() const;
  const char* resPath() const;

  void SetResId(int resId);
  void OnGenderChange();
  void HideOtherElem(bool bHide);
  void SetHide(bool bHide);

  void SetString();
  void SetSlot();
  void SetAttachment();
  // Whether the element was attached from the cached atlas (it then reported).
  bool AttachFromCache();

 private:
  // One attachment step: whom it reports to, and with which id.
  struct Step {
    AttachmentCallback report;
    int resId;
  };
  Step BeginStep() const { return {AttachmentCB, _bodyElemResId}; }
  static void Report(const Step& step);
  bool AttachFromCache(const Step& step);
  void LoadPicture(const Step& step);
  void OnTextureArrived(const std::shared_ptr<platform::engine::Texture2D>& texture,
                        const std::shared_ptr<const GameLogic::GlobalGameConfig>& config, const std::string& address,
                        const Step& step);
  void OnLoadSpriteForAttachment(const Step& step);
  void OnLoadSpriteForAttachment(const std::shared_ptr<platform::engine::Sprite>& sprite, const Step& step);
  void DoSetting(const std::shared_ptr<platform::skeleton::Attachment>& attachment);
};

// Creates the instance of `element` for `body` (nothing when a weapon set is
// given that lacks it): the inherited element's id and colour replace
// `iResId` and the default colour; then SetString, SetSlot, SetAttachment.
std::shared_ptr<BodyElementData> CreateBodyElementData(const BodyElement& element, BodyData& body,
                                                       const HeroProfWeaponElem* heroProfWeaponElem, int iResId);

}  // namespace body
