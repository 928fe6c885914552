// Operations the scripts call to drive the start-up loading progress; nothing
// in the program calls them. Stateless; main thread.
#pragma once

namespace fw {

class LuaToCsEventDispatcher {
 public:
  // The loading-progress event id of EventManager: (weight or start value, fraction).
  static constexpr int kLoadingProgressEvent = 6;

  // Raises event 6 with (fBeginPercent, fNewPercent); nMax is not used.
  static void StartGameLoadingProcess(float fBeginPercent, float fNewPercent, float nMax);
};

}  // namespace fw
