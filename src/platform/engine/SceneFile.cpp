/*
 * Reads scene files in JSON and builds their object trees. Parse checks the text and turns it into
 * ObjectEntry trees through ReadEntry, throwing a SceneFileError that names the place of the first
 * problem, so nothing is created from a file that is refused. Build and BuildTemplate then create
 * objects from those entries through FillTree. Component types must be registered before Parse
 * runs, as an unknown name is refused there. Path references asked for during a build wait in a
 * list that g_fixups points to, and run once the root's tree is complete.
 */
#include "platform/engine/SceneFile.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <typeindex>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/engine/Camera.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"

namespace platform::engine {

namespace {

// What a type name in a file stands for: how to add the component and how to apply its fields. A
// null `setFields` marks a type that takes none, and giving it fields is refused while parsing.
struct Registered {
  SceneFile::AddComponent add;
  SceneFile::SetFields setFields;
};

std::map<std::string, Registered, std::less<>>& Registry() {
  // A function-local static is made on first use, so a registration that runs during static
  // initialisation finds the table ready.
  static std::map<std::string, Registered, std::less<>> registry{
      {"Camera", {[](GameObject& object) { object.AddComponent<Camera>(); }, nullptr}}};
  return registry;
}

// Looked up by type only, never walked: its order reaches nothing.
std::unordered_map<std::type_index, ComponentType>& Types() {
  // Keyed by C++ type, apart from the name table above: this one serves FindComponentType, the
  // other the files. An entry may be half filled, as RegisterType and RegisterCopy each write
  // their own part.
  static std::unordered_map<std::type_index, ComponentType> types{
      {typeid(Camera),
       {"Camera", [](GameObject& object) -> Component* { return object.AddComponent<Camera>(); },
        [](const Component& from, Component& to) {
          const auto& source = static_cast<const Camera&>(from);
          auto& target = static_cast<Camera&>(to);
          target.orthographic = source.orthographic;
          target.orthographicSize = source.orthographicSize;
        }}}};
  return types;
}

// Every refusal goes through here and leaves by exception, so the readers can go on after a check
// without testing for failure.
[[noreturn]] void Refuse(std::string_view file, const std::string& where, std::string_view why) {
  throw SceneFileError(std::string(file) + ": " + where + ": " + std::string(why));
}

std::string ReadString(std::string_view file, const nlohmann::json& entry, const char* key, const std::string& where) {
  // A missing key is allowed and reads as empty; only a value of the wrong type is refused.
  // ReadVector treats a missing key the same way and gives its default vector.
  if (!entry.contains(key)) return {};
  if (!entry[key].is_string()) Refuse(file, where + "." + key, "not a string");
  return entry[key].get<std::string>();
}

Vector3 ReadVector(std::string_view file, const nlohmann::json& entry, const char* key, const std::string& where) {
  if (!entry.contains(key)) return {};
  const nlohmann::json& p = entry[key];
  if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number()) {
    Refuse(file, where + "." + key, "not an array of three numbers");
  }
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

// The listed components, each a type name or an object naming its type by
// "$type" whose other members are its fields (into `inlineFields`).
// A type given inline more than once (four sources on one object, each on
// its own group) keeps each one's fields by position in `repeated`.
std::vector<std::string> ReadComponents(std::string_view file, const nlohmann::json& entry, const std::string& where,
                                        std::map<std::string, std::string, std::less<>>& inlineFields,
                                        std::vector<std::string>& repeated) {
  std::vector<std::string> out;
  // Runs parallel to `out` but is only brought up to its length when an inline object is met; bare
  // names in between get empty strings.
  std::vector<std::string> byPosition;
  std::set<std::string, std::less<>> repeatedTypes;
  auto add = [&](std::string type, const std::string& at) {
    if (!SceneFile::IsRegistered(type)) Refuse(file, at, "unknown component type '" + type + "'");
    out.push_back(std::move(type));
  };
  // The rectangle goes in before the listed components, so Fill adds it first.
  if (entry.contains("rect")) {
    const std::string at = where + ".rect";
    if (!entry["rect"].is_object()) Refuse(file, at, "not an object");
    if (!SceneFile::IsRegistered(SceneFile::kRectType)) Refuse(file, at, "no rectangle transform is registered");
    add(std::string(SceneFile::kRectType), at);
    inlineFields.emplace(SceneFile::kRectType, entry["rect"].dump());
  }
  if (!entry.contains("components")) return out;
  const nlohmann::json& list = entry["components"];
  if (!list.is_array()) Refuse(file, where + ".components", "not an array");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = where + ".components[" + std::to_string(i) + "]";
    if (list[i].is_string()) {
      add(list[i].get<std::string>(), at);
      continue;
    }
    if (!list[i].is_object() || !list[i].contains("$type") || !list[i]["$type"].is_string()) {
      Refuse(file, at, "neither a type name nor an object with a \"$type\"");
    }
    std::string type = list[i]["$type"].get<std::string>();
    nlohmann::json fields = list[i];
    fields.erase("$type");
    add(type, at);
    // The component was just added to `out`, so after this resize back() is its own slot. For a
    // bare name followed by an inline object the size becomes 2 and back() is index 1.
    byPosition.resize(out.size());
    if (fields.empty()) continue;
    byPosition.back() = fields.dump();
    // From its second inline fields on, a type can no longer be kept by name alone, so it leaves
    // `inlineFields` and lives by position. For X{a:1}, Y, X{a:2} the positions hold the first
    // text, nothing and the second text, and X has no entry in the map. The set makes a third X
    // take this branch too.
    if (inlineFields.count(type) || repeatedTypes.count(type)) {
      repeatedTypes.insert(type);
      inlineFields.erase(type);
      continue;
    }
    inlineFields.emplace(std::move(type), byPosition.back());
  }
  if (!repeatedTypes.empty()) {
    byPosition.resize(out.size());
    for (size_t i = 0; i < out.size(); ++i) {
      // Types with one set of fields stay in `inlineFields`; clearing their slot keeps the same
      // text from being held in both places.
      if (!repeatedTypes.count(out[i])) byPosition[i].clear();
    }
    repeated = std::move(byPosition);
  }
  return out;
}

// The "fields" object: one entry per listed component type that reads fields.
std::map<std::string, std::string, std::less<>> ReadFields(std::string_view file, const nlohmann::json& entry,
                                                           const std::vector<std::string>& components,
                                                           const std::string& where) {
  std::map<std::string, std::string, std::less<>> out;
  if (!entry.contains("fields")) return out;
  const nlohmann::json& fields = entry["fields"];
  if (!fields.is_object()) Refuse(file, where + ".fields", "not an object");
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    const std::string at = where + ".fields." + it.key();
    // This check must come first: listed components are known to be registered, which is what lets
    // the next lookup be dereferenced without a test.
    if (std::find(components.begin(), components.end(), it.key()) == components.end()) {
      Refuse(file, at, "the object has no component '" + it.key() + "'");
    }
    if (!Registry().find(it.key())->second.setFields) Refuse(file, at, "component '" + it.key() + "' takes no fields");
    if (!it.value().is_object()) Refuse(file, at, "not an object");
    if (out.count(it.key())) Refuse(file, at, "fields of '" + it.key() + "' are given twice");
    out.emplace(it.key(), it.value().dump());
  }
  return out;
}

SceneFile::ObjectEntry ReadEntry(std::string_view file, const nlohmann::json& entry, const std::string& where, int depth) {
  // Checked before anything is read, so a deeply nested file is refused before the recursion can
  // exhaust the stack. Parse starts roots at 1, so a root counts as a level.
  if (depth > SceneFile::kMaxDepth) {
    Refuse(file, where, "nested deeper than " + std::to_string(SceneFile::kMaxDepth) + " levels");
  }
  if (!entry.is_object()) Refuse(file, where, "not an object");
  SceneFile::ObjectEntry object;
  object.name = ReadString(file, entry, "name", where);
  object.tag = ReadString(file, entry, "tag", where);
  if (entry.contains("active")) {
    if (!entry["active"].is_boolean()) Refuse(file, where + ".active", "not a boolean");
    object.active = entry["active"].get<bool>();
  }
  object.position = ReadVector(file, entry, "position", where);
  // Rotation and scale are read only when present, because ReadVector's result for a missing key
  // would replace the entry's own defaults.
  if (entry.contains("rotation")) object.rotation = Quaternion::Euler(ReadVector(file, entry, "rotation", where));
  if (entry.contains("scale")) object.scale = ReadVector(file, entry, "scale", where);
  if (entry.contains("layer")) {
    const nlohmann::json& layer = entry["layer"];
    if (layer.is_string()) {
      object.layer = LayerMask::NameToLayer(layer.get<std::string>());
    } else if (layer.is_number_integer()) {
      object.layer = layer.get<int>();
    } else {
      Refuse(file, where + ".layer", "neither a layer name nor a number");
    }
    // One range test serves both forms, the number in the file and the result of the name lookup.
    if (object.layer < 0 || object.layer > 31) Refuse(file, where + ".layer", "not a layer");
  }
  std::map<std::string, std::string, std::less<>> inlineFields;
  object.components = ReadComponents(file, entry, where, inlineFields, object.componentFields);
  object.fields = ReadFields(file, entry, object.components, where);
  // Fields held by position are not in `inlineFields`, so their clash with the "fields" object
  // needs this check of its own; the loop below covers the rest.
  for (size_t i = 0; i < object.componentFields.size(); ++i) {
    if (!object.componentFields[i].empty() && object.fields.count(object.components[i])) {
      Refuse(file, where + ".fields." + object.components[i], "fields of '" + object.components[i] + "' are given twice");
    }
  }
  // Inline fields join those of the "fields" object, so Fill has one map to look in for types that
  // are not repeated.
  for (auto& [type, text] : inlineFields) {
    if (!Registry().find(type)->second.setFields) Refuse(file, where, "component '" + type + "' takes no fields");
    if (object.fields.count(type)) Refuse(file, where + ".fields." + type, "fields of '" + type + "' are given twice");
    object.fields.emplace(type, std::move(text));
  }
  if (entry.contains("children")) {
    const nlohmann::json& children = entry["children"];
    if (!children.is_array()) Refuse(file, where + ".children", "not an array");
    for (size_t i = 0; i < children.size(); ++i) {
      object.children.push_back(
          ReadEntry(file, children[i], where + ".children[" + std::to_string(i) + "]", depth + 1));
    }
  }
  return object;
}

// The root's own active flag is left to the caller, which keeps the root
// inactive until the whole tree is made.
void Fill(GameObject& object, const SceneFile::ObjectEntry& entry, std::string_view file, bool isRoot = false) {
  object.SetTag(entry.tag);
  object.transform().localPosition = entry.position;
  object.transform().localRotation = entry.rotation;
  object.transform().localScale = entry.scale;
  object.SetLayer(entry.layer);
  if (!isRoot) object.SetActive(entry.active);
  for (size_t i = 0; i < entry.components.size(); ++i) {
    const std::string& type = entry.components[i];
    auto found = Registry().find(type);
    if (found == Registry().end()) continue;
    // Each component gets its fields right after it is added and before the next is made, so a
    // repeated type is filled one instance at a time. Text held by position wins over text held by
    // type.
    found->second.add(object);
    if (!found->second.setFields) continue;
    if (i < entry.componentFields.size() && !entry.componentFields[i].empty()) {
      found->second.setFields(object, file, entry.componentFields[i]);
      continue;
    }
    auto fields = entry.fields.find(type);
    if (fields != entry.fields.end()) found->second.setFields(object, file, fields->second);
  }
  for (const SceneFile::ObjectEntry& childEntry : entry.children) {
    GameObject* child = GameObject::Create(childEntry.name);
    // The child joins the parent before it is filled, so its components are added under the
    // inactive root and do not wake early.
    child->SetParent(&object);
    Fill(*child, childEntry, file);
  }
}

// The path references asked for during the build in progress, run once its
// tree is whole.
struct Fixup {
  std::string path;
  std::function<void(GameObject*)> assign;
};
// Set only while FillTree runs Fill, and null outside any build; ResolveLater uses that to choose
// between waiting and resolving at once.
std::vector<Fixup>* g_fixups = nullptr;

SceneFile::AssetResolver& Resolver() {
  static SceneFile::AssetResolver resolver;
  return resolver;
}

GameObject* AtPath(GameObject* root, const std::string& path) {
  if (!root) return nullptr;
  Transform* found = root->transform().Find(path);
  return found ? found->gameObject() : nullptr;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

}  // namespace

void SceneFile::RegisterComponent(std::string typeName, AddComponent add, SetFields setFields) {
  // Registering a name again replaces its earlier functions, the built-in Camera included.
  Registry()[std::move(typeName)] = Registered{std::move(add), std::move(setFields)};
}

void SceneFile::RegisterType(const std::type_info& type, std::string typeName,
                             std::function<Component*(GameObject&)> add) {
  // Only the name and the add function are written, so a copy function registered earlier for the
  // type survives and the two calls may come in either order.
  ComponentType& entry = Types()[type];
  entry.name = std::move(typeName);
  entry.add = std::move(add);
}

void SceneFile::RegisterCopy(const std::type_info& type, std::function<void(const Component&, Component&)> copy) {
  Types()[type].copy = std::move(copy);
}

void SceneFile::ResolveLater(GameObject& from, std::string path, std::function<void(GameObject*)> assign) {
  if (!assign) return;
  // Outside a build the tree is taken as it stands and the path is looked up at once from the root
  // of `from`. During a build the object may not exist yet, so the request is queued; FillTree
  // looks it up from the root being built.
  if (!g_fixups) {
    assign(AtPath(from.root(), path));
    return;
  }
  g_fixups->push_back({std::move(path), std::move(assign)});
}

void SceneFile::SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

std::shared_ptr<void> SceneFile::ResolveAssetOf(const std::string& address, const std::type_info& type) {
  if (!Resolver()) {
    Debug::LogError("SceneFile: no asset resolver for \"" + address + "\"");
    return nullptr;
  }
  std::shared_ptr<void> asset;
  // A resolver that throws a standard exception is logged and answered with null, so one bad asset
  // does not stop the build.
  try {
    asset = Resolver()(address, type);
  } catch (const std::exception& e) {
    Debug::LogError("SceneFile: \"" + address + "\" does not load: " + e.what());
    return nullptr;
  }
  if (!asset) Debug::LogError("SceneFile: \"" + address + "\" does not load");
  return asset;
}

bool SceneFile::IsRegistered(std::string_view typeName) { return Registry().find(typeName) != Registry().end(); }

const ComponentType* SceneFile::FindComponentType(const std::type_info& type) {
  auto found = Types().find(type);
  // An entry made by RegisterCopy alone has no add function and is reported as not found, so
  // callers never get a type they cannot add.
  return found == Types().end() || !found->second.add ? nullptr : &found->second;
}

SceneFile SceneFile::Parse(std::string_view file, std::string_view text) {
  // With exceptions switched off the parser returns a discarded value for bad text, which lets the
  // error be reported as a SceneFileError like the others.
  const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) Refuse(file, "$", "not JSON");
  if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
    Refuse(file, "$", "no array \"objects\"");
  }
  SceneFile scene;
  scene.file_ = std::string(file);
  // The scene's name is the file name without directory and last extension: "levels/first.json"
  // gives "first".
  scene.name_ = std::filesystem::path(std::string(file)).stem().string();
  const nlohmann::json& objects = root["objects"];
  if (EndsWith(file, kTemplateExtension) && objects.size() != 1) {
    Refuse(file, "objects", "a template file holds exactly one root object");
  }
  for (size_t i = 0; i < objects.size(); ++i) {
    scene.objects_.push_back(ReadEntry(file, objects[i], "objects[" + std::to_string(i) + "]", 1));
  }
  return scene;
}

namespace {
// Fills one root's tree, runs the path references its readers asked for and
// only then wakes it: the tree is built inactive, so that every Awake of the
// file sees its component's authored fields and references, as an engine's
// loaded objects do.
void FillTree(GameObject& root, const SceneFile::ObjectEntry& entry, std::string_view file) {
  std::vector<Fixup> fixups;
  // Keeping the outer list lets a build start inside another one: each collects its own references
  // and hands the pointer back afterwards.
  std::vector<Fixup>* outer = g_fixups;
  g_fixups = &fixups;
  root.SetActive(false);
  try {
    Fill(root, entry, file, true);
  } catch (...) {
    // The list is local to this call, so the pointer must be put back before the exception leaves
    // or it would dangle.
    g_fixups = outer;
    throw;
  }
  // Restored before the references run, so a ResolveLater made from inside an `assign` resolves at
  // once and does not grow the list this loop is walking.
  g_fixups = outer;
  for (Fixup& fixup : fixups) fixup.assign(AtPath(&root, fixup.path));
  // Waking comes last. A root marked inactive in the file simply stays as it was built.
  root.SetActive(entry.active);
}
}  // namespace

void SceneFile::Build() const {
  // Roots are finished one by one: the first is filled, linked and woken before the second is
  // created, so during its Awake the later roots do not exist yet.
  for (const ObjectEntry& entry : objects_) {
    GameObject* object = GameObject::Create(entry.name);
    if (!object) return;
    FillTree(*object, entry, file_);
  }
}

GameObject* SceneFile::BuildTemplate() const {
  if (objects_.empty()) return nullptr;
  GameObject* object = GameObject::CreateTemplate(objects_.front().name);
  // Only the first entry is built; Parse has already refused a template file with any other number
  // of roots.
  if (object) FillTree(*object, objects_.front(), file_);
  return object;
}

}  // namespace platform::engine
