// One hero's composed body on one skeleton: its element instances, created
// part by part and kept in creation order, its two skins (the body skin the
// skeleton shows and the core skin that goes into the merged atlas), and the
// count-down that turns the arrival of every requested picture into the use
// of a cached merged skin or a new core merge. Callers hear that the body is
// ready through a one-shot merge callback and merge-done listeners.
// Owned by its controller through a shared pointer; loads and merge steps hold
// it weakly and do nothing once it is gone. The skeleton component it works on
// belongs to the engine and is checked before every late use. Main thread only.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "body/BodyElement.h"
#include "body/BodyElementData.h"
#include "body/BodyGeneData.h"
#include "body/BodyMergeManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/lua/ScriptObject.h"
#include "platform/skeleton/SkeletonAnimation.h"

namespace body {

class BodyData : public platform::lua::ScriptObject, public std::enable_shared_from_this<BodyData> {
 public:
  enum class WaitMergeFlag : int { None = 0, Optimize = 1, NudeCore = 2, OptimizeCore = 3 };

  // The weapon skin of resource id n is the skeleton's skin "wuqu=" + n.
  static constexpr std::string_view kWeaponSkinPrefix = "wuqu=";
  static constexpr std::string_view kDefaultWeaponSkin = "wuqi";
  static constexpr std::string_view kBodySkinPrefix = "BodySkin_";
  static constexpr std::string_view kCoreSkinPrefix = "BodyCoreSkin_";
  static constexpr std::string_view kCoreSkinName = "Core skin";
  static constexpr std::string_view kNewTextureSize = "[SkinMerge] new texture size {0} {1}";
  static constexpr int kDefaultMaxAtlasSize = 1024;

  using Callback = std::function<void()>;
  // Creation mode: the element row and the profession's weapon set to an
  // instance, or none.
  using CreateFunDelegate =
      std::function<std::shared_ptr<BodyElementData>(const BodyElement&, const HeroProfWeaponElem*)>;

  // The body on `bodyComponent` (a SkeletonAnimation, SkeletonGraphic or
  // SkeletonMecanim), in the default mode unless asked otherwise.
  static std::shared_ptr<BodyData> Create(HeroProf heroProf, int heroGender,
                                          platform::engine::Component* bodyComponent);
  static std::shared_ptr<BodyData> Create(HeroProf heroProf, int heroGender, platform::engine::Component* bodyComponent,
                                          bool autoCreate);
  static std::shared_ptr<BodyData> Create(HeroProf heroProf, int heroGender, platform::engine::Component* bodyComponent,
                                          const GeneKey& geneKey);
  BodyData(HeroProf heroProf, int heroGender, platform::engine::Component* bodyComponent);
  BodyData(const BodyData&) = delete;
  BodyData& operator=(const BodyData&) = delete;

  void SetDefault();
  void SetAutoGen();
  void SetGeneKey(const GeneKey& geneKey);
  void SetAsBodyPart(const std::vector<BodyPartDefine>& bodyPartDefineList);
  void SetHeroGender(int heroGender, Callback callback);
  void SetHeroPorf(HeroProf heroProf) { this->heroProf = heroProf; }
  void SetResId(BodyElementDefine curBodyElementDef, int resId);
  void SetPartResId(BodyPartDefine curBodyPartDefine, int resId);
  void SetWeaponResId(int resId);
  void AllEquipOff();
  // maxAtlasSize, instantly and doMerge are taken and not used.
  void MergeSkin(int resIdCount, int maxAtlasSize, bool instantly, Callback cb, bool doMerge, bool bSetResId);
  void MergeSkinNow();
  void MergeCoreSkin(int resIdCount, int maxAtlasSize, bool instantly, Callback cb);
  void AddListenMergeDone(Callback callback);
  void UpdateFromBodyCtrl(BodyData& bodyData);
  void UpdateFromBodyCtrlNoWuqi(BodyData& bodyData);
  void SetSlotNull(const std::string& strSlotName);
  void SetSlotAlpha(const std::string& strSlotName, float fAlpha);
  // Null when the body has no such element.
  BodyElementData* GetBodyElementData(BodyElementDefine bodyElementDefine) const;
  int GetBodyElemDataMapCount() const { return static_cast<int>(_bodyElemDataMap.size()); }
  void OnDestroy();

  // The count-down: each element report lands here.
  void OnBodyElemAttachment(int resId);
  std::optional<BodyElementData::CachedRegion> OnFindElemCache(const std::string& name) const;

  bool WaitMergeSkin() const { return static_cast<int>(_waitMergeSkin) > 0; }
  bool AlreadySetResId() const { return _alreadySetResId > 0; }
  // Whether the skeleton component still lives.
  bool IsAlive() const;
  // Null once the skeleton component is gone.
  platform::skeleton::Skeleton* bodySkeleton() const;
  const std::vector<std::shared_ptr<BodyElementData>>& elements() const { return _bodyElemDataMap; }
  std::size_t pendingListeners() const { return ListenMergeDone.size(); }

  static std::int64_t _uIdGen;
  std::int64_t _uId = 0;
  GeneKey geneKey;
  platform::engine::ObjectRef<platform::engine::Component> bodyComponent;
  std::shared_ptr<platform::engine::Material> bodyMaterial;
  HeroProf heroProf;
  int heroGender;
  bool _autoCreate = false;
  int heroRare = 0;
  std::shared_ptr<platform::skeleton::Skin> bodySkin;
  std::shared_ptr<platform::skeleton::Skin> bodyCoreSkin;
  int coreLimitArea = 0;
  bool IsSkinMergedDone = false;
  std::vector<BodyPartDefine> _bodyPartDefineList;
  WaitMergeFlag _waitMergeSkin = WaitMergeFlag::None;
  bool _mergeInstantly = false;
  int _alreadySetResId = 0;
  int _resIdCount = 0;
  int _maxAtlasSize = kDefaultMaxAtlasSize;
  int _currentWuqiSkinId = -1;
  std::shared_ptr<platform::skeleton::Skin> _defaultWuqiSkin;
  bool _loadedMergeCache = false;
  std::optional<BodyRegionMap> _regionData;
  std::shared_ptr<platform::skeleton::AtlasPage> _cacheSkinPage;
  bool DoingMergeSkin = false;
  std::string HeroId;
  CreateFunDelegate CreateFun;
  std::shared_ptr<platform::engine::Material> _bodyRuntimeMaterial;
  std::shared_ptr<platform::engine::Texture2D> _bodyRuntimeAtlas;

 private:
  void SetSpineData();
  void Init();
  void CreatePartElements(BodyPartDefine part);
  std::shared_ptr<BodyElementData> FindShared(BodyElementDefine define) const;
  void CheckCache();
  // The count reached zero: the state decides what follows.
  void OnCountDone();
  void ReattachBaseLayers();
  void OptimizeCoreSkin();
  void OnMergeCoreStep(BodyMergeStep step, const std::shared_ptr<platform::skeleton::Skin>& skin,
                       const std::shared_ptr<platform::engine::Material>& mat,
                       const std::shared_ptr<platform::engine::Texture2D>& tex);
  void ReleaseRuntimeSkin();
  void FireMergeDone();
  BodyElementData::AttachmentCallback BoundAttachment();
  BodyElementData::FindCache BoundFindCache();

  platform::skeleton::SkeletonHolder* holder_ = nullptr;
  std::vector<std::shared_ptr<BodyElementData>> _bodyElemDataMap;
  Callback _mergeCallback;
  std::vector<Callback> ListenMergeDone;
};

}  // namespace body
