// The message channel between the program and the library "Game". Program to
// native: SendMessage. Native to program: NativeEventCallback, which runs the
// handlers of OnInputEvents. Handlers may be added and removed from any
// thread; a call sees the handler list as it was when the call began.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace app {

using VTMessageProxyCallback = std::function<int(int nChannel, std::uint32_t entity, void* pParam2, void* pParam3)>;

// A multicast list of handlers; Add returns the token that removes the handler.
class MessageEvent {
 public:
  using Token = std::uint64_t;

  Token Add(VTMessageProxyCallback handler);
  void Remove(Token token);
  bool Empty() const;
  // The handlers as they are now, in the order they were added.
  std::vector<std::shared_ptr<const VTMessageProxyCallback>> Handlers() const;

 private:
  struct Entry {
    Token token;
    std::shared_ptr<const VTMessageProxyCallback> handler;
  };
  mutable std::mutex mutex_;
  std::vector<Entry> entries_;
  Token next_ = 1;
};

class VTMessageProxy {
 public:
  static inline MessageEvent OnInputEvents;

  // Registers NativeEventCallback with the library, once per open of the
  // library (NativeWrap::Open). Main thread.
  static void Init();
  // The library's answer to the message.
  static int SendMessage(int nChannel, std::uint32_t nSubEvent, void* pParam2, void* pParam3);
  // -1 when no handler is registered; otherwise runs every handler (their
  // results are not used) and returns 0. A handler that throws is logged and
  // skipped: nothing is thrown into the native caller.
  static int NativeEventCallback(int nEvent, std::uint32_t nSubEvent, void* pParam2, void* pParam3);

 private:
  static inline bool s_registered = false;
  static inline std::uint64_t s_registeredOpen = 0;
};

}  // namespace app
