// Engine scenes stored as content files ("{name}.scene", JSON): the root
// objects of a scene with their names, tags, positions and the components they
// carry, named by registered component types, and the fields set in the scene
// of the components whose type registered a reader for them. Parse turns a
// file's text into a SceneFile or raises SceneFileError naming the file and
// the entry; Build makes the objects in the scene being loaded. Component
// types register once per process, before any scene file is read. Main thread
// only.
//
// {"objects": [{"name": "GameScene", "tag": "", "position": [0, 0, 0],
//               "components": ["GameLogic.GameScene"],
//               "fields": {"GameLogic.GameScene": {...}}}]}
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
  // Sets the fields of the component just added from their JSON text; `file`
  // names the scene file for the messages of a reader that refuses them.
  using SetFields = std::function<void(GameObject&, std::string_view file, std::string_view fields)>;
  // The built-in "Camera" is registered from the start; a name registered
  // again replaces the earlier factory. A type without a field reader takes
  // no fields in a scene file.
  static void RegisterComponent(std::string typeName, AddComponent add, SetFields setFields = nullptr);
  static bool IsRegistered(std::string_view typeName);

  struct ObjectEntry {
    std::string name;
    std::string tag;
    Vector3 position;
    std::vector<std::string> components;
    // Per component type of the entry, its fields as JSON text.
    std::map<std::string, std::string, std::less<>> fields;
  };

  // `file` names the file in errors; the scene takes its name without folder
  // and extension.
  static SceneFile Parse(std::string_view file, std::string_view text);

  const std::string& name() const { return name_; }
  const std::vector<ObjectEntry>& objects() const { return objects_; }
  // Makes the objects, in file order, in the current engine's active scene.
  void Build() const;

 private:
  std::string file_;
  std::string name_;
  std::vector<ObjectEntry> objects_;
};

}  // namespace platform::engine
