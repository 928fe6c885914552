// The game client. For now it boots the logger over the content folder and exits.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "framework/Log.h"
#include "platform/native/CommonLibrary.h"
#include "resources/ContentDecoding.h"

namespace {

void PrintHelp() {
  std::puts(
      "usage: client [--content DIR] [--data DIR]\n"
      "  --content DIR  the content folder (scripts, settings, configs); default ./content\n"
      "  --data DIR     the persistent-data folder; default ./userdata\n"
      "  --help         this text");
}

}  // namespace

int main(int argc, char** argv) {
  std::string content = "content";
  std::string data = "userdata";
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      PrintHelp();
      return 0;
    }
    if ((arg == "--content" || arg == "--data") && i + 1 < argc) {
      (arg == "--content" ? content : data) = argv[++i];
      continue;
    }
    std::fprintf(stderr, "client: unknown option '%s' (see --help)\n", arg.c_str());
    return 2;
  }

  platform::native::SetFileRoot(content);
  res::InstallContentDecoding();
  try {
    fw::LogManager::Init();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "client: %s\n", e.what());
    return 1;
  }
  if (auto* log = fw::Log::Info()) log->Put("client started, content \"{0}\", data \"{1}\"", content, data);
  if (auto* log = fw::Log::Info()) log->Put("client stopped");
  return 0;
}
