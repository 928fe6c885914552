// Registers an authored battle class under its script and asset name,
// "GameLogic.<name>", in the one class registry. Called from the battle's
// registration functions at start-up, main thread.
#pragma once

#include <string>

#include "framework/data/ClassRegistry.h"

namespace GameLogic {

template <class T, class Base = fw::JsonSerializable>
void RegisterGameLogicClass(const char* name) {
  fw::ClassRegistry::Register<T, Base>(std::string("GameLogic.") + name);
}

}  // namespace GameLogic
