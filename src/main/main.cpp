// The game client: boots the chosen entry scene over a content folder and runs
// frames until the scripts quit, the frame limit is reached or the boot fails.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "app/script/BattleServer.h"
#include "app/boot/GameClient.h"
#include "app/boot/GameEnvironment.h"
#include "app/settings/PlayerSaveInAndroid.h"
#include "app/boot/Preload.h"
#include "app/boot/Preload4Server.h"
#include "app/boot/UIRoot.h"
#include "app/UpdateClear.h"
#include "app/native/PluginTool.h"
#include "app/settings/DefaultConfig.h"
#include "battle/world/LocalBattleLog.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/native/CommonLibrary.h"
#include "resources/AppServices.h"
#include "net/AppServices.h"
#include "net/GameAnalyticsManager.h"
#include "net/VIVereziviv.h"
#include "app/script/LuaManager.h"
#include "app/settings/PlayerSave.h"
#include "platform/sdk/CallRecorder.h"
#include "net/DownloadSpeedStatistics.h"
#include "net/PingUtil.h"
#include "net/PingUtils.h"
#include "platform/web/WebRequest.h"
#include "resources/ContentDecoding.h"
#include "resources/UpdateComponents.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Debug.h"
#include "ui/UIHelper.h"
#include "ui/UIMessageBox.h"

namespace {

constexpr int kTargetFrameRate = 30;

// The initial values here are what a run uses for options left off the command line.
struct Options {
  std::string scene = "Preload";
  std::string content = "content";
  std::string data = "userdata";
  bool realtime = false;
  long frames = 0;  // 0: no limit
  // Above 0: every frame is this long on the virtual clock, whatever the
  // target frame rate, so that runs of one battle can be compared frame for frame.
  float frameTime = 0.0f;
  // The screen's pixel size; the stand-in's own when not given.
  int screenWidth = 0;
  // Parse sets both sizes together or neither, so Run tests the width alone.
  int screenHeight = 0;
  // Over the default setting "UpdateConfigUrl" when set.
  std::string updateConfigUrl;
};

// The scene names and the limits quoted here are checked in Parse; a change there has to be
// repeated in this text.
void PrintHelp() {
  std::puts(
      "usage: client [--scene Preload|Preload4Server|GameClient|PreviewGame|UpdateEntry] [--content DIR] [--data DIR]\n"
      "              [--realtime] [--frames N] [--frame-time SECONDS] [--screen WIDTHxHEIGHT]\n"
      "              [--update-config-url URL]\n"
      "  --scene NAME   the entry scene: Preload (the game client, default),\n"
      "                 Preload4Server (the headless battle host), GameClient (the\n"
      "                 game client's own entry), PreviewGame (the character preview)\n"
      "                 or UpdateEntry (the content update before Preload; it needs\n"
      "                 an update server)\n"
      "  --content DIR  the content folder (scripts, settings, configs); default ./content\n"
      "  --data DIR     the persistent-data folder; default ./userdata\n"
      "  --realtime     pace frames to the target frame rate in real time; without it\n"
      "                 frames run flat out on a virtual clock\n"
      "  --frames N     stop after N frames (default: run until the scripts quit)\n"
      "  --frame-time SECONDS\n"
      "                 every frame lasts SECONDS (above 0, at most 1) on the virtual\n"
      "                 clock, whatever the target frame rate; not with --realtime\n"
      "  --screen WIDTHxHEIGHT\n"
      "                 the screen's size in pixels (default 1920x1080); taller than\n"
      "                 wide stands upright\n"
      "  --update-config-url URL\n"
      "                 the update server's base address, over the default setting\n"
      "                 \"UpdateConfigUrl\"; \"{Application.platform}\" stands for the platform\n"
      "  --help         this text");
}

// 0 when parsed, else the exit code (after printing help or an error).
int Parse(int argc, char** argv, Options& options, bool& help) {
  // A repeated option overwrites the earlier value. An option that needs a value but stands last
  // fails its hasValue test and ends in the final branch, so "client --frames" is reported as an
  // unknown option.
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      // Returns at once, so what follows --help is not checked: "--help --frames 0" prints the
      // help, while "--frames 0 --help" is an error.
      help = true;
      return 0;
    }
    if (arg == "--realtime") {
      options.realtime = true;
    } else if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
      // These names must match those given to RegisterScene in RegisterScenes; one accepted here
      // but not registered there has no scene to load.
      if (options.scene != "Preload" && options.scene != "Preload4Server" && options.scene != "GameClient" &&
          options.scene != "PreviewGame" && options.scene != "UpdateEntry") {
        std::fprintf(stderr,
                     "client: unknown scene '%s' (Preload, Preload4Server, GameClient, PreviewGame or UpdateEntry)\n",
                     options.scene.c_str());
        return 2;
      }
    } else if (arg == "--update-config-url" && hasValue) {
      options.updateConfigUrl = argv[++i];
    } else if (arg == "--content" && hasValue) {
      options.content = argv[++i];
    } else if (arg == "--data" && hasValue) {
      options.data = argv[++i];
    } else if (arg == "--frames" && hasValue) {
      char* end = nullptr;
      options.frames = std::strtol(argv[++i], &end, 10);
      // Trailing characters as in "10x" are refused, and an empty value parses as 0 and is refused
      // too. Since 0 stands for no limit inside the program, an unlimited run is asked for by
      // leaving the option out.
      if (*end != '\0' || options.frames <= 0) {
        std::fprintf(stderr, "client: --frames takes a positive number\n");
        return 2;
      }
    } else if (arg == "--frame-time" && hasValue) {
      char* end = nullptr;
      const char* text = argv[++i];
      options.frameTime = std::strtof(text, &end);
      // The range test is written as a negated condition on purpose: strtof accepts "nan", for
      // which both comparisons are false, so the negation refuses it. The test of end against text
      // catches a value with no number at all.
      if (end == text || *end != '\0' || !(options.frameTime > 0.0f && options.frameTime <= 1.0f)) {
        std::fprintf(stderr, "client: --frame-time takes seconds above 0 and at most 1\n");
        return 2;
      }
    } else if (arg == "--screen" && hasValue) {
      const char* text = argv[++i];
      char* end = nullptr;
      // For "1280x720" the first number stops at the 'x' with width 1280, and the second reads 720
      // up to the terminator. For "1280" there is no 'x', so height stays 0 and the value is
      // refused below.
      const long width = std::strtol(text, &end, 10);
      long height = 0;
      if (end != text && *end == 'x') {
        const char* rest = end + 1;
        height = std::strtol(rest, &end, 10);
        // Nothing readable after the 'x', as in "1280x", counts as height 0.
        if (end == rest) height = 0;
      }
      // The upper bound also keeps the narrowing from long to int below lossless.
      if (*end != '\0' || width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        std::fprintf(stderr, "client: --screen takes WIDTHxHEIGHT in pixels, each from 1 to 16384\n");
        return 2;
      }
      options.screenWidth = static_cast<int>(width);
      options.screenHeight = static_cast<int>(height);
    } else {
      std::fprintf(stderr, "client: unknown option '%s' (see --help)\n", arg.c_str());
      return 2;
    }
  }
  // Tested after the loop so that the order of the two options does not matter. Run relies on it:
  // with --realtime there is no virtual clock to advance by a fixed frame time.
  if (options.realtime && options.frameTime > 0.0f) {
    std::fprintf(stderr, "client: --frame-time runs on the virtual clock, not with --realtime\n");
    return 2;
  }
  return 0;
}

// A folder as an absolute path without a trailing separator: the folders turn
// into file addresses and are joined with names, which must not depend on the
// working directory.
std::string Rooted(const std::string& folder) {
  // From the working directory /srv, "./content/" becomes "/srv/content/" here, and the loop below
  // then drops the last separator. The loop stops at one character so that the root "/" stays.
  // Normalising works on the text alone and does not resolve symbolic links.
  std::string path = std::filesystem::absolute(folder).lexically_normal().string();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// Takes a copy, so the rooted paths stay inside this function and the caller's options keep the
// folders as typed.
void SetUpFolders(Options options) {
  options.content = Rooted(options.content);
  options.data = Rooted(options.data);
  // The data folder is made when missing, and an existing one is fine. A failure raises
  // filesystem_error, which main reports with exit code 1. The content folder is not created.
  std::filesystem::create_directories(options.data);
  platform::native::SetFileRoot(options.content);
  // The data folder goes to the application paths here and to the player's store and battle log
  // below; keep the three in step. The cache path is just handed over, not created here.
  platform::engine::Application::SetPaths({options.content, options.data, options.content, options.data + "/cache"});
  platform::content::Catalog::Instance().Open(options.content);
  app::PlayerSaveInAndroid::SetPersistentDataPath(options.data);
  GameLogic::LocalBattleLog::SetPersistentDataPath(options.data);
  // The vendor-SDK stand-ins write what they were asked here; nothing is sent.
  platform::sdk::SetRecordFolder(options.data + "/sdk");
  res::InstallContentDecoding();
}

// The stored settings of the player's store, as the network services read them.
class PlayerSaveSettings final : public net::StoredSettings {
 public:
  bool HasKey(std::string_view key) override { return app::PlayerSave::HasKey(key); }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
    return app::PlayerSave::GetInt(key, defaultValue);
  }
  // This interface call takes no default, unlike GetInt, so none is passed on as the default.
  std::optional<std::string> GetString(std::string_view key) override {
    return app::PlayerSave::GetString(key, std::nullopt);
  }
  // The setters do not call Save; a caller that wants the values stored has to call it as well.
  void SetInt(std::string_view key, std::int32_t value) override { app::PlayerSave::SetInt(key, value); }
  void SetString(std::string_view key, std::string value) override {
    app::PlayerSave::SetString(key, std::move(value));
  }
  void Save() override { app::PlayerSave::Save(); }
};

// The resources sit below the start-up: they reach its settings and device
// calls only through what is installed here.
bool PlainTransportAllowed() {
  // Asked anew on every call, with no cached answer. Both service tables below point at this
  // function, so the resources and the network follow the same setting.
  try {
    return app::DefaultConfig::instance().GetBool({"AllowPlainTransport"});
  } catch (const std::exception&) {
    return false;  // a setting of another kind allows nothing
  }
}

// Fills the hooks of three layers: resources, UI and network. It runs before the engine exists, so
// the functions look up the configuration, the engine and the scripts when called, not while being
// installed.
void InstallAppServices(const Options& options) {
  res::AppServices services;
  // The key comes first here, but the default comes first in GetString below. Both are string
  // views, so the compiler would not notice them swapped.
  services.GetLanString = [](std::string_view key, std::string_view defaultValue) {
    return app::DefaultConfig::instance().GetLanString(key, defaultValue);
  };
  // The address is captured by value, so the function does not depend on the lifetime of
  // `options`. An empty override counts as not given, and any other key goes straight to the
  // configuration.
  services.GetString = [override = options.updateConfigUrl](std::string_view defaultValue, std::string_view key) {
    if (key == "UpdateConfigUrl" && !override.empty()) return override;
    return app::DefaultConfig::instance().GetString(defaultValue, {key});
  };
  services.GetInt = [](std::int32_t defaultValue, std::string_view key) {
    return app::DefaultConfig::instance().GetInt(defaultValue, {key});
  };
  services.reboot_app = [](int time) { app::PluginTool::reboot_app(time); };
  services.GetNetworkType = [] { return app::PluginTool::GetNetworkType(); };
  // The network layer's pings; the single probe times in seconds, the
  // resources' reports in milliseconds.
  using Vantor::Common::Utils::PingUtil;
  using Vantor::Common::Utils::PingUtils;
  // These reports are passed through without conversion, unlike those of Ping below.
  services.StartPing = [](const std::string& address, int pingCount, res::AppServices::PingReport callback) {
    PingUtils::StartPing(address, pingCount, std::move(callback));
  };
  services.Ping = [](const std::string& address, res::AppServices::PingReport callback) {
    // A probe that took 0.05 seconds is reported as 50. The report is moved into the inner
    // function because the answer may come after this call has returned.
    return PingUtil::Ping(address, [callback = std::move(callback)](bool ok, const std::string& ip, float seconds) {
      callback(ok, ip, seconds * 1000.f);
    });
  };
  services.SetPingTimeout = [](float seconds) { PingUtil::SetTimeout(seconds); };
  services.s_DownloadSpeedAction = [](float bytesPerSecond) { net::DownloadSpeedStatistics::Feed(bytesPerSecond); };
  // The asset layer's boot analytics; the tracker takes one parameter an
  // event, so an event with several is tracked once a parameter.
  services.TrackEvent = [](const std::string& eventName, const res::AppServices::EventParams& params) {
    // Without this branch an event with no parameters would not be tracked at all, since the loop
    // below would run zero times. With three parameters the event is tracked three times under the
    // same name.
    if (params.empty()) {
      Analytics::GameAnalyticsManager::TrackEvent(eventName);
      return;
    }
    for (const auto& [name, value] : params) Analytics::GameAnalyticsManager::TrackEvent(eventName, name, value);
  };
  // The start-up update's "log_in" steps go to the analytics service itself.
  services.Track = [](const std::string& eventName, const res::AppServices::EventParams& params) {
    // Unlike TrackEvent above, the parameters travel together in one object, so the event is
    // tracked once however many there are; with none, the object is empty.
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
  // The table is moved away here, so any further hook has to be assigned above this line.
  res::AppServices::Install(std::move(services));

  // The UI sits below the start-up too.
  VT::UIHelper::DefaultConfigGetInt = [](std::int32_t defaultValue, std::string_view key) {
    return app::DefaultConfig::instance().GetInt(defaultValue, {key});
  };
  VT::UIHelper::DefaultConfigGetLanString = [](std::string_view key, std::string_view defaultValue) {
    return app::DefaultConfig::instance().GetLanString(key, defaultValue);
  };
  // Files a request rather than ending the process: the loop in Run looks at it after the frame
  // has run.
  VT::UIHelper::QuitApplication = [] { app::GameEnvironment::RequestQuit(); };

  net::AppServices network;
  network.GetLogReporterAddress = [] { return app::DefaultConfig::instance().GetLogReporterAddress(); };
  network.AllowPlainTransport = &PlainTransportAllowed;
  network.GetDefaultSetting = [](net::AppServices::KeyPath path) { return app::DefaultConfig::instance().GetValue(path); };
  network.Settings = std::make_shared<PlayerSaveSettings>();
  network.GetLuaEnv = []() -> platform::lua::LuaEnv* {
    // Looked up on each call instead of being kept, because the engine and the LuaManager come
    // into being after this is installed. Callers must be ready for null, which they get when
    // there is no engine or no such component.
    auto* engine = platform::engine::Engine::Current();
    auto* host = engine ? engine->FindObjectOfType<app::LuaManager>() : nullptr;
    return host ? host->GetGlobalLuaEnv() : nullptr;
  };
  net::AppServices::Install(std::move(network));
}

// The analytics component sits beside the game client's entries and starts
// before them, so that its initialisation precedes the boot's first track.
void AddAnalytics() {
  // Three entries call this first: Preload, GameClient and UpdateEntry. The battle host and the
  // character preview run without it.
  auto* analytics = platform::engine::GameObject::Create("Analytics");
  analytics->AddComponent<VTG::VIVereziviv>();
  analytics->AddComponent<VTG::TGASample>();
}

// Registering stores the builders; a scene's objects are made when LoadScene in Run asks for its
// name.
void RegisterScenes(platform::engine::Engine& engine) {
  engine.RegisterScene("Preload", [](platform::engine::Scene&) {
    AddAnalytics();
    // The canvas is made before the entry component, so it is there by the time the entry does its
    // work.
    app::MakeUIRootCanvas();
    platform::engine::GameObject::Create("Preload")->AddComponent<app::Preload>();
  });
  engine.RegisterScene("Preload4Server", [](platform::engine::Scene&) {
    // The headless host gets no canvas and no analytics; its two components share one object.
    auto* host = platform::engine::GameObject::Create("BattleServer");
    host->AddComponent<app::Preload4Server>();
    host->AddComponent<app::BattleServer>();
  });
  engine.RegisterScene("GameClient", [](platform::engine::Scene&) {
    AddAnalytics();
    app::MakeUIRootCanvas();
    platform::engine::GameObject::Create("GameClient")->AddComponent<app::GameClient>();
  });
  // The content update before Preload: its scene is content, placed whole.
  engine.RegisterScene("UpdateEntry", [](platform::engine::Scene&) {
    AddAnalytics();
    constexpr const char* kEntry = "Assets/ResourcesAb/UpdatePrefab/UpdateEntry.prefab";
    auto text = platform::content::Catalog::Instance().LoadAssetAsync(kEntry);
    // Blocks until the load is done, so that the prefab is built within the scene's own loading
    // and the status below is final.
    text.WaitForCompletion();
    if (text.Status() != platform::content::AsyncOperationStatus::Succeeded) {
      // A failed load is logged and leaves the scene without the prefab; the run itself goes on
      // from here.
      platform::engine::Debug::LogError(text.OperationException());
    } else {
      // The prefab is built from component names, so Run has to register them before it loads the
      // scene.
      platform::engine::SceneFile::Parse(kEntry, text.Result().text).Build();
    }
    // Reached after success and logged failure alike. It comes last because the text of the result
    // is still being read above.
    text.Release();
  });
  engine.RegisterScene("PreviewGame", [](platform::engine::Scene&) {
    app::MakeUIRootCanvas();
    platform::engine::GameObject::Create("PreviewGame")->AddComponent<app::PreviewGame>();
  });
}

// Returns the process's exit code: that of the scripts when they quit, 1 when the scene does not
// load or the boot fails or does not finish, 0 when the frame limit ends a finished boot.
int Run(const Options& options) {
  std::unique_ptr<platform::engine::IClock> clock;
  // A second, non-owning pointer to the clock that the engine takes over. It stays null with
  // --realtime, where the engine is given no clock.
  platform::engine::VirtualClock* virtualClock = nullptr;
  if (!options.realtime) {
    auto owned = std::make_unique<platform::engine::VirtualClock>();
    virtualClock = owned.get();
    clock = std::move(owned);
  }
  platform::engine::Engine engine(std::move(clock));
  // A fixed frame is handed over as it stands: a length measured on the clock
  // would carry the rounding of its sums.
  const auto runFrame = [&] {
    if (options.frameTime <= 0.0f) return engine.Tick();
    // The clock moves first, so code that reads it during the frame sees the frame's own time. The
    // pointer cannot be null here, since Parse refuses a frame time together with --realtime.
    virtualClock->Advance(options.frameTime);
    engine.RunFrame(options.frameTime);
  };
  engine.SetTargetFrameRate(kTargetFrameRate);
  // Set before the scene loads, so that what the scene builds meets the final size.
  if (options.screenWidth > 0) platform::engine::Screen::SetResolution(options.screenWidth, options.screenHeight);
  RegisterScenes(engine);
  // The registrations from here to UpdateClear must precede LoadScene, because UpdateEntry builds
  // its prefab while loading.
  app::RegisterSceneComponents();
  res::RegisterUpdateComponents();
  platform::engine::SceneFile::RegisterComponent<app::Preload>("Preload");
  platform::engine::SceneFile::RegisterComponent<app::UpdateClear>("UpdateClear");
  if (!engine.LoadScene(options.scene)) return 1;

  auto& catalog = platform::content::Catalog::Instance();
  // With "--frames 3" the frames 0, 1 and 2 run and the loop then falls through to the check of
  // the boot. With 0 the condition stays true, and the loop is left through a return inside it.
  for (long frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    // Content loads and web transfers are ticked ahead of the frame, so what they finish can be
    // used by the same frame.
    catalog.Tick();
    platform::web::WebTransfers::Tick();
    runFrame();
    // Tested before the quit request: when both come up in one frame, the failed boot decides the
    // exit code.
    if (app::BootStatus::failed()) {
      std::fprintf(stderr, "client: the boot failed: %s\n", app::BootStatus::failure().c_str());
      return 1;
    }
    if (app::GameEnvironment::QuitRequested()) {
      engine.Quit();
      // Read after engine.Quit, so a code changed during the shutdown would be the one returned.
      // Messages show frame + 1 because the count starts at 0.
      const int code = app::GameEnvironment::QuitCode();
      if (code != 0) {
        std::printf("client: the scripts quit after %ld frames with exit code %d\n", frame + 1, code);
      } else {
        std::printf("client: the scripts quit after %ld frames\n", frame + 1);
      }
      return code;
    }
  }
  // Reached when the frame limit runs out, so a short --frames value can end in exit code 1 though
  // nothing failed. Scripts that quit earlier have already returned their own code above, whether
  // or not the boot had finished.
  if (!app::BootStatus::finished()) {
    std::fprintf(stderr, "client: the boot did not finish within %ld frames\n", options.frames);
    return 1;
  }
  std::printf("client: stopped after %ld frames\n", options.frames);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  bool help = false;
  // Parse answers 0 for --help as well, which is why the separate flag is tested next. A bad
  // command line ends here with code 2, before any folder is touched.
  if (int code = Parse(argc, argv, options, help)) return code;
  if (help) {
    PrintHelp();
    return 0;
  }
  try {
    // The order matters: the folders are set first, then the services that read settings, and then
    // the engine, whose scenes use both.
    SetUpFolders(options);
    InstallAppServices(options);
    return Run(options);
  } catch (const std::exception& e) {
    // Exceptions from the set-up and from the frames end up here, so a missing folder or a
    // throwing frame gives one line of error text and exit code 1.
    std::fprintf(stderr, "client: %s\n", e.what());
    return 1;
  }
}
