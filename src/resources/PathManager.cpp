/*
 * Turns resource names into file paths by trying a list of root folders in order. The list and its
 * finished flag are shared static state, filled on the first lookup that calls EnsureRegistered
 * and emptied by ResetResSearchPaths. The config, navmesh, Lua and bundle lookups add their folder
 * or fallback and then go through FindResPath, which answers "" when no root has the file. The
 * editor paths are only composed, with no look at the roots or the disk.
 */
#include "resources/PathManager.h"

#include <algorithm>
#include <filesystem>

#include "framework/text/Log.h"
#include "platform/engine/Application.h"
#include "resources/LinuxPath.h"

namespace res {
namespace {

using platform::engine::Application;
using platform::engine::RuntimePlatform;

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Compares whole segments, with either slash as separator: "a/../b" and "..\\b" match, while
// "a..b/c" does not.
bool HasParentSegment(std::string_view name) {
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

bool IsFile(const std::string& path) {
  std::error_code ec;
  // The error code form answers false for a path that cannot be examined, instead of throwing.
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Appends without clearing, so a direct second call would list each root twice; EnsureRegistered
// guards against that.
void PathManager::RegResSearchPath() {
  const std::string& cache = Application::temporaryCachePath();
  const std::string& persistent = Application::persistentDataPath();
  const std::string& streaming = Application::streamingAssetsPath();
  const std::string download = "/" + std::string(k_DownloadDir) + "/";
  // The order of the pushes is the priority, because the first root holding the file wins. On
  // Android a downloaded file in the cache hides one in persistent data; on iOS persistent data
  // comes first.
  switch (Application::platform()) {
    case RuntimePlatform::Android:
      s_ResSearchPaths.push_back(cache + download + std::string(k_DataAndroid));
      s_ResSearchPaths.push_back(persistent + "/" + std::string(k_DataAndroid));
      break;
    case RuntimePlatform::IPhonePlayer:
      s_ResSearchPaths.push_back(persistent + "/" + std::string(k_DataIOS));
      s_ResSearchPaths.push_back(cache + download + std::string(k_DataIOS));
      s_ResSearchPaths.push_back(streaming + "/" + std::string(k_DataIOS));
      break;
    case RuntimePlatform::WindowsPlayer:
      s_ResSearchPaths.push_back(persistent + "/" + std::string(k_DataPC));
      s_ResSearchPaths.push_back(streaming + "/" + std::string(k_DataPC));
      break;
    default:
      break;
  }
  // Set on other platforms too, where the list stays empty and relative names are not found.
  s_ResSerachFinished = true;
}

void PathManager::EnsureRegistered() {
  if (!s_ResSerachFinished) RegResSearchPath();
}

void PathManager::ResetResSearchPaths() {
  // The list and the flag go together: with the flag left set, the emptied list would never be
  // filled again.
  s_ResSearchPaths.clear();
  s_ResSerachFinished = false;
}

std::string PathManager::FindResPath(const std::string& fileName) {
  // A rooted path skips the roots and is answered unchanged if the file exists.
  if (LinuxPath::IsPathRooted(fileName)) return IsFile(fileName) ? fileName : std::string();
  // A relative name must not leave the root it is appended to, so one with a ".." segment is
  // refused before the disk is touched.
  if (HasParentSegment(fileName)) return {};
  for (const auto& root : s_ResSearchPaths) {
    std::string path = root + "/" + fileName;
    if (IsFile(path)) return path;
  }
  return {};
}

std::string PathManager::GetFullPath(const std::string& fileName) {
  EnsureRegistered();
  return Slashed(FindResPath(fileName));
}

std::string PathManager::GetConfigPath(const std::string& fileName) {
  return Slashed(std::string(k_ConfigDir) + "/" + fileName);
}

std::string PathManager::GetConfigPathStreamFile(const std::string& fileName) {
  EnsureRegistered();
  // The relative name is kept apart from the result, because the log entry needs it when the path
  // is empty.
  std::string relative = GetConfigPath(fileName);
  std::string path = FindResPath(relative);
  if (path.empty()) {
    if (auto* log = fw::Log::Error()) log->Put("Load AB File Fail Config  {0}", relative);
  }
  return path;
}

std::string PathManager::GetLevelNavmeshPath(const std::string& fileName, const std::string& suffix) {
  // The suffix is appended as given, so it must bring its own dot.
  return GetConfigPathStreamFile(std::string(k_SceneNavmesh) + "/" + fileName + suffix);
}

std::string PathManager::GetLuaScriptPath(const std::string& fileName) {
  EnsureRegistered();
  std::string relative = Slashed(std::string(k_LuaDir) + "/" + fileName);
  std::string path = FindResPath(relative);
  if (path.empty()) {
    if (auto* log = fw::Log::Error()) {
      log->Put("Load LuaAB File Fail {0} {1} {2}", relative, Application::dataPath(), k_LuaDir);
    }
  }
  return path;
}

std::string PathManager::GetBundlePath(const std::string& fileName) {
  EnsureRegistered();
  std::string path = FindResPath(fileName);
  // A name that climbs out of the roots gets no built-in place either.
  if (!path.empty() || !fileName.ends_with(".ab") || HasParentSegment(fileName)) return path;
  return Application::streamingAssetsPath() + "/" + std::string(k_DataAndroid) + "/" + fileName;
}

std::string PathManager::GetDataRootPaths() {
  EnsureRegistered();
  std::string joined;
  for (size_t i = 0; i < s_ResSearchPaths.size(); ++i) {
    // The separator goes between entries only: roots "a" and "b" give "a;b", and no roots give "".
    if (i > 0) joined += ";";
    joined += s_ResSearchPaths[i];
  }
  return joined;
}

std::string PathManager::StreamingAssetsPath() { return Slashed(Application::streamingAssetsPath() + "/"); }

std::string PathManager::GetEditorLocalBundlePath(const std::string& fileName) {
  // The bundle folder lies beside the data folder, so "/p/data" leads to "/p".
  std::string parent = LinuxPath::GetDirectoryName(Application::dataPath());
  // Combine drops everything before a rooted part, so fileName must be relative to stay below the
  // bundle folder.
  return Slashed(LinuxPath::Combine(LinuxPath::Combine(parent, std::string(k_LocalBundleRootDir)), fileName));
}

// Like GetEditorLocalBundlePath, but with the Android data folder between the bundle root and the
// name.
std::string PathManager::GetBundleEditorPath(const std::string& fileName) {
  std::string parent = LinuxPath::GetDirectoryName(Application::dataPath());
  return LinuxPath::Combine(
      LinuxPath::Combine(LinuxPath::Combine(parent, std::string(k_LocalBundleRootDir)), std::string(k_DataAndroid)),
      fileName);
}

}  // namespace res
