// A widget's event (a click, a value change): listeners in the order added,
// each under an optional key (a script function's identity) by which it can
// be removed again. Invoke calls the listeners present when it starts; a
// listener that throws is logged and the others still run. Main thread only.
// The list is copied when it changes, not when it is invoked: events fire
// every frame (list fills, value changes) and must not allocate, while
// listeners come and go rarely.
#pragma once

#include <exception>
#include <functional>
#include <memory>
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
    if (!listener) return;
    auto next = listeners_ ? std::make_shared<List>(*listeners_) : std::make_shared<List>();
    next->push_back({std::move(listener), key});
    listeners_ = std::move(next);
  }
  // The first listener added under `key`.
  void RemoveListener(const void* key) {
    if (!listeners_ || key == nullptr) return;
    for (auto it = listeners_->begin(); it != listeners_->end(); ++it) {
      if (it->key == key) {
        auto next = std::make_shared<List>(*listeners_);
        next->erase(next->begin() + (it - listeners_->begin()));
        listeners_ = std::move(next);
        return;
      }
    }
  }
  void RemoveAllListeners() { listeners_.reset(); }
  int GetListenerCount() const { return listeners_ ? static_cast<int>(listeners_->size()) : 0; }

  void Invoke(Args... args) const {
    if (!listeners_) return;
    // Held while the listeners run: one of them may change the list.
    const std::shared_ptr<const List> listeners = listeners_;
    for (const auto& entry : *listeners) {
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
  using List = std::vector<Entry>;
  // Never changed once made; null while there are none.
  std::shared_ptr<const List> listeners_;
};

}  // namespace platform::gui
