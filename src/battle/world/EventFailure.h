// The full text of a caught failure for the battle's error lines: its kind and
// its message. Main thread only.
#pragma once

#include <exception>
#include <string>

namespace GameLogic {

std::string FailureText(const std::exception_ptr& failure);

// The message alone of the failure being handled; call only inside a catch block.
std::string CurrentFailure();

}  // namespace GameLogic
