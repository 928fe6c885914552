/*
 * Maps the value a routine yielded to the fixed text that logs show, by visiting the variant with
 * one overload for each kind of wait. A new alternative in the variant needs its overload here.
 */
#include "framework/tasks/Routine.h"

namespace fw {

std::string YieldName(const YieldInstruction& value) {
  struct Names {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(const WaitForSeconds&) const { return "WaitForSeconds"; }
    std::string operator()(const WaitForSecondsRealtime&) const { return "WaitForSecondsRealtime"; }
    std::string operator()(const WaitWhile&) const { return "WaitWhile"; }
    std::string operator()(const WaitUntil&) const { return "WaitUntil"; }
    std::string operator()(const WaitForFixedUpdate&) const { return "WaitForFixedUpdate"; }
    std::string operator()(const WaitForEndOfFrame&) const { return "WaitForEndOfFrame"; }
    // The pointer kinds are named by type alone and not dereferenced, so a null pointer gives the
    // same text.
    std::string operator()(const std::shared_ptr<AsyncOperation>&) const { return "AsyncOperation"; }
    std::string operator()(const std::unique_ptr<Routine>&) const { return "Routine"; }
  };
  return std::visit(Names{}, value);
}

}  // namespace fw
