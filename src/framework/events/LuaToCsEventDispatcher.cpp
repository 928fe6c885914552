/*
 * Passes loading-bar calls on to a set of callbacks kept in one process-wide static, which
 * SetTargets replaces. Forward checks a callback before calling it; StartGameLoadingProcess
 * bypasses the set and raises its event through EventManager.
 */
#include "framework/events/LuaToCsEventDispatcher.h"

#include "framework/events/EventManager.h"

namespace fw {

namespace {
// Built on the first call, so SetTargets can run even from another static initialiser without
// finding the set unconstructed.
LuaToCsEventDispatcher::Targets& Installed() {
  static LuaToCsEventDispatcher::Targets targets;
  return targets;
}

template <class F, class... A>
void Forward(const F& target, const A&... args) {
  // Calling an empty std::function would throw std::bad_function_call.
  if (target) target(args...);
}
}  // namespace

// Replaces the whole set: a member left empty here switches off the callback installed before.
void LuaToCsEventDispatcher::SetTargets(Targets targets) { Installed() = std::move(targets); }

void LuaToCsEventDispatcher::StartGameLoadingProcess(float fBeginPercent, float fNewPercent, float) {
  EventManager::Dispatcher<float, float>(kLoadingProgressEvent, fBeginPercent, fNewPercent);
}

void LuaToCsEventDispatcher::ShowStartGameLoadingProcess(bool bShow) {
  Forward(Installed().ShowStartGameLoadingProcess, bShow);
}

void LuaToCsEventDispatcher::ShowGameLoadingUIElem(const std::string& path, bool show) {
  Forward(Installed().ShowGameLoadingUIElem, path, show);
}

void LuaToCsEventDispatcher::SetResourceLoadingProcess(float fProcess) {
  Forward(Installed().SetResourceLoadingProcess, fProcess);
}

void LuaToCsEventDispatcher::SetResourceLoadingText(const std::string& strText) {
  Forward(Installed().SetResourceLoadingText, strText);
}

void LuaToCsEventDispatcher::SetUIProcessBarVisible(bool visible) { Forward(Installed().SetUIProcessBarVisible, visible); }

void LuaToCsEventDispatcher::SetUIProcessBarTitle(const std::string& title) {
  Forward(Installed().SetUIProcessBarTitle, title);
}

void LuaToCsEventDispatcher::SetUIProcessBarValue(float progress, bool useAnim, float time) {
  Forward(Installed().SetUIProcessBarValue, progress, useAnim, time);
}

}  // namespace fw
