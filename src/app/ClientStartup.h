// What the client binary sets up before its first frame, shared with the
// tests and benchmarks that run the whole client in one process: its folders,
// the services that lower layers reach the start-up through, and its entry
// scenes with the components their files name.
#pragma once

#include <string>

namespace platform::engine {
class Engine;
}

namespace app {

// Both folders are made absolute first; the data folder is created.
void SetUpFolders(const std::string& contentFolder, const std::string& dataFolder);
// `updateConfigUrl`, when not empty, stands over the setting "UpdateConfigUrl".
void InstallAppServices(const std::string& updateConfigUrl);
// Preload, Preload4Server, GameClient, UpdateEntry and PreviewGame.
void RegisterScenes(platform::engine::Engine& engine);

}  // namespace app
