#include "platform/engine/Application.h"

#include <utility>

namespace platform::engine {
namespace {

Application::Paths& P() {
  static Application::Paths paths;
  return paths;
}

RuntimePlatform g_platform = RuntimePlatform::Android;
NetworkReachability g_reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
ThreadPriority g_loadingPriority = ThreadPriority::Normal;

#ifndef CLIENT_APP_VERSION
#define CLIENT_APP_VERSION "1.0.0"
#endif

std::string& Version() {
  static std::string version = CLIENT_APP_VERSION;
  return version;
}

std::string& Identifier() {
  static std::string identifier = "com.sample.battleclient";
  return identifier;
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
const std::string& Application::identifier() { return Identifier(); }
void Application::SetIdentifier(std::string identifier) { Identifier() = std::move(identifier); }
void Application::SetPaths(Paths paths) { P() = std::move(paths); }
const std::string& Application::dataPath() { return P().dataPath; }
const std::string& Application::persistentDataPath() { return P().persistentDataPath; }
const std::string& Application::streamingAssetsPath() { return P().streamingAssetsPath; }
const std::string& Application::temporaryCachePath() { return P().temporaryCachePath; }

}  // namespace platform::engine

namespace platform::engine {
namespace {
std::vector<std::string>& OpenedUrls() {
  static std::vector<std::string> urls;
  return urls;
}
}  // namespace

void Application::OpenURL(std::string url) { OpenedUrls().push_back(std::move(url)); }
const std::vector<std::string>& Application::openedUrls() { return OpenedUrls(); }
void Application::ClearOpenedUrls() { OpenedUrls().clear(); }

}  // namespace platform::engine
