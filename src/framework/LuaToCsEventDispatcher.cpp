/*
 * Forwards a script's loading progress to the EventManager as a two-float event, dropping the
 * third argument.
 */
#include "framework/LuaToCsEventDispatcher.h"

#include "framework/EventManager.h"

namespace fw {

void LuaToCsEventDispatcher::StartGameLoadingProcess(float fBeginPercent, float fNewPercent, float) {
  EventManager::Dispatcher<float, float>(kLoadingProgressEvent, fBeginPercent, fNewPercent);
}

}  // namespace fw
