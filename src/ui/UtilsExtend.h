// Small operations on scene objects, transforms, rectangle transforms,
// renderers and plain values for the scripts. Besides stateless operations it
// keeps three pieces of process state: named stopwatches (the debug watch),
// the pending 3D-model loads keyed by the target's instance id (one path and
// callback per target; a target destroyed before its model arrives drops its
// entry and the model), and the cached id of "_LogoOnOff". Operations whose
// object is required raise std::runtime_error for a missing one (a script
// error at the call). Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/data/SceneNodeUtil.h"
#include "framework/text/Log.h"
#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/gui/Graphic.h"
#include "platform/gui/RectTransform.h"

namespace ui {

class UtilsExtend {
 public:
  using Vector2 = platform::engine::Vector2;
  using Vector3 = platform::engine::Vector3;
  using GameObject = platform::engine::GameObject;
  using Transform = platform::engine::Transform;
  using ModelLoaded = std::function<void(GameObject*)>;

  static constexpr float EQ_ACCURACY = 0.00001f;

  // As SceneNodeUtil's, but a missing object is logged (with the time since
  // start-up) and gives none.
  template <class T>
  static T* GetOrAddComponent(GameObject* obj) {
    if (!obj) {
      if (auto* log = fw::Log::Error()) {
        log->Put("GetOrAddComponent: the scene object is missing {0}", platform::engine::Time::realtimeSinceStartup());
      }
      return nullptr;
    }
    return SceneNodeUtil::GetOrAddComponent<T>(*obj);
  }

  static void ResetLocalPosition(GameObject* kGO);
  static void ResetLocalRotation(GameObject* kGO);
  static void ResetLocalScale(GameObject* kGO);
  static void ResetAll(GameObject* kGO);
  static GameObject* AddChild(GameObject* parent, GameObject* go);
  static void SetLayerRecursively(Transform* trans, int layer);
  // Never null: `transform` itself when no name matches.
  static Transform* FindTransform(const std::string& transformName, Transform* transform);
  static Transform* FindSubTransform(const std::string& transformName, Transform* parent);
  static void RemoveAllComponents(GameObject* obj);

  static bool IsDestroyed(GameObject* g);
  static void SetActiveExt(GameObject* kGO, bool active = false);
  static bool SetActiveSuccess(GameObject* kGO, bool active = false);

  static bool Equal2(float s, float x, float accuracy = EQ_ACCURACY);
  static bool Equal2(double s, double x, double accuracy = static_cast<double>(EQ_ACCURACY));
  static bool Equal2(Vector2 s, Vector2 v, float accuracy = EQ_ACCURACY);
  static bool Equal2(Vector3 s, Vector3 v, float accuracy = EQ_ACCURACY);
  static bool ApproximateEqual(float x, float y, float accuracy);
  static bool ApproximateEqual(Vector3 a, Vector3 b, float accuracy);
  static bool ApproximateEqual(Vector3 a, Vector3 b, Vector3 accuracy);

  // About the vertical axis: a positive angle turns +x toward -z.
  static Vector3 Rotate(Vector3 oldPos, float degree);
  static Vector3 Rotate(float x, float y, float z, float degree);
  static Vector2 Rotate(float x, float y, float degree);
  static Vector2 Rotate(Vector2 oldPos, float degree);

  static void SetUIFull(GameObject* kGO);
  static void RectTransformResize(platform::gui::RectTransform* rectTrans, Vector2 newSize);
  static bool IsPositionInScreen(Vector3 woldPosition);
  static void SetSprite(platform::gui::Image* img, const std::string& resource);

  static void OpenURL(const std::string& strUrl);
  static bool CreateDirectory(const std::string& strPath);
  // Local milliseconds since 0001-01-01 00:00.
  static std::int64_t GetTicketCount();
  static std::string Format(const std::string& format, const std::vector<std::string>& args);
  static bool IsCompilePlatformAndroid() { return true; }
  // Nothing of ours is collected: there is nothing to ask for.
  static void LuaGCNative() {}

  static void ClearTrailRenderer(GameObject* obj);
  static void CloseTrailRenderer(GameObject* obj);

  static void DebugWatchStart(const std::string& strTag);
  static void DebugWatchStop(const std::string& strTag);

  static void Load3DModelAsync(platform::gui::RectTransform* target, const std::string& strPath,
                               ModelLoaded loadCompleted);
  static std::size_t PendingModelLoads();

  static void SetGlobalBrightnessNormal(GameObject* obj);
  static void EnableLogoTextureInShader(GameObject* obj, bool isEnable);

  // Drops the watch, the pending model loads and the cached id.
  static void ResetForTests();
};

}  // namespace ui
