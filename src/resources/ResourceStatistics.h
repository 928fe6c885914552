// Load statistics: the names of bundle assets and of UI assets loaded while
// the client runs, each listed once in the order of first load. A list is
// recorded only when its file ("ab_load.txt", "ui_load.txt" under persistent
// data + "/Android/") existed when the statistics started; an empty file is
// enough. Loads are reported by dispatching the matching resource event with
// the asset's name. File errors are raised to the caller. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace res {

class ResourceStatistics {
 public:
  static inline std::vector<std::string> ab_loadedAsset;
  static constexpr const char* FILE_NAME = "ab_load.txt";
  static inline bool ab_opened = false;
  static inline std::string ab_savePath;
  static inline std::vector<std::string> ui_loadedAsset;
  static constexpr const char* UI_NAME = "ui_load.txt";
  static inline bool ui_opened = false;
  static inline std::string ui_savePath;

  // Reads both lists and registers the two handlers; called again, it reads
  // the lists anew and registers the handlers a second time.
  static void Init();
  static void InitAb();
  static void InitUI();
  static void LoadAsset(std::string name) { AbLocalLoadAsset(name); }
  static void LoadUI(std::string name) { UILocalLoadAsset(name); }
  static void AbLocalLoadAsset(const std::string& name);
  static void UILocalLoadAsset(const std::string& name);
  // An open list that is not empty replaces its file; an empty one leaves
  // the file as it was.
  static void WriteToDisk() { LocalWriteToDisk(); }
  static void LocalWriteToDisk();
};

}  // namespace res
