// DelayCall: an engine component that calls a callback once after a wait of
// scaled game time (Call) or of unscaled time (CallRealTime), each call a routine
// of the component's own runner. The static forms use the DelayCall component of
// a host scene object, adding one when it has none. The returned handle stops the
// call before it fires (Stop); calls die with the component. Main thread only.
#pragma once

#include <functional>
#include <utility>

#include "framework/tasks/RoutineRunner.h"
#include "platform/engine/Engine.h"

namespace fw {

class DelayCall : public platform::engine::Component {
 public:
  using Action = std::function<void()>;

  RoutineHandle Call(float waitTime, Action action);
  RoutineHandle CallRealTime(float waitTime, Action action);
  // The argument is captured now.
  template <class T>
  RoutineHandle Call(float waitTime, std::function<void(T)> action, T arg) {
    return Call(waitTime, [action = std::move(action), arg = std::move(arg)] { action(arg); });
  }

  // On the host's DelayCall component; an empty handle without a host.
  static RoutineHandle Call(float waitTime, Action action, platform::engine::GameObject* host);
  static RoutineHandle CallRealTime(float waitTime, Action action, platform::engine::GameObject* host);
  template <class T>
  static RoutineHandle Call(float waitTime, std::function<void(T)> action, platform::engine::GameObject* host, T arg) {
    DelayCall* component = On(host);
    return component ? component->Call<T>(waitTime, std::move(action), std::move(arg)) : RoutineHandle{};
  }

  void Stop(RoutineHandle handle) { m_runner.Stop(handle); }
  int PendingCount() const { return m_runner.Count(); }

 private:
  static DelayCall* On(platform::engine::GameObject* host);
  RoutineRunner m_runner;
};

}  // namespace fw
