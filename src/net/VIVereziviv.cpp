#include "net/VIVereziviv.h"

#include "platform/engine/Time.h"

namespace net {

void VIVereziviv::TimeEvent(const std::string& eventName) {
  s_timings[eventName] = platform::engine::Time::realtimeSinceStartup();
}

void VIVereziviv::Track(const std::string& /*eventName*/, const Properties& /*properties*/) {}

}  // namespace net
