// A widget's event (a click, a value change): listeners in the order added,
// each under an optional key (a script function's identity) by which it can
// be removed again. Invoke calls the listeners present when it starts; a
// listener that throws is logged and the others still run. Main thread only.
// Invoking never copies the list: events fire every frame (list fills,
// value changes) and must not allocate. A change made while no invoke holds
// the list edits it in place, keeping its room, so a listener taken off and
// put back (a reused cell) allocates nothing; during an invoke it copies.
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
    Writable().push_back({std::move(listener), key});
  }
  // The first listener added under `key`.
  void RemoveListener(const void* key) {
    if (!listeners_ || key == nullptr) return;
    for (auto it = listeners_->begin(); it != listeners_->end(); ++it) {
      if (it->key == key) {
        const auto at = it - listeners_->begin();
        List& list = Writable();
        list.erase(list.begin() + at);
        return;
      }
    }
  }
  void RemoveAllListeners() {
    if (listeners_ && listeners_.use_count() == 1)
      listeners_->clear();
    else
      listeners_.reset();
  }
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
  // The list to change: this one while only the event holds it, else a copy
  // that the running invokes do not see.
  List& Writable() {
    if (!listeners_)
      listeners_ = std::make_shared<List>();
    else if (listeners_.use_count() > 1)
      listeners_ = std::make_shared<List>(*listeners_);
    return *listeners_;
  }
  // An invoke holds a second owner while it walks; null until the first add.
  std::shared_ptr<List> listeners_;
};

}  // namespace platform::gui
