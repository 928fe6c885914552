#include "framework/VT_Exceptions.h"

#include "framework/text/Log.h"

void VT_Exceptions::Throw(const std::string& errMsg, ErrorLevel level) { Throw(errMsg, 0, level); }

void VT_Exceptions::Throw(const std::string& errMsg, std::uint32_t errorCode, ErrorLevel level) {
  VT_GameException ex(errMsg, level, errorCode);
  // Written before raising, so the error is in the log even when a caller catches it.
  if (auto* log = fw::Log::Error()) log->Put(errMsg + "  " + VT_GameException::kTypeName);
  throw ex;
}

void VT_Exceptions::Process(const std::exception& ex, bool) {
  if (auto* log = fw::Log::Error()) log->Put(ex.what());
}

void VT_Exceptions::SubmitException(const std::exception_ptr& ex) {
  if (!ex) return;
  try {
    std::rethrow_exception(ex);
  } catch (const VT_GameException& game) {
    if (game.Level == ErrorLevel::Normal || game.Level == ErrorLevel::Trivial) return;
    throw;
  }
}
