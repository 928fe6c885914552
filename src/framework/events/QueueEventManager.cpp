/*
 * Dispatch binds an event's arguments into a closure and queues it; Run takes the whole queue in
 * one swap and looks up an event's listeners only when its turn comes. A listener added between
 * posting and delivery therefore still receives the event. m_isRemoved carries a removal to a
 * delivery that has already copied its list.
 */
#include "framework/events/QueueEventManager.h"

#include <algorithm>
#include <exception>

#include "framework/VT_Exceptions.h"
#include "platform/engine/Debug.h"

namespace fw {

QueueEventManager& QueueEventManager::instance() {
  static QueueEventManager m_instance;
  // m_isPause starts out true, so Init has to un-pause the object; as the initialiser of a static
  // it runs once, even when threads race here.
  static const bool initialised = (m_instance.Init(), true);
  (void)initialised;
  return m_instance;
}

void QueueEventManager::AddListener(const std::string& eventKey, std::shared_ptr<QueueEventListener> listener) {
  if (!listener) return;
  std::lock_guard guard(m_lock);
  ListenerList& list = m_listenerDict[eventKey];
  if (std::find(list.begin(), list.end(), listener) != list.end()) {
    platform::engine::Debug::LogError("QueueEventManager: Same listener can't be added again!");
    return;
  }
  // Lets a listener that was removed earlier be added again; with the flag still set, Run would
  // skip it.
  listener->m_isRemoved = false;
  list.push_back(std::move(listener));
}

void QueueEventManager::RemoveListener(const std::string& eventKey,
                                       const std::shared_ptr<QueueEventListener>& listener) {
  std::lock_guard guard(m_lock);
  auto found = m_listenerDict.find(eventKey);
  if (found == m_listenerDict.end()) return;
  ListenerList& list = found->second;
  auto it = std::find(list.begin(), list.end(), listener);
  if (it == list.end()) return;
  // Erasing alone would not stop a Run that is already walking its copy of the list.
  listener->m_isRemoved = true;
  list.erase(it);
}

void QueueEventManager::Dispatch(const std::string& eventKey, QueueEventArgs args) {
  QueueEvent event{eventKey, [args = std::move(args)](QueueEventListener& listener) {
                     if (listener.m_callback) listener.m_callback(args);
                   }};
  std::lock_guard guard(m_lock);
  m_eventArr.push_back(std::move(event));
}

void QueueEventManager::Run() {
  std::vector<QueueEvent> events;
  {
    std::lock_guard guard(m_lock);
    // While paused, events stay queued and go out in the first Run after un-pausing.
    if (m_isPause || m_eventArr.empty()) return;
    // Events posted by callbacks land in the emptied queue and wait for the next Run.
    events.swap(m_eventArr);
  }
  for (QueueEvent& event : events) {
    ListenerList listeners;
    {
      std::lock_guard guard(m_lock);
      auto found = m_listenerDict.find(event.eventKey);
      if (found == m_listenerDict.end()) continue;
      listeners = found->second;
    }
    for (const auto& listener : listeners) {
      // Checked just before each call, so a listener removed earlier in this run is skipped.
      if (listener->m_isRemoved) continue;
      // One failing listener must not cost the others this event, nor the rest of
      // the queue (already taken out of it).
      try {
        event.action(*listener);
      } catch (const std::exception& e) {
        VT_Exceptions::Process(e);
      }
    }
  }
}

void QueueEventManager::Empty() {
  std::lock_guard guard(m_lock);
  m_listenerDict.clear();
  m_eventArr.clear();
}

void QueueEventManager::Init() {
  // Empty and SetIsPause each take the non-recursive lock themselves, so it must not be held here.
  Empty();
  SetIsPause(false);
}

void QueueEventManager::UnInit() {
  Empty();
  SetIsPause(true);
}

void QueueEventManager::Clear() { Empty(); }

bool QueueEventManager::isPause() const {
  std::lock_guard guard(m_lock);
  return m_isPause;
}

void QueueEventManager::SetIsPause(bool pause) {
  std::lock_guard guard(m_lock);
  m_isPause = pause;
}

}  // namespace fw
