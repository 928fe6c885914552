// A callback event the scripts add to and take from: each listener keeps the
// key it was added under (a script function's identity), so Remove finds it
// again. An invoke walks a copy, so a listener may add, remove or destroy
// what raised the event. Main thread only.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace ui {

template <class... A>
class ScriptEvent {
 public:
  using Listener = std::function<void(A...)>;

  void Add(Listener listener, const void* key = nullptr) {
    if (listener) listeners_.push_back({key, std::move(listener)});
  }
  // The first listener added under `key`.
  void Remove(const void* key) {
    const auto found = std::find_if(listeners_.begin(), listeners_.end(), [key](const auto& l) { return l.first == key; });
    if (found != listeners_.end()) listeners_.erase(found);
  }
  void RemoveAll() { listeners_.clear(); }
  std::size_t count() const { return listeners_.size(); }

  void Invoke(A... args) const {
    if (listeners_.empty()) return;
    const auto copy = listeners_;
    for (const auto& listener : copy) listener.second(args...);
  }

 private:
  std::vector<std::pair<const void*, Listener>> listeners_;
};

}  // namespace ui
