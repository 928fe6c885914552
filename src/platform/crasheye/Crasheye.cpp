#include "platform/crasheye/Crasheye.h"

#include <atomic>
#include <mutex>
#include <stdexcept>

#include "platform/engine/Debug.h"

namespace platform::crasheye {
namespace {

struct State {
  std::mutex mutex;
  Setup setup;
  std::vector<Report> reports;
};

State& Current() {
  static State state;
  return state;
}

std::atomic<Crasheye::LogFunction> g_logFunction{nullptr};

void ForwardEntry(std::string_view message, std::string_view stackTrace, engine::LogType type) {
  if (Crasheye::LogFunction function = g_logFunction.load(std::memory_order_acquire)) {
    function(message, stackTrace, static_cast<int>(type));
  }
}

}  // namespace

sdk::CallRecorder& Crasheye::Calls() {
  static sdk::CallRecorder recorder("crasheye");
  return recorder;
}

void Crasheye::SetLogging(int lines, std::string_view filter) {
  {
    std::lock_guard lock(Current().mutex);
    Current().setup.logLines = lines;
    Current().setup.logFilter = filter;
  }
  Calls().Record({{"call", "SetLogging"}, {"lines", lines}, {"filter", filter}});
}

void Crasheye::StartInitCrasheye(std::string_view appKey) {
  {
    std::lock_guard lock(Current().mutex);
    Current().setup.appId = appKey;
  }
  Calls().Record({{"call", "StartInitCrasheye"}, {"appKeyGiven", !appKey.empty()}});
}

void Crasheye::SetChannelId(std::string_view channelId) {
  {
    std::lock_guard lock(Current().mutex);
    Current().setup.channelId = channelId;
  }
  Calls().Record({{"call", "SetChannelId"}, {"channelId", channelId}});
}

void Crasheye::SetLogFunction(LogFunction function) {
  g_logFunction.store(function, std::memory_order_release);
  {
    std::lock_guard lock(Current().mutex);
    Current().setup.logFunctionSet = function != nullptr;
  }
  Calls().Record({{"call", "SetLogFunction"}, {"set", function != nullptr}});
}

void Crasheye::RegisterLogCallback() {
  {
    std::lock_guard lock(Current().mutex);
    Current().setup.logCallbackRegistered = true;
  }
  engine::Debug::SetMessageHook(&ForwardEntry);
  Calls().Record({{"call", "RegisterLogCallback"}});
}

void Crasheye::SendScriptException(std::string_view title, std::string_view stackTrace, std::string_view language) {
  if (language != "Lua" && language != "Native") {
    throw std::invalid_argument("Crasheye: unknown language label \"" + std::string(language) + "\"");
  }
  {
    std::lock_guard lock(Current().mutex);
    Current().reports.push_back({std::string(title), std::string(stackTrace), std::string(language)});
  }
  Calls().Record({{"call", "SendScriptException"}, {"title", title}, {"stackTrace", stackTrace}, {"language", language}});
}

void Crasheye::SetUserIdentifier(std::string_view userIdentifier) {
  {
    std::lock_guard lock(Current().mutex);
    Current().setup.userIdentifier = userIdentifier;
  }
  Calls().Record({{"call", "SetUserIdentifier"}, {"userIdentifier", userIdentifier}});
}

Setup Crasheye::CurrentSetup() {
  std::lock_guard lock(Current().mutex);
  return Current().setup;
}

std::vector<Report> Crasheye::Reports() {
  std::lock_guard lock(Current().mutex);
  return Current().reports;
}

void Crasheye::Reset() {
  if (engine::Debug::GetMessageHook() == &ForwardEntry) engine::Debug::SetMessageHook(nullptr);
  g_logFunction.store(nullptr);
  {
    std::lock_guard lock(Current().mutex);
    Current().setup = Setup{};
    Current().reports.clear();
  }
  Calls().Clear();
}

}  // namespace platform::crasheye
