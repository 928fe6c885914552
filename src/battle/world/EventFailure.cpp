/*
 * Turns exceptions into text for log entries, either from a held pointer or from the one being
 * handled.
 */
#include "battle/world/EventFailure.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace GameLogic {

namespace {

std::string KindName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates with malloc, so the deleter is free; if it fails, the mangled name is
  // returned.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

std::string FailureText(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return KindName(typeid(e)) + ": " + e.what();
  } catch (...) {
    return "unknown failure";
  }
}

std::string CurrentFailure() {
  try {
    // Rethrows the exception being handled, so call this only from within a catch block: with none
    // active, it ends in std::terminate.
    throw;
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown failure";
  }
}

}  // namespace GameLogic
