#include "resources/PathManager.h"

#include <algorithm>
#include <filesystem>

#include "framework/text/Log.h"
#include "platform/engine/Application.h"

namespace res {

using platform::engine::Application;

std::string PathManager::GetConfigPath(const std::string& fileName) {
  std::string path = "Config/" + fileName;
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

const std::vector<std::string>& PathManager::SearchFolders() {
  if (!s_registered) {
    s_registered = true;
    s_searchFolders.clear();
    for (const std::string* folder : {&Application::persistentDataPath(), &Application::dataPath()}) {
      if (!folder->empty()) s_searchFolders.push_back(*folder);
    }
  }
  return s_searchFolders;
}

void PathManager::ResetSearchFolders() { s_registered = false; }

std::string PathManager::GetLuaScriptPath(const std::string& fileName) {
  std::string relative = "Lua/" + fileName;
  std::replace(relative.begin(), relative.end(), '\\', '/');
  // A module name never climbs out of the script folders.
  if (relative.find("..") == std::string::npos) {
    std::error_code ec;
    for (const auto& folder : SearchFolders()) {
      std::string path = folder + "/" + relative;
      if (std::filesystem::is_regular_file(path, ec)) return path;
    }
  }
  if (auto* log = fw::Log::Error()) log->Put("Load LuaAB File Fail {0} {1} {2}", relative, Application::dataPath(), "Lua");
  return {};
}

}  // namespace res
