// The system clipboard as this process keeps it: text in memory, shared by
// everything in the process and gone with it. Main thread only.
#pragma once

#include <string>

namespace platform::engine {

class GUIUtility {
 public:
  static const std::string& systemCopyBuffer() { return s_copyBuffer; }
  static void SetSystemCopyBuffer(std::string text) { s_copyBuffer = std::move(text); }

 private:
  static inline std::string s_copyBuffer;
};

}  // namespace platform::engine
