// A widget's event (a click, a value change): listeners in the order added,
// each under an optional key (a script function's identity) by which it can
// be removed again. Invoke calls the listeners present when it starts; a
// listener that throws is logged and the others still run. Main thread only.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"

namespace platform::gui {

template <class... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  void AddListener(Listener listener, const void* key = nullptr) {
    if (listener) listeners_.push_back({std::move(listener), key});
  }
  // The first listener added under `key`.
  void RemoveListener(const void* key) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->key == key && key != nullptr) {
        listeners_.erase(it);
        return;
      }
    }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  int GetListenerCount() const { return static_cast<int>(listeners_.size()); }

  void Invoke(Args... args) const {
    const auto listeners = listeners_;
    for (const auto& entry : listeners) {
      try {
        entry.call(args...);
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("UI event listener failed: ") + e.what());
      }
    }
  }

 private:
  struct Entry {
    Listener call;
    const void* key;
  };
  std::vector<Entry> listeners_;
};

}  // namespace platform::gui
