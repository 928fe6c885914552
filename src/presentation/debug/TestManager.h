// The character preview test scene's driver: a character whose head, hand and
// weapon looks cycle, an attack button, and a cat whose skin (its default
// skin with the "wuqi" weapon skin) can be repacked into one atlas. CharaInfo
// is a list entry that calls back when clicked. Components the scene sets;
// main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Material.h"
#include "platform/engine/MaterialPropertyBlock.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/gui/Animator.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "platform/skeleton/Skin.h"

namespace view {

class CharaInfo : public platform::engine::Component {
 public:
  std::function<void()> _PrefabPreview;

  void OnClick() {
    if (_PrefabPreview) _PrefabPreview();
  }

  std::string TypeName() const override { return "CharaInfo"; }
};

class TestManager : public platform::engine::Component {
 public:
  static constexpr const char* kWeaponSkin = "wuqi";
  static constexpr int kMaxAtlasSize = 1024;
  static constexpr int kPadding = 2;

  platform::engine::ObjectRef<platform::engine::GameObject> _charaInfoPrefab;
  platform::engine::ObjectRef<platform::engine::GameObject> _charaListRoot;
  std::vector<platform::engine::ObjectRef<CharaInfo>> _charaInfoList;
  platform::engine::ObjectRef<platform::engine::GameObject> _charaInfoPreviewRoot;
  platform::engine::ObjectRef<platform::engine::GameObject> _charaInfoPreview;
  int headCurType = 0;
  int handCurType = 0;
  int weaponCurType = 0;
  platform::engine::ObjectRef<platform::skeleton::SkeletonMecanim> _characterSkeletonMech;
  platform::engine::ObjectRef<platform::skeleton::SkeletonMecanim> _characterHeadMech;
  platform::engine::ObjectRef<platform::gui::Animator> _characterAni;
  platform::engine::ObjectRef<platform::engine::GameObject> _character;
  platform::engine::ObjectRef<platform::engine::GameObject> _characterHeadThumb;
  platform::engine::ObjectRef<platform::engine::GameObject> _cat;
  platform::engine::ObjectRef<platform::skeleton::SkeletonMecanim> _catSkeletonMech;
  platform::engine::ObjectRef<platform::gui::Animator> _catAni;
  std::shared_ptr<platform::engine::Material> _catSourceMaterial;
  platform::engine::ObjectRef<platform::engine::GameObject> _catMao;
  int _catMaoIdx = 0;
  std::unique_ptr<platform::engine::MaterialPropertyBlock> _mpb;
  std::shared_ptr<platform::skeleton::Skin> newSkin;
  std::shared_ptr<platform::skeleton::Skin> collectedSkin;
  std::shared_ptr<platform::engine::Material> runtimeMaterial;
  std::shared_ptr<platform::engine::Texture2D> runtimeAtlas;

  // Repacks the cat's default, weapon and new skins into one atlas and puts
  // the result on the cat.
  void OptimizeSkin();
  void OnChangeHeadBtn() { headCurType = (headCurType + 1) % 3; }
  void OnChangeHandBtn() { handCurType = (handCurType + 1) % 3; }
  void OnChangeWeaponBtn() { weaponCurType = (weaponCurType + 1) % 4; }
  void OnAttackBtn();
  void ClearPreview();
  void RefreshCharaList() {}
  void RefreshCharacter() {}
  void OnClickRefreshCharaBtn() {}
  void CatTest() {}

  std::string TypeName() const override { return "TestManager"; }

 protected:
  void Start() override;
  void OnDestroy() override { ClearPreview(); }

 private:
  platform::skeleton::Skeleton* CatSkeleton() const;
};

}  // namespace view
