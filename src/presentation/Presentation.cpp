#include "presentation/Presentation.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/SceneFile.h"
#include "platform/skeleton/SkeletonAnimation.h"
#include "presentation/AnimationObject.h"
#include "presentation/HangUpSystem.h"
#include "presentation/RepresentWorld.h"
#include "presentation/SynRenderSort.h"
#include "presentation/Transform3DTo2D.h"
#include "presentation/ViewMotions.h"

namespace view {
namespace {

using nlohmann::json;
using platform::engine::GameObject;
using platform::engine::SceneFile;

bool s_registered = false;

// The fields of one component entry, read with the file named in errors.
class Fields {
 public:
  Fields(std::string_view file, const char* type, std::string_view text)
      : m_file(file), m_type(type), m_root(json::parse(text, nullptr, false)) {
    if (!m_root.is_object()) Fail("", "fields must be an object");
  }
  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw platform::engine::SceneFileError(m_file + ": " + m_type + (field.empty() ? "" : "/" + field) + ": " + what);
  }
  void Text(const char* name, std::string& into) const {
    auto it = m_root.find(name);
    if (it == m_root.end()) return;
    if (!it->is_string()) Fail(name, "must be text");
    into = it->get<std::string>();
  }
  void Flag(const char* name, bool& into) const {
    auto it = m_root.find(name);
    if (it == m_root.end()) return;
    if (!it->is_boolean()) Fail(name, "must be true or false");
    into = it->get<bool>();
  }
  template <class N>
  void Number(const char* name, N& into) const {
    auto it = m_root.find(name);
    if (it == m_root.end()) return;
    if (!it->is_number() || (std::is_integral_v<N> && !it->is_number_integer())) Fail(name, "must be a number");
    into = it->get<N>();
  }
  void Vector(const char* name, platform::engine::Vector3& into) const {
    auto it = m_root.find(name);
    if (it == m_root.end()) return;
    if (!it->is_array() || it->size() != 3 || !(*it)[0].is_number() || !(*it)[1].is_number() || !(*it)[2].is_number())
      Fail(name, "must be [x, y, z]");
    into = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
  }
  const json& root() const { return m_root; }

 private:
  std::string m_file;
  std::string m_type;
  json m_root;
};

template <class T>
T* Newest(GameObject& object) {
  std::vector<T*> all;
  object.GetComponents<T>(all);
  return all.empty() ? nullptr : all.back();
}

template <class T>
void Register(const char* name, std::function<void(T&, const Fields&, GameObject&)> read = nullptr,
              std::function<void(const T&, T&)> copy = nullptr) {
  SceneFile::RegisterComponent<T>(name);
  if (read) {
    SceneFile::RegisterComponent(
        name, [](GameObject& o) { o.AddComponent<T>(); },
        [name, read](GameObject& o, std::string_view file, std::string_view text) {
          if (T* component = Newest<T>(o)) read(*component, Fields(file, name, text), o);
        });
  }
  if (copy) SceneFile::RegisterCopyHook<T>(std::move(copy));
}

template <class T>
void RegisterAnimationObject(const char* name) {
  Register<T>(
      name,
      [](T& animation, const Fields& fields, GameObject& object) {
        fields.Flag("auto", animation.autoPlay);
        fields.Text("bronAnimation", animation.bronAnimation);
        fields.Text("activeAnimation", animation.activeAnimation);
        fields.Text("destroyAnimation", animation.destroyAnimation);
        std::string rendererPath;
        fields.Text("renderer", rendererPath);
        if (rendererPath.empty()) return;
        platform::engine::ObjectRef<T> self(&animation);
        SceneFile::ResolveLater(object, rendererPath, [self](GameObject* found) {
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

}  // namespace

bool PresentationRegistered() { return s_registered; }

void RegisterPresentation() {
  if (s_registered) return;
  s_registered = true;
  platform::skeleton::RegisterSkeletonComponents();
  Register<platform::engine::SpriteRenderer>(
      "SpriteRenderer",
      [](platform::engine::SpriteRenderer& renderer, const Fields& fields, GameObject&) {
        fields.Number("sortingOrder", renderer.sortingOrder);
        fields.Text("sortingLayerName", renderer.sortingLayerName);
      },
      [](const platform::engine::SpriteRenderer& from, platform::engine::SpriteRenderer& to) {
        to.sortingOrder = from.sortingOrder;
        to.sortingLayerName = from.sortingLayerName;
        to.sprite = from.sprite;
      });
  Register<SynRenderSort>(
      "SynRenderSort", [](SynRenderSort& sort, const Fields& fields, GameObject&) { fields.Number("ratio", sort.ratio); },
      [](const SynRenderSort& from, SynRenderSort& to) { to.ratio = from.ratio; });
  Register<Transform3DTo2D>(
      "Transform3DTo2D",
      [](Transform3DTo2D& projection, const Fields& fields, GameObject&) { fields.Vector("offset", projection.offset); },
      [](const Transform3DTo2D& from, Transform3DTo2D& to) {
        to.offset = from.offset;
        to.obj3D = platform::engine::CopyRemap::Of(from.obj3D.Get());
      });
  Register<RepresentWorld>("RepresentWorld");
  Register<HangUpSystem>("HangUpSystem");
  Register<MoveProxy>(
      "MoveProxy",
      [](MoveProxy& proxy, const Fields& fields, GameObject&) {
        std::int32_t dispose = 0;
        fields.Number("MoveEndDispose", dispose);
        if (dispose < 0 || dispose > 2) fields.Fail("MoveEndDispose", "must be 0, 1 or 2");
        proxy.MoveEndDispose = static_cast<MoveProxy::DisposeType>(dispose);
        fields.Number("MoveEndDisposeDelay", proxy.MoveEndDisposeDelay);
      },
      [](const MoveProxy& from, MoveProxy& to) {
        to.MoveEndDispose = from.MoveEndDispose;
        to.MoveEndDisposeDelay = from.MoveEndDisposeDelay;
      });
  RegisterAnimationObject<SkeletonAnimationObject>("SkeletonAnimationObject");
  RegisterAnimationObject<SkeletonGraphicObject>("SkeletonGraphicObject");
  GameLogic::RepresentWorld::SetMaker([](const std::string& representWorld) -> GameLogic::RepresentWorld* {
    return RepresentWorld::Make(representWorld);
  });
}

}  // namespace view
