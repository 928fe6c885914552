/*
 * Turns the loaded scenes into indented text. Text walks the scenes, then the kept scene, then the
 * debug lines; DumpScene hands each root to DumpObject, which recurses through the children. All
 * of them append to one string passed by reference, and Write puts the finished text in a file.
 */
#include "platform/engine/SceneDump.h"

#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/engine/Debug.h"
#include "platform/engine/DebugLines.h"
#include "platform/engine/Engine.h"

namespace platform::engine {
namespace {

// Fixed decimals keep the text stable and easy to compare. The largest float takes 39 digits, a
// point, 4 decimals, a sign and the terminator, 46 bytes in all, so the buffer holds any value.
std::string Fixed(float value) {
  char text[48];
  std::snprintf(text, sizeof text, "%.4f", static_cast<double>(value));
  std::string out = text;
  // A tiny negative rounds to "-0.0000", which says nothing "0.0000" does not.
  if (out == "-0.0000") out = "0.0000";
  return out;
}

std::string Triple(Vector3 v) { return "(" + Fixed(v.x) + "," + Fixed(v.y) + "," + Fixed(v.z) + ")"; }

// Writes the object's line, then its components, then its children one level deeper. Roots come in
// at depth 1 from DumpScene, so a root is indented by 2 spaces, its component lines by 4 and its
// children by 4.
void DumpObject(const GameObject& object, int depth, std::string& out) {
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  const Transform& t = const_cast<GameObject&>(object).transform();
  const Quaternion q = t.rotation();
  out += indent + object.name();
  if (!object.activeSelf()) out += " [inactive]";
  out += " pos=" + Triple(t.position()) + " rot=(" + Fixed(q.x) + "," + Fixed(q.y) + "," + Fixed(q.z) + "," +
         Fixed(q.w) + ") scale=" + Triple(t.lossyScale()) + "\n";
  std::vector<Component*> components;
  object.GetAllComponents(components);
  for (const Component* component : components) {
    // Destroyed components can still be in the list and are left out, as destroyed children are
    // below.
    if (component->IsDestroyed()) continue;
    out += indent + "  - " + component->TypeName();
    if (!component->enabled()) out += " [disabled]";
    const std::string state = component->ReportState();
    if (!state.empty()) out += " " + state;
    out += '\n';
  }
  for (int i = 0; i < object.childCount(); ++i) {
    const GameObject* child = object.GetChild(i);
    if (child && !child->IsDestroyed()) DumpObject(*child, depth + 1, out);
  }
}

void DumpScene(const Scene& scene, std::string& out) {
  out += "scene " + scene.name() + "\n";
  for (const GameObject* root : scene.GetRootGameObjects()) DumpObject(*root, 1, out);
}

}  // namespace

std::string SceneDump::ObjectText(const GameObject& object, int depth) {
  std::string out;
  DumpObject(object, depth, out);
  return out;
}

std::string SceneDump::Text() {
  Engine* engine = Engine::Current();
  if (!engine) return {};
  std::string out;
  for (const Scene* scene : engine->GetLoadedScenes()) DumpScene(*scene, out);
  DumpScene(engine->keptScene(), out);
  // Debug lines are recorded, not drawn: the dump is where they show.
  const auto& lines = DebugLines::Lines();
  // The heading appears only when there are lines, so a dump without them carries no trace of this
  // section.
  if (!lines.empty()) out += "DebugLines " + std::to_string(lines.size()) + "\n";
  for (const DebugLines::Line& line : lines) {
    out += "  " + Triple(line.start) + " -> " + Triple(line.end) + " color (" + Fixed(line.color.r) + "," +
           Fixed(line.color.g) + "," + Fixed(line.color.b) + "," + Fixed(line.color.a) + ")" +
           (line.depthTest ? " depth" : "") + "\n";
  }
  return out;
}

bool SceneDump::Write(const std::string& path) {
  // Binary mode keeps each newline a single byte on every platform, and truncation drops what an
  // earlier dump left.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (file) file << Text();
  if (!file) {
    Debug::LogError("SceneDump.Write: cannot write " + path);
    return false;
  }
  return true;
}

}  // namespace platform::engine
