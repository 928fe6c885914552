// What the scene loading asks of the battle scene's camera. The UI framework,
// which builds above the battle, owns the camera and its fixed-width adapter;
// the start-up registers an implementation as Instance. With none registered
// (the battle host, most tests) the camera steps are skipped. Main thread only.
#pragma once

namespace platform::engine {
class Camera;
}

namespace GameLogic {

class ISceneCamera {
 public:
  virtual ~ISceneCamera() = default;

  static ISceneCamera* Instance() { return s_instance; }
  static void SetInstance(ISceneCamera* camera) { s_instance = camera; }

  // The orthographic camera of the battle scene, or none; valid for the
  // current frame.
  virtual platform::engine::Camera* sceneCamera() = 0;
  // Lets the fixed-width adapter on the camera's object, when there is one,
  // adapt the size.
  virtual void AdaptOrthographicSize(platform::engine::Camera& camera) = 0;

 private:
  static inline ISceneCamera* s_instance = nullptr;
};

}  // namespace GameLogic
