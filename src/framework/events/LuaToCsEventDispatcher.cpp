#include "framework/events/LuaToCsEventDispatcher.h"

#include "framework/events/EventManager.h"

namespace fw {

void LuaToCsEventDispatcher::StartGameLoadingProcess(float fBeginPercent, float fNewPercent, float) {
  EventManager::Dispatcher<float, float>(kLoadingProgressEvent, fBeginPercent, fNewPercent);
}

}  // namespace fw
