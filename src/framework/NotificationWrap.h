// The scripts' entry point for asking the player's permission to show
// notifications. This platform has no notification service: the request is
// accepted and never answered. The last component created is the instance
// until it is destroyed. Main thread only.
#pragma once

#include <functional>

#include "framework/data/TypeKey.h"
#include "platform/engine/Component.h"
#include "platform/lua/ScriptObject.h"

namespace fw {

class NotificationWrap : public platform::engine::Component, public platform::lua::ScriptObject {
 public:
  // The last one created, or none before any was or once it is gone.
  static NotificationWrap* GetInstance() { return m_instance.Get(); }
  // Does nothing: the callback is never called.
  void RequestAuthorization(const std::function<void(bool granted)>& callback);

 protected:
  void Awake() override { m_instance = this; }

 private:
  static inline platform::engine::ObjectRef<NotificationWrap> m_instance;
};

}  // namespace fw

FW_TYPE_KEY(fw::NotificationWrap, "NotificationWrap");
