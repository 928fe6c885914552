// A text picture of a tree of objects for tests and the sample run: one line
// per object in hierarchy order (an object, then its children in sibling
// order), indented two spaces a level. A line holds the name, "[inactive]"
// for an object inactive itself, and for a UI object its anchors, pivot,
// anchored position, size and world corners (bottom-left, top-left,
// top-right, bottom-right); then one line per component with its type and
// what it reports of its state. Numbers are the shortest text that reads
// back to the same float. Main thread only.
#pragma once

#include <string>

namespace platform::engine {
class GameObject;
}

namespace platform::gui {

std::string DumpTree(const engine::GameObject& root);

// A text of a component's state line: in double quotes, with quotes,
// backslashes and line breaks escaped so that a line stays one line.
std::string DumpQuoted(const std::string& text);

}  // namespace platform::gui
