/*
 * Filters log entries by severity and hands those that pass to one process-wide sink, or to the
 * terminal when no sink is set. The sink and the terminal write run under LogMutex. The message
 * hook is called after that lock is released. LogCapture swaps its own sink in and puts the former
 * one back on destruction, so captures that overlap must end in reverse order of creation.
 */
#include "platform/engine/Debug.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace platform::engine {
namespace {

// Not recursive and held while the sink runs, so a sink must not log or call SetSink itself.
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}

Debug::Sink& CurrentSink() {
  static Debug::Sink sink;
  return sink;
}

std::atomic<LogType> g_filter{LogType::Exception};
std::atomic<Debug::MessageHook> g_hook{nullptr};

// Exception has the highest number, so it is tested by name. With the filter at Warning (2), Error
// (0), Assert (1) and Warning pass and Log (3) is dropped; the initial filter, Exception (4),
// admits every type.
bool Passes(LogType type) {
  return type == LogType::Exception || static_cast<int>(type) <= static_cast<int>(g_filter.load());
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses "#RRGGBB" or "#RRGGBBAA"; false for anything else.
bool ParseColor(std::string_view value, int rgb[3]) {
  if (value.size() != 7 && value.size() != 9) return false;
  if (value[0] != '#') return false;
  for (int i = 0; i < 3; ++i) {
    // For "#FF8000" the pairs give 15*16+15 = 255, 8*16+0 = 128 and 0.
    int hi = HexDigit(value[1 + 2 * i]), lo = HexDigit(value[2 + 2 * i]);
    if (hi < 0 || lo < 0) return false;
    rgb[i] = hi * 16 + lo;
  }
  return true;
}

}  // namespace

std::string RenderColorTags(std::string_view message, bool ansi) {
  static constexpr std::string_view kOpen = "<color=";
  static constexpr std::string_view kClose = "</color>";
  std::string out;
  out.reserve(message.size() + 16);
  size_t i = 0;
  while (i < message.size()) {
    if (message.compare(i, kOpen.size(), kOpen) == 0) {
      size_t end = message.find('>', i + kOpen.size());
      int rgb[3];
      // A tag that does not parse, such as "<color=red>", falls through and is copied as ordinary
      // text, one character at a time.
      if (end != std::string_view::npos && ParseColor(message.substr(i + kOpen.size(), end - i - kOpen.size()), rgb)) {
        if (ansi) {
          // Pure black would vanish on a dark terminal: show it as grey.
          if (rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0) {
            out += "\x1b[90m";
          } else {
            out += "\x1b[38;2;" + std::to_string(rgb[0]) + ';' + std::to_string(rgb[1]) + ';' +
                   std::to_string(rgb[2]) + 'm';
          }
        }
        i = end + 1;
        continue;
      }
    }
    if (message.compare(i, kClose.size(), kClose) == 0) {
      if (ansi) out += "\x1b[0m";
      i += kClose.size();
      continue;
    }
    out += message[i++];
  }
  return out;
}

void Debug::WriteToTerminal(LogType type, std::string_view message) {
  FILE* stream = type == LogType::Log ? stdout : stderr;
  // The stream is chosen first because each can be redirected on its own: stderr may keep its
  // colours while stdout goes to a file.
  std::string text = RenderColorTags(message, isatty(fileno(stream)) != 0);
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
}

void Debug::Write(LogType type, std::string_view message) {
  if (!Passes(type)) return;
  {
    std::lock_guard lock(LogMutex());
    if (CurrentSink()) {
      CurrentSink()(type, message);
    } else {
      WriteToTerminal(type, message);
    }
  }
  // Loaded once into a local, so a hook removed between the test and the call cannot turn into a
  // null call. A thread that has already loaded the old hook may still call it after
  // SetMessageHook returns.
  if (MessageHook hook = g_hook.load(std::memory_order_acquire)) hook(message, {}, type);
}

// Skips the filter, which admits exceptions anyway. The sink gets one joined text, while the hook
// gets message and trace separately.
void Debug::LogException(std::string_view message, std::string_view stackTrace) {
  {
    std::lock_guard lock(LogMutex());
    std::string text(message);
    if (!stackTrace.empty()) {
      text += '\n';
      text += stackTrace;
    }
    if (CurrentSink()) {
      CurrentSink()(LogType::Exception, text);
    } else {
      WriteToTerminal(LogType::Exception, text);
    }
  }
  if (MessageHook hook = g_hook.load(std::memory_order_acquire)) hook(message, stackTrace, LogType::Exception);
}

// The release store pairs with the acquire loads, so whatever was set up before installing the
// hook is visible to it.
void Debug::SetMessageHook(MessageHook hook) { g_hook.store(hook, std::memory_order_release); }
Debug::MessageHook Debug::GetMessageHook() { return g_hook.load(std::memory_order_acquire); }

void Debug::Log(std::string_view message) { Write(LogType::Log, message); }
void Debug::LogWarning(std::string_view message) { Write(LogType::Warning, message); }
void Debug::LogError(std::string_view message) { Write(LogType::Error, message); }

void Debug::SetFilterLogType(LogType filter) { g_filter.store(filter); }
LogType Debug::FilterLogType() { return g_filter.load(); }

void Debug::SetSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  CurrentSink() = std::move(sink);
}

struct LogCapture::State {
  mutable std::mutex mutex;
  std::vector<Entry> entries;
  Debug::Sink previous;
};

LogCapture::LogCapture() : state_(new State) {
  std::lock_guard lock(LogMutex());
  state_->previous = std::move(CurrentSink());
  State* s = state_;
  CurrentSink() = [s](LogType type, std::string_view message) {
    // Taken inside LogMutex; Entries and Clear take this mutex alone, so the two locks are never
    // acquired in the opposite order.
    std::lock_guard inner(s->mutex);
    s->entries.push_back({type, std::string(message)});
  };
}

LogCapture::~LogCapture() {
  {
    // Once the sink is swapped back under the log's lock, no writer can still be inside the
    // capturing lambda, and the state it points to can be deleted.
    std::lock_guard lock(LogMutex());
    CurrentSink() = std::move(state_->previous);
  }
  delete state_;
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
  std::lock_guard lock(state_->mutex);
  return state_->entries;
}

void LogCapture::Clear() {
  std::lock_guard lock(state_->mutex);
  state_->entries.clear();
}

}  // namespace platform::engine
