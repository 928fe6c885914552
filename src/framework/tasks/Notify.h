// The chained subscriptions that jobs, job queues and the job manager offer:
// `NotifyOn…` adds a handler to one of the owner's notifications and
// `RemoveNotifyOn…` removes the most recently added equal one; both hand the
// owner back so that calls chain. Main thread only, like the owners.
#pragma once

namespace fw::coroutine::detail {

template <class Owner, class List, class Handler>
Owner* Notify(Owner* owner, List& notification, const Handler& handler) {
  notification.Add(handler);
  return owner;
}

template <class Owner, class List, class Handler>
Owner* RemoveNotify(Owner* owner, List& notification, const Handler& handler) {
  notification.Remove(handler);
  return owner;
}

}  // namespace fw::coroutine::detail
