// Operations the scripts call to drive the start-up loading progress; nothing
// in the program calls them. The bars they drive live in the UI above the
// framework, which installs the targets; with none installed the bar calls do
// nothing. Main thread.
#pragma once

#include <functional>
#include <string>

namespace fw {

class LuaToCsEventDispatcher {
 public:
  // The loading-progress event id of EventManager: (weight or start value, fraction).
  static constexpr int kLoadingProgressEvent = 6;

  // Where the bar calls go; members left empty do nothing.
  struct Targets {
    std::function<void(bool)> ShowStartGameLoadingProcess;
    std::function<void(const std::string& path, bool show)> ShowGameLoadingUIElem;
    std::function<void(float)> SetResourceLoadingProcess;
    std::function<void(const std::string&)> SetResourceLoadingText;
    std::function<void(bool)> SetUIProcessBarVisible;
    std::function<void(const std::string&)> SetUIProcessBarTitle;
    std::function<void(float progress, bool useAnim, float time)> SetUIProcessBarValue;
  };
  static void SetTargets(Targets targets);

  // Raises event 6 with (fBeginPercent, fNewPercent); nMax is not used.
  static void StartGameLoadingProcess(float fBeginPercent, float fNewPercent, float nMax);
  static void ShowStartGameLoadingProcess(bool bShow);
  static void ShowGameLoadingUIElem(const std::string& path, bool show);
  static void SetResourceLoadingProcess(float fProcess);
  static void SetResourceLoadingText(const std::string& strText);
  static void SetUIProcessBarVisible(bool visible);
  static void SetUIProcessBarTitle(const std::string& title);
  static void SetUIProcessBarValue(float progress, bool useAnim, float time);
};

}  // namespace fw
