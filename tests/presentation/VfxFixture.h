// Effect templates on disk for the effect tests: a skeletal effect whose
// destroy animation plays on a child ("Spark"), one without a destroy
// animation ("Plain"), a particle ring ("Ring"), behind a presented world
// with the object caches started and the effect player made.
#pragma once

#include <string>
#include <vector>

#include "battle/world/AudioManager.h"
#include "platform/content/Catalog.h"
#include "platform/engine/GameObject.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/PresentationFixture.h"
#include "presentation/RepresentAssetObjects.h"
#include "presentation/VfxPlayer.h"
#include "resources/GameObjectCacheManager.h"
#include "support/TempFolder.h"

namespace view::test {

// Keeps the object's name beside the event, as in "hit on Spark", or "none" for a null host, so a
// test can tell which object a sound was posted on.
struct PostedAudio : GameLogic::AudioManager {
  void PostEvent(const std::string& eventName, platform::engine::GameObject* host) override {
    calls.push_back(eventName + " on " + (host ? host->name() : std::string("none")));
  }
  std::vector<std::string> calls;
};

class VfxFixture : public PresentationFixture {
 protected:
  VfxFixture() {
    const auto& root = folder.path();
    // The three durations, 0.5, 1 and 0.8 s, set how long the effect tests must run to pass from
    // one phase to the next.
    app::test::WriteText(root / "Assets/Fx/fx.json", R"({"bones": [{"name": "root"}],
      "animations": [{"name": "born", "duration": 0.5}, {"name": "loop", "duration": 1},
                     {"name": "destroy", "duration": 0.8}]})");
    // The component sits on the root while the skeleton is on the child, linked by the child's
    // name in "renderer"; renaming Body means changing both.
    app::test::WriteText(root / "Assets/Fx/Spark.prefab", R"({"objects": [{"name": "Spark", "components": [
        {"$type": "SkeletonAnimationObject", "bronAnimation": "born", "activeAnimation": "loop",
         "destroyAnimation": "destroy", "renderer": "Body"}],
      "children": [{"name": "Body", "components": [{"$type": "SkeletonAnimation", "skeletonData": "Assets/Fx/fx.json"}]}]}]})");
    // Has a looping skeleton but no SkeletonAnimationObject, so nothing names a destroy animation
    // for it.
    app::test::WriteText(root / "Assets/Fx/Plain.prefab", R"({"objects": [{"name": "Plain", "children": [
        {"name": "Body", "components": [{"$type": "SkeletonAnimation", "skeletonData": "Assets/Fx/fx.json",
                                         "animation": "loop", "loop": true}]}]}]})");
    // The particle system on the root marks this one out; the skeleton on the child Glow has data
    // but names no animation.
    app::test::WriteText(root / "Assets/Fx/Ring.prefab", R"({"objects": [{"name": "Ring", "components": [
        {"$type": "ParticleSystem"}],
      "children": [{"name": "Glow", "components": [{"$type": "SkeletonAnimation", "skeletonData": "Assets/Fx/fx.json"}]}]}]})");
    app::test::WriteText(root / "catalog.json", R"({"assets": [{"address": "Assets/Fx/fx.json"},
        {"address": "Assets/Fx/Spark.prefab"}, {"address": "Assets/Fx/Plain.prefab"}, {"address": "Assets/Fx/Ring.prefab"}]})");
    // Opened only after the files and the catalog's list of them are written, and before the cache
    // manager and the player are made, so that loads can resolve from the start.
    platform::content::Catalog::Instance().Open(root);
    platform::engine::GameObject::Create("ObjectPool")->AddComponent<res::GameObjectCacheManager>();
    player = VfxPlayer::Instance();
    // Lets the new components start before the first test line runs.
    Frames(1);
  }
  ~VfxFixture() override {
    // Templates and skeleton data are cached outside the fixture. Without this, the next test
    // would get objects loaded from this test's folder although it writes its own.
    RepresentAssetObjects::ForgetTemplates();
    platform::skeleton::SkeletonHolder::ClearDataCache();
  }
  static RepresentAsset Asset(const std::string& name, float scale = 1.0f, std::string audio = {}) {
    RepresentAsset asset;
    asset.objectAsset = "Assets/Fx/" + name + ".prefab";
    asset.scale = scale;
    asset.audio = std::move(audio);
    return asset;
  }
  static platform::engine::GameObject* Template(const std::string& name) {
    // Goes through Asset so that the path is built in one place and matches the one effects are
    // played with.
    return RepresentAssetObjects::Template(Asset(name).objectAsset);
  }
  static platform::skeleton::SkeletonAnimation* Body(platform::engine::GameObject* effect) {
    // The effect must not be null. For Ring this finds the skeleton on Glow, in spite of the
    // function's name.
    return effect->GetComponentInChildren<platform::skeleton::SkeletonAnimation>(true);
  }
  static std::size_t Parked(const std::string& name) {
    // The pool counts by the template's instance ID, not by name or path, so the template must
    // resolve before anything can be counted.
    return res::GameObjectCacheManager::Instance()->vfxPool()->Count(Template(name)->GetInstanceID());
  }
  // Frames with the catalog's loads completed between them.
  void Frames(int count, float dt = 1.0f / 30.0f) {
    for (int i = 0; i < count; ++i) {
      // Ticking before the frame means that a load requested in one frame is done by the next, so
      // an effect may need two frames to appear.
      platform::content::Catalog::Instance().Tick();
      engine.RunFrame(dt);
    }
  }
  // Runs frames of 0.1 s for about that many seconds.
  void Seconds(float seconds) { Frames(static_cast<int>(seconds * 10.0f + 0.5f), 0.1f); }

  // Members outlive the destructor's body, so the files still exist while the caches are being
  // cleared.
  app::test::TempFolder folder;
  VfxPlayer* player = nullptr;
};

}  // namespace view::test
