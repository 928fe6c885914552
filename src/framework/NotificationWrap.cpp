/*
 * The callback is neither stored nor run, so callers must not wait on it.
 */
#include "framework/NotificationWrap.h"

namespace fw {

void NotificationWrap::RequestAuthorization(const std::function<void(bool granted)>& /*callback*/) {}

}  // namespace fw
