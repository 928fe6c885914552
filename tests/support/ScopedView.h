// Registers a view as the battle's presentation for as long as it lives and
// unregisters on the way out, so that no test leaves its view (often a local
// that is already gone) registered for the next. One per test at a time.
#pragma once

#include "battle/world/RepresentWorld.h"

namespace GameLogic::test {

class ScopedView {
 public:
  ScopedView() = default;
  explicit ScopedView(RepresentWorld* view) { Show(view); }
  ~ScopedView() { RepresentWorld::SetInstance(nullptr); }
  ScopedView(const ScopedView&) = delete;
  ScopedView& operator=(const ScopedView&) = delete;

  // The view from here on; null runs the battle headless until the next Show.
  void Show(RepresentWorld* view) { RepresentWorld::SetInstance(view); }
};

}  // namespace GameLogic::test
