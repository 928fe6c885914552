// The framework's exception for programming errors, and the one place where a
// caught exception is reported to the log. Any thread; writes go through the logger.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

class VT_Exceptions {
 public:
  enum class ErrorLevel : std::int32_t { Critical = 0, Normal = 1, Trivial = 2 };

  class VT_GameException : public std::runtime_error {
   public:
    static constexpr const char* kTypeName = "VT_Exceptions+VT_GameException";

    VT_GameException(const std::string& msg, ErrorLevel lev, std::uint32_t errorCode = 0)
        : std::runtime_error(msg), Level(lev), ErrorCode(errorCode) {}

    ErrorLevel Level;
    std::uint32_t ErrorCode;
  };

  // Logs "<message>  VT_Exceptions+VT_GameException" at Error (when on), then raises.
  [[noreturn]] static void Throw(const std::string& errMsg, ErrorLevel level = ErrorLevel::Normal);
  [[noreturn]] static void Throw(const std::string& errMsg, std::uint32_t errorCode,
                                 ErrorLevel level = ErrorLevel::Normal);

  // Logs a caught exception's message at Error (when on); never rethrows.
  static void Process(const std::exception& ex, bool notSubmit = false);

  // Absorbs game exceptions of level Normal or Trivial; raises everything else again.
  static void SubmitException(const std::exception_ptr& ex);

  static void Assert(bool) {}
  static void Assert(bool, const std::string&) {}
};
