#include "framework/data/AssetReader.h"

#include <deque>
#include <map>
#include <optional>

#include "framework/text/Format.h"
#include "platform/engine/Debug.h"

namespace fw {

namespace {

struct SharedObject {
  const nlohmann::json* node = nullptr;
  const JsonPath* path = nullptr;
  std::shared_ptr<JsonSerializable> obj;
  bool building = false;
  bool failed = false;
};

// One read of one file. A session made by AssetReader records problems and goes
// on; one made on the spot for a value read elsewhere (a config's JSON content)
// raises them like any other field error.
struct ReadSession {
  std::string file;
  bool raise = false;
  std::map<std::string, SharedObject> shared;
  std::vector<std::string> errors;
  // The paths of the containers the scan met, kept for the shared objects
  // among them; one node per container, each pointing to its parent's.
  std::deque<JsonPath> paths;
  // Objects being made, one inside the other (references included).
  std::size_t nesting = 0;

  void Record(std::string_view message) {
    std::string line = file.empty() ? std::string(message) : Format("{0}: {1}", file, message);
    platform::engine::Debug::LogError(line);
    errors.push_back(std::move(line));
  }
};

struct WriteSession {
  std::map<const JsonSerializable*, std::int64_t> ids;
  std::int64_t next = 1;
};

thread_local ReadSession* g_read = nullptr;
thread_local WriteSession* g_write = nullptr;

class SessionScope {
 public:
  explicit SessionScope(ReadSession& session) : previous_(g_read) { g_read = &session; }
  ~SessionScope() { g_read = previous_; }
  SessionScope(const SessionScope&) = delete;
  SessionScope& operator=(const SessionScope&) = delete;

 private:
  ReadSession* previous_;
};

[[noreturn]] void Fail(const JsonPath& path, std::string_view what) {
  throw JsonFieldError(Format("{0}: {1}", path.str(), what));
}

bool IsIdValue(const nlohmann::json& id) { return id.is_string() || id.is_number_integer(); }

// Only texts and integers are ids: their JSON text is flat, so keying one never
// walks a nested value, however deep an authored "$id" is.
std::string IdKey(const nlohmann::json& id) { return IsIdValue(id) ? id.dump() : std::string(); }

[[noreturn]] void FailTooDeep(const JsonPath& path) {
  Fail(path, Format("the value is nested deeper than {0} levels", static_cast<std::int64_t>(kMaxAssetDepth)));
}

// Counts one object being made inside another for as long as it is made.
class NestingScope {
 public:
  NestingScope(ReadSession& session, const JsonPath& path) : session_(session) {
    if (++session_.nesting > kMaxAssetDepth) {
      --session_.nesting;
      FailTooDeep(path);
    }
  }
  ~NestingScope() { --session_.nesting; }
  NestingScope(const NestingScope&) = delete;
  NestingScope& operator=(const NestingScope&) = delete;

 private:
  ReadSession& session_;
};

// Finds every "$id" before anything is built, so that a "$ref" may come before
// the object it names. Values past the depth cap are refused when read, so the
// scan stops there.
void Scan(ReadSession& session, const nlohmann::json& node, const JsonPath& path) {
  if ((!node.is_array() && !node.is_object()) || path.depth() > kMaxAssetDepth) return;
  const JsonPath& here = session.paths.emplace_back(path);
  if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) Scan(session, node[i], JsonPath(here, i));
    return;
  }
  if (const auto id = node.find("$id"); id != node.end()) {
    if (!IsIdValue(*id)) {
      session.Record(Format("{0}: \"$id\" must be a text or an integer", here.str()));
    } else {
      const std::string key = IdKey(*id);
      auto [it, added] = session.shared.try_emplace(key);
      if (added) {
        it->second.node = &node;
        it->second.path = &here;
      } else {
        session.Record(Format("{0}: \"$id\" {1} is already used at {2}", here.str(), key, it->second.path->str()));
      }
    }
  }
  for (auto it = node.begin(); it != node.end(); ++it) Scan(session, *it, JsonPath(here, it.key()));
}

// Field names of a class, taken from the JSON form of a fresh object.
void CheckFieldNames(ReadSession& session, const nlohmann::json& in, const JsonPath& path,
                     const ClassRegistry::ClassInfo& info, const JsonSerializable& fresh) {
  if (session.raise || !info.write) return;
  const nlohmann::json known = info.write(fresh);
  for (const auto& [name, value] : in.items()) {
    if (name.starts_with('$') || known.contains(name)) continue;
    session.Record(Format("{0}.{1}: {2} has no field \"{1}\"", path.str(), name, info.fullName));
  }
}

std::shared_ptr<JsonSerializable> Make(ReadSession& session, const nlohmann::json& in, const JsonPath& path,
                                       const ClassRegistry::ClassInfo* expected) {
  NestingScope nesting(session, path);
  const auto type = in.find("$type");
  if (type == in.end() || !type->is_string()) Fail(path, "the object names no \"$type\"");
  const std::string name = type->get<std::string>();
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(name);
  if (info == nullptr) Fail(path, Format("unknown type \"{0}\"", name));
  if (expected != nullptr && !info->IsAssignableTo(*expected)) {
    Fail(path, Format("{0} is not a {1}", name, expected->fullName));
  }
  if (!info->create || !info->read) Fail(path, Format("{0} cannot be made", name));
  std::shared_ptr<JsonSerializable> obj = info->create();
  CheckFieldNames(session, in, path, *info, *obj);
  info->read(in, *obj, path);
  return obj;
}

void CheckShared(const JsonSerializable& obj, const JsonPath& path, const std::string& key,
                 const ClassRegistry::ClassInfo* expected) {
  if (expected == nullptr) return;
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(typeid(obj));
  if (info != nullptr && info->IsAssignableTo(*expected)) return;
  Fail(path, Format("the object of \"$id\" {0} is a {1}, not a {2}", key, info ? info->fullName : "?",
                    expected->fullName));
}

std::shared_ptr<JsonSerializable> Shared(ReadSession& session, const std::string& key, const JsonPath& path,
                                         const ClassRegistry::ClassInfo* expected) {
  const auto it = session.shared.find(key);
  if (it == session.shared.end()) Fail(path, Format("no object has \"$id\" {0}", key));
  SharedObject& shared = it->second;
  // Its own failure was reported where it stands; the references stay empty.
  if (shared.failed) return nullptr;
  if (shared.building) Fail(path, Format("the object of \"$id\" {0} refers back to itself", key));
  if (!shared.obj) {
    shared.building = true;
    try {
      shared.obj = Make(session, *shared.node, *shared.path, nullptr);
    } catch (...) {
      shared.building = false;
      shared.failed = true;
      throw;
    }
    shared.building = false;
  }
  CheckShared(*shared.obj, path, key, expected);
  return shared.obj;
}

std::shared_ptr<JsonSerializable> Resolve(ReadSession& session, const nlohmann::json& in, const JsonPath& path,
                                          const ClassRegistry::ClassInfo* expected) {
  if (path.depth() > kMaxAssetDepth) FailTooDeep(path);
  if (const auto ref = in.find("$ref"); ref != in.end()) {
    if (!IsIdValue(*ref)) Fail(path, "\"$ref\" must be a text or an integer");
    return Shared(session, IdKey(*ref), path, expected);
  }
  if (const auto id = in.find("$id"); id != in.end()) {
    // An id that is no id, or a second object under a used id, was reported by
    // the scan; the object is not made.
    if (!IsIdValue(*id)) return nullptr;
    const auto it = session.shared.find(IdKey(*id));
    if (it == session.shared.end() || it->second.node != &in) return nullptr;
    return Shared(session, it->first, path, expected);
  }
  return Make(session, in, path, expected);
}

}  // namespace

namespace asset_detail {

std::shared_ptr<JsonSerializable> ReadObject(const nlohmann::json& in, const JsonPath& path,
                                             const ClassRegistry::ClassInfo* expected) {
  if (in.is_null()) return nullptr;
  if (!in.is_object()) json_detail::WrongKind(path, "object");
  std::optional<ReadSession> local;
  std::optional<SessionScope> scope;
  if (g_read == nullptr) {
    local.emplace();
    local->raise = true;
    scope.emplace(*local);
    Scan(*local, in, path);
    if (!local->errors.empty()) throw JsonFieldError(local->errors.front());
  }
  ReadSession& session = *g_read;
  try {
    return Resolve(session, in, path, expected);
  } catch (const JsonFieldError& e) {
    if (session.raise) throw;
    session.Record(e.what());
    return nullptr;
  }
}

nlohmann::json WriteObject(const std::shared_ptr<JsonSerializable>& obj) {
  if (!obj) return nullptr;
  if (g_write != nullptr) {
    if (const auto it = g_write->ids.find(obj.get()); it != g_write->ids.end()) return {{"$ref", it->second}};
  }
  const ClassRegistry::ClassInfo* info = ClassRegistry::Find(typeid(*obj));
  if (info == nullptr || !info->write) {
    throw std::logic_error(Format("AssetRef: {0} is not a registered class with fields", typeid(*obj).name()));
  }
  std::int64_t id = 0;
  // The id is taken before the fields are written, so that a field naming the
  // object itself writes a reference.
  if (g_write != nullptr) g_write->ids.emplace(obj.get(), id = g_write->next++);
  nlohmann::json out = info->write(*obj);
  out["$type"] = info->fullName;
  if (id != 0) out["$id"] = id;
  return out;
}

}  // namespace asset_detail

bool AssetReader::ReadRoot(std::string_view fileName, std::string_view text, std::vector<std::string>* errors,
                           const std::function<void(const nlohmann::json&)>& read) {
  ReadSession session;
  session.file = std::string(fileName);
  bool ok = false;
  nlohmann::json root;
  try {
    root = nlohmann::json::parse(text);
    ok = root.is_object();
    if (!ok) session.Record("$: the asset is not an object");
  } catch (const nlohmann::json::exception& e) {
    session.Record(Format("the text is no JSON: {0}", e.what()));
  }
  if (ok) {
    SessionScope scope(session);
    Scan(session, root, "$");
    try {
      read(root);
    } catch (const JsonFieldError& e) {
      session.Record(e.what());
    }
  }
  if (errors != nullptr) *errors = std::move(session.errors);
  return ok;
}

AssetReadResult AssetReader::Read(std::string_view fileName, std::string_view text,
                                  const ClassRegistry::ClassInfo* expected) {
  AssetReadResult result;
  ReadRoot(fileName, text, &result.errors, [&](const nlohmann::json& root) {
    result.asset = asset_detail::ReadObject(root, "$", expected);
  });
  return result;
}

nlohmann::json AssetReader::Write(const std::shared_ptr<JsonSerializable>& asset) {
  WriteSession session;
  WriteSession* previous = std::exchange(g_write, &session);
  try {
    nlohmann::json out = asset_detail::WriteObject(asset);
    g_write = previous;
    return out;
  } catch (...) {
    g_write = previous;
    throw;
  }
}

}  // namespace fw
