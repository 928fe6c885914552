// The analytics wrapper: times events and sends them, with a string-keyed
// property map, once analytics is initialised. This build has no analytics
// service, so analytics is never initialised and Track sends nothing; the
// boot's calls keep their place and their timings. Main thread.
#pragma once

#include <map>
#include <string>

namespace net {

class VIVereziviv {
 public:
  using Properties = std::map<std::string, std::string>;

  // (Re)starts the timing of the event.
  static void TimeEvent(const std::string& eventName);
  // Sends the event when analytics is initialised (never in this build).
  static void Track(const std::string& eventName, const Properties& properties);

  static bool IsInitialized() { return false; }
  static bool IsTimed(const std::string& eventName) { return s_timings.contains(eventName); }

 private:
  static inline std::map<std::string, float> s_timings;
};

}  // namespace net
