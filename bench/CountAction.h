// A trivial action for the action-language benchmarks: it only counts its runs,
// so what is measured is the machinery around it.
#pragma once

#include "battle/context/ActionInterfaces.h"

namespace bench {

struct CountAction : GameLogic::IRunableAction {
  long long runs = 0;
  void Run(GameLogic::InvokeContext&) override { ++runs; }
  template <class Self, class V>
  static void JsonFields(Self&, V&) {}
};

}  // namespace bench
