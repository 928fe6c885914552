#include "app/ClientStartup.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/UpdateClear.h"
#include "app/boot/GameClient.h"
#include "app/boot/GameEnvironment.h"
#include "app/boot/Preload.h"
#include "app/boot/Preload4Server.h"
#include "app/boot/UIRoot.h"
#include "app/native/PluginTool.h"
#include "app/script/BattleServer.h"
#include "app/script/LuaManager.h"
#include "app/settings/DefaultConfig.h"
#include "app/settings/PlayerSave.h"
#include "app/settings/PlayerSaveInAndroid.h"
#include "battle/world/LocalBattleLog.h"
#include "framework/text/Log.h"
#include "net/AppServices.h"
#include "net/DownloadSpeedStatistics.h"
#include "net/GameAnalyticsManager.h"
#include "net/PingUtil.h"
#include "net/PingUtils.h"
#include "net/VIVereziviv.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneFile.h"
#include "platform/native/CommonLibrary.h"
#include "platform/sdk/CallRecorder.h"
#include "resources/AppServices.h"
#include "resources/ContentDecoding.h"
#include "resources/UpdateComponents.h"
#include "ui/UIHelper.h"
#include "ui/UIMessageBox.h"

namespace app {
namespace {

// A folder as an absolute path without a trailing separator: the folders turn
// into file addresses and are joined with names, which must not depend on the
// working directory.
std::string Rooted(const std::string& folder) {
  std::string path = std::filesystem::absolute(folder).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

void SetUpFolders(const std::string& contentFolder, const std::string& dataFolder) {
  const std::string content = Rooted(contentFolder);
  const std::string data = Rooted(dataFolder);
  std::filesystem::create_directories(data);
  platform::native::SetFileRoot(content);
  platform::engine::Application::SetPaths({content, data, content, data + "/cache"});
  platform::content::Catalog::Instance().Open(content);
  PlayerSaveInAndroid::SetPersistentDataPath(data);
  GameLogic::LocalBattleLog::SetPersistentDataPath(data);
  // The vendor-SDK stand-ins write what they were asked here; nothing is sent.
  platform::sdk::SetRecordFolder(data + "/sdk");
  res::InstallContentDecoding();
}

namespace {

// The stored settings of the player's store, as the network services read them.
class PlayerSaveSettings final : public net::StoredSettings {
 public:
  bool HasKey(std::string_view key) override { return PlayerSave::HasKey(key); }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
    return PlayerSave::GetInt(key, defaultValue);
  }
  std::optional<std::string> GetString(std::string_view key) override {
    return PlayerSave::GetString(key, std::nullopt);
  }
  void SetInt(std::string_view key, std::int32_t value) override { PlayerSave::SetInt(key, value); }
  void SetString(std::string_view key, std::string value) override {
    PlayerSave::SetString(key, std::move(value));
  }
  void Save() override { PlayerSave::Save(); }
};

// The resources sit below the start-up: they reach its settings and device
// calls only through what is installed here.
bool PlainTransportAllowed() {
  try {
    return DefaultConfig::instance().GetBool({"AllowPlainTransport"});
  } catch (const std::exception&) {
    return false;  // a setting of another kind allows nothing
  }
}

}  // namespace

void InstallAppServices(const std::string& updateConfigUrl) {
  res::AppServices services;
  services.GetLanString = [](std::string_view key, std::string_view defaultValue) {
    return DefaultConfig::instance().GetLanString(key, defaultValue);
  };
  services.GetString = [override = updateConfigUrl](std::string_view defaultValue, std::string_view key) {
    if (key == "UpdateConfigUrl" && !override.empty()) return override;
    return DefaultConfig::instance().GetString(defaultValue, {key});
  };
  services.GetInt = [](std::int32_t defaultValue, std::string_view key) {
    return DefaultConfig::instance().GetInt(defaultValue, {key});
  };
  services.reboot_app = [](int time) { PluginTool::reboot_app(time); };
  services.GetNetworkType = [] { return PluginTool::GetNetworkType(); };
  // The network layer's pings; the single probe times in seconds, the
  // resources' reports in milliseconds.
  using Vantor::Common::Utils::PingUtil;
  using Vantor::Common::Utils::PingUtils;
  services.StartPing = [](const std::string& address, int pingCount, res::AppServices::PingReport callback) {
    PingUtils::StartPing(address, pingCount, std::move(callback));
  };
  services.Ping = [](const std::string& address, res::AppServices::PingReport callback) {
    return PingUtil::Ping(address, [callback = std::move(callback)](bool ok, const std::string& ip, float seconds) {
      callback(ok, ip, seconds * 1000.f);
    });
  };
  services.SetPingTimeout = [](float seconds) { PingUtil::SetTimeout(seconds); };
  services.s_DownloadSpeedAction = [](float bytesPerSecond) { net::DownloadSpeedStatistics::Feed(bytesPerSecond); };
  // The asset layer's boot analytics; the tracker takes one parameter an
  // event, so an event with several is tracked once a parameter.
  services.TrackEvent = [](const std::string& eventName, const res::AppServices::EventParams& params) {
    if (params.empty()) {
      Analytics::GameAnalyticsManager::TrackEvent(eventName);
      return;
    }
    for (const auto& [name, value] : params) Analytics::GameAnalyticsManager::TrackEvent(eventName, name, value);
  };
  // The start-up update's "log_in" steps go to the analytics service itself.
  services.Track = [](const std::string& eventName, const res::AppServices::EventParams& params) {
    VTG::Properties properties = VTG::Properties::object();
    for (const auto& [name, value] : params) properties[name] = value;
    VTG::VIVereziviv::Track(eventName, std::move(properties));
  };
  services.TimeEvent = [](const std::string& eventName) { VTG::VIVereziviv::TimeEvent(eventName); };
  services.SetOnlineDataJson = [](const std::string& json) { VT::UIHelper::SetOnlineDataJson(json); };
  // A full disk during the first-run copy stops at the free-storage box; a
  // storage query that fails is logged, the copy's error stands.
  services.ShowFreeMemoryBox = [] {
    try {
      ui::UIMessageBox::ShowFreeMemoryBox();
    } catch (const std::exception& error) {
      if (auto* log = fw::Log::Error()) log->Put("the free storage is not known: {0}", error.what());
    }
  };
  services.AllowPlainTransport = &PlainTransportAllowed;
  res::AppServices::Install(std::move(services));

  // The UI sits below the start-up too.
  VT::UIHelper::DefaultConfigGetInt = [](std::int32_t defaultValue, std::string_view key) {
    return DefaultConfig::instance().GetInt(defaultValue, {key});
  };
  VT::UIHelper::DefaultConfigGetLanString = [](std::string_view key, std::string_view defaultValue) {
    return DefaultConfig::instance().GetLanString(key, defaultValue);
  };
  VT::UIHelper::QuitApplication = [] { GameEnvironment::RequestQuit(); };

  net::AppServices network;
  network.GetLogReporterAddress = [] { return DefaultConfig::instance().GetLogReporterAddress(); };
  network.AllowPlainTransport = &PlainTransportAllowed;
  network.GetDefaultSetting = [](net::AppServices::KeyPath path) { return DefaultConfig::instance().GetValue(path); };
  network.Settings = std::make_shared<PlayerSaveSettings>();
  network.GetLuaEnv = []() -> platform::lua::LuaEnv* {
    auto* engine = platform::engine::Engine::Current();
    auto* host = engine ? engine->FindObjectOfType<LuaManager>() : nullptr;
    return host ? host->GetGlobalLuaEnv() : nullptr;
  };
  net::AppServices::Install(std::move(network));
}

namespace {

// The analytics component sits beside the game client's entries and starts
// before them, so that its initialisation precedes the boot's first track.
void AddAnalytics() {
  auto* analytics = platform::engine::GameObject::Create("Analytics");
  analytics->AddComponent<VTG::VIVereziviv>();
  analytics->AddComponent<VTG::TGASample>();
}

}  // namespace

void RegisterScenes(platform::engine::Engine& engine) {
  engine.RegisterScene("Preload", [](platform::engine::Scene&) {
    AddAnalytics();
    MakeUIRootCanvas();
    platform::engine::GameObject::Create("Preload")->AddComponent<Preload>();
  });
  engine.RegisterScene("Preload4Server", [](platform::engine::Scene&) {
    auto* host = platform::engine::GameObject::Create("BattleServer");
    host->AddComponent<Preload4Server>();
    host->AddComponent<BattleServer>();
  });
  engine.RegisterScene("GameClient", [](platform::engine::Scene&) {
    AddAnalytics();
    MakeUIRootCanvas();
    platform::engine::GameObject::Create("GameClient")->AddComponent<GameClient>();
  });
  // The content update before Preload: its scene is content, placed whole.
  engine.RegisterScene("UpdateEntry", [](platform::engine::Scene&) {
    AddAnalytics();
    constexpr const char* kEntry = "Assets/ResourcesAb/UpdatePrefab/UpdateEntry.prefab";
    auto text = platform::content::Catalog::Instance().LoadAssetAsync(kEntry);
    text.WaitForCompletion();
    if (text.Status() != platform::content::AsyncOperationStatus::Succeeded) {
      platform::engine::Debug::LogError(text.OperationException());
    } else {
      platform::engine::SceneFile::Parse(kEntry, text.Result().text).Build();
    }
    text.Release();
  });
  engine.RegisterScene("PreviewGame", [](platform::engine::Scene&) {
    MakeUIRootCanvas();
    platform::engine::GameObject::Create("PreviewGame")->AddComponent<PreviewGame>();
  });
  RegisterSceneComponents();
  res::RegisterUpdateComponents();
  platform::engine::SceneFile::RegisterComponent<Preload>("Preload");
  platform::engine::SceneFile::RegisterComponent<UpdateClear>("UpdateClear");
}

}  // namespace app
