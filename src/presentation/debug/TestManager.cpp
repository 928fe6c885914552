/*
 * Drives the preview scene's character and cat. Start looks up the components, then dresses the
 * cat in newSkin, a merge of its default and weapon skins. OptimizeSkin gathers those skins again
 * and puts a repacked version on the cat. Both reach the cat through CatSkeleton and leave its
 * skin alone when there is no skeleton or no skeleton data.
 */
#include "presentation/debug/TestManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/AtlasUtilities.h"
#include "platform/skeleton/AttachmentTools.h"

namespace view {

using platform::skeleton::Skeleton;
using platform::skeleton::SkeletonMecanim;
using platform::skeleton::Skin;

namespace {

template <class T>
T* ComponentOf(const platform::engine::ObjectRef<platform::engine::GameObject>& object) {
  platform::engine::GameObject* o = object.Get();
  return o ? o->GetComponent<T>() : nullptr;
}

}  // namespace

Skeleton* TestManager::CatSkeleton() const {
  SkeletonMecanim* cat = _catSkeletonMech.Get();
  return cat ? cat->skeleton() : nullptr;
}

void TestManager::Start() {
  _characterSkeletonMech = ComponentOf<SkeletonMecanim>(_character);
  _characterAni = ComponentOf<platform::gui::Animator>(_character);
  _characterHeadMech = ComponentOf<SkeletonMecanim>(_characterHeadThumb);
  _catSkeletonMech = ComponentOf<SkeletonMecanim>(_cat);
  _catAni = ComponentOf<platform::gui::Animator>(_cat);
  _mpb = std::make_unique<platform::engine::MaterialPropertyBlock>();
  Skeleton* cat = CatSkeleton();
  // Leaving here keeps newSkin null, which is why OptimizeSkin tests it before use.
  if (cat == nullptr || cat->data() == nullptr) return;
  newSkin = std::make_shared<Skin>("newSkin");
  if (cat->data()->defaultSkin) newSkin->AddSkin(*cat->data()->defaultSkin);
  if (auto weapon = cat->data()->FindSkin(kWeaponSkin)) newSkin->AddSkin(*weapon);
  cat->SetSkin(newSkin);
}

void TestManager::OptimizeSkin() {
  Skeleton* cat = CatSkeleton();
  if (cat == nullptr || cat->data() == nullptr) return;
  const auto& data = *cat->data();
  if (!collectedSkin) collectedSkin = std::make_shared<Skin>("Collected skin");
  // The collecting skin is reused between runs, and a run that stops for want of a source material
  // leaves it filled, so it is emptied first.
  collectedSkin->Clear();
  if (data.defaultSkin) collectedSkin->AddSkin(*data.defaultSkin);
  if (auto weapon = data.FindSkin(kWeaponSkin)) collectedSkin->AddSkin(*weapon);
  if (newSkin) collectedSkin->AddSkin(*newSkin);
  // The previous repack's atlas goes before the next is made.
  runtimeMaterial = nullptr;
  runtimeAtlas = nullptr;
  const platform::engine::Material* source =
      !data.pages.empty() && data.pages.front()->material ? data.pages.front()->material.get() : nullptr;
  // The first atlas page supplies the source material; without one the cat keeps the skin it has.
  if (source == nullptr) return;
  std::shared_ptr<Skin> repacked = platform::skeleton::AtlasUtilities::GetRepackedSkin(
      *collectedSkin, "Repacked skin", *source, runtimeMaterial, runtimeAtlas, kMaxAtlasSize, kPadding,
      platform::engine::TextureFormat::RGBA32, false, true);
  // This skin and the tools' cache are emptied before the unload below, so that neither holds on
  // to attachments that are no longer needed.
  collectedSkin->Clear();
  if (repacked) cat->SetSkin(repacked);
  platform::skeleton::AttachmentTools::ClearCache();
  if (platform::engine::Engine* engine = platform::engine::Engine::Current()) engine->UnloadUnusedAssets();
}

void TestManager::OnAttackBtn() {
  if (platform::gui::Animator* animator = _characterAni.Get()) animator->Play("Attack1");
}

void TestManager::ClearPreview() {
  platform::engine::GameObject* preview = _charaInfoPreview.Get();
  // Cleared before the destroy, so a second call, such as the one from OnDestroy, finds null and
  // returns.
  _charaInfoPreview = nullptr;
  if (preview == nullptr) return;
  // Unlinked at once; the engine frees it at the end of the frame.
  platform::engine::Object::Destroy(preview);
}

}  // namespace view
