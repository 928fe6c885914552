// QueueEventManager: string-keyed events that any code may post, even from a
// platform callback on another thread, delivered to the listeners of their key on
// the next frame on the main thread (it runs as the runnable of RunnableManager).
// It shares its listeners with their owners; a listener serves one key. The queue
// and the listener table are guarded by one lock, which is never held while a
// callback runs; delivery works on copies, so callbacks may post, add and remove.
#pragma once

#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/tasks/RunnableManager.h"

namespace fw {

using QueueEventArgs = std::vector<std::any>;
using QueueEventCallback = std::function<void(const QueueEventArgs& args)>;

class QueueEventListener {
 public:
  explicit QueueEventListener(QueueEventCallback callback) : m_callback(std::move(callback)) {}

  std::atomic<bool> m_isRemoved{false};
  QueueEventCallback m_callback;
};

struct QueueEvent {
  std::string eventKey;
  // Calls the listener's callback with the arguments captured at posting.
  std::function<void(QueueEventListener& listener)> action;
};

class QueueEventManager : public IRunnable {
 public:
  // Made on first use, then running (un-paused) and empty.
  static QueueEventManager& instance();

  // Rejects a listener already under the key with "QueueEventManager: Same
  // listener can't be added again!" in the engine's log.
  void AddListener(const std::string& eventKey, std::shared_ptr<QueueEventListener> listener);
  void RemoveListener(const std::string& eventKey, const std::shared_ptr<QueueEventListener>& listener);
  // Queues the event; nothing is delivered at once.
  void Dispatch(const std::string& eventKey, QueueEventArgs args);

  void Init() override;
  // Delivers what was queued before this run, in posting order, unless paused.
  void Run() override;
  void UnInit() override;
  // Drops every listener and every queued event.
  void Clear();

  bool isPause() const;
  void SetIsPause(bool pause);

 private:
  QueueEventManager() = default;
  void Empty();

  using ListenerList = std::vector<std::shared_ptr<QueueEventListener>>;
  mutable std::mutex m_lock;
  std::unordered_map<std::string, ListenerList> m_listenerDict;
  std::vector<QueueEvent> m_eventArr;
  bool m_isPause = true;
};

}  // namespace fw
