#include "presentation/Presentation.h"

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/ComponentFields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneFile.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/AnimationObject.h"
#include "presentation/HangUpSystem.h"
#include "presentation/HudRegistration.h"
#include "presentation/RepresentWorld.h"
#include "presentation/SynRenderSort.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/VfxManager.h"
#include "presentation/VfxPlayer.h"
#include "presentation/VfxResourceIconsFly.h"
#include "presentation/ViewMotions.h"
#include "platform/engine/ParticleSystem.h"

namespace view {
namespace {

using platform::engine::GameObject;
using platform::engine::SceneFile;

bool s_registered = false;

using Fields = platform::engine::ComponentFields;

template <class T>
void Register(const char* name, std::function<void(T&, const Fields&)> read = nullptr,
              std::function<void(const T&, T&)> copy = nullptr) {
  platform::engine::RegisterComponentFields<T>(name, std::move(read), std::move(copy));
}

template <class T>
void RegisterAnimationObject(const char* name) {
  Register<T>(
      name,
      [](T& animation, const Fields& fields) {
        fields.Get("auto", animation.autoPlay);
        fields.Get("bronAnimation", animation.bronAnimation);
        fields.Get("activeAnimation", animation.activeAnimation);
        fields.Get("destroyAnimation", animation.destroyAnimation);
        std::string rendererPath;
        fields.Get("renderer", rendererPath);
        if (rendererPath.empty()) return;
        platform::engine::ObjectRef<T> self(&animation);
        SceneFile::ResolveLater(fields.object(), rendererPath, [self](GameObject* found) {
          T* live = self.Get();
          if (live && found) live->m_animationRenderer = found->GetComponent<typename T::RendererType>();
        });
      },
      [](const T& from, T& to) {
        to.autoPlay = from.autoPlay;
        to.bronAnimation = from.bronAnimation;
        to.activeAnimation = from.activeAnimation;
        to.destroyAnimation = from.destroyAnimation;
        to.m_animationRenderer = platform::engine::CopyRemap::Of(from.m_animationRenderer.Get());
      });
}

// "vfxs": a list of entries {"name", "Description", "templateObject" (a path
// in the file's tree), "fDuration", "strPath"}.
void ReadVfxMap(VfxManager& manager, const Fields& fields) {
  if (!fields.Has("vfxs")) return;
  const auto& list = fields.Raw("vfxs");
  if (!list.is_array()) fields.Refuse("vfxs", "not a list");
  for (const auto& entry : list) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string())
      fields.Refuse("vfxs", "an entry without a name");
    const std::string name = entry["name"].get<std::string>();
    vfxPool::VfxInfo info;
    if (entry.contains("Description") && entry["Description"].is_string()) info.Description = entry["Description"];
    if (entry.contains("fDuration")) {
      if (!entry["fDuration"].is_number()) fields.Refuse("vfxs", name + ".fDuration is not a number");
      info.fDuration = entry["fDuration"].get<float>();
    }
    if (entry.contains("strPath")) {
      if (!entry["strPath"].is_string()) fields.Refuse("vfxs", name + ".strPath is not a string");
      info.strPath = entry["strPath"].get<std::string>();
    }
    manager.m_vfxDictionary.insert_or_assign(name, info);
    if (entry.contains("templateObject")) {
      if (!entry["templateObject"].is_string()) fields.Refuse("vfxs", name + ".templateObject is not a path");
      platform::engine::ObjectRef<VfxManager> self(&manager);
      SceneFile::ResolveLater(fields.object(), entry["templateObject"].get<std::string>(),
                              [self, name](GameObject* found) {
                                VfxManager* live = self.Get();
                                if (live == nullptr) return;
                                auto it = live->m_vfxDictionary.find(name);
                                if (it != live->m_vfxDictionary.end()) it->second.templateObject = found;
                              });
    }
  }
}

}  // namespace

bool PresentationRegistered() { return s_registered; }

void RegisterPresentation() {
  if (s_registered) return;
  s_registered = true;
  platform::skeleton::RegisterSkeletonComponents();
  Register<platform::engine::SpriteRenderer>(
      "SpriteRenderer",
      [](platform::engine::SpriteRenderer& renderer, const Fields& fields) {
        fields.Get("sortingOrder", renderer.sortingOrder);
        fields.Get("sortingLayerName", renderer.sortingLayerName);
      },
      [](const platform::engine::SpriteRenderer& from, platform::engine::SpriteRenderer& to) {
        to.sortingOrder = from.sortingOrder;
        to.sortingLayerName = from.sortingLayerName;
        to.sprite = from.sprite;
      });
  Register<SynRenderSort>(
      "SynRenderSort", [](SynRenderSort& sort, const Fields& fields) { fields.Get("ratio", sort.ratio); },
      [](const SynRenderSort& from, SynRenderSort& to) { to.ratio = from.ratio; });
  Register<Transform3DTo2D>(
      "Transform3DTo2D",
      [](Transform3DTo2D& projection, const Fields& fields) { fields.Get("offset", projection.offset); },
      [](const Transform3DTo2D& from, Transform3DTo2D& to) {
        to.offset = from.offset;
        to.obj3D = platform::engine::CopyRemap::Of(from.obj3D.Get());
      });
  Register<RepresentWorld>("RepresentWorld");
  Register<HangUpSystem>("HangUpSystem");
  Register<MoveProxy>(
      "MoveProxy",
      [](MoveProxy& proxy, const Fields& fields) {
        std::int32_t dispose = 0;
        fields.Get("MoveEndDispose", dispose);
        if (dispose < 0 || dispose > 2) fields.Refuse("MoveEndDispose", "must be 0, 1 or 2");
        proxy.MoveEndDispose = static_cast<MoveProxy::DisposeType>(dispose);
        fields.Get("MoveEndDisposeDelay", proxy.MoveEndDisposeDelay);
      },
      [](const MoveProxy& from, MoveProxy& to) {
        to.MoveEndDispose = from.MoveEndDispose;
        to.MoveEndDisposeDelay = from.MoveEndDisposeDelay;
      });
  Register<platform::engine::ParticleSystem>(
      "ParticleSystem",
      [](platform::engine::ParticleSystem& particles, const Fields& fields) {
        fields.Get("sortingOrder", particles.sortingOrder);
        fields.Get("sortingLayerName", particles.sortingLayerName);
        fields.Get("useUnscaledTime", particles.main.useUnscaledTime);
        fields.Get("playOnAwake", particles.main.playOnAwake);
      },
      [](const platform::engine::ParticleSystem& from, platform::engine::ParticleSystem& to) {
        to.sortingOrder = from.sortingOrder;
        to.sortingLayerName = from.sortingLayerName;
        to.main = from.main;
      });
  Register<VfxPlayer>("VfxPlayer");
  Register<VfxManager>("VfxManager", ReadVfxMap, [](const VfxManager& from, VfxManager& to) {
    to.m_vfxDictionary = from.m_vfxDictionary;
    for (auto& [name, info] : to.m_vfxDictionary)
      info.templateObject = platform::engine::CopyRemap::Of(info.templateObject.Get());
  });
  Register<VfxResourceIconsFly>(
      "VfxResourceIconsFly",
      [](VfxResourceIconsFly& fly, const Fields& fields) {
        std::string path;
        fields.Get("m_template", path);
        if (path.empty()) return;
        platform::engine::ObjectRef<VfxResourceIconsFly> self(&fly);
        SceneFile::ResolveLater(fields.object(), path, [self](GameObject* found) {
          if (VfxResourceIconsFly* live = self.Get()) live->m_template = found;
        });
      },
      [](const VfxResourceIconsFly& from, VfxResourceIconsFly& to) {
        to.m_template = platform::engine::CopyRemap::Of(from.m_template.Get());
      });
  RegisterAnimationObject<SkeletonAnimationObject>("SkeletonAnimationObject");
  RegisterAnimationObject<SkeletonGraphicObject>("SkeletonGraphicObject");
  RegisterHudComponents();
  GameLogic::RepresentWorld::SetMaker([](const std::string& representWorld) -> GameLogic::RepresentWorld* {
    return RepresentWorld::Make(representWorld);
  });
}

}  // namespace view
