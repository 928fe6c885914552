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

#include "app/ClientStartup.h"
#include "app/boot/GameEnvironment.h"
#include "app/boot/Preload.h"
#include "platform/content/Catalog.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebRequest.h"

namespace {

constexpr int kTargetFrameRate = 30;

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
  int screenHeight = 0;
  // Over the default setting "UpdateConfigUrl" when set.
  std::string updateConfigUrl;
};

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
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    if (arg == "--help" || arg == "-h") {
      help = true;
      return 0;
    }
    if (arg == "--realtime") {
      options.realtime = true;
    } else if (arg == "--scene" && hasValue) {
      options.scene = argv[++i];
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
      if (*end != '\0' || options.frames <= 0) {
        std::fprintf(stderr, "client: --frames takes a positive number\n");
        return 2;
      }
    } else if (arg == "--frame-time" && hasValue) {
      char* end = nullptr;
      const char* text = argv[++i];
      options.frameTime = std::strtof(text, &end);
      if (end == text || *end != '\0' || !(options.frameTime > 0.0f && options.frameTime <= 1.0f)) {
        std::fprintf(stderr, "client: --frame-time takes seconds above 0 and at most 1\n");
        return 2;
      }
    } else if (arg == "--screen" && hasValue) {
      const char* text = argv[++i];
      char* end = nullptr;
      const long width = std::strtol(text, &end, 10);
      long height = 0;
      if (end != text && *end == 'x') {
        const char* rest = end + 1;
        height = std::strtol(rest, &end, 10);
        if (end == rest) height = 0;
      }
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
  if (options.realtime && options.frameTime > 0.0f) {
    std::fprintf(stderr, "client: --frame-time runs on the virtual clock, not with --realtime\n");
    return 2;
  }
  return 0;
}

int Run(const Options& options) {
  std::unique_ptr<platform::engine::IClock> clock;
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
    virtualClock->Advance(options.frameTime);
    engine.RunFrame(options.frameTime);
  };
  engine.SetTargetFrameRate(kTargetFrameRate);
  if (options.screenWidth > 0) platform::engine::Screen::SetResolution(options.screenWidth, options.screenHeight);
  app::RegisterScenes(engine);
  if (!engine.LoadScene(options.scene)) return 1;

  auto& catalog = platform::content::Catalog::Instance();
  for (long frame = 0; options.frames == 0 || frame < options.frames; ++frame) {
    catalog.Tick();
    platform::web::WebTransfers::Tick();
    runFrame();
    if (app::BootStatus::failed()) {
      std::fprintf(stderr, "client: the boot failed: %s\n", app::BootStatus::failure().c_str());
      return 1;
    }
    if (app::GameEnvironment::QuitRequested()) {
      engine.Quit();
      const int code = app::GameEnvironment::QuitCode();
      if (code != 0) {
        std::printf("client: the scripts quit after %ld frames with exit code %d\n", frame + 1, code);
      } else {
        std::printf("client: the scripts quit after %ld frames\n", frame + 1);
      }
      return code;
    }
  }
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
  if (int code = Parse(argc, argv, options, help)) return code;
  if (help) {
    PrintHelp();
    return 0;
  }
  try {
    app::SetUpFolders(options.content, options.data);
    app::InstallAppServices(options.updateConfigUrl);
    return Run(options);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "client: %s\n", e.what());
    return 1;
  }
}
