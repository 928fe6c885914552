// Engine scenes stored as content files ("{name}.scene", JSON): the root
// objects of a scene with their names, tags, positions and the components they
// carry, named by registered component types. Parse turns a file's text into a
// SceneFile or raises SceneFileError naming the file and the entry; Build
// makes the objects in the scene being loaded. Component types register once
// per process, before any scene file is read. Main thread only.
//
// {"objects": [{"name": "GameScene", "tag": "", "position": [0, 0, 0],
//               "components": ["GameLogic.GameScene"]}]}
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/EngineMath.h"

namespace platform::engine {

class GameObject;

class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SceneFile {
 public:
  static constexpr std::string_view kExtension = ".scene";

  using AddComponent = std::function<void(GameObject&)>;
  // The built-in "Camera" is registered from the start; a name registered
  // again replaces the earlier factory.
  static void RegisterComponent(std::string typeName, AddComponent add);
  static bool IsRegistered(std::string_view typeName);

  struct ObjectEntry {
    std::string name;
    std::string tag;
    Vector3 position;
    std::vector<std::string> components;
  };

  // `file` names the file in errors; the scene takes its name without folder
  // and extension.
  static SceneFile Parse(std::string_view file, std::string_view text);

  const std::string& name() const { return name_; }
  const std::vector<ObjectEntry>& objects() const { return objects_; }
  // Makes the objects, in file order, in the current engine's active scene.
  void Build() const;

 private:
  std::string name_;
  std::vector<ObjectEntry> objects_;
};

}  // namespace platform::engine
