// The engine component through which scripts and the character view drive one
// hero's composed body: it owns (or loads, per profession) the skeleton
// object, owns the hero's BodyData on it and forwards profession, gender, hero
// id, gene key, resource ids, merge requests and merge-done listeners; it also
// plays preview animations and lists their names in a text widget.
// BodySuitSkin switches a child skeleton between whole named skins.
// Both live on scene objects the engine owns; a profession load in flight holds
// the controller weakly. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "body/BodyData.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/gui/Graphic.h"
#include "platform/skeleton/AnimationState.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/IHeroBody.h"

namespace body {

// The character view reaches a hero's body through view::IHeroBody.
class BodyDataCtrl : public platform::engine::Component, public view::IHeroBody {
 public:
  using Callback = BodyData::Callback;

  static constexpr std::string_view kPrefabNotDefine = "HeroProf {0} prefab not define";
  static constexpr std::string_view kPrefabNotFound = "HeroProf {0} prefab not found at path {1} Gender:{2}";
  static constexpr std::string_view kCurrentAnimation = "<color=#FFFFFF>{0}</color>";
  static constexpr std::string_view kNeedMergeLine = "外观:判断是否需要merge {0} {1} {2} {3} {4}";

  platform::engine::ObjectRef<platform::engine::GameObject> _spineObj;
  HeroProf _heroProf = HeroProf::Sword;
  int _heroGender = 0;
  std::shared_ptr<BodyData> _bodyData;
  platform::engine::ObjectRef<platform::engine::Component> _skeletonComponent;
  bool _isOwnSkeleton = false;
  bool _inited = false;
  std::vector<std::string> _spineAnimations;
  int _curSpineAniIdx = 0;
  platform::engine::ObjectRef<platform::gui::Text> _actionText;
  int _maxAtlasSize = BodyData::kDefaultMaxAtlasSize;
  bool IsSkinMerged = false;
  std::string HeroId;

  void SetHeroProf(int heroProf, int heroGender, Callback callback);
  void SetHeroGender(int heroGender, Callback callback) override;
  void SetHeroId(const std::string& id);
  // Raises std::invalid_argument, naming the digit and its position, for a
  // text that is not hexadecimal; the body is then untouched.
  void SetGeneKey(const std::string& geneKeyStr);
  void SetAutoGen();
  void SetAsBodyPart(int iHeroPorf, int iHeroGender, const std::vector<int>& iBodyPartDefine);
  void SetResId(int bodyElementDefine, int resId) override;
  void SetPartResId(int bodyPartDefine, int resId);
  void SetWeaponResId(int resId);
  void MergeSkin(int resIdCount, bool instantly, Callback cb, bool doMerge) override;
  void MergeSkinNow() override;
  // False, calling nothing back, while the merge manager is busy; true when
  // the request was admitted.
  bool MergeCoreSkin(int resIdCount, bool instantly, Callback cb);
  bool AlreadySetResId() const override;
  bool IsSkinNeedMerge() const override;
  void AddListenMergeDone(Callback callback) override;
  bool IsSkinMergedDone() const;
  static void FinishAllSkinMerge();
  void UpdateFromBodyCtrl(BodyDataCtrl* bodyDataCtrl);
  void AllEquipOff();
  void SetSlotAlpha(const std::string& strSlotName, float fAlpha);
  void SetSlotNull(const std::string& strSlotName);
  void PlayAni(const std::string& strAniName, bool bLoop, std::function<void()> cbComplete);
  void PlayNextAni(int step, bool loop);
  void DoRefresh();
  bool PrepareForDressingInEditMode();
  static void ClearCache();

  // The animation player of the skeleton object; null without one.
  platform::skeleton::AnimationState* _animationState() const;
  std::string TypeName() const override { return "BodyDataCtrl"; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void InitOwnData(Callback callback);
  // Animations, player, label, index 0, a new default body and its gender.
  void TakeSkeleton(Callback callback);
  void ClearData();
  void OnProfessionInstance(platform::engine::GameObject* instance, const std::string& address, Callback callback);
  void DisplayActionName(const std::string& current);
  void PlayIndex(int index, bool loop);

  // Tells the latest profession load from the ones it superseded.
  std::uint64_t _profLoadSerial = 0;
};

class BodySuitSkin : public platform::engine::Component {
 public:
  std::string DefaultSkin;

  void SetSkin(const std::string& skinName);
  // Empty without a skeleton or skin.
  std::string GetSkinName() const;
  std::string TypeName() const override { return "BodySuitSkin"; }

 protected:
  void Awake() override;

 private:
  platform::skeleton::SkeletonHolder* holder() const;
  platform::engine::ObjectRef<platform::engine::Component> _skeletonComponent;
};

// The skeleton component of an object (any of the three kinds), or null.
platform::engine::Component* FindSkeletonComponent(platform::engine::GameObject* object);

// Scene files and copies carry a controller's hero id, profession, gender,
// atlas bound and whether it drives the skeleton on its own object.
void RegisterBodyDataCtrlComponent();

}  // namespace body
