// Callable shapes shared by components that report to the scripts.
#pragma once

#include <functional>
#include <string>

namespace fw {

struct PDelegateUtil {
  // Takes one text and returns nothing (a link's argument, a picked name).
  using StringDelegate = std::function<void(const std::string&)>;
};

}  // namespace fw
