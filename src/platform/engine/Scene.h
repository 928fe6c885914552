// A loaded scene: a name and the root objects that belong to it. The engine owns
// scenes; a Scene pointer stays valid until that scene is unloaded. The engine's
// own "KeptAcrossLoads" scene holds the objects kept across scene loads.
#pragma once

#include <string>
#include <vector>

namespace platform::engine {

class Engine;
class GameObject;

enum class LoadSceneMode { Single, Additive };
// Whether a scene runs its own physics world, and of which kind.
enum class LocalPhysicsMode { None = 0, Physics2D = 1, Physics3D = 2 };

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  // The asset path it was registered with; empty for scenes registered by name.
  const std::string& path() const { return path_; }
  LocalPhysicsMode localPhysicsMode() const { return physicsMode_; }
  // The root objects of the scene that are not destroyed, in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Engine;
  Scene(Engine& engine, std::string name, int handle) : engine_(engine), name_(std::move(name)), handle_(handle) {}
  Engine& engine_;
  std::string name_;
  int handle_;
  std::string path_;
  LocalPhysicsMode physicsMode_ = LocalPhysicsMode::None;
};

}  // namespace platform::engine
