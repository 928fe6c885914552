// A text picture of every loaded scene, then of the objects kept across
// loads: each object's name, world pose to 4 decimals and components with
// their reports, children indented below, then the recorded debug lines
// that have not expired. No instance ids or addresses enter
// it, so two runs of the same frames write the same bytes. Main thread only.
#pragma once

#include <string>

namespace platform::engine {

class GameObject;

class SceneDump {
 public:
  // Empty without an engine.
  static std::string Text();
  // One object and what is under it, at `depth` levels of indent.
  static std::string ObjectText(const GameObject& object, int depth = 0);
  // Writes Text() to the file; false, with an error entry, when it cannot.
  static bool Write(const std::string& path);
};

}  // namespace platform::engine
