#include "framework/events/DelayCall.h"

#include "framework/data/SceneNodeUtil.h"

namespace fw {
namespace {

template <class Wait>
Routine WaitThenCall(Wait wait, DelayCall::Action action) {
  co_yield wait;
  action();
}

}  // namespace

RoutineHandle DelayCall::Call(float waitTime, Action action) {
  return m_runner.Start(WaitThenCall(WaitForSeconds{waitTime}, std::move(action)));
}

RoutineHandle DelayCall::CallRealTime(float waitTime, Action action) {
  return m_runner.Start(WaitThenCall(WaitForSecondsRealtime{waitTime}, std::move(action)));
}

DelayCall* DelayCall::On(platform::engine::GameObject* host) {
  return host ? SceneNodeUtil::GetOrAddComponent<DelayCall>(*host) : nullptr;
}

RoutineHandle DelayCall::Call(float waitTime, Action action, platform::engine::GameObject* host) {
  DelayCall* component = On(host);
  return component ? component->Call(waitTime, std::move(action)) : RoutineHandle{};
}

RoutineHandle DelayCall::CallRealTime(float waitTime, Action action, platform::engine::GameObject* host) {
  DelayCall* component = On(host);
  return component ? component->CallRealTime(waitTime, std::move(action)) : RoutineHandle{};
}

}  // namespace fw
