// Engine scenes and object templates stored as content files ("{name}.scene"
// and "{name}.prefab", JSON): the root objects with their names, tags, active
// flags, local positions and rotations (Euler degrees), children and the
// components they carry, named by registered component types, and the fields
// set in the file of the components whose type registered a reader for them.
// Parse turns a file's text into a SceneFile or raises SceneFileError naming
// the file and the entry; Build makes the objects in the scene being loaded,
// BuildTemplate makes a template file's one root as a template. The component
// registry holds each type's name, its factory, an optional field reader and
// an optional copy hook that Object::Instantiate uses. Component types
// register once per process, before any scene file is read or any object
// copied. Main thread only.
//
// {"objects": [{"name": "GameScene", "tag": "", "active": true, "position": [0, 0, 0],
//               "rotation": [0, 90, 0], "scale": [1, 1, 1], "layer": 0, "components": ["GameLogic.GameScene"],
//               "fields": {"GameLogic.GameScene": {...}}, "children": [{"name": "Marker"}]}]}
// A component may also be given as an object naming its type, its other
// members being its fields: {"$type": "Image", "color": [1, 1, 1, 1]}. An
// object's "rect" is the fields of a component of the registered type
// "RectTransform", added before the others. Field readers reach other objects
// of the file by path (ResolveLater) and assets by address (ResolveAsset).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/engine/EngineMath.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {

class SceneFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the registry knows of one component type found by its C++ type.
struct ComponentType {
  std::string name;
  std::function<Component*(GameObject&)> add;
  // Hands the original's state to a fresh copy; empty: the copy keeps the
  // state its constructor gave it.
  std::function<void(const Component& from, Component& to)> copy;
};

// For copy hooks: where a reference of the original points into the tree
// being copied, the copy's counterpart; anything outside the tree (or any
// call outside a copy) answers the original itself.
class CopyRemap {
 public:
  static Object* Find(const Object* original);
  template <class T>
  static T* Of(T* original) {
    Object* copy = Find(original);
    return copy ? static_cast<T*>(copy) : original;
  }
  static Transform* Of(Transform* original);
  // A copied component's reference to an object of the copied tree.
  template <class T>
  static ObjectRef<T> Of(const ObjectRef<T>& original) {
    return ObjectRef<T>(Of(original.Get()));
  }
};

class SceneFile {
 public:
  static constexpr std::string_view kExtension = ".scene";
  static constexpr std::string_view kTemplateExtension = ".prefab";
  // Deeper nesting is refused: a file that deep is a mistake or an attack,
  // and the readers and copies walk it level by level.
  static constexpr int kMaxDepth = 256;

  using AddComponent = std::function<void(GameObject&)>;
  // Sets the fields of the component just added from their JSON text; `file`
  // names the scene file for the messages of a reader that refuses them.
  using SetFields = std::function<void(GameObject&, std::string_view file, std::string_view fields)>;
  // By name only: scene files can name the type, copies cannot make it. The
  // built-in "Camera" is registered from the start; a name registered again
  // replaces the earlier factory. A type without a field reader takes no
  // fields in a scene file.
  static void RegisterComponent(std::string typeName, AddComponent add, SetFields setFields = nullptr);
  // By name and by type: copies re-create the type too.
  template <class T>
  static void RegisterComponent(std::string typeName);
  // `copy(from, to)` runs on each copy of a T that Object::Instantiate makes.
  template <class T>
  static void RegisterCopyHook(std::function<void(const T& from, T& to)> copy);
  static bool IsRegistered(std::string_view typeName);
  static constexpr std::string_view kRectType = "RectTransform";

  // For field readers: `assign` gets the object at the "/"-separated path of
  // child names below the root of the file's tree being built ("" is the root
  // itself), or null, once the whole tree is made, before any component of
  // the tree wakes (each root's tree is built inactive and activated after its
  // references are set). Called outside a build, it assigns at once from
  // `from`'s root.
  static void ResolveLater(GameObject& from, std::string path, std::function<void(GameObject*)> assign);
  // The asset at the address read as a T by the installed resolver (the
  // content catalog installs one): null, with an error entry, when there is
  // none or it does not read.
  using AssetResolver = std::function<std::shared_ptr<void>(const std::string& address, const std::type_info& type)>;
  static void SetAssetResolver(AssetResolver resolver);
  template <class T>
  static std::shared_ptr<T> ResolveAsset(const std::string& address) {
    return std::static_pointer_cast<T>(ResolveAssetOf(address, typeid(T)));
  }
  // Null for a type registered by name only, or not at all.
  static const ComponentType* FindComponentType(const std::type_info& type);

  struct ObjectEntry {
    std::string name;
    std::string tag;
    bool active = true;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    int layer = 0;
    std::vector<std::string> components;
    std::vector<ObjectEntry> children;
    // Per component type of the entry, its fields as JSON text.
    std::map<std::string, std::string, std::less<>> fields;
    // Per position in `components`, the inline fields of a type given inline
    // more than once ("" elsewhere); empty when no type repeats.
    std::vector<std::string> componentFields;
  };

  // `file` names the file in errors; the scene takes its name without folder
  // and extension. A ".prefab" file must hold exactly one root object.
  static SceneFile Parse(std::string_view file, std::string_view text);

  const std::string& name() const { return name_; }
  const std::vector<ObjectEntry>& objects() const { return objects_; }
  // Makes the objects, in file order, in the current engine's active scene.
  void Build() const;
  // Makes the first root object, with everything under it, as a template.
  // Null without an engine or without an object.
  GameObject* BuildTemplate() const;

 private:
  static void RegisterType(const std::type_info& type, std::string typeName, std::function<Component*(GameObject&)> add);
  static void RegisterCopy(const std::type_info& type, std::function<void(const Component&, Component&)> copy);
  static std::shared_ptr<void> ResolveAssetOf(const std::string& address, const std::type_info& type);


  std::string file_;
  std::string name_;
  std::vector<ObjectEntry> objects_;
};

template <class T>
void SceneFile::RegisterComponent(std::string typeName) {
  RegisterComponent(typeName, [](GameObject& object) { object.AddComponent<T>(); });
  RegisterType(typeid(T), std::move(typeName), [](GameObject& object) -> Component* { return object.AddComponent<T>(); });
}

template <class T>
void SceneFile::RegisterCopyHook(std::function<void(const T& from, T& to)> copy) {
  RegisterCopy(typeid(T), [copy = std::move(copy)](const Component& from, Component& to) {
    copy(static_cast<const T&>(from), static_cast<T&>(to));
  });
}

}  // namespace platform::engine
