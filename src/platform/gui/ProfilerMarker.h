// A named span of the profiler around a piece of work. Nothing is profiled
// here: the scope records nothing. Any thread.
#pragma once

#include <string_view>

namespace platform::gui {

class ProfilerMarkerScope {
 public:
  explicit ProfilerMarkerScope(std::string_view name) { (void)name; }
  ProfilerMarkerScope(const ProfilerMarkerScope&) = delete;
  ProfilerMarkerScope& operator=(const ProfilerMarkerScope&) = delete;
};

}  // namespace platform::gui
