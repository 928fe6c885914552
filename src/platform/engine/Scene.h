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

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  // The root objects of the scene that are not destroyed, in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class Engine;
  Scene(Engine& engine, std::string name, int handle) : engine_(engine), name_(std::move(name)), handle_(handle) {}
  Engine& engine_;
  std::string name_;
  int handle_;
};

}  // namespace platform::engine
