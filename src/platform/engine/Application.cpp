#include "platform/engine/Application.h"

namespace platform::engine {
namespace {

Application::Paths& P() {
  static Application::Paths paths;
  return paths;
}

ThreadPriority g_loadingPriority = ThreadPriority::Normal;

}  // namespace

ThreadPriority Application::backgroundLoadingPriority() { return g_loadingPriority; }
void Application::SetBackgroundLoadingPriority(ThreadPriority priority) { g_loadingPriority = priority; }

void Application::SetPaths(Paths paths) { P() = std::move(paths); }
const std::string& Application::dataPath() { return P().dataPath; }
const std::string& Application::persistentDataPath() { return P().persistentDataPath; }
const std::string& Application::streamingAssetsPath() { return P().streamingAssetsPath; }
const std::string& Application::temporaryCachePath() { return P().temporaryCachePath; }

}  // namespace platform::engine
