// Where the program finds its plain content files (configuration, scripts,
// navigation data, bundles): an ordered list of search roots taken once from
// the platform, the folder of downloaded updates before the folder of files
// copied at the first start, so that a downloaded file hides the built-in copy
// of the same path. Nothing is cached: every lookup asks the file system again.
// Also the content's fixed folder names and a few path builders of the editor
// build. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace res {

class PathManager {
 public:
  static constexpr std::string_view k_DownloadDir = "download";
  static constexpr std::string_view k_LocalBundleRootDir = "__ResourcesAb";
  static constexpr std::string_view k_ConfigDir = "Config";
  static constexpr std::string_view k_LuaDir = "Lua";
  static constexpr std::string_view k_SceneNavmesh = "Navmesh";
  static constexpr std::string_view k_DataAndroid = "Android";
  static constexpr std::string_view k_DataIOS = "iOS";
  static constexpr std::string_view k_DataPC = "PC";
  static constexpr std::string_view k_DataMac = "Mac";
  static constexpr std::string_view FILELIST = "filelist.txt";

  // Appends the running platform's roots (not guarded: a second call appends
  // them again) and marks the roots registered. The lookups below call it
  // first while the roots are not registered.
  static void RegResSearchPath();

  // The first "<root>/<fileName>" that is a file, in root order; a rooted name
  // is tried as it is. "" when none is, and for a relative name with a ".."
  // segment, which would leave the roots. Registers nothing.
  static std::string FindResPath(const std::string& fileName);
  // FindResPath with every backslash of the result turned into "/".
  static std::string GetFullPath(const std::string& fileName);
  // "Config/" + fileName, backslashes turned into "/"; no search.
  static std::string GetConfigPath(const std::string& fileName);
  // The found path of GetConfigPath(fileName); "" with an Error line on a miss.
  static std::string GetConfigPathStreamFile(const std::string& fileName);
  // GetConfigPathStreamFile of "Navmesh/" + fileName + suffix.
  static std::string GetLevelNavmeshPath(const std::string& fileName, const std::string& suffix);
  // The found path of "Lua/" + fileName (backslashes turned into "/"); "" with
  // an Error line on a miss.
  static std::string GetLuaScriptPath(const std::string& fileName);
  // The found path, or for a ".ab" name found nowhere its place among the
  // built-in files (bundles are read where they lie in the package); "" for
  // a name with a ".." segment.
  static std::string GetBundlePath(const std::string& fileName);
  // The roots joined with ";" in order.
  static std::string GetDataRootPaths();

  // The built-in content folder with a trailing "/", backslashes turned into "/".
  static std::string StreamingAssetsPath();
  static std::string GetPlatformFileName() { return std::string(k_DataAndroid); }
  // "<parent of the data folder>/__ResourcesAb/<fileName>", backslashes turned into "/".
  static std::string GetEditorLocalBundlePath(const std::string& fileName);
  // "<parent of the data folder>/__ResourcesAb/Android/<fileName>".
  static std::string GetBundleEditorPath(const std::string& fileName);

  static const std::vector<std::string>& ResSearchPaths() { return s_ResSearchPaths; }
  // Tests: forgets the roots, which the next lookup registers again.
  static void ResetResSearchPaths();

 private:
  static void EnsureRegistered();

  static inline std::vector<std::string> s_ResSearchPaths;
  static inline bool s_ResSerachFinished = false;
};

}  // namespace res
