// Helper functions the UI framework offers the scripts; here the online data:
// a process-wide JSON text handed to the scripts ("{}" until the start-up's
// update documents set it). Main thread only.
#pragma once

#include <string>

namespace ui {

class UIHelper {
 public:
  static const std::string& GetOnlineDataJson();
  static void SetOnlineDataJson(std::string json);
};

}  // namespace ui
