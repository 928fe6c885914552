#include "platform/engine/Application.h"

namespace platform::engine {
namespace {

Application::Paths& P() {
  static Application::Paths paths;
  return paths;
}

RuntimePlatform g_platform = RuntimePlatform::Android;
NetworkReachability g_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
ThreadPriority g_loadingPriority = ThreadPriority::Normal;

std::string& Version() {
  static std::string version = "1.0";
  return version;
}

}  // namespace

RuntimePlatform Application::platform() { return g_platform; }
void Application::SetPlatform(RuntimePlatform platform) { g_platform = platform; }
NetworkReachability Application::internetReachability() { return g_reachability; }
void Application::SetInternetReachability(NetworkReachability reachability) { g_reachability = reachability; }
ThreadPriority Application::backgroundLoadingPriority() { return g_loadingPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority priority) { g_loadingPriority = priority; }
const std::string& Application::version() { return Version(); }
void Application::SetVersion(std::string version) { Version() = std::move(version); }
void Application::SetPaths(Paths paths) { P() = std::move(paths); }
const std::string& Application::dataPath() { return P().dataPath; }
const std::string& Application::persistentDataPath() { return P().persistentDataPath; }
const std::string& Application::streamingAssetsPath() { return P().streamingAssetsPath; }
const std::string& Application::temporaryCachePath() { return P().temporaryCachePath; }

}  // namespace platform::engine
