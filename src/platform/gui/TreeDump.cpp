/*
 * Writes an object tree as indented text by a depth-first walk that appends to one string handed
 * down the recursion. Each object gives its own line, then its components, then its children one
 * level deeper. The quoting helper serves components whose reported state contains free text.
 */
#include "platform/gui/TreeDump.h"

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/ShortestNumber.h"
#include "platform/gui/RectTransform.h"

namespace platform::gui {

using engine::ShortestNumber;

namespace {

std::string Pair(float x, float y) { return ShortestNumber(x) + "," + ShortestNumber(y); }
std::string Pair(Vector2 v) { return Pair(v.x, v.y); }

void DumpObject(const engine::GameObject& object, int depth, std::string& out) {
  // Depth 2 gives four spaces; the component lines below add two more and a dash.
  const std::string indent(static_cast<size_t>(depth) * 2, ' ');
  out += indent + object.name();
  if (!object.activeSelf()) out += " [inactive]";
  if (const auto* rect = object.GetComponent<RectTransform>()) {
    out += " anchors=" + Pair(rect->anchorMin()) + ".." + Pair(rect->anchorMax());
    out += " pivot=" + Pair(rect->pivot());
    out += " pos=" + Pair(rect->anchoredPosition());
    out += " size=" + Pair(rect->rect().size());
    out += " corners=";
    const auto corners = rect->GetWorldCorners();
    for (size_t i = 0; i < corners.size(); ++i) {
      if (i) out += ' ';
      out += "(" + Pair(corners[i].x, corners[i].y) + ")";
    }
  }
  out += '\n';
  std::vector<engine::Component*> components;
  object.GetAllComponents(components);
  for (const engine::Component* component : components) {
    // The rect's values already stand on the object's line, so it gets no component line.
    if (dynamic_cast<const RectTransform*>(component)) continue;
    out += indent + "  - " + component->TypeName();
    if (!component->enabled()) out += " [disabled]";
    const std::string state = component->ReportState();
    if (!state.empty()) out += " " + state;
    out += '\n';
  }
  for (int i = 0; i < object.childCount(); ++i) {
    const engine::GameObject* child = object.GetChild(i);
    // A destroyed child that is still listed is left out with its whole subtree; the root itself
    // is not tested.
    if (!child->IsDestroyed()) DumpObject(*child, depth + 1, out);
  }
}

}  // namespace

std::string DumpTree(const engine::GameObject& root) {
  std::string out;
  DumpObject(root, 0, out);
  return out;
}

std::string DumpQuoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace platform::gui
