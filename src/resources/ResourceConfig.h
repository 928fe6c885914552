// Fixed names of the asset layer that the layers above it read.
#pragma once

#include <string_view>

#include "resources/PathManager.h"

namespace res {

struct ResourceConfig {
  // The platform folder below the content roots; the client only builds the
  // Android layout.
  static constexpr std::string_view GetPlatformPath() { return PathManager::k_DataAndroid; }
};

}  // namespace res
