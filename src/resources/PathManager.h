// Where the program finds its loose resource files: a fixed list of search
// folders, taken at first use from the application's folders (persistent data
// first, so that downloaded files win over the built-in ones, then the data
// folder). Main thread.
#pragma once

#include <string>
#include <vector>

namespace res {

class PathManager {
 public:
  // "Config/" + fileName, backslashes turned into "/"; no search.
  static std::string GetConfigPath(const std::string& fileName);
  // The first existing "<folder>/Lua/<fileName>"; empty, with an Error line,
  // when none exists.
  static std::string GetLuaScriptPath(const std::string& fileName);

  static const std::vector<std::string>& SearchFolders();
  // Tests: the folders are taken again at the next use.
  static void ResetSearchFolders();

 private:
  static inline std::vector<std::string> s_searchFolders;
  static inline bool s_registered = false;
};

}  // namespace res
