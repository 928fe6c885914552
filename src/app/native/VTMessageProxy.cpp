#include "app/native/VTMessageProxy.h"

#include <exception>

#include "app/native/NativeEntry.h"
#include "app/native/NativeWrap.h"
#include "framework/text/Log.h"

namespace app {
namespace {

using SendCallback = int (*)(int, std::uint32_t, void*, void*);
detail::NativeEntry<int (*)(int, std::uint32_t, void*, void*)> g_input(NativeWrap::PLUGIN_NAME, "VTMessageProxy_Input");
detail::NativeEntry<int (*)(SendCallback)> g_addSendCallback(NativeWrap::PLUGIN_NAME, "VTMessageProxy_AddSendCallback");

}  // namespace

MessageEvent::Token MessageEvent::Add(VTMessageProxyCallback handler) {
  std::lock_guard lock(mutex_);
  Token token = next_++;
  entries_.push_back({token, std::make_shared<const VTMessageProxyCallback>(std::move(handler))});
  return token;
}

void MessageEvent::Remove(Token token) {
  std::lock_guard lock(mutex_);
  std::erase_if(entries_, [token](const Entry& e) { return e.token == token; });
}

bool MessageEvent::Empty() const {
  std::lock_guard lock(mutex_);
  return entries_.empty();
}

std::vector<std::shared_ptr<const VTMessageProxyCallback>> MessageEvent::Handlers() const {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<const VTMessageProxyCallback>> out;
  out.reserve(entries_.size());
  for (const auto& e : entries_) out.push_back(e.handler);
  return out;
}

void VTMessageProxy::Init() {
  if (s_registered && s_registeredOpen == NativeWrap::OpenCount()) return;
  g_addSendCallback.Get()(&NativeEventCallback);
  s_registered = true;
  s_registeredOpen = NativeWrap::OpenCount();
}

int VTMessageProxy::SendMessage(int nChannel, std::uint32_t nSubEvent, void* pParam2, void* pParam3) {
  return g_input.Get()(nChannel, nSubEvent, pParam2, pParam3);
}

int VTMessageProxy::NativeEventCallback(int nEvent, std::uint32_t nSubEvent, void* pParam2, void* pParam3) {
  auto handlers = OnInputEvents.Handlers();
  if (handlers.empty()) return -1;
  for (const auto& handler : handlers) {
    try {
      (*handler)(nEvent, nSubEvent, pParam2, pParam3);
    } catch (const std::exception& e) {
      if (auto* log = fw::Log::Error()) log->Put("native message {0} handler failed: {1}", nEvent, e.what());
    } catch (...) {
      if (auto* log = fw::Log::Error()) log->Put("native message {0} handler failed", nEvent);
    }
  }
  return 0;
}

}  // namespace app
