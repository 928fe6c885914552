// One text buffer shared for short-lived text assembly. Main thread only: a
// user clears it, appends and reads it within one call, before anyone else.
#pragma once

#include <string>

namespace fw {

class GlobalShare {
 public:
  static std::string& shareStringBuilder() {
    static std::string buffer = [] {
      std::string text;
      text.reserve(4096);
      return text;
    }();
    return buffer;
  }
};

}  // namespace fw
